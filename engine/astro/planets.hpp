// The thirteen bodies and the position pipeline: body + instant → apparent place of date,
// from the ephemeris kernels where they cover the instant, from the analytic theories
// otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "astro/earth_orientation.hpp"

namespace lineatlas {

enum class Planet : std::uint8_t {
  Sun = 0, Moon = 1, Mercury = 2, Venus = 3, Mars = 4, Jupiter = 5, Saturn = 6,
  Uranus = 7, Neptune = 8, Pluto = 9, Chiron = 10, NorthNode = 11, SouthNode = 12,
};
inline constexpr int kPlanetCount = 13;

// "Sun" … "SouthNode".
const char* planet_to_string(Planet p);
// Exact, case-sensitive; any other text gives Sun.
Planet planet_from_string(std::string_view name);
// Planet colour "#RRGGBB" of the shared colour table.
const char* planet_color(Planet p);

struct PlanetaryPosition {
  Planet planet;
  double right_ascension;     // rad, apparent, true equator and equinox of date, [0, 2π)
  double declination;         // rad, apparent
  double ecliptic_longitude;  // degrees, apparent, ecliptic of date, [0, 360)
};

// Position of one body at a TT instant, given the true obliquity eps (rad) and the nutation
// of that instant (computed once per instant by the caller).
PlanetaryPosition calculate_planetary_position_tt(Planet planet, double jd_tt, double eps, const Nutation& nut);

// Position of one body at a UTC instant, through the standard time chain.
PlanetaryPosition calculate_planetary_position(Planet planet, double jd_utc);

// Everything a batch of positions at one instant shares: the time chain, the nutation, the
// true obliquity and the apparent sidereal time.
struct InstantContext {
  double jd_utc;
  double jd_ut1;
  double jd_tt;
  Nutation nutation;
  double true_obliquity;  // rad
  double gast;            // apparent sidereal time, rad (calculate_gmst(jd_utc))
};
InstantContext make_instant_context(double jd_utc);

}  // namespace lineatlas
