// Ephemeris and positions: the embedded kernels and kernels added at run time, the source of
// each body's position, the Chiron counters, body positions.
#include <cstdint>
#include <string>
#include <vector>

#include "api/operations.hpp"
#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"

namespace lineatlas::api {

using K = Kind;

namespace {

// A body given as its code 0 … 12 or its exact name ("Sun" … "SouthNode").
Planet planet_arg(const Args& a, std::size_t i) {
  const Json& v = a.raw(i);
  if (v.is_string()) {
    const std::string name = v.get<std::string>();
    for (int p = 0; p < kPlanetCount; ++p)
      if (name == planet_to_string(static_cast<Planet>(p))) return static_cast<Planet>(p);
    throw ArgumentError("argument " + std::to_string(i + 1) + " (planet) must be a body name \"Sun\" … \"SouthNode\" "
                        "or a code 0 … 12, got \"" + name + "\"");
  }
  const std::uint32_t code = a.u32(i);
  if (code >= static_cast<std::uint32_t>(kPlanetCount))
    throw ArgumentError("argument " + std::to_string(i + 1) + " (planet) must be a body code 0 … 12, got " +
                        std::to_string(code));
  return static_cast<Planet>(code);
}

std::string position_json(const PlanetaryPosition& p) {
  return to_text(Json{{"planet", planet_to_string(p.planet)},
                      {"right_ascension", p.right_ascension},
                      {"declination", p.declination},
                      {"ecliptic_longitude", p.ecliptic_longitude}});
}

// A JSON array of byte values 0 … 255.
std::vector<std::uint8_t> bytes_arg(const Args& a, std::size_t i) {
  const Json& arr = a.array(i);
  std::vector<std::uint8_t> out;
  out.reserve(arr.size());
  for (const Json& b : arr) {
    if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255)
      throw ArgumentError("argument " + std::to_string(i + 1) + " must be an array of byte values 0 … 255");
    out.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
  }
  return out;
}

}  // namespace

void register_ops_ephemeris(OperationRegistry& r) {
  r.add({"calculate_planetary_position", {{"planet", K::planet, "Planet code 0-12 or name"}, {"jd_utc", K::f64}}, "PlanetaryPositionResult",
         "apparent place of date {planet, right_ascension rad, declination rad, ecliptic_longitude deg}",
         [](const Args& a, const Progress&) {
           return position_json(calculate_planetary_position(planet_arg(a, 0), a.f64(1)));
         }});
  r.add({"calculate_planetary_position_tt",
         {{"planet", K::planet, "Planet code 0-12 or name"}, {"jd_tt", K::f64}, {"eps", K::f64}, {"delta_psi", K::f64}, {"delta_epsilon", K::f64}}, "PlanetaryPositionResult",
         "apparent place of date at a TT instant, given true obliquity and nutation (rad)",
         [](const Args& a, const Progress&) {
           return position_json(
               calculate_planetary_position_tt(planet_arg(a, 0), a.f64(1), a.f64(2), Nutation{a.f64(3), a.f64(4)}));
         },
         Host::native});
  r.add({"planet_to_string", {{"planet", K::u32, "Planet code 0-12"}}, "string", "the body's name, \"Sun\" … \"SouthNode\"",
         [](const Args& a, const Progress&) {
           if (a.raw(0).is_string()) throw ArgumentError("argument 1 (planet) must be a body code 0 … 12");
           return to_text(Json(planet_to_string(planet_arg(a, 0))));
         }});
  r.add({"planet_from_string", {{"name", K::string, "str"}}, "u32", "the body code of an exact name; any other text gives 0 (Sun)",
         [](const Args& a, const Progress&) { return to_text(Json(static_cast<int>(planet_from_string(a.str(0))))); }});
  // Empty arrays: the embedded kernels only. A non-empty array is an SPK file put ahead of them;
  // a file the engine refuses is an argument error, and nothing changes.
  r.add({"init_spk_bytes", {{"planets", K::bytes, "bytes as an array of 0-255"}, {"chiron", K::bytes, "bytes as an array of 0-255"}}, "bool",
         "makes sure the embedded ephemeris kernels are loaded and adds the SPK files given (non-empty "
         "arrays) ahead of them; true",
         [](const Args& a, const Progress&) {
           std::string why;
           if (!init_spk_files(bytes_arg(a, 0), bytes_arg(a, 1), &why)) throw ArgumentError(why);
           return to_text(true);
         }});
  r.add({"load_spk_kernel", {{"bytes", K::bytes, "an array of 0-255"}, {"name", K::string, "str"}}, "bool",
         "adds an SPK file ahead of the kernels in use, reported as \"kernel:<name>\"; true",
         [](const Args& a, const Progress&) {
           std::vector<KernelFile> files;
           files.push_back({a.str(1), bytes_arg(a, 0)});
           if (auto refused = add_spk_kernels(std::move(files)))
             throw ArgumentError(*refused + "; the kernels in use stay");
           return to_text(true);
         }});
  r.add({"ephemeris_sources", {{"jd_utc", K::f64}}, "[{planet: string, source: string}]",
         "where each body's position comes from at the instant: [{planet, source}] with source "
         "\"kernel:<name>\", \"embedded\" or \"theory\"",
         [](const Args& a, const Progress&) {
           const double jd = a.f64(0);
           Json out = Json::array();
           for (int p = 0; p < kPlanetCount; ++p)
             out.push_back(Json{{"planet", planet_to_string(static_cast<Planet>(p))},
                                {"source", position_source(static_cast<Planet>(p), jd)}});
           return to_text(out);
         }});
  r.add({"is_spk_loaded", {}, "bool", "whether the ephemeris kernels are available (always true: they are embedded)",
         [](const Args&, const Progress&) { return to_text(is_spk_loaded()); }});
  r.add({"chiron_telemetry_json", {}, "string", "the six Chiron counters as a JSON text",
         [](const Args&, const Progress&) { return to_text(chiron_telemetry_json()); }});
  r.add({"chiron_telemetry_reset", {}, "void", "sets the six Chiron counters to 0",
         [](const Args&, const Progress&) {
           chiron_telemetry_reset();
           return std::string("null");
         }});
}

}  // namespace lineatlas::api
