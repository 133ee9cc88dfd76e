#include "astro/planets.hpp"

#include "astro/time_scales.hpp"

namespace lineatlas {

namespace {
constexpr const char* kNames[kPlanetCount] = {"Sun",    "Moon",   "Mercury", "Venus",  "Mars",
                                               "Jupiter", "Saturn", "Uranus",  "Neptune", "Pluto",
                                               "Chiron",  "NorthNode", "SouthNode"};
constexpr const char* kColors[kPlanetCount] = {"#E8871E", "#F0EDE6", "#27AE60", "#F4A0B5", "#C0392B",
                                                "#F4C430", "#2C1B6E", "#00CED1", "#6A9FB5", "#5C0A0A",
                                                "#A87DC8", "#607090", "#8B6347"};
}  // namespace

const char* planet_to_string(Planet p) {
  auto i = static_cast<unsigned>(p);
  return i < kPlanetCount ? kNames[i] : kNames[0];
}

Planet planet_from_string(std::string_view name) {
  for (int i = 0; i < kPlanetCount; ++i)
    if (name == kNames[i]) return static_cast<Planet>(i);
  return Planet::Sun;
}

const char* planet_color(Planet p) {
  auto i = static_cast<unsigned>(p);
  return i < kPlanetCount ? kColors[i] : kColors[0];
}

InstantContext make_instant_context(double jd_utc) {
  const TimeChain tc = time_chain(jd_utc);
  const Nutation nut = calculate_nutation(tc.jd_tt);
  return {jd_utc, tc.jd_ut1, tc.jd_tt, nut, calculate_obliquity(tc.jd_tt) + nut.delta_epsilon,
          calculate_gmst(jd_utc)};
}

}  // namespace lineatlas
