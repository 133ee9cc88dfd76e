// Natal and relocation charts, house systems and chart assembly. Each benchmark runs nine times and reports the median
// (and mean and spread) of those runs.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "astro/charts.hpp"
#include "astro/houses.hpp"

using namespace lineatlas;

namespace {

constexpr double kEps = 23.4392911 * kDegToRad;
const char* const kSystems[] = {"placidus", "koch", "regiomontanus", "campanus", "morinus", "porphyry", "equal",
                                "whole_sign"};

std::array<PlanetaryPosition, kPlanetCount> sample_positions() {
  std::array<PlanetaryPosition, kPlanetCount> p{};
  for (int i = 0; i < kPlanetCount; ++i) p[i] = {static_cast<Planet>(i), 0, 0, 27.7 * i + 3.1};
  return p;
}

// Cusps of one system at a moving ARMC (latitude 48.85°).
void BM_house_cusps(benchmark::State& state) {
  const char* system = kSystems[state.range(0)];
  state.SetLabel(system);
  double armc = 0.5;
  for (auto _ : state) {
    const double mc = armc_to_mc(armc, 23.4392911);
    const double asc = ascendant_from_armc(armc, mc, 48.85, std::sin(kEps), std::cos(kEps));
    benchmark::DoNotOptimize(calculate_house_cusps(system, asc, mc, 48.85, kEps));
    armc += 7.3;
    if (armc >= 360) armc -= 360;
  }
}
BENCHMARK(BM_house_cusps)->DenseRange(0, 7)->Repetitions(9)->ReportAggregatesOnly(true);

// Everything of a natal chart except the thirteen positions (given).
void BM_build_natal_chart(benchmark::State& state) {
  const InstantContext ctx = make_instant_context(2451545.0);
  const auto pos = sample_positions();
  for (auto _ : state) benchmark::DoNotOptimize(build_natal_chart(48.85, 2.35, ctx, pos, "placidus", true, "lahiri"));
}
BENCHMARK(BM_build_natal_chart)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_build_relocation_chart(benchmark::State& state) {
  const InstantContext ctx = make_instant_context(2451545.0);
  const auto pos = sample_positions();
  for (auto _ : state)
    benchmark::DoNotOptimize(build_relocation_chart(48.85, 2.35, 40.71, -74.01, ctx, pos, "placidus", true, "lahiri"));
}
BENCHMARK(BM_build_relocation_chart)->Repetitions(9)->ReportAggregatesOnly(true);

// One natal chart from a local birth time: time zone, time chain, nutation, the thirteen
// positions through the pipeline, angles, Placidus houses.
void BM_natal_chart(benchmark::State& state) {
  std::uint32_t minute = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculate_natal_chart(48.85, 2.35, 1990, 4, 12, 14, minute, 0, "placidus", false, ""));
    minute = (minute + 7) % 60;
  }
}
BENCHMARK(BM_natal_chart)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_relocation_chart(benchmark::State& state) {
  std::uint32_t minute = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculate_relocation_chart(48.85, 2.35, 40.71, -74.01, 1990, 4, 12, 14, minute, 0,
                                                        "placidus", false, ""));
    minute = (minute + 7) % 60;
  }
}
BENCHMARK(BM_relocation_chart)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_chart_to_json(benchmark::State& state) {
  const NatalChartResult c =
      build_natal_chart(48.85, 2.35, make_instant_context(2451545.0), sample_positions(), "placidus", true, "lahiri");
  for (auto _ : state) benchmark::DoNotOptimize(chart_to_json(c));
}
BENCHMARK(BM_chart_to_json)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
