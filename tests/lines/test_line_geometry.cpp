// Angle, aspect, paran and local space lines from hand-made positions: record shapes and
// counts, the sampling rules, geometric truth checked with independent formulas, and bit-for-bit
// agreement with a literal transcription of the definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/thread_pool.hpp"
#include "fixtures.hpp"
#include "lines/abort_reporter.hpp"
#include "lines/angle_lines.hpp"
#include "lines/aspect_lines.hpp"
#include "lines/local_space.hpp"
#include "lines/parans.hpp"
#include "reference_lines.hpp"

namespace lineatlas {
namespace {

using test::body;
using test::kDeg;

std::vector<LineInputs> skies() { return {test::sample_sky(), test::random_sky(7), test::random_sky(2024)}; }

TEST(LineGeometry, FastEvaluationMatchesLiteralDefinitionBitForBit) {
  for (const LineInputs& in : skies()) {
    for (double step : {1.0, 0.25, 2.5}) {
      SCOPED_TRACE("step " + std::to_string(step));
      for (const auto& p : in.positions) {
        PlanetLines got = calculate_planet_lines(p, in.gmst, step);
        auto want = reference::planet_lines(p, in.gmst, step);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got.lines[k], want[k]) << planet_to_string(p.planet) << " line " << k;
        EXPECT_EQ(calculate_planet_aspect_lines(p, in.gmst, step, in.obliquity),
                  reference::aspect_lines(p, in.gmst, step, in.obliquity))
            << planet_to_string(p.planet);
      }
    }
    const auto parans = calculate_all_parans(in.positions, in.gmst);
    EXPECT_EQ(parans, reference::all_parans(test::as_vector(in), in.gmst));
    EXPECT_GT(parans.size(), 20u);
  }
  // parans only, over many more skies (they skip scans that cannot cross)
  for (std::uint32_t seed = 100; seed < 115; ++seed) {
    const LineInputs in = test::random_sky(seed);
    ASSERT_EQ(calculate_all_parans(in.positions, in.gmst), reference::all_parans(test::as_vector(in), in.gmst))
        << "seed " << seed;
  }
}

TEST(AngleLines, EveryBodyHasFourLinesInOrderWithItsZenithPoint) {
  const LineInputs in = test::sample_sky();
  const AstroResult r = calculate_all_lines_from_inputs(in, 1.0, false);
  ASSERT_EQ(r.planetary_positions.size(), 13u);
  ASSERT_EQ(r.planetary_lines.size(), 52u);  // the equatorial Chiron included
  ASSERT_EQ(r.zenith_points.size(), 13u);
  const char* angles[4] = {"MC", "IC", "ASC", "DSC"};
  for (int b = 0; b < 13; ++b) {
    const auto p = static_cast<Planet>(b);
    for (int k = 0; k < 4; ++k) {
      const auto& l = r.planetary_lines[4 * b + k];
      EXPECT_EQ(l.planet, planet_to_string(p));
      EXPECT_EQ(l.line_type, angles[k]);
      EXPECT_EQ(l.color, planet_color(p));
      EXPECT_EQ(l.longitude.has_value(), k < 2);
    }
    const auto& mc = r.planetary_lines[4 * b];
    ASSERT_EQ(mc.points.size(), 90u);
    EXPECT_EQ(mc.points.front(), GlobePoint(-89.0, *mc.longitude));
    EXPECT_EQ(mc.points.back(), GlobePoint(89.0, *mc.longitude));
    const auto& z = r.zenith_points[b];
    EXPECT_EQ(z.planet, planet_to_string(p));
    EXPECT_EQ(z.latitude, in.positions[b].declination * kRadToDeg);
    EXPECT_EQ(z.declination, z.latitude);
    EXPECT_EQ(z.longitude, *mc.longitude);
    EXPECT_EQ(z.max_altitude, 90.0);
    EXPECT_EQ(r.planetary_positions[b].right_ascension, in.positions[b].right_ascension);
  }
  // Chiron sits exactly on the equator away from its east and west meridians: no horizon
  // points at all, but its lines are still there.
  EXPECT_TRUE(r.planetary_lines[4 * 10 + 2].points.empty());
  EXPECT_TRUE(r.planetary_lines[4 * 10 + 3].points.empty());
}

TEST(AngleLines, HorizonSamplesPerLongitudeStep) {
  struct Case {
    double dec_deg, step;
    std::size_t samples;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {23.0, 1.0, 361},   {-40.0, 2.0, 181},  {23.0, 7.0, 52},     // 7° does not divide 360: −180 … 177
      {5.0, 1.0, 721},    {-9.9, 1.0, 721},   {5.0, 0.25, 721},    // below 10°: always 0.5°
      {23.0, 0.0, 361},   {23.0, -2.0, 361},  {23.0, nan, 361},    // unusable steps: 1°
      {23.0, inf, 361},   {23.0, 1e-12, 361},
  };
  for (const Case& c : cases) {
    PlanetLines l = calculate_planet_lines(body(Planet::Mars, 40.0, c.dec_deg, 40.0), 0.9, c.step);
    EXPECT_EQ(l.lines[2].points.size() + l.lines[3].points.size(), c.samples)
        << "dec " << c.dec_deg << " step " << c.step;
    // ascending longitude within each curve, one point per sampled meridian
    for (int k = 2; k < 4; ++k)
      for (std::size_t i = 1; i < l.lines[k].points.size(); ++i)
        EXPECT_LT(l.lines[k].points[i - 1].lng, l.lines[k].points[i].lng);
  }
}

TEST(AngleLines, EquatorialBodyRunsVerticallyAtItsEastAndWestMeridians) {
  // α = 90°, θ = 0: the hour angle is −90° at λ = 0 (rising) and +90° at λ = ±180 (setting).
  PlanetLines l = calculate_planet_lines(body(Planet::Sun, 90.0, 0.0, 90.0), 0.0, 1.0);
  const auto& asc = l.lines[2].points;
  const auto& dsc = l.lines[3].points;
  ASSERT_EQ(asc.size(), 179u);
  ASSERT_EQ(dsc.size(), 358u);
  EXPECT_EQ(asc.front(), GlobePoint(-89.0, 0.0));
  EXPECT_EQ(asc.back(), GlobePoint(89.0, 0.0));
  EXPECT_EQ(dsc.front(), GlobePoint(-89.0, -180.0));
  EXPECT_EQ(dsc.back(), GlobePoint(89.0, 180.0));
  EXPECT_TRUE(is_all_latitudes_horizon(90.0 * kDeg, 0.0, 0.0, 0.0));
  EXPECT_TRUE(is_all_latitudes_horizon(90.0 * kDeg, 0.0, 0.0, 180.0));
  for (double lng : {-90.0, 1.0, 45.0, 179.0}) {
    EXPECT_FALSE(is_all_latitudes_horizon(90.0 * kDeg, 0.0, 0.0, lng)) << lng;
    EXPECT_FALSE(calculate_horizon_latitude(90.0 * kDeg, 0.0, 0.0, lng).has_value()) << lng;
  }
  EXPECT_TRUE(is_rising(90.0 * kDeg, 0.0, 0.0));
  EXPECT_FALSE(is_rising(90.0 * kDeg, 0.0, 180.0));
}

TEST(AngleLines, MeridiansAreHalfATurnApartAndNeverMinus180) {
  struct Case {
    double ra, gmst, mc, ic;
  };
  const Case cases[] = {
      {1.25, 1.25, 0.0, 180.0},  // culminating at Greenwich: IC is 180, not −180
      {0.0, 0.0, 0.0, 180.0},
      {kPi, 0.0, 180.0, 0.0},
      {0.5 * kPi, 0.0, 90.0, -90.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calculate_mc_longitude(c.ra, c.gmst), c.mc);
    EXPECT_EQ(calculate_ic_longitude(c.ra, c.gmst), c.ic);
  }
  for (const LineInputs& in : skies())
    for (const auto& p : in.positions) {
      double mc = calculate_mc_longitude(p.right_ascension, in.gmst),
             ic = calculate_ic_longitude(p.right_ascension, in.gmst);
      EXPECT_NEAR(std::fabs(std::remainder(mc - ic, 360.0)), 180.0, 1e-9);
      EXPECT_GT(mc, -180.0);
      EXPECT_LE(mc, 180.0);
    }
}

TEST(AngleLines, PointsLieOnTheHorizonAndMeridians) {
  for (const LineInputs& in : skies()) {
    const AstroResult r = calculate_all_lines_from_inputs(in, 1.0, false);
    for (int b = 0; b < 13; ++b) {
      const auto& p = in.positions[b];
      if (std::fabs(std::sin(p.declination)) < 1e-9) continue;
      for (int k = 2; k < 4; ++k)
        for (const GlobePoint& g : r.planetary_lines[4 * b + k].points) {
          // Points near the poles of a body near the equator sit where the curve is vertical;
          // altitude is still zero there.
          ASSERT_NEAR(test::altitude_deg(p.right_ascension, p.declination, in.gmst, g.lat, g.lng), 0.0,
                      test::kArcsecondDeg)
              << planet_to_string(p.planet) << " " << g.lat << "," << g.lng;
          // rising: the altitude grows as the Earth turns on
          double later = test::altitude_deg(p.right_ascension, p.declination, in.gmst + 1e-4, g.lat, g.lng);
          if (std::fabs(g.lat) < 85.0) {
            EXPECT_EQ(later > 0.0, k == 2) << g.lat << "," << g.lng;
          }
        }
      EXPECT_NEAR(test::hour_angle(p.right_ascension, in.gmst, *r.planetary_lines[4 * b].longitude), 0.0, 1e-12);
      EXPECT_NEAR(std::fabs(test::hour_angle(p.right_ascension, in.gmst, *r.planetary_lines[4 * b + 1].longitude)),
                  kPi, 1e-12);
    }
  }
}

// Aspect-point direction by rotating the ecliptic unit vector about the equinox axis.
void aspect_point(double ecl_deg, double eps, double& ra, double& dec) {
  const double x = std::cos(ecl_deg * kDeg), y0 = std::sin(ecl_deg * kDeg);
  const double y = y0 * std::cos(eps), z = y0 * std::sin(eps);
  ra = std::atan2(y, x);
  dec = std::asin(z);
}

TEST(AspectLines, OrderColoursAndGeometry) {
  const LineInputs in = test::sample_sky();
  const PlanetaryPosition venus = in.positions[3];
  const auto lines = calculate_planet_aspect_lines(venus, in.gmst, 1.0, in.obliquity);
  std::vector<std::string> got;
  for (const auto& l : lines) got.push_back(l.aspect_type + " " + l.angle);
  const std::vector<std::string> want = {
      "trine- MC",      "trine- ASC",        "trine+ MC",        "trine+ ASC",        "sextile- MC",
      "sextile- ASC",   "sextile+ MC",       "sextile+ ASC",     "square- MC",        "square- ASC",
      "square+ MC",     "square+ ASC",       "quincunx- MC",     "quincunx- IC",      "quincunx- ASC",
      "quincunx- DSC",  "quincunx+ MC",      "quincunx+ IC",     "quincunx+ ASC",     "quincunx+ DSC",
      "sesquisquare- MC", "sesquisquare- IC", "sesquisquare- ASC", "sesquisquare- DSC", "sesquisquare+ MC",
      "sesquisquare+ IC", "sesquisquare+ ASC", "sesquisquare+ DSC"};
  EXPECT_EQ(got, want);
  for (const auto& l : lines) {
    const bool harmonious = l.aspect_type.rfind("trine", 0) == 0 || l.aspect_type.rfind("sextile", 0) == 0;
    EXPECT_EQ(l.is_harmonious, harmonious);
    EXPECT_EQ(l.color, std::string("#F4A0B5") + (harmonious ? "80" : "50"));
    EXPECT_EQ(l.planet, "Venus");
    if (l.angle == "MC" || l.angle == "IC") {
      EXPECT_EQ(l.points.size(), 90u);
    }
  }
  // One aspect point: its ASC and DSC curves share the 361 sampled meridians.
  EXPECT_EQ(lines[14].points.size() + lines[15].points.size(), 361u);

  // Every horizon point has the aspect point on the horizon; every MC point has it culminating.
  for (const auto& l : lines) {
    const std::string name = l.aspect_type.substr(0, l.aspect_type.size() - 1);
    const int side = l.aspect_type.back() == '-' ? -1 : 1;
    double angle = 0;
    for (const auto& a : kLineAspects)
      if (name == a.name) angle = a.angle;
    double ra, dec;
    aspect_point(venus.ecliptic_longitude + side * angle, in.obliquity, ra, dec);
    for (const GlobePoint& g : l.points) {
      if (l.angle == "ASC" || l.angle == "DSC") {
        ASSERT_NEAR(test::altitude_deg(ra, dec, in.gmst, g.lat, g.lng), 0.0, test::kArcsecondDeg) << l.aspect_type;
      } else {
        ASSERT_NEAR(std::fabs(test::hour_angle(ra, in.gmst, g.lng)), l.angle == "MC" ? 0.0 : kPi, 1e-9);
      }
    }
  }
  // The IC of trine + (never drawn) is the MC of sextile − on the same meridian.
  double ra, dec;
  aspect_point(venus.ecliptic_longitude + 120.0, in.obliquity, ra, dec);
  EXPECT_NEAR(calculate_ic_longitude(ra, in.gmst), lines[4].points[0].lng, 1e-9);
}

TEST(AspectLines, EquatorialAspectPointKeepsOnlyItsMeridians) {
  // Ecliptic longitude 120: trine − and quincunx −150… land on 0° and 330°; 0° is on the equator.
  const PlanetaryPosition p = body(Planet::Jupiter, 123.0, 20.0, 120.0);
  const auto lines = calculate_planet_aspect_lines(p, 0.4, 1.0, 23.44 * kDeg);
  std::vector<std::string> trine_minus;
  for (const auto& l : lines)
    if (l.aspect_type == "trine-") trine_minus.push_back(l.angle);
  EXPECT_EQ(trine_minus, std::vector<std::string>{"MC"});
  const PlanetaryPosition q = body(Planet::Jupiter, 153.0, 10.0, 150.0);
  std::vector<std::string> quincunx_minus;
  for (const auto& l : calculate_planet_aspect_lines(q, 0.4, 1.0, 23.44 * kDeg))
    if (l.aspect_type == "quincunx-") quincunx_minus.push_back(l.angle);
  EXPECT_EQ(quincunx_minus, (std::vector<std::string>{"MC", "IC"}));
  EXPECT_FALSE(calculate_aspect_to_asc(p, AspectType::Trine, 0.4, 1.0, -1, 23.44 * kDeg).has_value());
  auto asc = calculate_aspect_to_asc(p, AspectType::Trine, 0.4, 1.0, 1, 23.44 * kDeg);
  ASSERT_TRUE(asc.has_value());
  EXPECT_EQ(asc->aspect_type, "trine+");
  EXPECT_EQ(asc->angle, "ASC");
  EXPECT_FALSE(calculate_aspect_to_asc(p, AspectType::Opposition, 0.4, 1.0, 1, 23.44 * kDeg).has_value());
}

TEST(Parans, MeridianPairsOnlyAtTheEquatorWithinTwoDegrees) {
  const PlanetaryPosition a = body(Planet::Sun, 100.0, 20.0, 0), b = body(Planet::Moon, 281.5, -5.0, 0),
                          c = body(Planet::Mars, 283.0, -5.0, 0);
  auto r = calculate_paran(a, b, "MC", "IC", 0.3);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (ParanLineResult{"Sun", "MC", "Moon", "IC", 0.0, calculate_mc_longitude(a.right_ascension, 0.3), true}));
  EXPECT_TRUE(calculate_paran(a, c, "MC", "IC", 0.3).empty());  // 3° apart
  // both argument orders of a close pair give a result
  std::vector<PlanetaryPosition> two = {a, b};
  int meridian_pairs = 0;
  for (const auto& p : calculate_all_parans(two, 0.3))
    if (p.angle1 == "MC" && p.angle2 == "IC") ++meridian_pairs;
  EXPECT_EQ(meridian_pairs, 2);
  EXPECT_TRUE(calculate_paran(a, b, "MC", "XX", 0.3).empty());
}

