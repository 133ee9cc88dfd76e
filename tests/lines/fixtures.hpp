// Hand-made instants for the line geometry: thirteen positions and a sidereal time, no
// ephemeris involved.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "astro/planets.hpp"
#include "lines/all_lines.hpp"

namespace lineatlas::test {

inline constexpr double kDeg = kDegToRad;
inline constexpr double kArcsecondDeg = 1.0 / 3600.0;

inline PlanetaryPosition body(Planet p, double ra_deg, double dec_deg, double ecl_deg) {
  return {p, ra_deg * kDeg, dec_deg * kDeg, ecl_deg};
}

// A plausible sky: declinations from −24° to 66°, one body exactly on the equator, one just
// under the 10° threshold.
inline LineInputs sample_sky() {
  const double ra[13] = {281.3, 97.4, 300.2, 250.9, 12.6, 145.0, 330.7, 35.2, 351.9, 288.8, 10.0, 122.4, 302.4};
  const double dec[13] = {-23.0, 24.5, -19.8, -22.1, 4.9, 15.2, -11.3, 13.0, -3.6, -22.9, 0.0, 21.0, -21.0};
  const double ecl[13] = {280.1, 95.3, 301.7, 249.0, 13.4, 142.7, 332.0, 37.1, 352.6, 290.5, 10.9, 120.5, 300.5};
  LineInputs in;
  in.jd_utc = 2451545.0;
  in.gmst = 1.7534;
  in.obliquity = 23.4393 * kDeg;
  for (int i = 0; i < 13; ++i) in.positions[i] = body(static_cast<Planet>(i), ra[i], dec[i], ecl[i]);
  return in;
}

// Pseudo-random skies (fixed seeds), declinations up to ±75°.
inline LineInputs random_sky(std::uint32_t seed) {
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  LineInputs in;
  in.jd_utc = 2451545.0 + 1000.0 * next();
  in.gmst = kTwoPi * next();
  in.obliquity = 23.44 * kDeg;
  for (int i = 0; i < 13; ++i)
    in.positions[i] = body(static_cast<Planet>(i), 360.0 * next(), -75.0 + 150.0 * next(), 360.0 * next());
  return in;
}

inline std::vector<PlanetaryPosition> as_vector(const LineInputs& in) {
  return {in.positions.begin(), in.positions.end()};
}

// Independent geometry: altitude (degrees) of the direction (ra, dec) seen from (lat, lng)
// when the sidereal time at Greenwich is gmst, from the dot product of unit vectors.
inline double altitude_deg(double ra, double dec, double gmst, double lat_deg, double lng_deg) {
  const double lst = gmst + lng_deg * kDeg, phi = lat_deg * kDeg;
  const double zx = std::cos(phi) * std::cos(lst), zy = std::cos(phi) * std::sin(lst), zz = std::sin(phi);
  const double sx = std::cos(dec) * std::cos(ra), sy = std::cos(dec) * std::sin(ra), sz = std::sin(dec);
  return std::asin(zx * sx + zy * sy + zz * sz) / kDeg;
}

// Hour angle (rad, folded into (−π, π]) of ra at longitude lng.
inline double hour_angle(double ra, double gmst, double lng_deg) {
  double h = std::remainder(gmst + lng_deg * kDeg - ra, kTwoPi);
  return h;
}

}  // namespace lineatlas::test
