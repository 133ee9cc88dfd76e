// Helpers of the ephemeris tests: the nutation and obliquity of an instant, and the angular
// separation of two places on the sky.
#pragma once

#include <cmath>

#include "astro/earth_orientation.hpp"
#include "astro/planets.hpp"

namespace lineatlas::test {

struct Instant {
  double jd_tt, eps;
  Nutation nut;
};

inline Instant at_tt(double jd_tt) {
  const Nutation n = calculate_nutation(jd_tt);
  return {jd_tt, calculate_obliquity(jd_tt) + n.delta_epsilon, n};
}

// Radians between two (right ascension, declination) places, accurate at small angles.
inline double separation(double ra1, double dec1, double ra2, double dec2) {
  const double x = std::cos(dec1) * std::sin(ra1 - ra2);
  const double y = std::cos(dec2) * std::sin(dec1) - std::sin(dec2) * std::cos(dec1) * std::cos(ra1 - ra2);
  const double s = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
  return std::atan2(std::hypot(x, y), s);
}

inline double separation(const PlanetaryPosition& a, const PlanetaryPosition& b) {
  return separation(a.right_ascension, a.declination, b.right_ascension, b.declination);
}

}  // namespace lineatlas::test
