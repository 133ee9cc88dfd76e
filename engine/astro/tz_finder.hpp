// Point-in-polygon time-zone finder over the embedded boundary table: a quadtree of tiles is
// consulted first (most tiles lie wholly in one zone or in open sea); only tiles that cut
// zone borders or coasts hold polygons, tested exactly. Open sea gets the Etc/GMT zone of
// its 15-degree band. Read-only after construction; safe to use from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lineatlas {

class TzFinder {
 public:
  // Decodes the table; throws std::runtime_error when it is malformed. Far slower than a lookup.
  explicit TzFinder(std::span<const unsigned char> bytes);
  // The finder over the embedded table, built on first use and shared.
  static const TzFinder& builtin();

  // The zone containing (lng, lat) in degrees; empty for a non-finite or out-of-range point.
  std::string_view find(double lng, double lat) const;

  // Ocean zone name for a longitude (the 15-degree bands Etc/GMT-12 ... Etc/GMT+12).
  static std::string_view sea_zone(double lng);
  const std::vector<std::string>& zone_names() const { return zones_; }

 private:
  struct Ring { std::uint32_t begin, count; std::int32_t x0, y0, x1, y1; };
  struct Feature { std::uint32_t zone, ring_begin, ring_count; std::int32_t x0, y0, x1, y1; };
  struct Tile { std::uint32_t feature_begin, feature_count; };

  std::string_view in_tile(const Tile& t, double x, double y, double lng) const;

  std::vector<std::string> zones_;
  std::vector<std::uint32_t> nodes_;  // four child references per node
  std::vector<Tile> tiles_;
  std::vector<Feature> features_;
  std::vector<Ring> rings_;
  std::vector<std::int32_t> points_;  // x, y interleaved, in units of 1/units_ degree
  double units_ = 10000;
  double bridge_ = 0;  // seam width bridged between simplified neighbours, in units
};

}  // namespace lineatlas