TEST(Parans, CrossingsAreRealAndStayWithinEightyDegrees) {
  for (const LineInputs& in : skies()) {
    const auto parans = calculate_all_parans(in.positions, in.gmst);
    double prev_lat = -1000;
    std::string prev_key;
    for (const auto& p : parans) {
      EXPECT_TRUE(p.is_latitude_circle);
      ASSERT_TRUE(p.longitude.has_value());
      EXPECT_LE(std::fabs(p.latitude), 80.0);
      const std::string key = p.planet1 + p.angle1 + p.planet2 + p.angle2;
      if (key == prev_key) {
        EXPECT_GT(p.latitude, prev_lat) << key;  // ascending within a call
      }
      prev_key = key;
      prev_lat = p.latitude;
      // both bodies are on their angles at (latitude, longitude) at this moment
      for (int k = 0; k < 2; ++k) {
        const auto& b = in.positions[static_cast<int>(planet_from_string(k ? p.planet2 : p.planet1))];
        const std::string& angle = k ? p.angle2 : p.angle1;
        const double h = test::hour_angle(b.right_ascension, in.gmst, *p.longitude);
        if (angle == "MC") {
          EXPECT_NEAR(h, 0.0, p.angle2 == "IC" ? 2.0 * kDeg : 1e-9) << key;
        } else if (angle == "IC") {
          EXPECT_NEAR(std::fabs(h), kPi, p.angle1 == "MC" ? 2.0 * kDeg : 1e-9) << key;
        } else {
          EXPECT_NEAR(test::altitude_deg(b.right_ascension, b.declination, in.gmst, p.latitude, *p.longitude), 0.0,
                      0.01)
              << key << " at " << p.latitude;
          EXPECT_EQ(h < 0, angle == "ASC") << key;
        }
      }
    }
    // pairs of bodies come in code order (Sun–Moon, Sun–Mercury, …, NorthNode–SouthNode)
    int prev_rank = -1;
    for (const auto& p : parans) {
      const int a = static_cast<int>(planet_from_string(p.planet1)), b = static_cast<int>(planet_from_string(p.planet2));
      const int rank = 13 * std::min(a, b) + std::max(a, b);
      EXPECT_GE(rank, prev_rank);
      prev_rank = rank;
    }
  }
}

