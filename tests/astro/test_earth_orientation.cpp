#include <gtest/gtest.h>

#include <cmath>

#include "astro/earth_orientation.hpp"
#include "astro/time_scales.hpp"
#include "units.hpp"

using namespace lineatlas;
using namespace lineatlas::test;

namespace {
double deg(double rad) { return rad * kRadToDeg; }
double wrap_pi(double x) { return std::remainder(x, kTwoPi); }
}  // namespace

TEST(Nutation, MatchesSofaReferenceVector) {
  // SOFA/ERFA test vector for the IAU 2000B model, TT = MJD 53736.0. Our Delaunay arguments
  // keep all powers of T (the reference keeps only the linear ones): at T = 0.06 that moves
  // the arguments by up to 0.1″ and the result by about 2 microarcseconds.
  Nutation n = calculate_nutation(2400000.5 + 53736.0);
  EXPECT_NEAR(n.delta_psi, -0.9632552291148362783e-5, 0.005 * milliarcsecond);
  EXPECT_NEAR(n.delta_epsilon, 0.4063197106621159367e-4, 0.005 * milliarcsecond);
}

TEST(Nutation, AtJ2000) {
  // Values at the TT of JD_UTC 2451545.0.
  const double jd_tt = time_chain(2451545.0).jd_tt;
  Nutation n = calculate_nutation(jd_tt);
  EXPECT_NEAR(n.delta_psi / arcsecond, -13.9317, 0.001);
  EXPECT_NEAR(n.delta_epsilon / arcsecond, -5.7694, 0.001);
}

TEST(Obliquity, Iau2006) {
  // ε_A at J2000 is 84381.406″; Meeus example 22.a (1987-04-10 0h TD) gives 23°26′27.407″
  // from the IAU 1980 expression, whose constant is 0.042″ larger; the rates differ by
  // 0.003″ at that date.
  EXPECT_NEAR(calculate_obliquity(J2000), 84381.406 * arcsecond, 1e-15);
  EXPECT_NEAR(calculate_obliquity(2446895.5) + 0.042 * arcsecond, dms(23, 26, 27.407), 0.01 * arcsecond);
}

TEST(Precession, MeeusExample21b) {
  // θ Persei, J2000 place moved by its proper motion to 2028 Nov 13.19 TD, precessed to the
  // mean equinox of date: α = 2h46m11.331s, δ = +49°20′54.54″ (Meeus, IAU 1976 angles; the
  // IAU 2006 precession rate differs by 0.3″ per century, so up to 0.1″ here).
  const double jd = 2462088.69;
  const double years = (jd - J2000) / 365.25;
  const double ra0 = hms(2, 44, 11.986 + 0.03425 * years);
  const double dec0 = dms(49, 13, 42.48 - 0.0895 * years);
  RaDec p = precess_j2000_to_date(ra0, dec0, jd);
  EXPECT_NEAR(wrap_pi(p.ra - hms(2, 46, 11.331)) * std::cos(p.dec), 0.0, 0.15 * arcsecond);
  EXPECT_NEAR(p.dec - dms(49, 20, 54.54), 0.0, 0.15 * arcsecond);
  // Identity at J2000 apart from the ζ and z offsets that cancel.
  RaDec q = precess_j2000_to_date(1.0, 0.3, J2000);
  EXPECT_NEAR(q.ra, 1.0, 1e-12);
  EXPECT_NEAR(q.dec, 0.3, 1e-12);
  // Right ascension always in [0, 2π).
  RaDec r = precess_j2000_to_date(kTwoPi - 1e-9, 0.0, J2000 + 36525.0);
  EXPECT_GE(r.ra, 0.0);
  EXPECT_LT(r.ra, kTwoPi);
}

