// Natal and relocation charts.
#include <string>

#include <emscripten/bind.h>

#include "astro/charts.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

const int kNatalPlanet = define_schema({"NatalPlanetPosition",
                                        {{"planet", "s"}, {"longitude", "n"}, {"longitude_sidereal", "o"},
                                         {"sign_index", "n"}, {"sign_name", "s"}, {"degree_in_sign", "n"},
                                         {"retrograde", "b"}, {"house", "n"}}});
const int kNatal = define_schema({"NatalChartResult",
                                  {{"ascendant", "n"}, {"midheaven", "n"}, {"descendant", "n"}, {"imum_coeli", "n"},
                                   {"house_cusps", "N"}, {"house_system", "s"}, {"planets", "[NatalPlanetPosition"},
                                   {"zodiac_type", "s"}, {"ayanamsa", "o"}, {"julian_date", "n"},
                                   {"local_sidereal_time", "n"}, {"obliquity", "n"}, {"calculation_time", "n"}}});
const int kRelocationPlanet = define_schema({"RelocationPlanetPosition",
                                             {{"planet", "s"}, {"longitude", "n"}, {"sign_name", "s"},
                                              {"degree_in_sign", "n"}, {"original_house", "n"},
                                              {"relocated_house", "n"}, {"house_changed", "b"}}});
const int kRelocation = define_schema({"RelocationChartResult",
                                       {{"original_lat", "n"}, {"original_lng", "n"}, {"relocated_lat", "n"},
                                        {"relocated_lng", "n"}, {"original_ascendant", "n"},
                                        {"original_midheaven", "n"}, {"original_descendant", "n"},
                                        {"original_ic", "n"}, {"original_house_cusps", "N"},
                                        {"relocated_ascendant", "n"}, {"relocated_midheaven", "n"},
                                        {"relocated_descendant", "n"}, {"relocated_ic", "n"},
                                        {"relocated_house_cusps", "N"}, {"ascendant_shift", "n"},
                                        {"midheaven_shift", "n"}, {"planets", "[RelocationPlanetPosition"},
                                        {"house_system", "s"}, {"zodiac_type", "s"}, {"ayanamsa", "o"},
                                        {"julian_date", "n"}, {"calculation_time", "n"}}});

val encode(const NatalChartResult& c) {
  Tape t;
  t.num(c.ascendant);
  t.num(c.midheaven);
  t.num(c.descendant);
  t.num(c.imum_coeli);
  t.numbers(c.house_cusps);
  t.str(c.house_system);
  t.list(c.planets, [](Tape& t, const NatalPlanetPosition& p) {
    t.str(p.planet);
    t.num(p.longitude);
    t.opt(p.longitude_sidereal);
    t.num(p.sign_index);
    t.str(p.sign_name);
    t.num(p.degree_in_sign);
    t.boolean(p.retrograde);
    t.num(p.house);
  });
  t.str(c.zodiac_type);
  t.opt(c.ayanamsa);
  t.num(c.julian_date);
  t.num(c.local_sidereal_time);
  t.num(c.obliquity);
  t.num(c.calculation_time);
  return t.finish(kNatal);
}

val encode(const RelocationChartResult& c) {
  Tape t;
  for (double v : {c.original_lat, c.original_lng, c.relocated_lat, c.relocated_lng, c.original_ascendant,
                   c.original_midheaven, c.original_descendant, c.original_ic})
    t.num(v);
  t.numbers(c.original_house_cusps);
  for (double v : {c.relocated_ascendant, c.relocated_midheaven, c.relocated_descendant, c.relocated_ic}) t.num(v);
  t.numbers(c.relocated_house_cusps);
  t.num(c.ascendant_shift);
  t.num(c.midheaven_shift);
  t.list(c.planets, [](Tape& t, const RelocationPlanetPosition& p) {
    t.str(p.planet);
    t.num(p.longitude);
    t.str(p.sign_name);
    t.num(p.degree_in_sign);
    t.num(p.original_house);
    t.num(p.relocated_house);
    t.boolean(p.house_changed);
  });
  t.str(c.house_system);
  t.str(c.zodiac_type);
  t.opt(c.ayanamsa);
  t.num(c.julian_date);
  t.num(c.calculation_time);
  return t.finish(kRelocation);
}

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