TEST(Parans, LongitudeForAngleAtLatitude) {
  const double ra = 1.0, dec = 60.0 * kDeg, gmst = 0.5;
  EXPECT_EQ(*get_longitude_for_angle_at_latitude(ra, dec, gmst, 70.0, "MC"), calculate_mc_longitude(ra, gmst));
  EXPECT_EQ(*get_longitude_for_angle_at_latitude(ra, dec, gmst, -70.0, "IC"), calculate_ic_longitude(ra, gmst));
  EXPECT_FALSE(get_longitude_for_angle_at_latitude(ra, dec, gmst, 40.0, "ASC"));   // circumpolar there
  EXPECT_FALSE(get_longitude_for_angle_at_latitude(ra, dec, gmst, -40.0, "DSC"));  // never rises
  EXPECT_FALSE(get_longitude_for_angle_at_latitude(ra, dec, gmst, 10.0, "asc"));
  for (const char* a : {"ASC", "DSC"}) {
    double lng = *get_longitude_for_angle_at_latitude(ra, dec, gmst, 20.0, a);
    EXPECT_NEAR(test::altitude_deg(ra, dec, gmst, 20.0, lng), 0.0, 1e-9);
    EXPECT_EQ(test::hour_angle(ra, gmst, lng) < 0, std::string(a) == "ASC");
  }
}

