// Natal and relocation charts.
#include <string>

#include <emscripten/bind.h>

#include "astro/charts.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

const int kNatal = define_record_schema<NatalChartResult>();
const int kRelocation = define_record_schema<RelocationChartResult>();

val encode(const NatalChartResult& c) { return encode_record(c, kNatal); }
val encode(const RelocationChartResult& c) { return encode_record(c, kRelocation); }

val natal_chart(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                std::uint32_t hour, std::uint32_t minute, std::uint32_t second, const std::string& house_system,
                bool sidereal, const std::string& ayanamsa) {
  return encode(
      calculate_natal_chart(lat, lng, year, month, day, hour, minute, second, house_system, sidereal, ayanamsa));
}

val relocation_chart(double lat, double lng, double reloc_lat, double reloc_lng, std::int32_t year,
                     std::uint32_t month, std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                     std::uint32_t second, const std::string& house_system, bool sidereal,
                     const std::string& ayanamsa) {
  return encode(calculate_relocation_chart(lat, lng, reloc_lat, reloc_lng, year, month, day, hour, minute, second,
                                           house_system, sidereal, ayanamsa));
}

val natal_chart_utc(double lat, double lng, double jd, const std::string& house_system, bool sidereal,
                    const std::string& ayanamsa) {
  return encode(calculate_natal_chart_utc(lat, lng, jd, house_system, sidereal, ayanamsa));
}

val relocation_chart_utc(double lat, double lng, double reloc_lat, double reloc_lng, double jd,
                         const std::string& house_system, bool sidereal, const std::string& ayanamsa) {
  return encode(calculate_relocation_chart_utc(lat, lng, reloc_lat, reloc_lng, jd, house_system, sidereal, ayanamsa));
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_charts) {
  emscripten::function("calculate_natal_chart_utc", &natal_chart_utc);
  emscripten::function("calculate_relocation_chart_utc", &relocation_chart_utc);
  emscripten::function("calculate_natal_chart", &natal_chart);
  emscripten::function("calculate_relocation_chart", &relocation_chart);
}

}  // namespace lineatlas::api::wasm
