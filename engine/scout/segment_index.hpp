// Spatial index over the segments of prepared lines, so that a place measures only the
// segments that can lie within a given reach of it.
//
// Every segment (each piece of it, for one that crosses the antimeridian) is a great-circle
// arc. The index stores each arc's unit vectors and registers it in every cell of a 2-degree
// latitude/longitude grid that lies within reach + margin of the arc. For a place, a lower
// bound of its distance to each registered arc (the true spherical distance to the arc,
// computed without trigonometry) selects the candidates; the distance the scout reports is
// then computed by the ordinary segment distance on those candidates only, following the
// polyline rule (first segment under 10 km, else the minimum). The segment distance never
// falls below the true distance to the arc by more than rounding, so the margin makes the
// selection exact: the result is bit for bit the polyline distance over every segment.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scout/geometry.hpp"

namespace lineatlas::scout {

class SegmentIndex {
 public:
  // Whether the index can serve a reach of max_km (finite, not negative, at most 2,500 km);
  // otherwise callers measure every line in full.
  static bool supports(double max_km);

  // lines[i] may be null (a line that is never measured).
  SegmentIndex(const std::vector<const PreparedPolyline*>& lines, double max_km);

  // Calls visit(line, distance) in line order for every line whose polyline distance from p is
  // <= max_km (the reach given at construction), with exactly the distance that
  // polyline_distance_km would return. accept(line) is asked first and may skip a line.
  template <class Accept, class Visit>
  void query(const Site& p, Accept&& accept, Visit&& visit) const;

 private:
  struct Arc {
    double ax, ay, az, bx, by, bz;  // unit vectors of the ends
    double nx, ny, nz;              // unit normal of the arc's plane
    double ab;                      // cos of the arc's angle
  };
  struct Entry {
    std::uint32_t line;
    std::uint32_t segment;  // index in the line's segments; kSingle for a one-vertex line
  };
  static constexpr std::uint32_t kSingle = 0xFFFFFFFFu;

  // 1 - cos of the smallest angle from p (unit vector) to the arcs of an entry.
  double lower_bound_key(const double p[3], const Entry& e) const;
  void register_arc(std::uint32_t entry, const Site& a, const Site& b, std::vector<std::uint32_t>& cells) const;
  std::size_t cell_of(double lat, double lon) const;
  double exact_distance(const Site& p, std::uint32_t line, std::vector<std::pair<double, std::uint32_t>>& cand) const;

  std::vector<const PreparedPolyline*> lines_;
  double max_km_;
  double key_reach_;   // 1 - cos((max(max_km, 10) + margin) / R)
  double key_early_;   // 1 - cos((10 + margin) / R)
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> entry_arc_;  // first arc of entry i; arcs of i are [entry_arc_[i], entry_arc_[i+1])
  std::vector<Arc> arcs_;
  std::vector<std::uint32_t> always_;  // entries with odd coordinates, measured for every place
  std::vector<std::uint32_t> cell_start_;  // CSR over cells
  std::vector<std::uint32_t> cell_entries_;
};

}  // namespace lineatlas::scout

#include "scout/segment_index_impl.hpp"
