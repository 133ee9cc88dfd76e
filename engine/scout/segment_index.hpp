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

  // lines[i] may be null (a line that is never measured). When `places` is given, only the
  // cells holding one of them are filled (a place elsewhere is measured against every line).
  SegmentIndex(const std::vector<const PreparedPolyline*>& lines, double max_km,
               const std::vector<LatLon>* places = nullptr);

  // Calls visit(line, distance) in line order for every line whose polyline distance from p is
  // <= max_km (the reach given at construction), with exactly the distance that
  // polyline_distance_km would return. accept(line, hint) is asked first and may skip a line;
  // hint is a segment of the line likely nearest to p (0 when none is known).
  template <class Accept, class Visit>
  void query(const Site& p, Accept&& accept, Visit&& visit) const;

 private:
  struct Arc {
    double ax, ay, az, bx, by, bz;  // unit vectors of the ends
    double nx, ny, nz;              // unit normal of the arc's plane
    double ab;                      // cos of the arc's angle
  };
  static constexpr std::uint32_t kSingle = 0xFFFFFFFFu;
  static constexpr double kMarginKm = 2.0;  // far above the rounding of the segment distance
  // A run of consecutive segments of one line (or a one-vertex line), with a cap that holds all
  // its arcs: a place can be within reach of the run only if dot(place, centre) >= min_dot.
  struct Entry {
    std::uint32_t line;
    std::uint32_t first;  // first segment; kSingle for a one-vertex line
    std::uint32_t count;  // segments in the run
    double cx, cy, cz, min_dot;
  };
  // 1 - cos of the smallest angle from p (unit vector) to the arcs of segment k of a line.
  double lower_bound_key(const double p[3], std::uint32_t line, std::uint32_t k) const;
  void register_cap(const double c[3], double radius_rad, std::vector<std::uint32_t>& cells) const;
  void add_arc(const Site& a, const Site& b);
  std::size_t cell_of(double lat, double lon) const;
  // Polyline rule over the candidates (segment order).
  double exact_distance(const Site& p, std::uint32_t line, std::vector<std::pair<double, std::uint32_t>>& cand) const;

  std::vector<const PreparedPolyline*> lines_;
  double max_km_;
  double key_reach_;   // 1 - cos((max(max_km, 10) + margin) / R)
  double key_early_;   // 1 - cos((10 + margin) / R)
  double reach_km_;    // max(max_km, 10) + margin
  std::vector<Entry> entries_;
  // Arcs of segment k of line l: [seg_arc_[line_seg_[l] + k], seg_arc_[line_seg_[l] + k + 1]).
  std::vector<std::uint32_t> line_seg_;
  std::vector<std::uint32_t> seg_arc_;
  std::vector<Arc> arcs_;
  // Per segment (same numbering as seg_arc_): the cap test of a single arc around its midpoint.
  struct SegCap {
    double cx, cy, cz, min_dot;
  };
  std::vector<SegCap> seg_cap_;
  // Lines measured for every place: in full (odd coordinates), or only their odd segments
  // (arcs of nearly half a circle, whose side is ill-defined) besides the indexed ones.
  std::vector<std::uint32_t> always_;
  std::vector<char> whole_line_;
  std::vector<std::vector<std::uint32_t>> odd_segments_;
  // Occupied cells of a long segment's arcs [first_arc, end_arc): those that can hold a place
  // within reach_rad of one of them.
  std::vector<std::uint32_t> cells_near_arcs(std::uint32_t first_arc, std::uint32_t end_arc, double reach_rad);
  struct CellCentre {
    std::uint32_t cell;
    double x, y, z, radius;
    double cos_r, sin_r;  // of radius + reach + a hair
  };
  std::vector<CellCentre> cell_centre_;  // of the occupied cells, made on first use
  std::vector<char> occupied_;
  std::vector<std::vector<std::uint16_t>> row_cols_;  // occupied columns of each row
  std::vector<std::uint32_t> cell_start_;  // CSR over cells
  std::vector<std::uint32_t> cell_entries_;
};

}  // namespace lineatlas::scout

#include "scout/segment_index_impl.hpp"
