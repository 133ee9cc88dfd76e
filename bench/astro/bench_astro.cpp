// Earth orientation hot spots: nutation (77 terms, two trig calls each) and apparent
// sidereal time (which evaluates its own nutation).
#include <benchmark/benchmark.h>

#include "astro/earth_orientation.hpp"
#include "astro/time_scales.hpp"

using namespace lineatlas;

static void BM_calculate_nutation(benchmark::State& state) {
  double jd = 2451545.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculate_nutation(jd));
    jd += 0.37;
  }
}
BENCHMARK(BM_calculate_nutation);

static void BM_calculate_gmst(benchmark::State& state) {
  double jd = 2451545.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculate_gmst(jd));
    jd += 0.37;
  }
}
BENCHMARK(BM_calculate_gmst);

static void BM_time_chain(benchmark::State& state) {
  double jd = 2451545.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(time_chain(jd));
    jd += 0.37;
  }
}
BENCHMARK(BM_time_chain);

BENCHMARK_MAIN();
