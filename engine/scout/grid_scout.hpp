// Hierarchical grid scout: scores a coarse world grid for a category, picks the best cells as
// hot zones, refines around them twice (1 degree, then 0.25 degree) and returns the points of
// the finest level reached with the hot zones that produced it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/record.hpp"
#include "scout/geometry.hpp"
#include "scout/records.hpp"
#include "scout/value.hpp"

namespace lineatlas::scout {

struct GridPoint {
  double lat = 0.0;
  double lon = 0.0;
  double score = 50.0;
  std::uint32_t influence_count = 0;
};
constexpr auto describe(RecordTag<GridPoint>) {
  using R = GridPoint;
  return host_record("GridPoint", field("lat", &R::lat), field("lon", &R::lon), field("score", &R::score),
                     field("influence_count", &R::influence_count));
}

struct HotZone {
  double lat = 0.0, lon = 0.0, radius = 5.0;  // degrees
};
constexpr auto describe(RecordTag<HotZone>) {
  using R = HotZone;
  return host_tuple("HotZone", field("lat", &R::lat), field("lon", &R::lon), field("radius", &R::radius));
}

struct GridResult {
  std::vector<GridPoint> points;
  std::vector<HotZone> hot_zones;
};
constexpr auto describe(RecordTag<GridResult>) {
  using R = GridResult;
  return host_record("GridResult", field("points", &R::points), field("hot_zones", &R::hot_zones));
}

inline constexpr double kHotZoneRadiusDeg = 5.0;

// Coarse grid: latitudes -60..70, longitudes -180..175, latitude-major (27 x 72 = 1,944 at 5 deg).
std::vector<LatLon> generate_grid(double step_deg);
// Points around each hot zone at `step`, longitudes wrapped into -180..180, sorted by latitude
// then longitude, with near-duplicates (both coordinates within `tolerance`) removed.
std::vector<LatLon> generate_refined_grid(const std::vector<HotZone>& zones, double step_deg, double tolerance_deg);
std::vector<LatLon> generate_regional_grid(const std::vector<HotZone>& zones);  // 1 deg, 0.1 deg
std::vector<LatLon> generate_fine_grid(const std::vector<HotZone>& zones);      // 0.25 deg, 0.05 deg

// Score of one point against simplified lines (no rank weights, no exclusions, no zenith terms).
GridPoint score_grid_point(double lat, double lon, const std::vector<SimplifiedLine>& lines, LifeCategory category,
                           const ScoringConfig& config);
// Scored points with influence_count > 0 whose score reaches the score at position
// min(n - 1, ceil(fraction * n)) of the descending list.
std::vector<HotZone> identify_hot_zones(const std::vector<GridPoint>& points, double fraction);

// Scores of the points (in order) against the lines prepared as the grid scout prepares them;
// use_index false measures every line and segment (the definition).
std::vector<GridPoint> score_grid_points(const std::vector<LatLon>& points, const std::vector<LineData>& lines,
                                         LifeCategory category, const ScoringConfig& config, bool use_index = true);

GridResult scout_grid(const std::vector<LineData>& lines, LifeCategory category, const ScoringConfig& config,
                      bool use_index = true);
// Entry point on host values: lines unreadable raise ScoutError "Failed to parse lines: ...".
GridResult scout_grid_optimized(const Value& lines_json, std::uint32_t category, const Value& config_json);

Value to_value(const GridResult& g);

}  // namespace lineatlas::scout
