// The scout's indexed measuring and its ranking must give exactly the definition's output
// (every line and segment measured for every city, the plain ranking) on real charts: the lines
// the line engine computes for three births, converted as the interface sends them, against
// cities of the shipped list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/thread_pool.hpp"
#include "scout/chart_factors.hpp"
#include "scout/city_scout.hpp"
#include "scout/grid_scout.hpp"
#include "scout/real_charts.hpp"
#include "scout/scout_run.hpp"
#include "scout/synthetic.hpp"

namespace lineatlas::scout {
namespace {

// Every n-th shipped city (the definition costs milliseconds per city); fewer in sanitizer builds.
#ifdef NDEBUG
constexpr std::size_t kEvery = 100;
#else
constexpr std::size_t kEvery = 800;
#endif

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const std::vector<CityData>& shipped() {
  static const auto all = [] {
    auto c = real::shipped_cities(LINEATLAS_DATA_DIR);
    return c.empty() ? synthetic::cities() : c;
  }();
  return all;
}

struct Fixture {
  real::Chart chart;
  std::vector<CityData> cities;
};

const Fixture& fixture(int which) {
  static std::map<int, Fixture> made;
  auto it = made.find(which);
  if (it != made.end()) return it->second;
  Fixture f;
  f.chart = real::chart(which);
  for (std::size_t i = static_cast<std::size_t>(which); i < shipped().size(); i += kEvery) f.cities.push_back(shipped()[i]);
  // Places at the index's edges: poles, the antimeridian, exactly on line vertices (the wrap
  // segments of horizon lines included), and where no line is near.
  f.cities.push_back({"North", "XX", 90.0, 0.0, std::nullopt});
  f.cities.push_back({"South", "XX", -90.0, 45.0, std::nullopt});
  f.cities.push_back({"East", "XX", 10.0, 180.0, std::nullopt});
  f.cities.push_back({"West", "XX", -10.0, -180.0, std::nullopt});
  for (std::size_t k = 0; k < f.chart.lines.size(); k += 23) {
    const auto& pts = f.chart.lines[k].points;
    if (pts.empty()) continue;
    f.cities.push_back({"OnVertex", "XX", pts[pts.size() / 2].lat, pts[pts.size() / 2].lon, std::nullopt});
    f.cities.push_back({"Last", "XX", pts.back().lat, pts.back().lon, std::nullopt});
  }
  return made.emplace(which, std::move(f)).first->second;
}

// The interface's configuration, and one with every scoring switch on.
ScoringConfig interface_config() {
  ScoringConfig c;
  c.kernel_parameter = 150.0;
  return c;
}
ScoringConfig switched_config() {
  ScoringConfig c = ScoringConfig::relaxed();
  c.modules.east_west_asymmetry = true;
  c.modules.zenith_belt = true;
  c.modules.zenith_amplification = true;
  c.modules.vedic_mode = true;
  c.modules.excluded_planets = std::vector<std::string>{"Saturn"};
  c.modules.material_factor = 1.2;
  c.modules.adventure_factor = 0.8;
  return c;
}

void expect_same_influences(const std::vector<std::vector<Influence>>& a, const std::vector<std::vector<Influence>>& b) {
  ASSERT_EQ(a.size(), b.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size()) << "city " << i;
    for (std::size_t k = 0; k < a[i].size(); ++k) {
      ASSERT_EQ(a[i][k].planet, b[i][k].planet) << "city " << i;  // the same line object
      ASSERT_EQ(a[i][k].angle, b[i][k].angle);
      ASSERT_TRUE(same_bits(a[i][k].distance_km, b[i][k].distance_km))
          << "city " << i << " " << *a[i][k].planet << " " << a[i][k].distance_km << " vs " << b[i][k].distance_km;
    }
    total += a[i].size();
  }
  EXPECT_GE(total, 5 * a.size());  // real charts reach most cities with several lines
}

class RealCharts : public ::testing::TestWithParam<int> {};

TEST_P(RealCharts, RankingsEqualTheDefinition) {
  const Fixture& f = fixture(GetParam());
  const auto& lines = f.chart.lines;
  ASSERT_GT(lines.size(), 52u);  // planetary lines and aspect lines
  ScoutOptions plain;
  plain.use_index = false;
  // Every line measured once by the definition (both configurations reach 500 km); each
  // category's ranking is then the plain ranking of those influences.
  auto reference = collect_influences(f.cities, lines, interface_config(), LineMeasure::Box, plain);
  expect_same_influences(reference, collect_influences(f.cities, lines, interface_config(), LineMeasure::Box, {}));
  for (const ScoringConfig& cfg : {interface_config(), switched_config()}) {
    auto all = scout_cities_all_categories(f.cities, lines, SortMode::BalancedBenefit, cfg, f.chart.zenith, LineMeasure::Box);
    for (int c = 0; c < kCategoryCount; ++c) {
      auto cat = static_cast<LifeCategory>(c);
      auto sort = static_cast<SortMode>(c % 3);
      auto copy = reference;
      std::string expected = to_json(to_value(rank_cities_by_category(f.cities, copy, cat, sort, cfg, f.chart.zenith)));
      EXPECT_EQ(expected, to_json(to_value(scout_cities(f.cities, lines, cat, sort, cfg, f.chart.zenith, LineMeasure::Box))))
          << "category " << c;
      copy = reference;
      EXPECT_EQ(to_json(to_value(rank_cities_by_category(f.cities, copy, cat, SortMode::BalancedBenefit, cfg, f.chart.zenith))),
                to_json(to_value(all[static_cast<std::size_t>(c)])))
          << "category " << c << " of all six";
    }
  }
}

TEST_P(RealCharts, FastScoutEqualsTheDefinition) {
  const Fixture& f = fixture(GetParam());
  ScoutOptions plain;
  plain.use_index = false;
  ScoringConfig cfg = ScoringConfig::high_precision();
  expect_same_influences(collect_influences(f.cities, f.chart.lines, cfg, LineMeasure::Fast, plain),
                         collect_influences(f.cities, f.chart.lines, cfg, LineMeasure::Fast, {}));
  EXPECT_EQ(to_json(to_value(scout_cities(f.cities, f.chart.lines, LifeCategory::Love, SortMode::BenefitFirst, cfg,
                                          f.chart.zenith, LineMeasure::Fast, plain))),
            to_json(to_value(scout_cities(f.cities, f.chart.lines, LifeCategory::Love, SortMode::BenefitFirst, cfg,
                                          f.chart.zenith, LineMeasure::Fast))));
}

TEST_P(RealCharts, GridScoresEqualTheDefinition) {
  const Fixture& f = fixture(GetParam());
  auto cat = static_cast<LifeCategory>(GetParam() * 2);
  ScoringConfig cfg = interface_config();
  std::vector<LatLon> pts = generate_grid(5.0);
#ifndef NDEBUG
  for (std::size_t i = 0; i < pts.size() / 3; ++i) pts[i] = pts[3 * i];
  pts.resize(pts.size() / 3);
#endif
  std::vector<GridPoint> coarse = score_grid_points(pts, f.chart.lines, cat, cfg, false);
  auto same = [](const std::vector<GridPoint>& a, const std::vector<GridPoint>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_TRUE(same_bits(a[i].score, b[i].score)) << "point " << a[i].lat << " " << a[i].lon;
      ASSERT_EQ(a[i].influence_count, b[i].influence_count);
    }
  };
  same(coarse, score_grid_points(pts, f.chart.lines, cat, cfg, true));
  // A regional level around a few hot zones (the whole hierarchy is too slow for the definition).
  std::vector<HotZone> zones = identify_hot_zones(coarse, 0.2);
  ASSERT_FALSE(zones.empty());
#ifdef NDEBUG
  zones.resize(std::min<std::size_t>(zones.size(), 3));
#else
  zones.resize(1);
#endif
  std::vector<LatLon> regional = generate_fine_grid(zones);
  same(score_grid_points(regional, f.chart.lines, cat, cfg, false), score_grid_points(regional, f.chart.lines, cat, cfg, true));
}

