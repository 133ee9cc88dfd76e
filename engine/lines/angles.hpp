// Angle arithmetic shared by every line calculation. Angles in radians unless named _deg.
#pragma once

#include <cmath>

#include "astro/earth_orientation.hpp"

namespace lineatlas::lines_detail {

// ((x mod 2π) + 2π) mod 2π, "mod" keeping the sign of x: the result is in [0, 2π).
inline double mod_two_pi(double x) { return std::fmod(std::fmod(x, kTwoPi) + kTwoPi, kTwoPi); }

// v − 360 when v > 180, else v (so 180 stays 180, never −180).
inline double wrap180(double v) { return v > 180.0 ? v - 360.0 : v; }

inline double deg(double rad) { return rad * kRadToDeg; }
inline double rad(double deg) { return deg * kDegToRad; }

// Longitude of the meridian where a right ascension culminates (MC) or anti-culminates (IC).
inline double mc_longitude(double ra, double gmst) { return wrap180(deg(mod_two_pi(ra - gmst))); }
inline double ic_longitude(double ra, double gmst) { return wrap180(deg(mod_two_pi(ra + kPi - gmst))); }

// Signed difference of two longitudes folded into [−180, 180]: (a − b) mod 360, then −360
// above 180 and +360 below −180.
inline double longitude_difference(double a, double b) {
  double d = a - b;
  // Longitudes of the line engine lie in (−180, 180], so |a − b| < 360 and the remainder is d
  // itself; std::fmod only for other input.
  if (!(std::fabs(d) < 360.0)) d = std::fmod(d, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

}  // namespace lineatlas::lines_detail