TEST(LocalSpace, DirectionNames) {
  struct Case {
    double az;
    const char* dir;
  };
  const Case cases[] = {{0, "N"},      {22.4999, "N"}, {22.5, "NE"}, {67.5, "E"},   {112.5, "SE"}, {157.5, "S"},
                        {202.5, "SW"}, {247.5, "W"},   {292.5, "NW"}, {337.4, "NW"}, {337.5, "N"}, {360, "N"},
                        {-10, "N"},    {-90, "W"},     {450, "E"}};
  for (const Case& c : cases) EXPECT_STREQ(azimuth_to_direction(c.az), c.dir) << c.az;
}

double haversine_km(GlobePoint a, GlobePoint b) {
  const double dlat = (b.lat - a.lat) * kDeg, dlng = (b.lng - a.lng) * kDeg;
  const double h = std::pow(std::sin(dlat / 2), 2) + std::cos(a.lat * kDeg) * std::cos(b.lat * kDeg) * std::pow(std::sin(dlng / 2), 2);
  return 2 * kEarthRadiusKm * std::asin(std::sqrt(h));
}

TEST(LocalSpace, PathLengthsAndPointCounts) {
  const PlanetaryPosition p = body(Planet::Venus, 200.0, -12.0, 200.0);
  struct Case {
    double max_km, step_km;
    std::size_t points;
    double last_km;
  };
  const Case cases[] = {{1000, 100, 11, 1000},   {240, 20, 13, 240}, {100, 150, 1, 0},
                        {1000, 0, 6, 1000},      {1000, -5, 6, 1000},  // unusable steps: 200 km
                        {std::numeric_limits<double>::quiet_NaN(), 10, 1, 0}};
  for (const Case& c : cases) {
    auto l = calculate_local_space_line(p, 48.85, 2.35, 1.1, c.max_km, c.step_km);
    ASSERT_EQ(l.points.size(), c.points) << c.max_km << "/" << c.step_km;
    EXPECT_EQ(l.points[0], GlobePoint(48.85, 2.35));
    EXPECT_NEAR(haversine_km(l.points[0], l.points.back()), c.last_km, 1e-6);
    EXPECT_EQ(l.direction, azimuth_to_direction(l.azimuth));
    EXPECT_EQ(l.color, "#F4A0B5");
  }
  // a huge distance with a tiny step stops at the point cap instead of running for ever
  auto capped = calculate_local_space_line(p, 0, 0, 0, std::numeric_limits<double>::infinity(), 1.0);
  EXPECT_EQ(capped.points.size(), kMaxLocalSpacePathPoints);
}

