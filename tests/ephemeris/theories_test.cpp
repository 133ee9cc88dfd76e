// Coefficient tables and the analytic theories against published worked examples (Meeus,
// Astronomical Algorithms, 2nd ed.) and against the term counts of the full VSOP87B.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/tables/ephemeris_tables.hpp"
#include "astro/theories.hpp"
#include "astro/vsop87b.hpp"

namespace lineatlas {
namespace {

constexpr double kArcsec = 1.0 / 3600.0;  // in degrees

TEST(EphemerisTables, Vsop87bTermCountsAreTheFullSeries) {
  // L0 … L5, B0 … B5, R0 … R4 (0 where the series is absent).
  const int want[8][17] = {
      {1583, 931, 438, 162, 23, 12, 818, 492, 231, 39, 13, 10, 1209, 706, 318, 111, 17},  // Mercury
      {416, 235, 72, 7, 4, 2, 210, 121, 51, 12, 4, 4, 323, 174, 62, 8, 3},                  // Venus
      {623, 379, 144, 23, 11, 4, 184, 134, 62, 14, 6, 2, 523, 290, 134, 20, 9},             // Earth
      {1409, 891, 442, 194, 75, 24, 441, 291, 161, 64, 18, 9, 1107, 672, 368, 160, 57},     // Mars
      {860, 426, 225, 120, 48, 11, 249, 120, 82, 33, 13, 3, 727, 371, 186, 97, 45},         // Jupiter
      {1437, 817, 438, 192, 85, 30, 500, 247, 111, 54, 24, 11, 1208, 627, 338, 154, 65},    // Saturn
      {1441, 655, 259, 69, 8, 0, 311, 130, 39, 15, 0, 0, 1387, 625, 249, 69, 0},            // Uranus
      {539, 224, 59, 18, 0, 0, 172, 49, 13, 2, 0, 0, 596, 251, 71, 23, 0},                  // Neptune
  };
  for (int p = 0; p < 8; ++p) {
    int col = 0;
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < (c == 2 ? 5 : 6); ++k, ++col)
        EXPECT_EQ(tables::kVsop87B[p].coord[c][k].count, static_cast<std::size_t>(want[p][col]))
            << "planet " << p << " coordinate " << c << " power " << k;
    EXPECT_EQ(tables::kVsop87B[p].coord[2][5].count, 0u);
  }
}

TEST(EphemerisTables, MeeusTablesFirstAndLastRows) {
  EXPECT_EQ(tables::kMeeus47A[0].sl, 6288774);
  EXPECT_EQ(tables::kMeeus47A[0].mp, 1);
  EXPECT_EQ(tables::kMeeus47A[59].sl, 0);  // the last row of 47.A has a distance term only
  EXPECT_EQ(tables::kMeeus47B[0].sb, 5128122);
  EXPECT_EQ(tables::kMeeus37A[0].lon_a, -19799805);
  EXPECT_EQ(tables::kMeeus37A[0].lon_b, 19850055);
  EXPECT_EQ(tables::kMeeus37A[42].j, 3);
}

// Values of the VSOP87 check file (Bretagnon & Francou, vsop87.chk, version B): heliocentric
// l, b (rad) and r (AU) at the given TDB Julian dates.
TEST(Vsop87b, ReproducesThePublishedCheckValues) {
  struct Case {
    tables::VsopBody body;
    double jd, l, b, r;
  } cases[] = {
      {tables::kVsopMercury, 2451545.0, 4.4293481043, -0.0527573411, 0.4664715},
      {tables::kVsopVenus, 2122820.0, 3.5336333775, 0.0496161272, 0.7215820},
      {tables::kVsopEarth, 2451545.0, 1.7519238637, -0.0000039656, 0.9833277},
      {tables::kVsopEarth, 2378495.0, 1.7750058558, 0.0004381095, 0.9832274},
      {tables::kVsopMars, 2451545.0, 6.2735389872, -0.0247779824, 1.3912077},
      {tables::kVsopJupiter, 2451545.0, 0.6334614217, -0.0205001039, 4.9653813},
  };
  for (const Case& c : cases) {
    const SphericalLBR s = vsop87b_lbr(c.body, c.jd);
    EXPECT_NEAR(s.l, c.l, 2e-10) << "body " << int(c.body) << " JD " << c.jd;
    EXPECT_NEAR(s.b, c.b, 2e-10) << "body " << int(c.body) << " JD " << c.jd;
    EXPECT_NEAR(s.r, c.r, 1e-6) << "body " << int(c.body) << " JD " << c.jd;
    EXPECT_GT(s.l, 0.0);
    EXPECT_LE(s.l, kTwoPi);
  }
}

// Example 47.a: the Moon on 1992 April 12, 0h TD: λ = 133.162655°, β = −3.229126°.
TEST(AnalyticTheories, MoonMatchesMeeusExample47a) {
  const EclipticDirection m = moon_meeus(2448724.5);
  EXPECT_NEAR(m.lon * kRadToDeg, 133.162655, 0.001 * kArcsec * 10);
  EXPECT_NEAR(m.lat * kRadToDeg, -3.229126, 0.001 * kArcsec * 10);
}

// Example 37.a: Pluto on 1992 October 13.0 TD: l = 232.74071°, b = 14.58782°.
TEST(AnalyticTheories, PlutoMatchesMeeusExample37a) {
  const EclipticDirection p = pluto_meeus_heliocentric(2448908.5);
  EXPECT_NEAR(p.lon * kRadToDeg, 232.74071, 0.05 * kArcsec);
  EXPECT_NEAR(p.lat * kRadToDeg, 14.58782, 0.05 * kArcsec);
}

TEST(AnalyticTheories, SunIsEarthReversed) {
  const double jd = 2451545.0;
  const SphericalLBR e = vsop87b_lbr(tables::kVsopEarth, jd);
  const EclipticDirection s = sun_vsop87b(jd);
  EXPECT_NEAR(s.lon, normalize_radians(e.l + kPi), 1e-15);
  EXPECT_EQ(s.lat, -e.b);
}

TEST(AnalyticTheories, NorthNodeNearMeeusMeanNode) {
  // Mean node at J2000 is 125.04452°; the true node differs by at most ~1.7°.
  const EclipticDirection n = calculate_north_node_position(2451545.0);
  EXPECT_NEAR(n.lon * kRadToDeg, 125.04452, 1.8);
  EXPECT_EQ(n.lat, 0.0);
}

TEST(AnalyticTheories, OsculatingNodesDifferByExactlyPi) {
  // A state: r along x, v along y tilted 5° out of the equator.
  const Vec3 r{384400, 0, 0}, v{0, std::cos(0.087), std::sin(0.087)};
  const Nutation nut{1e-5, -4e-5};
  const double eps = 0.409;
  const double n = lunar_node_from_state(r, v, 2460000.5, false, eps, nut);
  const double s = lunar_node_from_state(r, v, 2460000.5, true, eps, nut);
  EXPECT_NEAR(normalize_radians(s - n), kPi, 1e-12);
}

}  // namespace
}  // namespace lineatlas