// The refined levels as first described: every point of every zone, sorted by latitude then
// longitude, near-duplicates of the last kept point removed.
std::vector<LatLon> refined_by_sorting(const std::vector<HotZone>& zones, double step, double tolerance) {
  std::vector<LatLon> pts;
  for (const HotZone& z : zones)
    for (double lat = z.lat - z.radius; lat <= z.lat + z.radius; lat += step)
      for (double lon = z.lon - z.radius; lon <= z.lon + z.radius; lon += step)
        pts.push_back({lat, lon < -180.0 ? lon + 360.0 : lon > 180.0 ? lon - 360.0 : lon});
  std::sort(pts.begin(), pts.end(),
            [](const LatLon& a, const LatLon& b) { return a.lat < b.lat || (a.lat == b.lat && a.lon < b.lon); });
  std::vector<LatLon> out;
  for (const LatLon& p : pts)
    if (out.empty() || !(std::fabs(p.lat - out.back().lat) < tolerance && std::fabs(p.lon - out.back().lon) < tolerance))
      out.push_back(p);
  return out;
}

TEST_P(RealCharts, RefinedGridsEqualSortingEveryPoint) {
  const Fixture& f = fixture(GetParam());
  auto cat = static_cast<LifeCategory>(GetParam() + 3);
  ScoringConfig cfg = interface_config();
  auto coarse = score_grid_points(generate_grid(5.0), f.chart.lines, cat, cfg);
  auto h1 = identify_hot_zones(coarse, 0.2);
  ASSERT_GT(h1.size(), 50u);
  auto regional = generate_regional_grid(h1);
  auto expect_same = [](const std::vector<LatLon>& a, const std::vector<LatLon>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(same_bits(a[i].lat, b[i].lat) && same_bits(a[i].lon, b[i].lon)) << "point " << i;
  };
  expect_same(refined_by_sorting(h1, 1.0, 0.1), regional);
  auto h2 = identify_hot_zones(score_grid_points(regional, f.chart.lines, cat, cfg), 0.1);
  ASSERT_GT(h2.size(), 100u);
#ifndef NDEBUG
  h2.resize(100);
#endif
  expect_same(refined_by_sorting(h2, 0.25, 0.05), generate_fine_grid(h2));
}