TEST(LocalSpace, AzimuthAltitudeAndPathDirection) {
  // Observer on the equator, body culminating north of the zenith: due north along the meridian.
  const double lst = 0.7;
  auto north = calculate_local_space_line({Planet::Sun, lst, 20.0 * kDeg, 0}, 0.0, 30.0, lst, 500, 100);
  EXPECT_NEAR(north.azimuth, 0.0, 1e-9);
  EXPECT_EQ(north.direction, "N");
  EXPECT_NEAR(north.altitude, 70.0, 1e-9);
  for (const auto& g : north.points) EXPECT_NEAR(g.lng, 30.0, 1e-9);
  EXPECT_GT(north.points.back().lat, 4.0);
  // Independent check of altitude and azimuth on a random sky from Sydney.
  const LineInputs in = test::random_sky(99);
  const auto ls = calculate_local_space_from_inputs(in, -33.87, 151.21, 240, 20);
  ASSERT_EQ(ls.lines.size(), 13u);
  EXPECT_EQ(ls.birth_latitude, -33.87);
  EXPECT_EQ(ls.julian_date, in.jd_utc);
  for (int b = 0; b < 13; ++b) {
    const auto& p = in.positions[b];
    const auto& l = ls.lines[b];
    EXPECT_EQ(l.planet, planet_to_string(p.planet));
    EXPECT_NEAR(l.altitude, test::altitude_deg(p.right_ascension, p.declination, in.gmst, -33.87, 151.21), 1e-9);
    EXPECT_GE(l.azimuth, 0.0);
    EXPECT_LT(l.azimuth, 360.0);
    // The first step heads toward the body: bearing of the path equals the azimuth.
    const GlobePoint a = l.points[0], c = l.points[1];
    const double y = std::sin((c.lng - a.lng) * kDeg) * std::cos(c.lat * kDeg);
    const double x = std::cos(a.lat * kDeg) * std::sin(c.lat * kDeg) -
                     std::sin(a.lat * kDeg) * std::cos(c.lat * kDeg) * std::cos((c.lng - a.lng) * kDeg);
    EXPECT_NEAR(std::remainder(std::atan2(y, x) / kDeg - l.azimuth, 360.0), 0.0, 1e-6);
  }
}

