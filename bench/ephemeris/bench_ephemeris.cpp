// Position pipeline timings: all 13 bodies of one instant through
// calculate_planetary_position_tt, on the kernel path (2024) and on the analytic path (the
// same instant forced through the theories; VSOP87B dominates), plus the reader alone, the
// kernel set's lookup of the same vector, reading a kernel file of the embedded planets
// kernel's size as a user's file is read (strictly), and the 13 bodies with a JPL kernel added
// (last: an added kernel stays).
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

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

// The same vector through the engine's kernel set (added kernels first, then the embedded one).
void BM_KernelSetVectorMoon(benchmark::State& state) {
  const KernelSet kernels = engine_kernels(false);
  double jd = 2460400.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kernels.vector(kNaifMoon, kNaifEmb, jd));
    jd += 0.37;
    if (jd > 2500000.0) jd = 2460400.5;
  }
}
BENCHMARK(BM_KernelSetVectorMoon)->Unit(benchmark::kNanosecond);

// A 32 MB file read as a user's kernel: the copy into the engine and the strict checks.
void BM_ReadUserKernelOfPlanetsSize(benchmark::State& state) {
  const auto bytes = embedded_planets_kernel();
  for (auto _ : state)
    benchmark::DoNotOptimize(SpkKernel::parse_checked(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadUserKernelOfPlanetsSize)->Unit(benchmark::kMillisecond);

// With the DE430 excerpt of the tests added, inside its span (2015-03-04) and outside (2024).
void BM_ThirteenBodiesJplKernelAdded(benchmark::State& state) {
  static const bool added = [] {
    std::ifstream in(LINEATLAS_JPL_EXCERPT, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !add_spk_kernels({{"de430", std::move(b)}});
  }();
  if (!added) state.SkipWithError("the DE430 excerpt was refused");
  thirteen_bodies(state, state.range(0) == 0 ? 2457086.0 : 2460400.5, calculate_planetary_position_tt);
}
BENCHMARK(BM_ThirteenBodiesJplKernelAdded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lineatlas

BENCHMARK_MAIN();