// A whole run: each category cut from its full ranking (best beneficial and mixed by rounded
// benefit, worst challenging, ties in ranking order), and one row of cells per ranked city.
TEST_P(RealCharts, RunCutsEveryCategoryAndTabulatesEveryRankedCity) {
  const Fixture& f = fixture(GetParam());
  const ScoringConfig cfg = interface_config();
  auto all = scout_cities_all_categories(f.cities, f.chart.lines, SortMode::BalancedBenefit, cfg, f.chart.zenith, LineMeasure::Box);
  ScoutRun run = scout_run(f.cities, f.chart.lines, SortMode::BalancedBenefit, cfg, f.chart.zenith);
  std::map<std::uint32_t, const CityCells*> rows;
  for (const CityCells& c : run.cells) EXPECT_TRUE(rows.emplace(c.city, &c).second) << "one row per city";
  for (int c = 0; c < kCategoryCount; ++c) {
    const auto& ranked = all[static_cast<std::size_t>(c)];
    const CategoryCut& cut = run.categories[static_cast<std::size_t>(c)];
    EXPECT_EQ(ranked.size(), std::size_t{cut.total_beneficial} + cut.total_challenging);
    std::vector<const CityRanking*> good, bad;
    for (const auto& r : ranked) (r.nature == "challenging" ? bad : good).push_back(&r);
    auto by = [](bool desc) {
      return [desc](const CityRanking* a, const CityRanking* b) {
        double x = std::floor(a->benefit_score + 0.5), y = std::floor(b->benefit_score + 0.5);
        return desc ? x > y : x < y;
      };
    };
    std::stable_sort(good.begin(), good.end(), by(true));
    std::stable_sort(bad.begin(), bad.end(), by(false));
    std::vector<CityRanking> expected;
    for (std::size_t i = 0; i < kept_size(good.size()); ++i) expected.push_back(*good[i]);
    for (std::size_t i = 0; i < kept_size(bad.size()); ++i) expected.push_back(*bad[i]);
    EXPECT_EQ(to_json(to_value(expected)), to_json(to_value(cut.kept))) << "category " << c;
    for (const auto& r : ranked) {
      auto at = std::find_if(run.cells.begin(), run.cells.end(), [&](const CityCells& cells) {
        const CityData& city = f.cities[cells.city];
        return city.name == r.city_name && city.lat == r.latitude && city.lon == r.longitude;
      });
      ASSERT_NE(at, run.cells.end()) << r.city_name;
      EXPECT_EQ(at->benefit[static_cast<std::size_t>(c)], r.benefit_score);
      EXPECT_EQ(at->nature[static_cast<std::size_t>(c)], r.nature == "challenging" ? 1 : r.nature == "mixed" ? 2 : 0);
      if (!r.top_influences.empty()) {
        EXPECT_EQ(at->nearest_km[static_cast<std::size_t>(c)], r.top_influences.front().distance_km);
      }
    }
  }
  // rows in order of first appearance: the first category's ranking leads
  if (!all[0].empty()) {
    EXPECT_EQ(f.cities[run.cells.front().city].name, all[0].front().city_name);
  }
}

