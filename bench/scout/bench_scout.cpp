// Scout benchmarks, single-threaded: a chart's 52 planetary lines and its aspect lines against
// a city list of the shipped list's size (synthetic until the city list is built), the grid
// scout, and reading the inputs from JSON text.
//
//   build/bin/bench_scout --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "scout/city_scout.hpp"
#include "scout/grid_scout.hpp"
#include "scout/synthetic.hpp"

namespace lineatlas::scout {
namespace {

const std::vector<LineData>& chart() {
  static const auto lines = synthetic::chart_lines(1);
  return lines;
}
const std::vector<CityData>& all_cities() {
  static const auto c = synthetic::cities();
  return c;
}

void BM_ScoutForCategory(benchmark::State& state) {
  const auto& lines = chart();
  const auto& cities = all_cities();
  auto cat = static_cast<LifeCategory>(state.range(0));
  for (auto _ : state) {
    auto r = scout_cities(cities, lines, cat, SortMode::BalancedBenefit, ScoringConfig::balanced(), {}, LineMeasure::Box);
    benchmark::DoNotOptimize(r.data());
    state.counters["ranked"] = static_cast<double>(r.size());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["cities"] = static_cast<double>(cities.size());
}
BENCHMARK(BM_ScoutForCategory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScoutSixCategories(benchmark::State& state) {
  const auto& lines = chart();
  const auto& cities = all_cities();
  for (auto _ : state)
    for (int c = 0; c < 6; ++c) {
      auto r = scout_cities(cities, lines, static_cast<LifeCategory>(c), SortMode::BalancedBenefit,
                            ScoringConfig::balanced(), {}, LineMeasure::Box);
      benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_ScoutSixCategories)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScoutFast(benchmark::State& state) {
  for (auto _ : state) {
    auto r = scout_cities(all_cities(), chart(), LifeCategory::Career, SortMode::BalancedBenefit,
                          ScoringConfig::balanced(), {}, LineMeasure::Fast);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_ScoutFast)->Unit(benchmark::kMillisecond)->UseRealTime();

// Indexed against the definition (every line, every segment) on a slice of the cities.
void BM_CollectSlice(benchmark::State& state) {
  std::vector<CityData> slice(all_cities().begin(), all_cities().begin() + 1000);
  ScoutOptions opt;
  opt.use_index = state.range(0) != 0;
  for (auto _ : state) {
    auto r = collect_influences(slice, chart(), ScoringConfig::balanced(), LineMeasure::Box, opt);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_CollectSlice)->ArgName("indexed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridOptimized(benchmark::State& state) {
  for (auto _ : state) {
    GridResult g = scout_grid(chart(), static_cast<LifeCategory>(state.range(0)), ScoringConfig::balanced());
    benchmark::DoNotOptimize(g.points.data());
    state.counters["points"] = static_cast<double>(g.points.size());
    state.counters["zones"] = static_cast<double>(g.hot_zones.size());
  }
}
BENCHMARK(BM_GridOptimized)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadInputs(benchmark::State& state) {
  Value cv = Value::array();
  for (const auto& c : all_cities()) cv.push(to_value(c));
  Value lv = Value::array();
  for (const auto& l : chart()) lv.push(to_value(l));
  std::string ct = to_json(cv), lt = to_json(lv);
  for (auto _ : state) {
    auto cities = read_cities(parse_json(ct));
    auto lines = read_lines(parse_json(lt));
    benchmark::DoNotOptimize(cities.data());
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["bytes"] = static_cast<double>(ct.size() + lt.size());
}
BENCHMARK(BM_ReadInputs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lineatlas::scout

BENCHMARK_MAIN();
