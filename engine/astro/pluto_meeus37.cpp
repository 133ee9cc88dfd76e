#include "astro/pluto_meeus37.hpp"

#include <cmath>

#include "astro/tables/ephemeris_tables.hpp"

namespace lineatlas {

PlutoLbr pluto_meeus37(double jd_tt) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  const double t = (jd_tt - 2451545.0) / 36525.0;
  const double j = 34.35 + 3034.9057 * t, s = 50.08 + 1222.1138 * t, p = 238.96 + 144.96 * t;
  double sl = 0.0, sb = 0.0, sr = 0.0;
  for (const tables::PlutoTerm& row : tables::kMeeus37A) {
    const double a = (row.j * j + row.s * s + row.p * p) * kDeg;
    const double sa = std::sin(a), ca = std::cos(a);
    sl += row.lon_a * sa + row.lon_b * ca;
    sb += row.lat_a * sa + row.lat_b * ca;
    sr += row.rad_a * sa + row.rad_b * ca;
  }
  double lon = std::fmod((238.958116 + 144.96 * t + sl / 1e6) * kDeg, 2.0 * 3.14159265358979323846);
  if (lon < 0.0) lon += 2.0 * 3.14159265358979323846;
  return {lon, (-3.908239 + sb / 1e6) * kDeg, 40.7241346 + sr / 1e7};
}

}  // namespace lineatlas
