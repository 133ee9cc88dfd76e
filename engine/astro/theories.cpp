#include "astro/theories.hpp"

#include <cmath>

#include "astro/chiron_orbit.hpp"
#include "astro/ephemeris.hpp"
#include "astro/pluto_meeus37.hpp"
#include "astro/tables/ephemeris_tables.hpp"
#include "astro/time_scales.hpp"

namespace lineatlas {

namespace {

using tables::kVsopEarth;

double deg_sin(double deg) { return std::sin(deg * kDegToRad); }

EclipticDirection direction_of(double x, double y, double z) {
  const double r = std::sqrt(x * x + y * y + z * z);
  return {normalize_radians(std::atan2(y, x)), r > 1e-10 ? std::asin(z / r) : 0.0};
}

Vec3 vsop_earth(double jd_tt) { return vsop87b_xyz(kVsopEarth, jd_tt); }

// Light-time loop of a heliocentric ephemeris (AU, ecliptic J2000) against a fixed Earth:
// evaluate at t − Δt until two light times agree to 1e-9 day, at most four recomputations.
template <typename Helio>
EclipticDirection geocentric_with_light_time(Helio&& helio, double jd_tt, const Vec3& earth) {
  double dt = 0.0;
  Vec3 p = helio(jd_tt);
  double x = p.x - earth.x, y = p.y - earth.y, z = p.z - earth.z;
  for (int i = 0; i < 4; ++i) {
    const double dt_new = std::sqrt(x * x + y * y + z * z) / kLightAuPerDay;
    if (std::fabs(dt_new - dt) < 1e-9) break;
    p = helio(jd_tt - dt_new);
    x = p.x - earth.x;
    y = p.y - earth.y;
    z = p.z - earth.z;
    dt = dt_new;
  }
  return direction_of(x, y, z);
}

Vec3 spherical_to_xyz(double lon, double lat, double r) {
  return {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
}

}  // namespace

EclipticDirection sun_vsop87b(double jd_tt) {
  const SphericalLBR e = vsop87b_lbr(kVsopEarth, jd_tt);
  return {normalize_radians(e.l + kPi), -e.b};
}

EclipticDirection planet_vsop87b(tables::VsopBody body, double jd_tt) {
  return geocentric_with_light_time([body](double t) { return vsop87b_xyz(body, t); }, jd_tt, vsop_earth(jd_tt));
}

EclipticDirection moon_meeus(double jd_tt) {
  const double t = julian_centuries(jd_tt);
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  const double lp = 218.3164477 + 481267.88123421 * t - 0.0015786 * t2 + t3 / 538841.0 - t4 / 65194000.0;
  const double d = 297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868.0 - t4 / 113065000.0;
  const double m = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000.0;
  const double mp = 134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699.0 - t4 / 14712000.0;
  const double f = 93.272095 + 483202.0175233 * t - 0.0036539 * t2 - t3 / 3526000.0 + t4 / 863310000.0;
  const double e = 1.0 - 0.002516 * t - 0.0000074 * t2;
  const auto ecc = [e](int mult) { return std::abs(mult) == 1 ? e : (std::abs(mult) == 2 ? e * e : 1.0); };

  double sl = 0.0, sb = 0.0;
  for (const tables::MoonLonTerm& r : tables::kMeeus47A)
    sl += r.sl * ecc(r.m) * deg_sin(r.d * d + r.m * m + r.mp * mp + r.f * f);
  for (const tables::MoonLatTerm& r : tables::kMeeus47B)
    sb += r.sb * ecc(r.m) * deg_sin(r.d * d + r.m * m + r.mp * mp + r.f * f);

  const double a1 = 119.75 + 131.849 * t, a2 = 53.09 + 479264.29 * t, a3 = 313.45 + 481266.484 * t;
  sl += 3958.0 * deg_sin(a1) + 1962.0 * deg_sin(lp - f) + 318.0 * deg_sin(a2);
  sb += -2235.0 * deg_sin(lp) + 382.0 * deg_sin(a3) + 175.0 * deg_sin(a1 - f) + 175.0 * deg_sin(a1 + f) +
        127.0 * deg_sin(lp - mp) - 115.0 * deg_sin(lp + mp);
  return {normalize_radians((lp + sl / 1e6) * kDegToRad), (sb / 1e6) * kDegToRad};
}

EclipticDirection pluto_meeus_heliocentric(double jd_tt) {
  const PlutoLbr p = pluto_meeus37(jd_tt);
  return {p.lon, p.lat};
}

// The Pluto series gives a heliocentric direction; this engine makes it geocentric with the series' own radius-vector columns (Meeus 37.A) and VSOP87B Earth, with
// light time, as Meeus does. Where the small-body kernel holds the integrated heliocentric
// Pluto barycentre (it covers centuries beyond the series' 1885–2099 validity), that is used
// instead.
EclipticDirection pluto_geocentric(double jd_tt) {
  const Vec3 earth = vsop_earth(jd_tt);
  if (small_body_heliocentric_km(kNaifPlutoBary, jd_tt)) {
    bool ok = true;
    auto helio = [&ok, jd_tt](double t) {
      auto v = small_body_heliocentric_km(kNaifPlutoBary, t);
      if (!v) v = small_body_heliocentric_km(kNaifPlutoBary, jd_tt), ok = false;
      const Vec3 ecl = vsop_equatorial_to_ecliptic(*v);
      return Vec3{ecl.x / kAuKm, ecl.y / kAuKm, ecl.z / kAuKm};
    };
    const EclipticDirection d = geocentric_with_light_time(helio, jd_tt, earth);
    if (ok) return d;
  }
  return geocentric_with_light_time(
      [](double t) {
        const PlutoLbr p = pluto_meeus37(t);
        return spherical_to_xyz(p.lon, p.lat, p.r);
      },
      jd_tt, earth);
}

EclipticDirection chiron_orbit(double jd_tt) {
  const ChironHelio h = chiron_heliocentric(jd_tt);
  const SphericalLBR earth = vsop87b_lbr(kVsopEarth, jd_tt);
  const double cl = std::cos(h.lat);
  const double gx = h.r * cl * std::cos(h.lon) - earth.r * std::cos(earth.b) * std::cos(earth.l);
  const double gy = h.r * cl * std::sin(h.lon) - earth.r * std::cos(earth.b) * std::sin(earth.l);
  const double gz = h.r * std::sin(h.lat) - earth.r * std::sin(earth.b);
  return {normalize_radians(std::atan2(gy, gx)), std::atan2(gz, std::sqrt(gx * gx + gy * gy))};
}

EclipticDirection chiron_geocentric_fallback(double jd_tt) {
  if (small_body_heliocentric_km(kNaifChiron, jd_tt)) {
    bool ok = true;
    auto helio = [&ok, jd_tt](double t) {
      auto v = small_body_heliocentric_km(kNaifChiron, t);
      if (!v) v = small_body_heliocentric_km(kNaifChiron, jd_tt), ok = false;
      const Vec3 ecl = vsop_equatorial_to_ecliptic(*v);
      return Vec3{ecl.x / kAuKm, ecl.y / kAuKm, ecl.z / kAuKm};
    };
    const EclipticDirection d = geocentric_with_light_time(helio, jd_tt, vsop_earth(jd_tt));
    if (ok) return d;
  }
  return chiron_orbit(jd_tt);
}

double lunar_node_from_state(const Vec3& r_in, const Vec3& v_in, double jd_tt, bool south, double eps,
                             const Nutation& nut) {
  // J2000 → true equator of date for one vector, keeping its length.
  const auto to_date = [&](const Vec3& v) -> Vec3 {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len < 2.220446049250313e-16) return v;
    double z = v.z / len;
    z = z < -1.0 ? -1.0 : (z > 1.0 ? 1.0 : z);
    const ApparentPlace p = precess_and_compute_ecliptic(std::atan2(v.y, v.x), std::asin(z), jd_tt, eps, nut, false);
    return {len * std::cos(p.dec) * std::cos(p.ra), len * std::cos(p.dec) * std::sin(p.ra), len * std::sin(p.dec)};
  };
  const auto to_ecliptic = [&](const Vec3& v) -> Vec3 {
    return {v.x, std::cos(eps) * v.y + std::sin(eps) * v.z, -std::sin(eps) * v.y + std::cos(eps) * v.z};
  };
  const Vec3 r = to_ecliptic(to_date(r_in)), v = to_ecliptic(to_date(v_in));
  const double hx = r.y * v.z - r.z * v.y, hy = r.z * v.x - r.x * v.z;
  double node = std::atan2(hx, -hy);
  if (south) node += kPi;
  return normalize_radians(node);
}

std::optional<double> calculate_lunar_node_state_vector(double jd_tt, bool south, double eps, const Nutation& nut) {
  const auto st = moon_earth_state_vector_j2000_km(jd_tt);
  if (!st) return std::nullopt;
  return lunar_node_from_state(st->position, st->velocity, jd_tt, south, eps, nut);
}

EclipticDirection calculate_north_node_position(double jd_tt) {
  const double t = julian_centuries(jd_tt);
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  const double d = 297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868.0 - t4 / 113065000.0;
  const double m = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000.0;
  const double mp = 134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699.0 - t4 / 14712000.0;
  const double f = 93.272095 + 483202.0175233 * t - 0.0036539 * t2 - t3 / 3526000.0 + t4 / 863310000.0;
  double node = 125.04452 - 1934.136261 * t + 0.0020708 * t2 + t3 / 450000.0;
  node += -1.4979 * deg_sin(2 * d - 2 * f) - 0.15 * deg_sin(mp) - 0.1226 * deg_sin(2 * d) + 0.1176 * deg_sin(2 * f) -
          0.0801 * deg_sin(2 * mp - 2 * f) - 0.0616 * deg_sin(2 * d - m - 2 * f) +
          0.049 * deg_sin(2 * d - mp - 2 * f) - 0.0393 * deg_sin(2 * mp) - 0.0311 * deg_sin(2 * d - mp) +
          0.0227 * deg_sin(mp - 2 * f) - 0.022 * deg_sin(2 * d + mp - 2 * f) + 0.0181 * deg_sin(m) -
          0.0149 * deg_sin(2 * d - 2 * mp - 2 * f) + 0.0438 * deg_sin(2 * d - 2 * mp);
  return {normalize_radians(node * kDegToRad), 0.0};
}

}  // namespace lineatlas
