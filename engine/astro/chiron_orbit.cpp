#include "astro/chiron_orbit.hpp"

#include <cmath>

namespace lineatlas {

namespace {
constexpr double kPiC = 3.14159265358979323846;
constexpr double kDeg = kPiC / 180.0;
double reduce(double x) {
  x = std::fmod(x, 2.0 * kPiC);
  return x < 0.0 ? x + 2.0 * kPiC : x;
}
double dsin(double deg) { return std::sin(deg * kDeg); }
}  // namespace

// Fitted by `lineatlas_make_kernels --fit-chiron <dir>` (tools/ephemeris) to the integrated
// orbit of chiron.bsp in heliocentric longitude and latitude. Chiron's close approaches to
// Saturn and Uranus change its orbit too much for one set of mean elements to serve more
// than about two centuries, so there are three sets, each fitted over a window and used
// nearest to it: 1600–1760 (fit within 1.07°), 1900–2100 (0.60°) and 2240–2400 (0.66°). At
// the ends of the integration (1600, 2400), where the orbit takes over from the kernel, the
// error is below 0.5°. The constants this orbit first used (a = 13.648 AU, mean anomaly
// 12.49° at J2000, …) put Chiron 7°–28° off.
const ChironElements kChironElementsEarly = {
    13.116446972967244, -0.021219298300291834, 0.36464509597544775, -0.0012283812358340604,
    7.1399377827805663, 0.054696124106401872, -150.92285372087244, -0.76266382074742234,
    335.61054170843818, 0.15012215234692361, 1.6378453150793602};
const ChironElements kChironElementsModern = {
    13.647266480258542, 0.012274552804892779, 0.38104944434240434, -0.0017152651434483971,
    6.9264988980210944, 0.011977615247689243, -150.67600460648592, -0.41298876737455464,
    339.30608962785368, 0.37683465498896068, 0.48752625774515973};
const ChironElements kChironElementsLate = {
    13.103251850256147, 0.0094333608074464378, 0.36473337834895397, -0.00056539674271784807,
    7.082748203618574, 0.029380005858030033, -153.65550596645281, -0.44002171554431146,
    345.35069362445358, -0.1951189192868773, -1.0040155047364474};

const ChironElements& chiron_elements_for(double jd_tt) {
  if (jd_tt < 2390000.0) return kChironElementsEarly;  // before 1831
  if (jd_tt < 2513000.0) return kChironElementsModern;  // before 2168
  return kChironElementsLate;
}

ChironHelio chiron_heliocentric(double jd_tt, const ChironElements& el) {
  const double d = jd_tt - 2451545.0, t = d / 36525.0;
  const double a = el.a0 + el.a1 * t, e = el.e0 + el.e1 * t;
  const double inc = (el.i0 + el.i1 * t) * kDeg, node = (el.node0 + el.node1 * t) * kDeg,
               peri = (el.peri0 + el.peri1 * t) * kDeg;
  const double n = 0.9856076686 / std::pow(a, 1.5);  // degrees per day
  const double m = reduce(n * d * kDeg + el.m0);

  // Kepler's equation by Newton's method.
  double ea = e > 0.8 ? kPiC : m;
  for (int k = 0; k < 15; ++k) {
    const double corr = (ea - e * std::sin(ea) - m) / (1.0 - e * std::cos(ea));
    ea -= corr;
    if (std::fabs(corr) < 1e-12) break;
  }
  const double nu = 2.0 * std::atan2(std::sqrt(1.0 + e) * std::tan(ea / 2.0), std::sqrt(1.0 - e));
  const double r = a * (1.0 - e * std::cos(ea));
  const double u = peri + nu;
  const double x = r * (std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * std::cos(inc));
  const double y = r * (std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * std::cos(inc));
  const double lon = std::atan2(y, x);
  const double lat = std::asin(std::sin(u) * std::sin(inc));

  // Perturbations by Saturn, Jupiter and Uranus (degrees).
  const double s = 50.08 + 1222.1138 * t, j = 34.35 + 3034.9057 * t, ur = 314.055 + 429.864 * t;
  const double ld = lon / kDeg;
  const double dl = 0.35 * dsin(ld - s) + 0.08 * dsin(2.0 * (ld - s)) + 0.12 * dsin(ld - j) + 0.18 * dsin(ld - ur);
  return {reduce(lon + dl * kDeg), lat, r};
}

}  // namespace lineatlas
