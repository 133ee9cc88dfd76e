// Chart entry points: the birth moment, the per-instant context, the thirteen positions
// through the position pipeline, then the chart assembly of charts.cpp.
#include <chrono>

#include "astro/charts.hpp"
#include "astro/timezone.hpp"

namespace lineatlas {

namespace {

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::array<PlanetaryPosition, kPlanetCount> positions_at(const InstantContext& ctx) {
  std::array<PlanetaryPosition, kPlanetCount> out{};
  for (int i = 0; i < kPlanetCount; ++i)
    out[i] = calculate_planetary_position_tt(static_cast<Planet>(i), ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
  return out;
}

NatalChartResult natal_chart(double start_ms, double birth_lat, double birth_lng, double jd_utc,
                             std::string_view house_system, bool use_sidereal, std::string_view ayanamsa_system) {
  const InstantContext ctx = make_instant_context(jd_utc);
  NatalChartResult r =
      build_natal_chart(birth_lat, birth_lng, ctx, positions_at(ctx), house_system, use_sidereal, ayanamsa_system);
  r.calculation_time = now_ms() - start_ms;
  return r;
}

RelocationChartResult relocation_chart(double start_ms, double birth_lat, double birth_lng, double reloc_lat,
                                       double reloc_lng, double jd_utc, std::string_view house_system,
                                       bool use_sidereal, std::string_view ayanamsa_system) {
  const InstantContext ctx = make_instant_context(jd_utc);
  RelocationChartResult r = build_relocation_chart(birth_lat, birth_lng, reloc_lat, reloc_lng, ctx, positions_at(ctx),
                                                   house_system, use_sidereal, ayanamsa_system);
  r.calculation_time = now_ms() - start_ms;
  return r;
}

}  // namespace

NatalChartResult calculate_natal_chart(double birth_lat, double birth_lng, std::int32_t year, std::uint32_t month,
                                       std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                       std::uint32_t second, std::string_view house_system, bool use_sidereal,
                                       std::string_view ayanamsa_system) {
  const double start = now_ms();
  const double jd = local_to_utc_julian_date(birth_lat, birth_lng, year, month, day, hour, minute, second);
  return natal_chart(start, birth_lat, birth_lng, jd, house_system, use_sidereal, ayanamsa_system);
}

RelocationChartResult calculate_relocation_chart(double birth_lat, double birth_lng, double reloc_lat,
                                                 double reloc_lng, std::int32_t year, std::uint32_t month,
                                                 std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                                 std::uint32_t second, std::string_view house_system,
                                                 bool use_sidereal, std::string_view ayanamsa_system) {
  const double start = now_ms();
  const double jd = local_to_utc_julian_date(birth_lat, birth_lng, year, month, day, hour, minute, second);
  return relocation_chart(start, birth_lat, birth_lng, reloc_lat, reloc_lng, jd, house_system, use_sidereal,
                          ayanamsa_system);
}

NatalChartResult calculate_natal_chart_utc(double birth_lat, double birth_lng, double jd_utc,
                                           std::string_view house_system, bool use_sidereal,
                                           std::string_view ayanamsa_system) {
  return natal_chart(now_ms(), birth_lat, birth_lng, jd_utc, house_system, use_sidereal, ayanamsa_system);
}

RelocationChartResult calculate_relocation_chart_utc(double birth_lat, double birth_lng, double reloc_lat,
                                                     double reloc_lng, double jd_utc, std::string_view house_system,
                                                     bool use_sidereal, std::string_view ayanamsa_system) {
  return relocation_chart(now_ms(), birth_lat, birth_lng, reloc_lat, reloc_lng, jd_utc, house_system, use_sidereal,
                          ayanamsa_system);
}

}  // namespace lineatlas
