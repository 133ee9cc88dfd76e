// Time-zone service: finder lookups (cities, mostly polygon tiles; random points, mostly
// whole-zone or sea tiles), wall-clock conversion, and the one-off construction costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "astro/embedded_data.hpp"
#include "astro/timezone.hpp"
#include "astro/tz_finder.hpp"
#include "astro/tzdb.hpp"

using namespace lineatlas;

namespace {
struct Point { double lat, lng; };

// A fixed spread of points: uniform over the sphere (seeded), and near-border city-like places.
std::vector<Point> random_points() {
  std::vector<Point> v;
  unsigned s = 12345;
  auto r = [&] { s = s * 1664525u + 1013904223u; return s / 4294967296.0; };
  for (int i = 0; i < 4096; ++i) v.push_back({std::asin(2 * r() - 1) * 57.29577951308232, 360 * r() - 180});
  return v;
}
const std::vector<Point> kCities = {
    {40.71, -74.01}, {51.5074, -0.1278}, {35.6895, 139.6917}, {-33.8688, 151.2093}, {22.5726, 88.3639},
    {48.8566, 2.3522}, {55.7558, 37.6173}, {-23.5505, -46.6333}, {19.4326, -99.1332}, {1.29, 103.85},
    {52.52, 13.405}, {41.9028, 12.4964}, {30.0444, 31.2357}, {-26.2041, 28.0473}, {37.7749, -122.4194},
    {47.3769, 8.5417}};
}  // namespace

static void BM_finder_lookup_cities(benchmark::State& state) {
  const auto& f = TzFinder::builtin();
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& p = kCities[i++ % kCities.size()];
    benchmark::DoNotOptimize(f.find(p.lng, p.lat));
  }
}
BENCHMARK(BM_finder_lookup_cities);

static void BM_finder_lookup_random(benchmark::State& state) {
  const auto& f = TzFinder::builtin();
  const auto pts = random_points();
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& p = pts[i++ % pts.size()];
    benchmark::DoNotOptimize(f.find(p.lng, p.lat));
  }
}
BENCHMARK(BM_finder_lookup_random);

static void BM_wallclock_with_tzid(benchmark::State& state) {
  std::uint32_t day = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wallclock_to_julian_date_utc_with_tzid("America/New_York", 1990, 7, day, 14, 30, 0, -74.0));
    day = day % 28 + 1;
  }
}
BENCHMARK(BM_wallclock_with_tzid);

static void BM_local_to_utc_from_coords(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& p = kCities[i++ % kCities.size()];
    benchmark::DoNotOptimize(local_to_utc_julian_date(p.lat, p.lng, 1985, 3, 12, 6, 45, 0));
  }
}
BENCHMARK(BM_local_to_utc_from_coords);

static void BM_build_finder(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TzFinder(embedded::tz_boundaries_bytes()));
}
BENCHMARK(BM_build_finder)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_build_database(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TzDatabase(embedded::tzdb_bytes()));
}
BENCHMARK(BM_build_database)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
