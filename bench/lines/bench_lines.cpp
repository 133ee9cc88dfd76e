// Line engine timings, single-threaded (no pool started, so the parallel maps run on the
// calling thread). The geometry benchmarks use a
// hand-made sky so they measure the line maths alone; the driver benchmarks include the
// position pipeline.
#include <benchmark/benchmark.h>

#include <cmath>

#include "lines/all_lines.hpp"
#include "lines/json.hpp"
#include "lines/parans.hpp"
#include "lines/uncertainty_bands.hpp"

namespace lineatlas {
namespace {

LineInputs sky() {
  const double ra[13] = {281.3, 97.4, 300.2, 250.9, 12.6, 145.0, 330.7, 35.2, 351.9, 288.8, 10.0, 122.4, 302.4};
  const double dec[13] = {-23.0, 24.5, -19.8, -22.1, 4.9, 15.2, -11.3, 13.0, -3.6, -22.9, 2.0, 21.0, -21.0};
  const double ecl[13] = {280.1, 95.3, 301.7, 249.0, 13.4, 142.7, 332.0, 37.1, 352.6, 290.5, 10.9, 120.5, 300.5};
  LineInputs in;
  in.jd_utc = 2451545.0;
  in.gmst = 1.7534;
  in.obliquity = 23.4393 * kDegToRad;
  for (int i = 0; i < 13; ++i)
    in.positions[i] = {static_cast<Planet>(i), ra[i] * kDegToRad, dec[i] * kDegToRad, ecl[i]};
  return in;
}

void BM_LinesFromInputs(benchmark::State& state) {
  const LineInputs in = sky();
  for (auto _ : state) benchmark::DoNotOptimize(calculate_all_lines_from_inputs(in, 1.0, false));
}
BENCHMARK(BM_LinesFromInputs)->Unit(benchmark::kMillisecond);

void BM_AllParans(benchmark::State& state) {
  const LineInputs in = sky();
  for (auto _ : state) benchmark::DoNotOptimize(calculate_all_parans(in.positions, in.gmst));
}
BENCHMARK(BM_AllParans)->Unit(benchmark::kMillisecond);

void BM_JsonEncoding(benchmark::State& state) {
  const AstroResult r = calculate_all_lines_from_inputs(sky(), 1.0, false);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = to_json(r);
    bytes = s.size();
    benchmark::DoNotOptimize(s);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonEncoding)->Unit(benchmark::kMillisecond);

#ifdef LINEATLAS_HAVE_POSITIONS
// 1990-05-17 18:30 UTC, New York: positions, sidereal time, time-zone fields and every line.
void BM_AllLinesUtc(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(calculate_all_lines_utc(40.7128, -74.006, 2448029.2708333335, 1.0));
}
BENCHMARK(BM_AllLinesUtc)->Unit(benchmark::kMillisecond);

void BM_TransitLines(benchmark::State& state) {
  double jd = 2460000.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculate_transit_lines(jd, 1.0));
    jd += 0.25;  // a scrubber moving through time
  }
}
BENCHMARK(BM_TransitLines)->Unit(benchmark::kMillisecond);

void BM_PositionsOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(compute_line_inputs(2448029.2708333335, false));
}
BENCHMARK(BM_PositionsOnly)->Unit(benchmark::kMillisecond);

void BM_AllLinesUtcJson(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(calculate_all_lines_utc_json(40.7128, -74.006, 2448029.2708333335, 1.0));
}
BENCHMARK(BM_AllLinesUtcJson)->Unit(benchmark::kMillisecond);

// Birth-time uncertainty bands of every angular line, ± the argument in minutes.
void BM_UncertaintyBands(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(calculate_uncertainty_bands(2448029.2708333335, static_cast<double>(state.range(0))));
}
BENCHMARK(BM_UncertaintyBands)->Arg(15)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace lineatlas

BENCHMARK_MAIN();
