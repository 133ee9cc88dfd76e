// Position pipeline timings: all 13 bodies of one instant through
// calculate_planetary_position_tt, on the kernel path (2024) and on the analytic path (the
// same instant forced through the theories; VSOP87B dominates), plus the reader alone.
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"

namespace lineatlas {
namespace {

// The 13 bodies of one TT instant through `position` (the pipeline or its analytic path).
template <typename Position>
void thirteen_bodies(benchmark::State& state, double jd_tt, Position position) {
  init_spk_bytes({}, {});
  (void)get_chiron_spk();
  const Nutation nut = calculate_nutation(jd_tt);
  const double eps = calculate_obliquity(jd_tt) + nut.delta_epsilon;
  for (auto _ : state)
    for (int p = 0; p < kPlanetCount; ++p) benchmark::DoNotOptimize(position(static_cast<Planet>(p), jd_tt, eps, nut));
}

void BM_ThirteenBodiesKernelPath(benchmark::State& state) {
  thirteen_bodies(state, 2460400.5, calculate_planetary_position_tt);
}
BENCHMARK(BM_ThirteenBodiesKernelPath)->Unit(benchmark::kMicrosecond);

void BM_ThirteenBodiesAnalyticPath(benchmark::State& state) {
  thirteen_bodies(state, 2460400.5, calculate_planetary_position_analytic_tt);
}
BENCHMARK(BM_ThirteenBodiesAnalyticPath)->Unit(benchmark::kMicrosecond);

// Outside every kernel (2600): what the engine really does there, theories only.
void BM_ThirteenBodiesOutsideKernels(benchmark::State& state) {
  thirteen_bodies(state, 2670000.5, calculate_planetary_position_tt);
}
BENCHMARK(BM_ThirteenBodiesOutsideKernels)->Unit(benchmark::kMicrosecond);

void BM_KernelEvaluateMoon(benchmark::State& state) {
  const SpkKernel& k = get_planets_spk();
  double jd = 2460400.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(k.evaluate(kNaifMoon, kNaifEmb, jd));
    jd += 0.37;
    if (jd > 2500000.0) jd = 2460400.5;
  }
}
BENCHMARK(BM_KernelEvaluateMoon)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace lineatlas

BENCHMARK_MAIN();
