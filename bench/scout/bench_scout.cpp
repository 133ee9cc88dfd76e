// Scout benchmarks, single-threaded, against every city of the shipped list: the lines of real
// charts (the line engine's planetary and aspect lines of a birth moment, converted as the
// interface sends them) and of a synthetic chart; one category, all six, the grid scout, and
// reading the inputs from JSON text.
//
//   build/bin/bench_scout --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "scout/city_scout.hpp"
#include "scout/grid_scout.hpp"
#include "scout/real_charts.hpp"
#include "scout/synthetic.hpp"

namespace lineatlas::scout {
namespace {

// The interface's own configuration object: Gaussian, 150 km, 500 km, 0.3.
ScoringConfig interface_config() {
  ScoringConfig c;
  c.kernel_parameter = 150.0;
  return c;
}

const real::Chart& real_chart(int which) {
  static real::Chart charts[3];
  static bool made[3] = {false, false, false};
  if (!made[which]) {
    charts[which] = real::chart(which);
    made[which] = true;
    std::fprintf(stderr, "chart %d (%s): %zu lines\n", which, real::kBirths[which].label, charts[which].lines.size());
  }
  return charts[which];
}

const std::vector<LineData>& synthetic_chart() {
  static const auto lines = synthetic::chart_lines(1);
  return lines;
}

// The shipped city list when the data build made it (build/data next to build/bin), else a
// synthetic list of the same size.
const std::vector<CityData>& all_cities() {
  static const auto c = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto out = ec ? std::vector<CityData>{} : real::shipped_cities((exe.parent_path().parent_path() / "data").string());
    if (!out.empty()) {
      std::fprintf(stderr, "cities: %zu shipped\n", out.size());
      return out;
    }
    std::fprintf(stderr, "cities: synthetic\n");
    return synthetic::cities();
  }();
  return c;
}

// range(0): chart (0..2 real, 3 synthetic); range(1): category.
const std::vector<LineData>& lines_of(benchmark::State& state) {
  return state.range(0) < 3 ? real_chart(static_cast<int>(state.range(0))).lines : synthetic_chart();
}
const std::vector<ZenithData>& zenith_of(benchmark::State& state) {
  static const std::vector<ZenithData> none;
  return state.range(0) < 3 ? real_chart(static_cast<int>(state.range(0))).zenith : none;
}

void BM_ForCategory(benchmark::State& state) {
  const auto& lines = lines_of(state);
  const auto& zenith = zenith_of(state);
  const auto& cities = all_cities();
  auto cat = static_cast<LifeCategory>(state.range(1));
  for (auto _ : state) {
    auto r = scout_cities(cities, lines, cat, SortMode::BalancedBenefit, interface_config(), zenith, LineMeasure::Box);
    benchmark::DoNotOptimize(r.data());
    state.counters["ranked"] = static_cast<double>(r.size());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["cities"] = static_cast<double>(cities.size());
}
BENCHMARK(BM_ForCategory)
    ->ArgNames({"chart", "category"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({2, 0})->Args({3, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Six independent category calls, as the interface's workers make them.
void BM_SixCategories(benchmark::State& state) {
  const auto& lines = lines_of(state);
  const auto& zenith = zenith_of(state);
  for (auto _ : state)
    for (int c = 0; c < kCategoryCount; ++c) {
      auto r = scout_cities(all_cities(), lines, static_cast<LifeCategory>(c), SortMode::BalancedBenefit,
                            interface_config(), zenith, LineMeasure::Box);
      benchmark::DoNotOptimize(r.data());
    }
}
// All six categories from one measuring of the lines (what `lineatlas scout` does).
void BM_AllCategoriesShared(benchmark::State& state) {
  const auto& lines = lines_of(state);
  for (auto _ : state) {
    auto r = scout_cities_all_categories(all_cities(), lines, SortMode::BalancedBenefit, interface_config(),
                                         zenith_of(state), LineMeasure::Box);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_AllCategoriesShared)->ArgName("chart")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SixCategories)->ArgName("chart")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Fast(benchmark::State& state) {
  const auto& lines = lines_of(state);
  for (auto _ : state) {
    auto r = scout_cities(all_cities(), lines, LifeCategory::Career, SortMode::BalancedBenefit, interface_config(),
                          zenith_of(state), LineMeasure::Fast);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_Fast)->ArgName("chart")->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Indexed against the definition (every line, every segment) on a slice of the cities.
void BM_CollectSlice(benchmark::State& state) {
  std::vector<CityData> slice(all_cities().begin(), all_cities().begin() + 1000);
  ScoutOptions opt;
  opt.use_index = state.range(1) != 0;
  const auto& lines = lines_of(state);
  for (auto _ : state) {
    auto r = collect_influences(slice, lines, interface_config(), LineMeasure::Box, opt);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_CollectSlice)->ArgNames({"chart", "indexed"})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Grid(benchmark::State& state) {
  const auto& lines = lines_of(state);
  for (auto _ : state) {
    GridResult g = scout_grid(lines, static_cast<LifeCategory>(state.range(1)), interface_config());
    benchmark::DoNotOptimize(g.points.data());
    state.counters["points"] = static_cast<double>(g.points.size());
    state.counters["zones"] = static_cast<double>(g.hot_zones.size());
  }
}
BENCHMARK(BM_Grid)
    ->ArgNames({"chart", "category"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({2, 0})->Args({3, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadInputs(benchmark::State& state) {
  Value cv = Value::array();
  for (const auto& c : all_cities()) cv.push(to_value(c));
  Value lv = Value::array();
  for (const auto& l : real_chart(0).lines) lv.push(to_value(l));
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
