/*
 * Scores points of the globe for one category by summing what nearby lines add, then repeats this
 * on finer grids around the best points. A generator's points go to GridScorer::score, the scored
 * points to identify_hot_zones, and the zones to the next generator. One GridScorer serves the
 * levels of scout_grid, so the lines are prepared once. A point is measured through a SegmentIndex
 * or by score_grid_point; both ways use GridTerms for the sum and finish for the score.
 */
#include "scout/grid_scout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/thread_pool.hpp"
#include "scout/record_value.hpp"
#include "scout/city_scout.hpp"
#include "scout/ratings.hpp"
#include "scout/segment_index.hpp"

namespace lineatlas::scout {

// Coordinates come from i * step instead of a running sum, so rounding errors do not pile up. The
// step must be positive, or the loops never reach their break. Longitude ends at 175 because 180
// would repeat the meridian of -180.
std::vector<LatLon> generate_grid(double step) {
  std::vector<LatLon> out;
  for (int i = 0;; ++i) {
    double lat = -60.0 + i * step;
    if (lat > 70.0) break;
    for (int j = 0;; ++j) {
      double lon = -180.0 + j * step;
      if (lon > 175.0) break;
      out.push_back({lat, lon});
    }
  }
  return out;
}

std::vector<LatLon> generate_refined_grid(const std::vector<HotZone>& zones, double step, double tolerance) {
  // Every zone gives rows of one latitude over the same longitudes. Rows of equal latitude are
  // gathered and their longitudes sorted: the (latitude, longitude) order of sorting all points
  // at once, without sorting millions of pairs (equal pairs are equal values, so no order among
  // them is lost).
  std::vector<std::vector<double>> zone_lons(zones.size());
  std::vector<std::pair<double, std::uint32_t>> rows;  // (latitude, zone)
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const HotZone& z = zones[i];
    // Steps 1 and 0.25 on the centres scout_grid supplies add without rounding, so overlapping
    // zones produce exactly equal latitudes, which the grouping below relies on.
    for (double lat = z.lat - z.radius; lat <= z.lat + z.radius; lat += step)
      rows.emplace_back(lat, static_cast<std::uint32_t>(i));
    for (double lon = z.lon - z.radius; lon <= z.lon + z.radius; lon += step) {
      double w = lon;
      // One turn is enough for a centre within -180..180 and a radius of 5: 178 + 5 = 183 becomes
      // -177.
      if (w < -180.0) w += 360.0;
      else if (w > 180.0) w -= 360.0;
      zone_lons[i].push_back(w);
    }
  }
  std::sort(rows.begin(), rows.end());
  std::vector<LatLon> out;
  std::vector<double> lons;
  for (std::size_t r = 0; r < rows.size();) {
    const double lat = rows[r].first;
    lons.clear();
    // The r == first test accepts the row that set lat, so each pass of the outer loop advances r.
    // Zones centred on (0, 0) and (0, 5) share row 0, which gathers -5..5 and 0..10; the overlap
    // 0..5 appears twice until the tolerance test drops the repeats, adjacent after sorting.
    for (std::size_t first = r; r < rows.size() && (r == first || rows[r].first == lat); ++r)
      lons.insert(lons.end(), zone_lons[rows[r].second].begin(), zone_lons[rows[r].second].end());
    std::sort(lons.begin(), lons.end());
    for (double lon : lons) {
      if (!out.empty() && std::fabs(lat - out.back().lat) < tolerance && std::fabs(lon - out.back().lon) < tolerance)
        continue;
      out.push_back({lat, lon});
    }
  }
  return out;
}

std::vector<LatLon> generate_regional_grid(const std::vector<HotZone>& zones) {
  return generate_refined_grid(zones, 1.0, 0.1);
}
std::vector<LatLon> generate_fine_grid(const std::vector<HotZone>& zones) {
  return generate_refined_grid(zones, 0.25, 0.05);
}

namespace {

// What a line adds to a grid point's sum at distance d: 2 x rating / 5 x kernel x preference
// scale x the aspect's benefit multiplier, with the factors worked out once per line.
struct GridTerms {
  double rating_weight = 0.0;  // 2 x rating / 5
  double preference = 1.0;
  double benefit = 1.0;
  GridTerms() = default;
  GridTerms(const LineData& line, LifeCategory category, const ScoringConfig& config)
      : rating_weight(2.0 * line_rating(line.planet, line.angle, category, config.modules) / 5.0),
        preference(preference_scale(line.planet, line.angle, config.modules)),
        benefit(aspect_multipliers(line.aspect).benefit) {}
  // The count rises even when the kernel gives 0: it tells how many rated lines lie within reach,
  // not how many changed the sum. A line rated 5 at k = 1 with neutral factors adds 2 x 5 / 5 = 2,
  // which finish turns into 50 + 10.5 x 2 = 71.
  void add(double d, const ScoringConfig& config, double& sum, std::uint32_t& count) const {
    double k = apply_kernel(d, config.kernel_type, config.kernel_parameter);
    sum += rating_weight * k * preference * benefit;
    ++count;
  }
};

GridPoint finish(double lat, double lon, double sum, std::uint32_t count) {
  return GridPoint{lat, lon, std::clamp(50.0 + 10.5 * sum, 0.0, 100.0), count};
}

}  // namespace

