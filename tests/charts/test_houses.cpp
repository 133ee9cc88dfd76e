// House systems: name selection, the polar fallback, the simple systems' arithmetic, and the
// quadrant systems against their geometric definitions solved independently here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/houses.hpp"

namespace lineatlas {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr double degree = 1.0;
constexpr double arcmin = degree / 60.0;
constexpr double arcsec = degree / 3600.0;
constexpr double kEps2000 = 23.4392911;  // mean obliquity at J2000, degrees

// Signed difference a − b folded into (−180, 180].
double angle_diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

#define EXPECT_ANGLE_NEAR(a, b, tol) EXPECT_NEAR(angle_diff((a), (b)), 0.0, (tol)) << "got " << (a) << ", want " << (b)

// Chart angles from ARMC by the textbook formulas (not the Asc1 construction).
double textbook_mc(double armc, double eps) {
  double mc = std::atan2(std::sin(armc * kDeg), std::cos(armc * kDeg) * std::cos(eps * kDeg)) / kDeg;
  return mc < 0 ? mc + 360 : mc;
}
double textbook_asc(double armc, double lat, double eps) {
  double r = armc * kDeg, e = eps * kDeg;
  double asc = std::atan2(std::cos(r), -std::sin(r) * std::cos(e) - std::tan(lat * kDeg) * std::sin(e)) / kDeg;
  return asc < 0 ? asc + 360 : asc;
}

// Finds the longitude on the eastern half of the ecliptic (MC … MC + 180) where g changes sign,
// by scanning and bisection.
template <class G>
double solve_on_eastern_half(double mc, G g) {
  double prev_l = mc + 0.01, prev = g(prev_l);
  for (double l = mc + 0.25; l < mc + 180; l += 0.25) {
    double v = g(l);
    if ((prev < 0) != (v < 0) && std::fabs(prev - v) < 90) {
      double a = prev_l, b = l, ga = prev;
      for (int i = 0; i < 80; ++i) {
        double m = 0.5 * (a + b), gm = g(m);
        if ((gm < 0) == (ga < 0)) { a = m; ga = gm; } else { b = m; }
      }
      return normalize_degrees(0.5 * (a + b));
    }
    prev_l = l;
    prev = v;
  }
  return std::nan("");
}

// Placidus by definition: cusp 11 (12) is the ecliptic point that has covered 1/3 (2/3) of
// its diurnal semi-arc towards the meridian; cusp 3 (2) lies 1/3 (2/3) of its nocturnal
// semi-arc past the lower meridian.
double placidus_by_definition(int house, double armc, double lat, double eps) {
  auto g = [&](double lon) {
    double ra = std::atan2(std::sin(lon * kDeg) * std::cos(eps * kDeg), std::cos(lon * kDeg)) / kDeg;
    double dec = std::asin(std::sin(lon * kDeg) * std::sin(eps * kDeg));
    double sa = std::acos(-std::tan(lat * kDeg) * std::tan(dec)) / kDeg;  // diurnal semi-arc
    double target = house == 11 ? sa / 3 : house == 12 ? 2 * sa / 3 : house == 2 ? 180 - 2 * (180 - sa) / 3
                                                                                   : 180 - (180 - sa) / 3;
    return angle_diff(ra - armc, target);
  };
  return solve_on_eastern_half(textbook_mc(armc, eps), g);
}

// The cusp on the great circle through the north point of the horizon and the point
// (ra, dec): where it meets the ecliptic, on the half circle from north to south through
// that point.
double cusp_on_circle_through_north(double ra_pt, double dec_pt, double armc, double lat, double eps) {
  auto vec = [](double ra, double dec) {
    return std::vector<double>{std::cos(dec * kDeg) * std::cos(ra * kDeg), std::cos(dec * kDeg) * std::sin(ra * kDeg),
                               std::sin(dec * kDeg)};
  };
  auto cross = [](const std::vector<double>& a, const std::vector<double>& b) {
    return std::vector<double>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  std::vector<double> north = vec(armc + 180, 90 - lat), pt = vec(ra_pt, dec_pt);
  std::vector<double> ecl_pole = {0, -std::sin(eps * kDeg), std::cos(eps * kDeg)};
  std::vector<double> p = cross(cross(north, pt), ecl_pole);
  double en = dot(pt, north);
  std::vector<double> u = {pt[0] - en * north[0], pt[1] - en * north[1], pt[2] - en * north[2]};
  if (dot(p, u) < 0) p = {-p[0], -p[1], -p[2]};
  double y = p[1] * std::cos(eps * kDeg) + p[2] * std::sin(eps * kDeg);
  return normalize_degrees(std::atan2(y, p[0]) / kDeg);
}

// Regiomontanus by definition: the circle through the north point and the equator point
// ARMC + 30k.
double regiomontanus_by_definition(int k, double armc, double lat, double eps) {
  return cusp_on_circle_through_north(armc + 30 * k, 0, armc, lat, eps);
}

// Campanus by definition: the circle through the north point and the point of the eastern
// prime vertical 30k degrees from the zenith.
double campanus_by_definition(int k, double armc, double lat, double eps) {
  const double alt = (90 - 30 * k) * kDeg, phi = lat * kDeg;
  const double dec = std::asin(std::sin(phi) * std::sin(alt)) / kDeg;
  const double hour_angle = std::atan2(-std::cos(alt), std::cos(phi) * std::sin(alt)) / kDeg;  // west positive
  return cusp_on_circle_through_north(armc - hour_angle, dec, armc, lat, eps);
}

TEST(HouseSystemName, MatchesInLowerCaseAndDefaultsToEqual) {
  struct Case { const char* text; HouseSystem want; };
  const Case cases[] = {
      {"Placidus", HouseSystem::Placidus},     {"PLACIDUS", HouseSystem::Placidus},
      {"koch", HouseSystem::Koch},             {"Campanus", HouseSystem::Campanus},
      {"Regiomontanus", HouseSystem::Regiomontanus}, {"porphyry", HouseSystem::Porphyry},
      {"Morinus", HouseSystem::Morinus},       {"whole_sign", HouseSystem::WholeSign},
      {"WholeSign", HouseSystem::WholeSign},   {"whole-sign", HouseSystem::Equal},
      {"equal", HouseSystem::Equal},           {"", HouseSystem::Equal},
      {"placidus ", HouseSystem::Equal},       {"topocentric", HouseSystem::Equal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(house_system_from_name(c.text), c.want) << c.text;
    // Only real names count as known; "equal" is one, the texts that default to it are not.
    const std::string t = c.text;
    EXPECT_EQ(is_house_system_name(c.text), c.want != HouseSystem::Equal || t == "equal") << c.text;
  }
}

TEST(HouseCusps, UnknownNameGivesEqualHouses) {
  HouseCusps got = calculate_house_cusps("whole-sign", 123.4, 30.0, 45.0, kEps2000 * kDeg);
  EXPECT_EQ(got, calculate_equal_houses(123.4));
}

TEST(HouseCusps, PlacidusAndKochFallBackToPorphyryInsidePolarCircles) {
  struct Case { double lat; double armc; };
  const Case cases[] = {{70, 10}, {70, 200}, {-70, 95}, {66.57, 300}, {90, 45}, {-90, 250}, {89.9, 0}};
  for (const auto& c : cases) {
    double mc = textbook_mc(c.armc, kEps2000), asc = textbook_asc(c.armc, c.lat, kEps2000);
    HouseCusps porphyry = calculate_porphyry_houses(asc, mc);
    EXPECT_EQ(calculate_house_cusps("placidus", asc, mc, c.lat, kEps2000 * kDeg), porphyry) << c.lat;
    EXPECT_EQ(calculate_house_cusps("Koch", asc, mc, c.lat, kEps2000 * kDeg), porphyry) << c.lat;
    EXPECT_FALSE(calculate_placidus_houses_swe(c.armc, c.lat, kEps2000).ok());
    EXPECT_EQ(calculate_koch_houses_swe(c.armc, c.lat, kEps2000).failure, "within polar circle, Koch not available");
  }
  // Just outside the circle both systems are their own.
  double mc = textbook_mc(10, kEps2000), asc = textbook_asc(10, 66.5, kEps2000);
  EXPECT_NE(calculate_placidus_houses(asc, mc, 66.5, kEps2000 * kDeg), calculate_porphyry_houses(asc, mc));
  EXPECT_NE(calculate_koch_houses(asc, mc, 66.5, kEps2000 * kDeg), calculate_porphyry_houses(asc, mc));
  EXPECT_EQ(calculate_placidus_houses_swe(0, 70, kEps2000).failure, "within polar circle, Placidus not available");
}

TEST(HouseCusps, EqualWholeSignAndPorphyryArithmetic) {
  struct Case { const char* name; HouseCusps got; HouseCusps want; };
  const Case cases[] = {
      {"equal ASC 350", calculate_equal_houses(350), {350, 20, 50, 80, 110, 140, 170, 200, 230, 260, 290, 320}},
      {"whole sign ASC 359.9", calculate_whole_sign_houses(359.9),
       {330, 0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300}},
      {"whole sign ASC 0", calculate_whole_sign_houses(0), {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}},
      {"porphyry ASC 10 MC 280", calculate_porphyry_houses(10, 280),
       {10, 40, 70, 100, 130, 160, 190, 220, 250, 280, 310, 340}},
      {"porphyry ASC 100 MC 20", calculate_porphyry_houses(100, 20),
       {100, 133.33333333333334, 166.66666666666666, 200, 226.66666666666666, 253.33333333333334, 280,
        313.33333333333337, 346.66666666666669, 20, 46.666666666666671, 73.333333333333329}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(c.got[i], c.want[i], 1e-9) << c.name << " index " << i;
}

TEST(HouseCusps, QuadrantSystemsShareTheChartAngles) {
  for (double lat : {-60.0, -33.9, 0.0, 12.5, 40.7, 51.5, 65.0})
    for (double armc = 0.5; armc < 360; armc += 29.75) {
      double mc = textbook_mc(armc, kEps2000), asc = textbook_asc(armc, lat, kEps2000);
      for (const char* name : {"placidus", "koch", "regiomontanus", "campanus"}) {
        HouseCusps c = calculate_house_cusps(name, asc, mc, lat, kEps2000 * kDeg);
        EXPECT_ANGLE_NEAR(c[0], asc, 1e-7) << name << " lat " << lat << " armc " << armc;
        EXPECT_ANGLE_NEAR(c[9], mc, 1e-7) << name << " lat " << lat << " armc " << armc;
        EXPECT_ANGLE_NEAR(c[6], asc + 180, 1e-7);
        EXPECT_ANGLE_NEAR(c[3], mc + 180, 1e-7);
        for (double x : c) EXPECT_TRUE(x >= 0 && x < 360) << name << " " << x;
      }
    }
}

// Morinus solved independently: the equator point at right ascension ARMC + 90° + 30°·i,
// rotated about the equinox line into ecliptic coordinates, gives cusp i + 1.
TEST(HouseCusps, MorinusProjectsTheEquatorDivisionsAlongEclipticMeridians) {
  for (double eps : {kEps2000, 23.0, 24.2})
    for (double armc = 0.25; armc < 360; armc += 17.5) {
      const HouseCusps c = calculate_morinus_houses_swe(armc, eps);
      for (int i = 0; i < 12; ++i) {
        const double a = (armc + 90 + 30 * i) * kDeg;
        const double x = std::cos(a), y = std::sin(a), z = 0.0;
        const double ye = y * std::cos(eps * kDeg) + z * std::sin(eps * kDeg);
        EXPECT_ANGLE_NEAR(c[i], std::atan2(ye, x) / kDeg, 1e-9) << "armc " << armc << " cusp " << i + 1;
        EXPECT_TRUE(c[i] >= 0 && c[i] < 360);
      }
    }
  // The wrapper works from the chart's own ARMC (from MC); latitude plays no part.
  const double armc = 123.4, mc = textbook_mc(armc, kEps2000);
  const HouseCusps by_name = calculate_house_cusps("morinus", 0, mc, 51.5, kEps2000 * kDeg);
  const HouseCusps direct = calculate_morinus_houses_swe(armc, kEps2000);
  for (int i = 0; i < 12; ++i) EXPECT_ANGLE_NEAR(by_name[i], direct[i], 1e-9);
  // At ARMC 0 the equinoxes and solstitial points fall on the cusps: 1 at 90°, 4 at 180°,
  // 7 at 270°, 10 at 0°. Cusp 10 is not the midheaven elsewhere: at ARMC 45° the MC is
  // 47.46°, Morinus cusp 10 42.54°, cusp 1 137.46°.
  const HouseCusps zero = calculate_morinus_houses_swe(0, kEps2000);
  EXPECT_ANGLE_NEAR(zero[0], 90, 1e-9);
  EXPECT_ANGLE_NEAR(zero[3], 180, 1e-9);
  EXPECT_ANGLE_NEAR(zero[6], 270, 1e-9);
  EXPECT_ANGLE_NEAR(zero[9], 0, 1e-9);
  const HouseCusps at45 = calculate_morinus_houses_swe(45, kEps2000);
  EXPECT_ANGLE_NEAR(textbook_mc(45, kEps2000), 47.4651, 1e-3);
  EXPECT_ANGLE_NEAR(at45[9], 42.5358, 1e-3);
  EXPECT_ANGLE_NEAR(at45[0], 137.4642, 1e-3);
}

TEST(HouseCusps, PlacidusAtTheEquatorEqualsRegiomontanus) {
  for (double armc = 3; armc < 360; armc += 37) {
    HouseComputation p = calculate_placidus_houses_swe(armc, 0, kEps2000);
    ASSERT_TRUE(p.ok());
    HouseCusps r = calculate_regiomontanus_houses_swe(armc, 0, kEps2000);
    for (int i = 0; i < 12; ++i) EXPECT_ANGLE_NEAR(p.cusps[i], r[i], 1e-9) << "armc " << armc << " index " << i;
  }
}

TEST(HouseCusps, PlacidusAgreesWithTheSemiArcDefinition) {
  // Two refinement passes converge to well under an arcsecond at temperate latitudes.
  const int houses[] = {11, 12, 2, 3};
  const int index[] = {10, 11, 1, 2};
  for (double lat : {-45.0, -20.0, 10.0, 35.0, 51.5})
    for (double armc = 7; armc < 360; armc += 41) {
      HouseComputation p = calculate_placidus_houses_swe(armc, lat, kEps2000);
      ASSERT_TRUE(p.ok());
      for (int k = 0; k < 4; ++k)
        EXPECT_ANGLE_NEAR(p.cusps[index[k]], placidus_by_definition(houses[k], armc, lat, kEps2000), 1 * arcsec)
            << "lat " << lat << " armc " << armc << " house " << houses[k];
    }
}

TEST(HouseCusps, RegiomontanusAgreesWithTheGreatCircleDefinition) {
  // Outside the polar circles; inside them the construction keeps the ascendant east of the
  // MC but not the intermediate cusps, so the intersection chosen there is a convention.
  const int k_of[] = {1, 2, 4, 5};
  const int index[] = {10, 11, 1, 2};
  for (double lat : {-66.0, -20.0, 0.0, 10.0, 40.0, 62.0})
    for (double armc = 7; armc < 360; armc += 41) {
      HouseCusps r = calculate_regiomontanus_houses_swe(armc, lat, kEps2000);
      for (int k = 0; k < 4; ++k)
        EXPECT_ANGLE_NEAR(r[index[k]], regiomontanus_by_definition(k_of[k], armc, lat, kEps2000), 1e-6 * arcsec)
            << "lat " << lat << " armc " << armc << " k " << k_of[k];
    }
}

TEST(HouseCusps, KochAgreesWithTheTrisectedSemiArcOfTheMidheaven) {
  // Koch: the ascendants of the moments that divide the MC degree's diurnal semi-arc in
  // three (cusps 11 and 12 before culmination, 2 and 3 after).
  for (double lat : {-60.0, -33.0, 0.0, 25.0, 51.5, 65.0})
    for (double armc = 7; armc < 360; armc += 41) {
      HouseComputation k = calculate_koch_houses_swe(armc, lat, kEps2000);
      ASSERT_TRUE(k.ok());
      const double dec_mc = std::asin(std::sin(kEps2000 * kDeg) * std::sin(textbook_mc(armc, kEps2000) * kDeg));
      const double sa = 90 + std::asin(std::tan(lat * kDeg) * std::tan(dec_mc)) / kDeg;
      const double want[4] = {textbook_asc(armc - 2 * sa / 3, lat, kEps2000), textbook_asc(armc - sa / 3, lat, kEps2000),
                              textbook_asc(armc + sa / 3, lat, kEps2000), textbook_asc(armc + 2 * sa / 3, lat, kEps2000)};
      const int index[4] = {10, 11, 1, 2};
      for (int i = 0; i < 4; ++i)
        EXPECT_ANGLE_NEAR(k.cusps[index[i]], want[i], 1e-6 * arcsec) << "lat " << lat << " armc " << armc << " i " << i;
    }
}

TEST(HouseCusps, CampanusAgreesWithThePrimeVerticalDefinition) {
  const int k_of[] = {1, 2, 4, 5};
  const int index[] = {10, 11, 1, 2};
  for (double lat : {-66.0, -20.0, 0.0, 1.3, 10.0, 40.0, 62.0})
    for (double armc = 7; armc < 360; armc += 41) {
      HouseCusps c = calculate_campanus_houses_swe(armc, lat, kEps2000);
      for (int k = 0; k < 4; ++k)
        EXPECT_ANGLE_NEAR(c[index[k]], campanus_by_definition(k_of[k], armc, lat, kEps2000), 1e-6 * arcsec)
            << "lat " << lat << " armc " << armc << " k " << k_of[k];
    }
  // At the equator Campanus and Regiomontanus coincide; at the poles the cusps stay numbers.
  for (int i = 0; i < 12; ++i)
    EXPECT_ANGLE_NEAR(calculate_campanus_houses_swe(100, 0, kEps2000)[i],
                      calculate_regiomontanus_houses_swe(100, 0, kEps2000)[i], 1e-9);
  for (double x : calculate_campanus_houses_swe(100, 90, kEps2000)) EXPECT_TRUE(x >= 0 && x < 360);
}

TEST(HouseCusps, PlacidusMatchesAPublishedWorkedExample) {
  // New Berlin, New York, 7 May 1982: LST 1h16m13s, latitude 42°37′ N; Placidus cusps from
  // the table of houses interpolated to the arcminute: 11th 27°42′ Taurus, 12th 4°17′ Cancer,
  // 2nd 25°04′ Leo, 3rd 19°29′ Virgo (trans4mind.com, "Astrology: Calculating the House Cusps").
  const double armc = (1 + 16 / 60.0 + 13 / 3600.0) * 15, lat = 42 + 37 / 60.0, eps = 23.4416;
  HouseComputation p = calculate_placidus_houses_swe(armc, lat, eps);
  ASSERT_TRUE(p.ok());
  EXPECT_ANGLE_NEAR(p.cusps[10], 30 + 27 + 42 * arcmin, 2 * arcmin);
  EXPECT_ANGLE_NEAR(p.cusps[11], 90 + 4 + 17 * arcmin, 2 * arcmin);
  EXPECT_ANGLE_NEAR(p.cusps[1], 120 + 25 + 4 * arcmin, 2 * arcmin);
  EXPECT_ANGLE_NEAR(p.cusps[2], 150 + 19 + 29 * arcmin, 2 * arcmin);
}

TEST(HouseHelpers, ArmcAndMcInvertEachOther) {
  for (double armc = 0; armc < 360; armc += 7.5) {
    double mc = armc_to_mc(armc, kEps2000);
    EXPECT_ANGLE_NEAR(mc, textbook_mc(armc, kEps2000), 1e-9) << armc;
    EXPECT_ANGLE_NEAR(mc_to_armc(mc, kEps2000), armc, 1e-9) << armc;
  }
  EXPECT_EQ(armc_to_mc(90, kEps2000), 90);
  EXPECT_EQ(armc_to_mc(270 + 1e-11, kEps2000), 270);
}

TEST(HouseHelpers, AscendantAtTheGeographicPolesAndEquatorPoints) {
  const double se = std::sin(kEps2000 * kDeg), ce = std::cos(kEps2000 * kDeg);
  EXPECT_EQ(swe_asc1(123, 90, se, ce), 180);
  EXPECT_EQ(swe_asc1(123, -90, se, ce), 0);
  // The equinoxes and solstices land exactly on the snapped values.
  EXPECT_EQ(swe_asc1(0, 40, se, ce), 0);
  EXPECT_EQ(swe_asc1(180, 40, se, ce), 180);
  EXPECT_EQ(swe_asc1(360, 40, se, ce), 0);
  for (double x = 1; x < 360; x += 13)
    EXPECT_ANGLE_NEAR(swe_asc1(x, 40, se, ce), textbook_asc(x - 90, 40, kEps2000), 1e-9) << x;
}

}  // namespace
}  // namespace lineatlas
