// Ephemeris: the embedded kernels, the position pipeline and Chiron's diagnostic counters.
#include <cstdint>
#include <string>
#include <vector>

#include <emscripten/bind.h>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

const int kPosition = define_schema({"PlanetaryPosition",
                                     {{"planet", "s"}, {"right_ascension", "n"}, {"declination", "n"},
                                      {"ecliptic_longitude", "n"}}});

// Bytes of a Uint8Array, an ArrayBuffer view or a plain array of numbers.
std::vector<std::uint8_t> bytes_of(const val& v) {
  if (v.isUndefined() || v.isNull()) return {};
  return emscripten::convertJSArrayToNumberVector<std::uint8_t>(v);
}

bool init_spk(const val& planets, const val& chiron) {
  const std::vector<std::uint8_t> p = bytes_of(planets), c = bytes_of(chiron);
  return init_spk_bytes(p, c);
}

// A body by its code (0 … 12) or its name; anything else is the Sun.
Planet planet_of(const val& v) {
  if (v.isString()) return planet_from_string(v.as<std::string>());
  if (v.isNumber()) {
    const double code = v.as<double>();
    if (code >= 0 && code < kPlanetCount && code == static_cast<int>(code)) return static_cast<Planet>(static_cast<int>(code));
  }
  return Planet::Sun;
}

val planetary_position(const val& planet, double jd_utc) {
  const PlanetaryPosition p = calculate_planetary_position(planet_of(planet), jd_utc);
  Tape t;
  t.str(planet_to_string(p.planet));
  t.num(p.right_ascension);
  t.num(p.declination);
  t.num(p.ecliptic_longitude);
  return t.finish(kPosition);
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_ephemeris) {
  using namespace emscripten;
  function("init_spk_bytes", &init_spk);
  function("is_spk_loaded", &is_spk_loaded);
  function("chiron_telemetry_json", &chiron_telemetry_json);
  function("chiron_telemetry_reset", &chiron_telemetry_reset);
  function("calculate_planetary_position", &planetary_position);
  function("planet_to_string", optional_override([](int code) {
             return std::string(planet_to_string(code >= 0 && code < kPlanetCount ? static_cast<Planet>(code) : Planet::Sun));
           }));
  function("planet_from_string", optional_override([](const std::string& name) {
             return static_cast<int>(planet_from_string(name));
           }));
}

}  // namespace lineatlas::api::wasm
