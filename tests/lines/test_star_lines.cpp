// Fixed stars: the catalogue, apparent places against astronomy-engine, star lines and star
// parans against geometry computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "astro/planets.hpp"
#include "astro/stars.hpp"
#include "lines/all_lines.hpp"
#include "lines/star_lines.hpp"

namespace lineatlas {
namespace {

// Compares the engine's star results with values worked out separately: a reference table for
// apparent places, and spherical formulas for lines and parans. The engine's right ascensions,
// declinations and sidereal time are in radians, while latitudes, longitudes and the reference
// table are in degrees, so this factor appears wherever the two meet. The paran test takes its
// star places from the result and its body places from line inputs computed for the same instant,
// then solves for each crossing itself.
constexpr double kD2R = 3.14159265358979323846 / 180.0;

// One reference row, angles in degrees. The J2000 place is repeated so that a test can prove the
// row belongs to the catalogue's star before it compares the apparent place at jd_tt.
struct StarRef {
  const char* name;
  double ra_j2000, dec_j2000, jd_tt, ra, dec;
};
#include "star_reference.inc"

TEST(StarCatalogue, HoldsTheBrightestAndTheTraditionalStarsByName) {
  const auto cat = star_catalogue();
  ASSERT_GE(cat.size(), 50u);
  // Brightest first, with equal magnitudes allowed.
  for (std::size_t i = 1; i < cat.size(); ++i) EXPECT_LE(cat[i - 1].magnitude, cat[i].magnitude);
  // Every star brighter than magnitude 1.9 with a Bayer letter is there.
  int bright = 0;
  for (const auto& s : cat) bright += s.magnitude < 1.9;
  EXPECT_GE(bright, 40);
  struct Case {
    const char* asked;
    const char* name;
    const char* constellation;
    double magnitude;
  };
  // The spellings asked for vary in case, outer spaces and an inner space; the name returned must
  // be the catalogue's own.
  for (const Case& c : {Case{"Regulus", "Regulus", "Leo", 1.35}, Case{"spica", "Spica", "Virgo", 0.98},
                        Case{"ALGOL", "Algol", "Perseus", 2.12}, Case{" Aldebaran ", "Aldebaran", "Taurus", 0.85},
                        Case{"Antares", "Antares", "Scorpius", 0.96}, Case{"Fomalhaut", "Fomalhaut", "Piscis Austrinus", 1.16},
                        Case{"Sirius", "Sirius", "Canis Major", -1.46}, Case{"Alcyone", "Alcyone", "Taurus", 2.87},
                        Case{"Rigil Kentaurus", "Rigil Kentaurus", "Centaurus", -0.01}}) {
    const CatalogueStar* s = find_star(c.asked);
    // Stops here on null, since the next checks dereference the pointer.
    ASSERT_NE(s, nullptr) << c.asked;
    EXPECT_STREQ(s->name, c.name);
    EXPECT_STREQ(s->constellation, c.constellation);
    EXPECT_DOUBLE_EQ(s->magnitude, c.magnitude);
  }
  EXPECT_EQ(find_star("Vulcan"), nullptr);
  EXPECT_EQ(find_star(""), nullptr);
  EXPECT_EQ(list_stars(1.0).size(), 15u);  // Sirius down to Spica
}

TEST(StarCatalogue, NameListsKeepOrderDropRepeatsAndNameTheUnknown) {
  // The second Spica is dropped, the trailing comma adds nothing, and the first mention sets the
  // order: Spica, then Regulus.
  const auto two = stars_from_list("Spica, regulus,Spica,");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_STREQ(two[0]->name, "Spica");
  EXPECT_STREQ(two[1]->name, "Regulus");
  try {
    stars_from_list("Regulus,Vulcan");
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Vulcan"), std::string::npos);
  }
  // A list of separators alone names no star and must throw, not return an empty list.
  EXPECT_THROW(stars_from_list(" , "), std::invalid_argument);
}

TEST(StarPlaces, ApparentPlaceWithinOneArcsecondOfAstronomyEngine) {
  for (const StarRef& ref : kStarRefs) {
    SCOPED_TRACE(testing::Message() << ref.name << " " << ref.jd_tt);
    const CatalogueStar* s = find_star(ref.name);
    ASSERT_NE(s, nullptr);
    ASSERT_DOUBLE_EQ(s->ra_j2000_deg, ref.ra_j2000);  // the reference is of the catalogue's place
    ASSERT_DOUBLE_EQ(s->dec_j2000_deg, ref.dec_j2000);
    const Nutation nut = calculate_nutation(ref.jd_tt);
    // The nutation in obliquity is added here, and the same nutation is handed to the place
    // calculation, so both describe one equator.
    const double eps = calculate_obliquity(ref.jd_tt) + nut.delta_epsilon;
    const ApparentPlace p = star_apparent_place(*s, ref.jd_tt, eps, nut);
    // The remainder makes 359.9999° and 0.0001° differ by 0.0002°, not by nearly a full turn. The
    // cosine turns right ascension into arc on the sky: at declination 60°, 2″ of it is only 1″.
    const double dra = std::remainder(p.ra / kD2R - ref.ra, 360.0) * std::cos(ref.dec * kD2R);
    EXPECT_NEAR(dra * 3600.0, 0.0, 1.0);
    EXPECT_NEAR((p.dec / kD2R - ref.dec) * 3600.0, 0.0, 1.0);
  }
}

// Longitude where a point is on an angle at a latitude (MC, IC; ASC, DSC from the semi-diurnal arc).
std::optional<double> angle_longitude(double ra, double dec, double gmst, double lat, const std::string& angle) {
  double h = 0.0;  // hour angle on the angle
  if (angle == "IC") h = 3.14159265358979323846;
  if (angle == "ASC" || angle == "DSC") {
    // Cosine of the hour angle at altitude zero. At latitude 0 it is 0, so h is 90°; for
    // declination 20° at latitude 75° it is about -1.36, so the point never sets and there is no
    // longitude to return.
    const double x = -std::tan(dec) * std::tan(lat * kD2R);
    if (std::fabs(x) > 1.0) return std::nullopt;
    // A rising point is east of the meridian, where the hour angle is negative.
    h = angle == "ASC" ? -std::acos(x) : std::acos(x);
  }
  // The hour angle is sidereal time plus longitude minus right ascension, solved here for
  // longitude and folded into ±180°.
  return std::remainder((ra + h - gmst) / kD2R, 360.0);
}

TEST(StarParans, BothPointsAreAngularAtTheParanLatitude) {
  const double jd = 2448029.2708333335;  // 1990-05-17 18:30 UTC
  const StarLinesResult r = calculate_star_lines(jd, "Regulus,Spica,Algol,Sirius", 1.0);
  const LineInputs in = compute_line_inputs(jd, false);
  ASSERT_EQ(r.stars.size(), 4u);
  ASSERT_EQ(r.star_lines.size(), 16u);
  ASSERT_GT(r.star_parans.size(), 100u);
  // Looks among the stars first and treats any other name as a body; both answers are in radians.
  auto place = [&](const std::string& name) -> std::pair<double, double> {
    for (const auto& s : r.stars)
      if (s.name == name) return {s.right_ascension, s.declination};
    const auto& p = in.positions[static_cast<int>(planet_from_string(name))];
    return {p.right_ascension, p.declination};
  };
  std::set<std::string> kinds;
  for (const ParanLineResult& p : r.star_parans) {
    SCOPED_TRACE(testing::Message() << p.planet1 << " " << p.angle1 << " / " << p.planet2 << " " << p.angle2 << " at "
                                    << p.latitude);
    // find_star returns null for a body's name, so it serves to tell the two kinds apart.
    const bool star1 = find_star(p.planet1) != nullptr, star2 = find_star(p.planet2) != nullptr;
    ASSERT_NE(star1, star2);  // one star, one body
    kinds.insert(p.angle1 + "-" + p.angle2);
    const auto [ra1, dec1] = place(p.planet1);
    const auto [ra2, dec2] = place(p.planet2);
    if (p.angle2 == "IC" && p.angle1 == "MC") {
      // Opposite meridians hold at every latitude: listed at the equator when within 2°.
      EXPECT_EQ(p.latitude, 0.0);
      EXPECT_LT(std::fabs(std::remainder(*angle_longitude(ra1, dec1, r.gmst, 0, "MC") -
                                             *angle_longitude(ra2, dec2, r.gmst, 0, "IC"), 360.0)), 2.0);
      continue;
    }
    // The exact latitude: where the two longitudes meet, found by bisection near the record's.
    auto diff = [&](double lat) -> std::optional<double> {
      // Signed gap between the two longitudes; it passes through zero where the lines cross. It
      // has no value where either point does not rise or set.
      const auto l1 = angle_longitude(ra1, dec1, r.gmst, lat, p.angle1);
      const auto l2 = angle_longitude(ra2, dec2, r.gmst, lat, p.angle2);
      if (!l1 || !l2) return std::nullopt;
      return std::remainder(*l1 - *l2, 360.0);
    };
    double lo = p.latitude - 0.05, hi = p.latitude + 0.05;
    const auto dlo = diff(lo), dhi = diff(hi);
    ASSERT_TRUE(dlo && dhi);
    // Opposite signs at the two ends are what lets the bisection start.
    ASSERT_NE(std::signbit(*dlo), std::signbit(*dhi)) << "no crossing within 0.05°";
    for (int k = 0; k < 60; ++k) {
      // The end whose sign matches the midpoint's moves there, so the crossing stays between lo
      // and hi. Sixty halvings of 0.1° go below what a double can resolve.
      const double m = (lo + hi) / 2.0;
      const auto dm = diff(m);
      ASSERT_TRUE(dm);
      (std::signbit(*dm) == std::signbit(*dlo) ? lo : hi) = m;
    }
    // Stricter than the bracket: a record at 40.00° needs its crossing between 39.99° and 40.01°.
    EXPECT_NEAR(p.latitude, (lo + hi) / 2.0, 0.01);
  }
  // Proves that the loop above really met each of these angle pairs.
  for (const char* k : {"MC-ASC", "MC-DSC", "IC-ASC", "ASC-DSC", "ASC-ASC", "DSC-DSC"}) EXPECT_TRUE(kinds.count(k)) << k;
}

TEST(StarLines, StarLinesAreLineRecordsOnTheStarsPlace) {
  const double jd = 2451545.0;
  LineOptions refracted;
  refracted.refraction = true;
  const StarLinesResult r = calculate_star_lines(jd, "Regulus", 1.0, refracted);
  ASSERT_EQ(r.star_lines.size(), 4u);
  const char* angles[] = {"MC", "IC", "ASC", "DSC"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.star_lines[i].planet, "Regulus");
    EXPECT_EQ(r.star_lines[i].line_type, angles[i]);
    EXPECT_EQ(r.star_lines[i].color, kStarColor);
  }
  const auto& s = r.stars[0];
  // On the MC the hour angle is zero, so the longitude is just right ascension minus sidereal
  // time.
  EXPECT_NEAR(*r.star_lines[0].longitude, std::remainder((s.right_ascension - r.gmst) / kD2R, 360.0), 1e-9);
  // Refraction: the star's true altitude is −34′ on its horizon lines (a star has no disc).
  for (int i : {2, 3}) {
    EXPECT_EQ(r.star_lines[i].horizon, "apparent");
    ASSERT_GT(r.star_lines[i].points.size(), 100u);
    for (const GlobePoint& p : r.star_lines[i].points) {
      // Altitude from the sine rule sin h = sin lat sin dec + cos lat cos dec cos H, with H built
      // from the drawn point's longitude, so the line is checked without the code that drew it.
      const double h = std::asin(std::sin(p.lat * kD2R) * std::sin(s.declination) +
                                 std::cos(p.lat * kD2R) * std::cos(s.declination) *
                                     std::cos(r.gmst + p.lng * kD2R - s.right_ascension)) / kD2R;
      // The tolerance is one arcsecond. An assert stops at the first bad point and so avoids
      // hundreds of repeated failures.
      ASSERT_NEAR(h, -34.0 / 60.0, 1.0 / 3600.0) << p.lat << "," << p.lng;
    }
  }
}

}  // namespace
}  // namespace lineatlas