TEST(ApparentPlace, MeeusExample23a) {
  // θ Persei at 2028 Nov 13.19 TD: apparent α = 2h46m14.390s, δ = +49°21′07.45″ (Meeus 23.a;
  // his nutation is IAU 1980, ours IAU 2000B: a few hundredths of an arcsecond apart).
  const double jd = 2462088.69;
  const double years = (jd - J2000) / 365.25;
  const double ra0 = hms(2, 44, 11.986 + 0.03425 * years);
  const double dec0 = dms(49, 13, 42.48 - 0.0895 * years);
  const Nutation n = calculate_nutation(jd);
  EXPECT_NEAR(n.delta_psi / arcsecond, 14.861, 0.05);
  EXPECT_NEAR(n.delta_epsilon / arcsecond, 2.705, 0.05);
  const double eps = calculate_obliquity(jd) + n.delta_epsilon;

  ApparentPlace a = precess_and_compute_ecliptic(ra0, dec0, jd, eps, n, true);
  EXPECT_NEAR(wrap_pi(a.ra - hms(2, 46, 14.390)) * std::cos(a.dec), 0.0, 0.1 * arcsecond);
  EXPECT_NEAR(a.dec - dms(49, 21, 7.45), 0.0, 0.1 * arcsecond);

  // Without light: precession and nutation stay; Meeus' aberration is Δα = +30.045″,
  // Δδ = +6.697″.
  ApparentPlace b = precess_and_compute_ecliptic(ra0, dec0, jd, eps, n, false);
  EXPECT_NEAR(wrap_pi(a.ra - b.ra) / arcsecond, 30.045, 0.05);
  EXPECT_NEAR((a.dec - b.dec) / arcsecond, 6.697, 0.05);
  RaDec mean = precess_j2000_to_date(ra0, dec0, jd);
  EXPECT_NEAR(wrap_pi(b.ra - mean.ra) / arcsecond, 15.843, 0.05);
  EXPECT_NEAR((b.dec - mean.dec) / arcsecond, 6.218, 0.05);
}

TEST(ApparentPlace, AberrationFunctionMatchesMeeus) {
  // The same aberration through the exposed function, on the nutated place.
  const double jd = 2462088.69;
  const Nutation n = calculate_nutation(jd);
  const double eps = calculate_obliquity(jd) + n.delta_epsilon;
  RaDec ab = calculate_aberration(hms(2, 46, 14.390) - 30.045 * arcsecond, dms(49, 21, 7.45) - 6.697 * arcsecond, jd, eps);
  EXPECT_NEAR(ab.ra / arcsecond, 30.045, 0.05);
  EXPECT_NEAR(ab.dec / arcsecond, 6.697, 0.05);
}

TEST(ApparentPlace, EclipticLongitude) {
  // A direction on the equator at α = 0 has λ = 0; at α = 90° on the ecliptic (δ = ε) λ = 90°.
  const Nutation none{0.0, 0.0};
  const double eps = calculate_obliquity(J2000);
  ApparentPlace a = precess_and_compute_ecliptic(0.0, 0.0, J2000, eps, none, false);
  EXPECT_NEAR(std::remainder(a.ecliptic_longitude, kTwoPi), 0.0, 1e-9);
  ApparentPlace b = precess_and_compute_ecliptic(kPi / 2, eps, J2000, eps, none, false);
  EXPECT_NEAR(b.ecliptic_longitude, kPi / 2, 1e-9);
  // A body at the celestial pole gets no nutation; cos δ is replaced by 1e-12 so λ = 90°.
  const Nutation n = calculate_nutation(J2000);
  ApparentPlace pole = precess_and_compute_ecliptic(0.0, kPi / 2, J2000, eps + n.delta_epsilon, n, false);
  EXPECT_DOUBLE_EQ(pole.dec, kPi / 2);
  EXPECT_NEAR(pole.ecliptic_longitude, kPi / 2, 1e-9);
}