// The chart modules' data of a real birth: longitudes and daily motion of the bodies (from the
// chart a day later), the ascendant from the sidereal time, and the chart's paran latitudes.
ChartContext chart_context(int which) {
  const real::Birth& b = real::kBirths[which];
  const double jd = to_julian_date(b.year, static_cast<unsigned>(b.month), static_cast<unsigned>(b.day),
                                   static_cast<unsigned>(b.hour), static_cast<unsigned>(b.minute), 0);
  const AstroResultLocal now = calculate_all_lines_utc(b.lat, b.lng, jd, 1.0);
  const AstroResultLocal later = calculate_all_lines_utc(b.lat, b.lng, jd + 1.0, 4.0);
  ChartContext c;
  c.bodies.emplace();
  for (const auto& p : now.planetary_positions) {
    ChartBody body{p.planet, p.ecliptic_longitude, std::nullopt, std::nullopt};
    for (const auto& q : later.planetary_positions)
      if (q.planet == p.planet) body.speed = std::remainder(q.ecliptic_longitude - p.ecliptic_longitude, 360.0);
    c.bodies->push_back(body);
  }
  const double d = 3.14159265358979323846 / 180.0, eps = 23.4393 * d;
  const double ramc = now.gmst + b.lng * d, phi = b.lat * d;
  const double asc = std::atan2(std::cos(ramc), -(std::sin(ramc) * std::cos(eps) + std::tan(phi) * std::sin(eps))) / d;
  c.ascendant = asc < 0.0 ? asc + 360.0 : asc;
  c.parans.emplace();
  for (const auto& p : now.paran_lines) c.parans->push_back({p.planet1, p.angle1, p.planet2, p.angle2, p.latitude});
  return c;
}

std::vector<std::string> order_of(const std::vector<CityRanking>& r) {
  std::vector<std::string> names;
  for (const CityRanking& x : r) names.push_back(x.city_name + "@" + std::to_string(x.latitude));
  return names;
}

TEST_P(RealCharts, ThePresetsRankDifferently) {
  const Fixture& f = fixture(GetParam());
  ScoringConfig off = interface_config();
  off.modules.excluded_planets = std::vector<std::string>{"NorthNode", "SouthNode"};
  ScoringConfig personalized = off;
  personalized.chart = chart_context(GetParam());
  personalized.modules.essential_dignity = personalized.modules.house_rulership = personalized.modules.east_west_asymmetry = true;
  ScoringConfig comprehensive = personalized;
  comprehensive.modules.retrograde_modifier = comprehensive.modules.natal_aspects = comprehensive.modules.paran_synergy = true;
  EXPECT_EQ(modules_applied(comprehensive),
            (std::vector<std::string>{"essential_dignity", "house_rulership", "retrograde_modifier", "natal_aspects", "paran_synergy"}));
  for (LifeCategory cat : {LifeCategory::Career, LifeCategory::Love}) {
    auto rank = [&](const ScoringConfig& c) {
      return scout_cities(f.cities, f.chart.lines, cat, SortMode::BalancedBenefit, c, f.chart.zenith, LineMeasure::Box);
    };
    const auto p = rank(personalized), k = rank(comprehensive);
    EXPECT_NE(order_of(p), order_of(k)) << category_name(cat);
    ScoringConfig no_chart = personalized;
    no_chart.modules.east_west_asymmetry = false;
    no_chart.chart = {};
    EXPECT_EQ(to_json(to_value(rank(no_chart))), to_json(to_value(rank(off)))) << "switches without the chart change nothing";
  }
}

TEST(ScoutRunCut, KeptSizes) {
  for (auto [n, kept] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 0}, {150, 150}, {200, 200}, {201, 200}, {4000, 200}, {4001, 201}, {10000, 500}, {23379, 1169}})
    EXPECT_EQ(kept_size(n), kept) << n;
}

INSTANTIATE_TEST_SUITE_P(Births, RealCharts, ::testing::Values(0, 1, 2));

// Every shipped city against the definition, on the engine's pool: minutes of work, so run on
// request (--gtest_also_run_disabled_tests --gtest_filter='*EveryShippedCity*').
TEST(RealChartsFullList, DISABLED_EveryShippedCity) {
  start_thread_pool(0);
  ScoutOptions plain, indexed;
  plain.use_index = false;
  plain.parallel = indexed.parallel = true;
  for (int which = 0; which < 3; ++which) {
    real::Chart chart = real::chart(which);
    for (auto measure : {LineMeasure::Box, LineMeasure::Fast})
      expect_same_influences(collect_influences(shipped(), chart.lines, interface_config(), measure, plain),
                             collect_influences(shipped(), chart.lines, interface_config(), measure, indexed));
  }
  stop_thread_pool();
}

}  // namespace
}  // namespace lineatlas::scout
