// Named tolerances for astronomy tests.
#pragma once

#include "astro/earth_orientation.hpp"

namespace lineatlas::test {
inline constexpr double arcsecond = kArcsecToRad;
inline constexpr double milliarcsecond = kArcsecToRad / 1000.0;
inline constexpr double degree = kDegToRad;
inline constexpr double second_of_time = kTwoPi / 86400.0;  // as an angle of sidereal rotation
inline constexpr double second_in_days = 1.0 / 86400.0;
inline double hms(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * 15.0 * kDegToRad; }
inline double dms(double d, double m, double s) { return (d + m / 60.0 + s / 3600.0) * kDegToRad; }
}  // namespace lineatlas::test
