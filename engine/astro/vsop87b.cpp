#include "astro/vsop87b.hpp"

#include <cmath>

namespace lineatlas {

namespace {

constexpr double kTwoPiV = 6.283185307179586476925287;

double sum_series(const tables::VsopSeries& s, double tau) {
  double acc = 0.0;
  for (std::size_t i = 0; i < s.count; ++i) {
    const tables::VsopTerm& t = s.terms[i];
    acc += t.a * std::cos(t.b + t.c * tau);
  }
  return acc;
}

// Σ_k series_k·τ^k, Horner from the highest power.
double coordinate(const tables::VsopSeries (&series)[6], double tau) {
  double value = 0.0;
  for (int k = 5; k >= 0; --k) value = value * tau + sum_series(series[k], tau);
  return value;
}

}  // namespace

SphericalLBR vsop87b_lbr(tables::VsopBody body, double jd_tt) {
  const double tau = (jd_tt - 2451545.0) / 365250.0;
  const tables::VsopPlanetSeries& p = tables::kVsop87B[body];
  double l = std::fmod(coordinate(p.coord[0], tau), kTwoPiV);
  if (l <= 0.0) l += kTwoPiV;  // (0, 2π]: an exact 0 becomes 2π
  return {l, coordinate(p.coord[1], tau), coordinate(p.coord[2], tau)};
}

Vec3 vsop87b_xyz(tables::VsopBody body, double jd_tt) {
  const SphericalLBR s = vsop87b_lbr(body, jd_tt);
  const double cb = std::cos(s.b);
  return {s.r * cb * std::cos(s.l), s.r * cb * std::sin(s.l), s.r * std::sin(s.b)};
}

Vec3 vsop_ecliptic_to_equatorial(const Vec3& v) {
  return {v.x + 0.000000440360 * v.y - 0.000000190919 * v.z,
          -0.000000479966 * v.x + 0.917482137087 * v.y - 0.397776982902 * v.z,
          0.397776982902 * v.y + 0.917482137087 * v.z};
}

Vec3 vsop_equatorial_to_ecliptic(const Vec3& v) {
  return {v.x - 0.000000479966 * v.y,
          0.000000440360 * v.x + 0.917482137087 * v.y + 0.397776982902 * v.z,
          -0.000000190919 * v.x - 0.397776982902 * v.y + 0.917482137087 * v.z};
}

}  // namespace lineatlas