TEST(ApparentPlace, DeflectionOnlyAwayFromTheSun) {
  // At J2000 precession is the identity, so a J2000 direction stays where it is apart from
  // nutation (~15″). Next to the Sun the deflection step does nothing and the light path adds
  // exactly the aberration of the nutated place; 90° from the Sun it adds the deflection too
  // (1.974e-8 rad = 4 mas there).
  const double jd = J2000;
  const Nutation n = calculate_nutation(jd);
  const double eps = calculate_obliquity(jd) + n.delta_epsilon;
  const double t = julian_centuries(jd);
  const double m = (357.52911 + 35999.05029 * t) * degree;
  const double lon = (280.46646 + 36000.76983 * t + 1.914602 * std::sin(m) + 0.019993 * std::sin(2 * m) +
                      0.000289 * std::sin(3 * m)) * degree;
  struct Case {
    double elongation;  // from the Sun along the ecliptic, rad
    double extra_mas;   // deflection expected on top of aberration
  } cases[] = {{0.0, 0.0}, {0.1 * degree, 0.0}, {kPi / 2, 1.974e-8 / milliarcsecond}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elongation);
    const double l = lon + c.elongation;
    const double ra = std::atan2(std::sin(l) * std::cos(eps), std::cos(l));
    const double dec = std::asin(std::sin(eps) * std::sin(l));
    ApparentPlace with = precess_and_compute_ecliptic(ra, dec, jd, eps, n, true);
    ApparentPlace without = precess_and_compute_ecliptic(ra, dec, jd, eps, n, false);
    RaDec ab = calculate_aberration(without.ra, without.dec, jd, eps);
    const double dra = wrap_pi(with.ra - without.ra - ab.ra) * std::cos(with.dec);
    const double ddec = with.dec - without.dec - ab.dec;
    EXPECT_NEAR(std::hypot(dra, ddec) / milliarcsecond, c.extra_mas, 0.5);
  }
}

TEST(SiderealTime, ReferenceValues) {
  struct Case {
    double jd_utc;
    double mean_deg, apparent_deg;
  } cases[] = {
      {2451545.0, 280.46219, 280.45864},
      {2460676.5, 100.89964, 100.89970},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jd_utc);
    EXPECT_NEAR(deg(calculate_gmst_mean(c.jd_utc)), c.mean_deg, 2e-5);
    EXPECT_NEAR(deg(calculate_gmst(c.jd_utc)), c.apparent_deg, 2e-5);
  }
}

TEST(SiderealTime, MeeusExample12a) {
  // 1987 April 10, 0h UT1: mean sidereal time 13h10m46.3668s, apparent 13h10m46.1351s (Meeus
  // 12.a, IAU 1982; the IAU 2006 expression is 3.3 ms of time later at that date). The engine
  // takes UTC, so step back by DUT1 to land on 0h UT1.
  const double ut1 = 2446895.5;
  double utc = ut1;
  for (int i = 0; i < 3; ++i) utc = ut1 - calculate_dut1(utc) / 86400.0;
  EXPECT_NEAR(wrap_pi(calculate_gmst_mean(utc) - hms(13, 10, 46.3668 + 0.0033)), 0.0, 0.0005 * second_of_time);
  EXPECT_NEAR(wrap_pi(calculate_gmst(utc) - hms(13, 10, 46.1351 + 0.0033)), 0.0, 0.002 * second_of_time);
}

TEST(SiderealTime, RangeAndLocal) {
  for (double jd = 2415020.5; jd < 2488069.5; jd += 123.456) {
    double g = calculate_gmst(jd);
    ASSERT_GE(g, 0.0);
    ASSERT_LT(g, kTwoPi);
  }
  const double theta = 1.234;
  EXPECT_NEAR(calculate_lst(theta, -180.0), calculate_lst(theta, 180.0), 1e-12);
  EXPECT_NEAR(calculate_lst(theta, 90.0), theta + kPi / 2, 1e-12);
  // A negative sum wraps into [0, 2π).
  double l = calculate_lst(0.1, -90.0);
  EXPECT_NEAR(l, 0.1 - kPi / 2 + kTwoPi, 1e-12);
  EXPECT_GE(calculate_lst(0.0, -1e-12), 0.0);
  EXPECT_LT(calculate_lst(0.0, -1e-12), kTwoPi);
}