GridPoint score_grid_point(double lat, double lon, const std::vector<SimplifiedLine>& lines, LifeCategory category,
                           const ScoringConfig& config) {
  Site p(lat, lon);
  double sum = 0.0;
  std::uint32_t count = 0;
  for (const SimplifiedLine& l : lines) {
    // A line rated 0 stays out of the count too, so a point near such lines alone cannot become a
    // hot zone.
    if (line_rating(l.source->planet, l.source->angle, category, config.modules) == 0) continue;
    std::optional<double> d = fast_line_distance(p, l, config.max_distance_km);
    if (!d) continue;
    GridTerms(*l.source, category, config).add(*d, config, sum, count);
  }
  return finish(lat, lon, sum, count);
}

std::vector<HotZone> identify_hot_zones(const std::vector<GridPoint>& points, double fraction) {
  std::vector<double> scores;
  for (const GridPoint& p : points)
    if (p.influence_count > 0) scores.push_back(p.score);
  if (scores.empty()) return {};
  // NaN scores (a zero kernel scale) sort last and never reach the threshold.
  auto key = [](double x) { return std::isnan(x) ? -kInfinity : x; };
  // Comparing raw NaN values would break the strict weak ordering that std::sort requires.
  std::sort(scores.begin(), scores.end(), [&](double a, double b) { return key(a) > key(b); });
  std::size_t n = scores.size();
  // Positions count from 0: 10 scores at fraction 0.2 give position 2, the third highest, and ties
  // with it pass as well. The n - 1 limit matters for short lists: a single score gives ceil(0.2)
  // = 1, past its end.
  std::size_t pos = std::min(n - 1, static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(n))));
  double threshold = scores[pos];
  std::vector<HotZone> zones;
  // Zones keep the order of the points, not of the scores. A NaN threshold matches nothing and
  // leaves the result empty.
  for (const GridPoint& p : points)
    if (p.influence_count > 0 && p.score >= threshold) zones.push_back({p.lat, p.lon, kHotZoneRadiusDeg});
  return zones;
}

namespace {

// A grid level's scorer: the simplified lines of one call, and the lines that rate non-zero.
struct GridScorer {
  // Held by reference, as is config: both must outlive the scorer.
  const std::vector<LineData>& lines;
  LifeCategory category;
  const ScoringConfig& config;
  bool use_index;
  std::vector<SimplifiedLine> prepared;
  // Runs parallel to lines, as do prepared and terms; an entry stays null for a line rated 0. The
  // pointers lead into prepared, so that vector must not grow once they are taken, and a copied
  // scorer would still point into the original.
  std::vector<const PreparedPolyline*> polylines;
  std::vector<GridTerms> terms;

  GridScorer(const std::vector<LineData>& l, LifeCategory c, const ScoringConfig& cfg, bool indexed)
      : lines(l), category(c), config(cfg), use_index(indexed), polylines(l.size(), nullptr) {
    for (const LineData& line : lines) terms.emplace_back(line, category, config);
    prepared.reserve(lines.size());
    for (const LineData& line : lines) prepared.push_back(make_simplified_line(line, config.max_distance_km));
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (line_rating(lines[i].planet, lines[i].angle, category, config.modules) != 0) polylines[i] = &prepared[i].polyline;
  }

  std::vector<GridPoint> score(const std::vector<LatLon>& pts) const {
    const double m = config.max_distance_km;
    // One index per level, filled only where the level has points.
    std::optional<SegmentIndex> index;
    if (use_index && SegmentIndex::supports(m)) index.emplace(polylines, m, &pts);
    return parallel_map<GridPoint>(pts.size(), [&](std::size_t i) {
      if (!index) return score_grid_point(pts[i].lat, pts[i].lon, prepared, category, config);
      Site p(pts[i].lat, pts[i].lon);
      double sum = 0.0;
      std::uint32_t count = 0;
      // The first callback applies the rejects, trying the hinted vertex first; the second adds a
      // line's terms at its distance. sum and count are local to this point's call, so parallel
      // calls share no totals.
      index->query(
          p, [&](std::uint32_t l, std::uint32_t hint) { return !fast_line_rejected(p, prepared[l], m, hint); },
          [&](std::uint32_t l, double d) { terms[l].add(d, config, sum, count); });
      return finish(pts[i].lat, pts[i].lon, sum, count);
    });
  }
};

}  // namespace

std::vector<GridPoint> score_grid_points(const std::vector<LatLon>& points, const std::vector<LineData>& lines,
                                         LifeCategory category, const ScoringConfig& config, bool use_index) {
  return GridScorer(lines, category, config, use_index).score(points);
}

GridResult scout_grid(const std::vector<LineData>& lines, LifeCategory category, const ScoringConfig& config,
                      bool use_index) {
  const GridScorer scorer(lines, category, config, use_index);
  std::vector<GridPoint> coarse = scorer.score(generate_grid(5.0));
  std::vector<HotZone> h1 = identify_hot_zones(coarse, 0.2);
  // An empty h1, as when there are no lines, ends the search with the coarse points. An empty h2
  // below returns the regional points with h1, the zones they were built from.
  if (h1.empty()) return {std::move(coarse), {}};
  std::vector<GridPoint> regional = scorer.score(generate_regional_grid(h1));
  std::vector<HotZone> h2 = identify_hot_zones(regional, 0.1);
  if (h2.empty()) return {std::move(regional), std::move(h1)};
  std::vector<GridPoint> fine = scorer.score(generate_fine_grid(h2));
  return {std::move(fine), std::move(h2)};
}

GridResult scout_grid_optimized(const Value& lines_json, std::uint32_t category, const Value& config_json) {
  LifeCategory cat = category_from_code(category);
  std::vector<LineData> lines = parse_lines_arg(lines_json);
  return scout_grid(lines, cat, read_config(config_json));
}

Value to_value(const GridResult& g) { return record_value(g); }

}  // namespace lineatlas::scout