TEST(LocalSpace, PathWrapsAtTheAntimeridian) {
  // hour angle −90°: the body stands due east
  auto east = calculate_local_space_line({Planet::Mars, kPi, 0.0, 0}, 0.0, 179.5, kPi / 2, 300, 50);
  EXPECT_NEAR(east.azimuth, 90.0, 1e-9);
  bool jumped = false;
  for (std::size_t i = 1; i < east.points.size(); ++i) {
    EXPECT_GE(east.points[i].lng, -180.0);
    EXPECT_LE(east.points[i].lng, 180.0);
    if (east.points[i].lng < east.points[i - 1].lng - 300) jumped = true;
  }
  EXPECT_TRUE(jumped);
}

TEST(LineThreads, OneThreadGivesTheSameResultAsMany) {
  const LineInputs in = test::random_sky(31);
  start_thread_pool(1);
  const AstroResult one = calculate_all_lines_from_inputs(in, 1.0, true);
  start_thread_pool(4);
  const AstroResult many = calculate_all_lines_from_inputs(in, 1.0, true);
  stop_thread_pool();
  EXPECT_EQ(one.planetary_positions, many.planetary_positions);
  EXPECT_EQ(one.planetary_lines, many.planetary_lines);
  EXPECT_EQ(one.aspect_lines, many.aspect_lines);
  EXPECT_EQ(one.paran_lines, many.paran_lines);
  EXPECT_EQ(one.zenith_points, many.zenith_points);
  EXPECT_EQ(many.backend, "engine-parallel");
}

// An internal failure the engine cannot recover from: terminate with an exception in flight.
[[noreturn]] void internal_failure() {
  try {
    throw std::runtime_error("segment table corrupt");
  } catch (...) {
    std::terminate();
  }
}

TEST(LineAbortReporter, WritesTheAbortMessageToStandardError) {
  EXPECT_DEATH(
      {
        install_abort_reporter();
        install_abort_reporter();  // once is enough; a second call changes nothing
        internal_failure();
      },
      "lineatlas engine aborted: segment table corrupt");
}

}  // namespace
}  // namespace lineatlas
