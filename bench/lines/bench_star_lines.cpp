// Line options and fixed stars: the all-lines driver with each option against the classical
// lines (BM_AllLinesUtc in bench_lines.cpp), and 50 stars' lines and parans with the bodies.
#include <benchmark/benchmark.h>

#include <string>

#include "astro/stars.hpp"
#include "lines/line_options.hpp"
#include "lines/star_lines.hpp"

namespace lineatlas {
namespace {

constexpr double kBirthJd = 2448029.2708333335;  // 1990-05-17 18:30 UTC

LineOptions option_set(int which) {
  LineOptions o = kClassicalLines;
  if (which == 1) o.lines_of = LinesOf::Zodiacal;
  if (which == 2) o.moon_parallax = true;
  if (which == 3) o.refraction = true;
  if (which == 4) o = {LinesOf::Zodiacal, true, true};
  return o;
}

// Arg: 0 none (the classical lines), 1 zodiacal, 2 Moon's parallax (the defaults), 3 refraction,
// 4 all three.
void BM_AllLinesUtcWithOptions(benchmark::State& state) {
  const LineOptions o = option_set(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(calculate_all_lines_utc_with_options(40.7, -74.0, kBirthJd, 1.0, o));
}
BENCHMARK(BM_AllLinesUtcWithOptions)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The 50 brightest stars: positions, lines and parans with the thirteen bodies.
void BM_FiftyStarLinesAndParans(benchmark::State& state) {
  std::string names;
  for (std::size_t i = 0; i < 50; ++i) names += std::string(i ? "," : "") + star_catalogue()[i].name;
  std::size_t parans = 0;
  for (auto _ : state) {
    const StarLinesResult r = calculate_star_lines(kBirthJd, names, 1.0);
    parans = r.star_parans.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["parans"] = static_cast<double>(parans);
}
BENCHMARK(BM_FiftyStarLinesAndParans)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lineatlas
