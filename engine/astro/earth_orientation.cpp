#include "astro/earth_orientation.hpp"

#include <algorithm>
#include <cmath>

#include "astro/tables/nutation_iau2000b.hpp"
#include "astro/time_scales.hpp"

namespace lineatlas {

namespace {

constexpr double kMicroArcsec01ToRad = 4.848136811095359e-13;  // 0.1 µas
constexpr double kPlanetaryOffsetPsi = -6.544984694978735e-10;   // −0.135 mas
constexpr double kPlanetaryOffsetEps = 1.8810770827049994e-09;   // +0.388 mas
constexpr double kAberrationConstant = 9.936508497454117e-05;   // κ = 20.49552″

// Delaunay arguments (Simon et al. 1994), all powers of T, in radians (not reduced).
struct Delaunay {
  double l, lp, f, d, om;
};

Delaunay delaunay_arguments(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return {
      (485868.249036 + 1717915923.2178 * t + 31.8792 * t2 + 0.051635 * t3 - 0.0002447 * t4) * kArcsecToRad,
      (1287104.79305 + 129596581.0481 * t - 0.5532 * t2 + 0.000136 * t3 - 0.00001149 * t4) * kArcsecToRad,
      (335779.526232 + 1739527262.8478 * t - 12.7512 * t2 - 0.001037 * t3 + 0.00000417 * t4) * kArcsecToRad,
      (1072260.70369 + 1602961601.209 * t - 6.3706 * t2 + 0.006593 * t3 - 0.00003169 * t4) * kArcsecToRad,
      (450160.398036 - 6962890.5431 * t + 7.4722 * t2 + 0.007702 * t3 - 0.00005939 * t4) * kArcsecToRad,
  };
}

double clamp_half_pi(double x) { return std::clamp(x, -kPi / 2.0, kPi / 2.0); }

// Low-precision solar quantities shared by light deflection and aberration (Meeus ch. 25):
// true geometric longitude, orbital eccentricity, longitude of perihelion (all rad).
struct SolarElements {
  double longitude;
  double eccentricity;
  double perihelion;
};

double reduce_degrees(double deg) {
  double r = std::fmod(deg, 360.0);
  return r < 0.0 ? r + 360.0 : r;
}

SolarElements solar_elements(double jd_tt) {
  const double t = julian_centuries(jd_tt);
  const double m = reduce_degrees(357.52911 + 35999.05029 * t - 0.0001537 * t * t) * kDegToRad;
  const double l0 = reduce_degrees(280.46646 + 36000.76983 * t + 0.0003032 * t * t);
  const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(m) +
                   (0.019993 - 0.000101 * t) * std::sin(2.0 * m) + 0.000289 * std::sin(3.0 * m);
  return {(l0 + c) * kDegToRad, 0.016708634 - 0.000042037 * t - 0.0000001267 * t * t,
          (102.93735 + 1.71946 * t + 0.00046 * t * t) * kDegToRad};
}

// Gravitational deflection of light by the Sun; leaves bodies within ~0.256° of the Sun alone.
void apply_light_deflection(double& ra, double& dec, double eps, const SolarElements& sun) {
  const double sun_ra = std::atan2(std::sin(sun.longitude) * std::cos(eps), std::cos(sun.longitude));
  const double sun_dec = std::asin(std::sin(eps) * std::sin(sun.longitude));
  const double s[3] = {std::cos(sun_dec) * std::cos(sun_ra), std::cos(sun_dec) * std::sin(sun_ra), std::sin(sun_dec)};
  const double p[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  const double cos_theta = p[0] * s[0] + p[1] * s[1] + p[2] * s[2];
  if (cos_theta > 0.99999) return;
  const double e = sun.eccentricity;
  const double r = 1.000001018 * (1.0 - e * e) / (1.0 + e * std::cos(sun.longitude - sun.perihelion));
  const double g = 1.974e-8 / r / (1.0 - cos_theta);
  double q[3];
  for (int i = 0; i < 3; ++i) q[i] = p[i] + g * (p[i] * cos_theta - s[i]);
  const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  for (double& v : q) v /= n;
  ra = normalize_radians(std::atan2(q[1], q[0]));
  dec = std::asin(std::clamp(q[2], -1.0, 1.0));
}

RaDec aberration(double ra, double dec, double eps, const SolarElements& sun) {
  const double k = kAberrationConstant;
  const double e = sun.eccentricity;
  const double sl = std::sin(sun.longitude), cl = std::cos(sun.longitude);
  const double sp = std::sin(sun.perihelion), cp = std::cos(sun.perihelion);
  const double ca = std::cos(ra), sa = std::sin(ra);
  const double cd = std::cos(dec), sd = std::sin(dec);
  const double ce = std::cos(eps), te = std::tan(eps);
  const double d_ra = (-k * (ca * cl * ce + sa * sl) + e * k * (ca * cp * ce + sa * sp)) / cd;
  const double d_dec = -k * (cl * ce * (te * cd - sa * sd) + ca * sd * sl) +
                       e * k * (cp * ce * (te * cd - sa * sd) + ca * sd * sp);
  return {d_ra, d_dec};
}

// Equation-of-the-equinoxes complementary terms (IERS Conventions 2010, Table 5.2e).
struct ComplementaryTerm {
  int l, lp, f, d, om;
  double s, c;  // arcseconds
};
constexpr ComplementaryTerm kComplementaryTerms[12] = {
    {0, 0, 0, 0, 1, 0.00264096, -0.00000039},  {0, 0, 0, 0, 2, 0.00006352, -0.00000002},
    {0, 0, 2, -2, 3, 0.00001175, 0.00000001},  {0, 0, 2, -2, 1, 0.00001121, 0.00000001},
    {0, 0, 2, -2, 2, -0.00000455, 0.0},        {0, 0, 2, 0, 3, 0.00000202, 0.0},
    {0, 0, 2, 0, 1, 0.00000198, 0.0},          {0, 0, 0, 0, 3, -0.00000172, 0.0},
    {0, 1, 0, 0, 1, -0.00000141, -0.00000001}, {0, 1, 0, 0, -1, -0.00000126, -0.00000001},
    {1, 0, 0, 0, -1, -0.00000063, 0.0},        {1, 0, 0, 0, 1, -0.00000063, 0.0},
};

double earth_rotation_angle(double jd_ut1) {
  const double du = jd_ut1 - J2000;
  const double f = std::floor(du);
  double theta = 0.779057273264 + 1.0027378119113546 * (du - f) + 0.00273781191135448 * f;
  theta = theta - std::trunc(theta);
  if (theta < 0.0) theta += 1.0;
  return kTwoPi * theta;
}

double mean_sidereal_time(double jd_ut1, double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  const double poly = 0.014506 + 4612.156534 * t + 1.3915817 * t2 - 0.00000044 * t3 - 0.000029956 * t4 -
                      0.0000000368 * t5;
  return normalize_radians(earth_rotation_angle(jd_ut1) + poly * kArcsecToRad);
}

}  // namespace

double normalize_radians(double x) {
  double r = std::fmod(x, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  // fmod of a tiny negative number plus 2π can round up to exactly 2π.
  return r >= kTwoPi ? 0.0 : r;
}

double calculate_obliquity(double jd_tt) {
  const double t = julian_centuries(jd_tt);
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  return (84381.406 - 46.836769 * t - 0.0001831 * t2 + 0.0020034 * t3 - 0.000000576 * t4 - 0.0000000434 * t5) *
         kArcsecToRad;
}

Nutation calculate_nutation(double jd_tt) {
  const double t = julian_centuries(jd_tt);
  Delaunay a = delaunay_arguments(t);
  a = {normalize_radians(a.l), normalize_radians(a.lp), normalize_radians(a.f), normalize_radians(a.d),
       normalize_radians(a.om)};
  double dpsi = 0.0, deps = 0.0;
  for (const auto& row : tables::kNutation2000B) {
    const double phi = row.l * a.l + row.lp * a.lp + row.f * a.f + row.d * a.d + row.om * a.om;
    const double s = std::sin(phi), c = std::cos(phi);
    dpsi += (row.s + row.s_dot * t) * s + row.c_prime * c;
    deps += (row.c + row.c_dot * t) * c + row.s_prime * s;
  }
  return {dpsi * kMicroArcsec01ToRad + kPlanetaryOffsetPsi, deps * kMicroArcsec01ToRad + kPlanetaryOffsetEps};
}

RaDec precess_j2000_to_date(double ra, double dec, double jd_tt) {
  const double t = julian_centuries(jd_tt);
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  const double zeta = (2.650545 + 2306.083227 * t + 0.2988499 * t2 + 0.01801828 * t3 - 0.000005971 * t4 -
                       0.0000003173 * t5) * kArcsecToRad;
  const double z = (-2.650545 + 2306.077181 * t + 1.0927348 * t2 + 0.01826837 * t3 - 0.000028596 * t4 -
                    0.0000002904 * t5) * kArcsecToRad;
  const double theta = (2004.191903 * t - 0.4294934 * t2 - 0.04182264 * t3 - 0.000007089 * t4 -
                        0.0000001274 * t5) * kArcsecToRad;
  const double a = ra + zeta;
  const double cd = std::cos(dec), sd = std::sin(dec);
  const double ct = std::cos(theta), st = std::sin(theta);
  const double ra_out = std::atan2(cd * std::sin(a), ct * cd * std::cos(a) - st * sd) + z;
  const double dec_out = std::asin(st * cd * std::cos(a) + ct * sd);
  return {normalize_radians(ra_out), dec_out};
}

RaDec calculate_aberration(double ra, double dec, double jd_tt, double eps) {
  return aberration(ra, dec, eps, solar_elements(jd_tt));
}

ApparentPlace precess_and_compute_ecliptic(double ra, double dec, double jd_tt, double eps, const Nutation& nut,
                                           bool apply_light) {
  // 1. Precession (always).
  RaDec p = precess_j2000_to_date(ra, dec, jd_tt);
  double a = p.ra, d = p.dec;

  // 2. Nutation in right ascension and declination (Meeus 23.1), skipped at the poles.
  if (std::fabs(std::cos(d)) > 1e-9) {
    const double eps0 = eps - nut.delta_epsilon;
    const double td = std::tan(d);
    const double d_ra = nut.delta_psi * (std::cos(eps0) + std::sin(eps0) * std::sin(a) * td) -
                        nut.delta_epsilon * std::cos(a) * td;
    const double d_dec = nut.delta_psi * std::sin(eps0) * std::cos(a) + nut.delta_epsilon * std::sin(a);
    a = normalize_radians(a + d_ra);
    d = clamp_half_pi(d + d_dec);
  }

  // 3. Light deflection, then annual aberration.
  if (apply_light) {
    const SolarElements sun = solar_elements(jd_tt);
    apply_light_deflection(a, d, eps, sun);
    const RaDec ab = aberration(a, d, eps, sun);
    a = normalize_radians(a + ab.ra);
    d = clamp_half_pi(d + ab.dec);
  }

  // 4. Ecliptic longitude of date (true obliquity).
  const double lambda = std::atan2(std::sin(a) * std::cos(eps) + std::sin(eps) * std::sin(d) / std::max(std::cos(d), 1e-12),
                                   std::cos(a));
  return {a, d, normalize_radians(lambda)};
}

double calculate_gmst_mean(double jd_utc) {
  const TimeChain tc = time_chain(jd_utc);
  return mean_sidereal_time(tc.jd_ut1, julian_centuries(tc.jd_tt));
}

double calculate_gmst(double jd_utc) {
  const TimeChain tc = time_chain(jd_utc);
  const double t = julian_centuries(tc.jd_tt);
  const Nutation nut = calculate_nutation(tc.jd_tt);
  const double gmst = mean_sidereal_time(tc.jd_ut1, t);

  const Delaunay a = delaunay_arguments(t);
  double ct = 0.0;
  for (const auto& k : kComplementaryTerms) {
    const double phi = k.l * a.l + k.lp * a.lp + k.f * a.f + k.d * a.d + k.om * a.om;
    ct += k.s * std::sin(phi) + k.c * std::cos(phi);
  }
  const double eps_mean = calculate_obliquity(tc.jd_tt);
  return normalize_radians(gmst + ct * kArcsecToRad + nut.delta_psi * std::cos(eps_mean));
}

double calculate_lst(double sidereal_time, double longitude_deg) {
  return std::fmod(std::fmod(sidereal_time + longitude_deg * kPi / 180.0, kTwoPi) + kTwoPi, kTwoPi);
}

}  // namespace lineatlas
