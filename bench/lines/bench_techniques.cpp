// Lines through time, single-threaded: one progressed and one directed line set (all lines,
// aspects and parans, like a natal set), a return instant, and a 10-year timeline of one place
// with every default body of transits on the birth map, progressions and directions.
#include <benchmark/benchmark.h>

#include "lines/techniques.hpp"
#include "lines/timeline.hpp"

namespace lineatlas {
namespace {

#ifdef LINEATLAS_HAVE_POSITIONS
constexpr double kBirth = 2448029.2708333335;  // 1990-05-17 18:30 UTC, New York
constexpr double kLat = 40.7128, kLng = -74.006;

void BM_ProgressedLines(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(calculate_progressed_lines(kLat, kLng, kBirth, 2460676.5, 1.0));
}
BENCHMARK(BM_ProgressedLines)->Unit(benchmark::kMillisecond);

void BM_DirectedLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(calculate_directed_lines(kLat, kLng, kBirth, 2460676.5, 1.0));
}
BENCHMARK(BM_DirectedLines)->Unit(benchmark::kMillisecond);

void BM_SolarReturnInstant(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(solar_return_instant(kBirth, 2026));
}
BENCHMARK(BM_SolarReturnInstant)->Unit(benchmark::kMillisecond);

// London, 2025-2035, orb 500 km.
void BM_PlaceTimeline10Years(benchmark::State& state) {
  TimelineRequest q;
  q.birth_jd_utc = kBirth;
  q.lat = 51.5074;
  q.lng = -0.1278;
  q.from_jd = 2460676.5;
  q.to_jd = q.from_jd + 3652.5;
  std::size_t intervals = 0;
  for (auto _ : state) {
    const TimelineResult r = calculate_timeline(q);
    intervals = r.intervals.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["intervals"] = static_cast<double>(intervals);
}
BENCHMARK(BM_PlaceTimeline10Years)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace lineatlas
