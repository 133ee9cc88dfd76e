// The spatial index must give exactly the definition's output: every line and every segment
// measured for every place.
#include <gtest/gtest.h>

#include <cstring>

#include "core/thread_pool.hpp"
#include "scout/city_scout.hpp"
#include "scout/grid_scout.hpp"
#include "scout/synthetic.hpp"

namespace lineatlas::scout {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same_influences(const std::vector<std::vector<Influence>>& a, const std::vector<std::vector<Influence>>& b,
                            std::size_t at_least) {
  ASSERT_EQ(a.size(), b.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size()) << "city " << i;
    for (std::size_t k = 0; k < a[i].size(); ++k) {
      ASSERT_EQ(a[i][k].planet, b[i][k].planet) << "city " << i;  // same line object
      ASSERT_EQ(a[i][k].angle, b[i][k].angle);
      ASSERT_TRUE(same_bits(a[i][k].distance_km, b[i][k].distance_km))
          << "city " << i << " line " << *a[i][k].planet << " " << a[i][k].distance_km << " vs " << b[i][k].distance_km;
    }
    total += a[i].size();
  }
  EXPECT_GE(total, at_least);  // the fixture really exercises the lines
}

struct Case {
  std::uint64_t chart;
  double max_km;
  LineMeasure measure;
};

class IndexEquality : public ::testing::TestWithParam<Case> {};

TEST_P(IndexEquality, InfluencesMatchEverySegmentMeasured) {
  const Case c = GetParam();
  auto lines = synthetic::chart_lines(c.chart);
  auto cities = synthetic::cities(250, c.chart + 100);
  // Places the index must get right at its edges: poles, the antimeridian, exactly on vertices.
  cities.push_back({"North", "XX", 90.0, 0.0, std::nullopt});
  cities.push_back({"South", "XX", -90.0, 45.0, std::nullopt});
  cities.push_back({"East", "XX", 10.0, 180.0, std::nullopt});
  cities.push_back({"West", "XX", -10.0, -180.0, std::nullopt});
  for (std::size_t k = 0; k < lines.size(); k += 7)
    if (!lines[k].points.empty())
      cities.push_back({"OnVertex", "XX", lines[k].points[0].lat, lines[k].points[0].lon, std::nullopt});
  ScoringConfig cfg = ScoringConfig::balanced();
  cfg.max_distance_km = c.max_km;
  ScoutOptions plain, indexed;
  plain.use_index = false;
  auto a = collect_influences(cities, lines, cfg, c.measure, plain);
  auto b = collect_influences(cities, lines, cfg, c.measure, indexed);
  expect_same_influences(a, b, c.max_km >= 100.0 ? cities.size() : 10);
}

INSTANTIATE_TEST_SUITE_P(Charts, IndexEquality,
                         ::testing::Values(Case{1, 500.0, LineMeasure::Box}, Case{2, 500.0, LineMeasure::Box},
                                           Case{3, 600.0, LineMeasure::Box}, Case{4, 150.0, LineMeasure::Box},
                                           Case{5, 5.0, LineMeasure::Box}, Case{6, 2000.0, LineMeasure::Box},
                                           Case{7, 500.0, LineMeasure::Fast}, Case{8, 800.0, LineMeasure::Fast}));

TEST(IndexEquality, OddLinesAntimeridianAndSinglePoints) {
  // Hand-made lines: a one-vertex line, a line across the antimeridian, a line with a
  // near-antipodal segment, coordinates out of range and a NaN vertex.
  std::vector<LineData> lines(6);
  for (auto& l : lines) {
    l.planet = "Venus";
    l.angle = "MC";
    l.rating = 5;
  }
  lines[0].points = {{10.0, 20.0}};
  lines[1].points = {{-20.0, 170.0}, {-10.0, -170.0}, {0.0, -160.0}, {5.0, 175.0}};
  lines[2].points = {{0.0, 0.0}, {0.5, 179.9}, {1.0, -100.0}};
  lines[3].points = {{95.0, 10.0}, {80.0, 400.0}};
  lines[4].points = {{10.0, 10.0}, {std::nan(""), 11.0}, {12.0, 12.0}};
  lines[5].points = {};
  std::vector<CityData> cities;
  synthetic::Rng rng(3);
  for (int i = 0; i < 3000; ++i)
    cities.push_back({"C", "XX", rng.range(-90.0, 90.0), rng.range(-180.0, 180.0), std::nullopt});
  cities.push_back({"NaN", "XX", std::nan(""), 0.0, std::nullopt});
  cities.push_back({"Far", "XX", 1e6, -1e6, std::nullopt});
  ScoringConfig cfg = ScoringConfig::balanced();
  for (auto measure : {LineMeasure::Box, LineMeasure::Fast}) {
    ScoutOptions plain;
    plain.use_index = false;
    expect_same_influences(collect_influences(cities, lines, cfg, measure, plain),
                           collect_influences(cities, lines, cfg, measure, {}), 10);
  }
}

TEST(IndexEquality, RankingsAndGridMatch) {
  auto lines = synthetic::chart_lines(11);
  auto cities = synthetic::cities(400, 11);
  ScoringConfig cfg = ScoringConfig::balanced();
  cfg.modules.east_west_asymmetry = true;
  ScoutOptions plain;
  plain.use_index = false;
  for (int cat : {0, 3}) {
    auto a = to_json(to_value(scout_cities(cities, lines, static_cast<LifeCategory>(cat), SortMode::BalancedBenefit, cfg,
                                           {}, LineMeasure::Box, plain)));
    auto b = to_json(to_value(scout_cities(cities, lines, static_cast<LifeCategory>(cat), SortMode::BalancedBenefit, cfg,
                                           {}, LineMeasure::Box, {})));
    EXPECT_EQ(a, b) << "category " << cat;
  }
  // The grid over the planetary lines only (the definition is slow on the full chart).
  auto planetary = synthetic::chart_lines(12, false);
  EXPECT_EQ(to_json(to_value(scout_grid(planetary, LifeCategory::Love, cfg, false))),
            to_json(to_value(scout_grid(planetary, LifeCategory::Love, cfg, true))));
}

TEST(Parallel, SameOutputAsSequential) {
  auto lines = synthetic::chart_lines(21);
  auto cities = synthetic::cities(2000, 21);
  ScoringConfig cfg = ScoringConfig::high_precision();
  start_thread_pool(4);
  ScoutOptions par;
  par.parallel = true;
  for (auto measure : {LineMeasure::Box, LineMeasure::Fast}) {
    auto seq = scout_cities(cities, lines, LifeCategory::Career, SortMode::BenefitFirst, cfg, {}, measure);
    auto parl = scout_cities(cities, lines, LifeCategory::Career, SortMode::BenefitFirst, cfg, {}, measure, par);
    EXPECT_EQ(to_json(to_value(seq)), to_json(to_value(parl)));
  }
  auto planetary = synthetic::chart_lines(22, false);
  auto g_par = to_json(to_value(scout_grid(planetary, LifeCategory::Wealth, cfg)));
  stop_thread_pool();
  EXPECT_EQ(g_par, to_json(to_value(scout_grid(planetary, LifeCategory::Wealth, cfg))));
}

}  // namespace
}  // namespace lineatlas::scout
