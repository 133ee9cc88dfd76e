// Ephemeris: the embedded kernels and kernels given at run time, the source of each body's
// position, the position pipeline and Chiron's diagnostic counters.
#include <cstdint>
#include <string>
#include <vector>

#include <emscripten/bind.h>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

const int kPosition = define_schema({"PlanetaryPosition",
                                     {{"planet", "s"}, {"right_ascension", "n"}, {"declination", "n"},
                                      {"ecliptic_longitude", "n"}}});

// Bytes of a Uint8Array, an ArrayBuffer view or a plain array of numbers, copied once into the
// module's memory (a typed array is copied in one block); the kernel then owns that copy.
std::vector<std::uint8_t> bytes_of(const val& v) {
  if (v.isUndefined() || v.isNull()) return {};
  return emscripten::convertJSArrayToNumberVector<std::uint8_t>(v);
}

// The engine's own kernels on the first call (this build carries none), kernels added ahead of
// them afterwards; empty arrays once they are in: true. A refusal raises its reason as the
// error message; nothing changes then.
bool init_spk(const val& planets, const val& chiron) {
  std::string why;
  if (!init_spk_files(bytes_of(planets), bytes_of(chiron), &why)) throw_message(why);
  return true;
}

// One kernel file with the name its source is reported under ("kernel:<name>").
bool load_spk_kernel(const val& bytes, const std::string& name) {
  std::vector<KernelFile> files;
  files.push_back({name, bytes_of(bytes)});
  if (auto refused = add_spk_kernels(std::move(files))) throw_message(*refused + "; the kernels in use stay");
  return true;
}

// {origin, planets_bytes, chiron_bytes}: where the engine's own kernels come from ("embedded",
// "given" at start-up, or "none" yet) and their sizes.
val ephemeris_kernels_info() {
  const OwnKernelsInfo info = own_kernels_info();
  val out = val::object();
  out.set("origin", info.origin);
  out.set("planets_bytes", static_cast<double>(info.planets_bytes));
  out.set("chiron_bytes", static_cast<double>(info.chiron_bytes));
  return out;
}

// [{planet, source}] in body order at a UTC instant.
val ephemeris_sources(double jd_utc) {
  val out = val::array();
  for (int p = 0; p < kPlanetCount; ++p) {
    val entry = val::object();
    entry.set("planet", std::string(planet_to_string(static_cast<Planet>(p))));
    entry.set("source", position_source(static_cast<Planet>(p), jd_utc));
    out.call<void>("push", entry);
  }
  return out;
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
  function("load_spk_kernel", &load_spk_kernel);
  function("ephemeris_sources", &ephemeris_sources);
  function("ephemeris_kernels_info", &ephemeris_kernels_info);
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
