// Ephemeris: the embedded kernels, the position pipeline and Chiron's diagnostic counters.
#include "api/operations.hpp"
#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"

namespace lineatlas::api {

namespace {

// A body by its code (0 … 12) or its name (exact; any other name is the Sun).
Planet planet_arg(const Args& a, std::size_t i) {
  if (a.raw(i).is_string()) return planet_from_string(a.str(i));
  const std::uint32_t code = a.u32(i);
  if (code >= static_cast<std::uint32_t>(kPlanetCount)) throw ArgumentError("argument 1 (planet) must be 0 to 12 or a body name");
  return static_cast<Planet>(code);
}

// The kernel arguments are byte arrays; the engine carries its kernels and ignores them.
std::vector<std::uint8_t> bytes_arg(const Args& a, std::size_t i) {
  std::vector<std::uint8_t> out;
  for (const Json& b : a.array(i)) {
    if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) throw ArgumentError("kernel bytes must be 0 to 255");
    out.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
  }
  return out;
}

}  // namespace

void register_ops_ephemeris(OperationRegistry& r) {
  r.add({"calculate_planetary_position", {"planet: code or name", "jd_utc: f64"},
         "apparent {planet, right_ascension, declination (rad), ecliptic_longitude (deg)} of date",
         [](const Args& a, const Progress&) {
           const PlanetaryPosition p = calculate_planetary_position(planet_arg(a, 0), a.f64(1));
           return to_text(Json{{"planet", planet_to_string(p.planet)},
                               {"right_ascension", p.right_ascension},
                               {"declination", p.declination},
                               {"ecliptic_longitude", p.ecliptic_longitude}});
         }});
  r.add({"init_spk_bytes", {"planets: bytes", "chiron: bytes"}, "loads the embedded kernels (the arrays are ignored)",
         [](const Args& a, const Progress&) { return to_text(init_spk_bytes(bytes_arg(a, 0), bytes_arg(a, 1))); }});
  r.add({"is_spk_loaded", {}, "whether the planets kernel is loaded",
         [](const Args&, const Progress&) { return to_text(is_spk_loaded()); }});
  r.add({"chiron_telemetry_json", {}, "Chiron's source counters as JSON text",
         [](const Args&, const Progress&) { return to_text(chiron_telemetry_json()); }});
  r.add({"chiron_telemetry_reset", {}, "sets Chiron's source counters to zero",
         [](const Args&, const Progress&) {
           chiron_telemetry_reset();
           return to_text(nullptr);
         }});
}

}  // namespace lineatlas::api
