// Line options against geometry computed here from first principles: the Moon's topocentric
// horizon, refraction and the upper limb, zodiacal lines against the ecliptic degree on the
// angle; and the options' record names and defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "lines/all_lines.hpp"
#include "lines/line_options.hpp"
#include "lines/star_lines.hpp"

namespace lineatlas {
namespace {

constexpr double kArcsec = 1.0 / 3600.0;  // degrees
constexpr double kD2R = 3.14159265358979323846 / 180.0;

// Birth moments the tests run over (UTC Julian dates): 1990-05-17 18:30, 2000-01-01 12:00,
// 2024-03-10 03:15 (a Moon far north), 1955-11-02 06:00.
constexpr double kMoments[] = {2448029.2708333335, 2451545.0, 2460379.6354166665, 2435413.75};

double tt_of(double jd_utc) { return make_instant_context(jd_utc).jd_tt; }

// Altitude (degrees) of a body at (ra, dec) and geocentric distance km (0: infinitely far)
// seen from the WGS 84 surface at geodetic (lat, lng), by vectors in the Earth-fixed frame.
double altitude_seen_from(double ra, double dec, double distance_km, double gmst, double lat_deg, double lng_deg) {
  const double a = 6378.137, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
  const double lat = lat_deg * kD2R, lng = lng_deg * kD2R, h = ra - gmst;
  const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  const double obs[3] = {n * std::cos(lat) * std::cos(lng), n * std::cos(lat) * std::sin(lng),
                         n * (1.0 - e2) * std::sin(lat)};
  const double dir[3] = {std::cos(dec) * std::cos(h), std::cos(dec) * std::sin(h), std::sin(dec)};
  const double up[3] = {std::cos(lat) * std::cos(lng), std::cos(lat) * std::sin(lng), std::sin(lat)};
  double v[3];
  for (int k = 0; k < 3; ++k) v[k] = distance_km > 0.0 ? distance_km * dir[k] - obs[k] : dir[k];
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return std::asin((v[0] * up[0] + v[1] * up[1] + v[2] * up[2]) / len) / kD2R;
}

double moon_distance_km(double jd_tt) {
  const auto v = moon_position_km(jd_tt);
  return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}
double sun_distance_km(double jd_tt) {
  const auto v = planet_position_km(jd_tt, 10);
  return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

const PlanetaryLineResult& line_of(const AstroResultLocal& r, Planet p, int angle) {
  return r.planetary_lines[4 * static_cast<int>(p) + angle];
}

TEST(MoonParallax, TopocentricAltitudeIsZeroOnEveryPointOfTheMoonsHorizonLines) {
  LineOptions o;
  o.moon_parallax = true;
  for (double jd : kMoments) {
    SCOPED_TRACE(jd);
    const AstroResultLocal topo = calculate_all_lines_utc_with_options(0, 0, jd, 1.0, o);
    const AstroResultLocal geo = calculate_all_lines_utc(0, 0, jd, 1.0);
    const auto& moon = topo.planetary_positions[1];
    const double dist = moon_distance_km(tt_of(jd));
    double worst_geocentric = 0.0;
    for (int angle : {2, 3}) {
      const auto& line = line_of(topo, Planet::Moon, angle);
      EXPECT_EQ(line.horizon, "topocentric");
      ASSERT_GT(line.points.size(), 100u);
      for (const GlobePoint& p : line.points)
        ASSERT_NEAR(altitude_seen_from(moon.right_ascension, moon.declination, dist, topo.gmst, p.lat, p.lng), 0.0,
                    kArcsec)
            << p.lat << "," << p.lng;
      // The geocentric line is off by about the parallax: that is what the option corrects.
      for (const GlobePoint& p : line_of(geo, Planet::Moon, angle).points)
        worst_geocentric = std::max(worst_geocentric, std::fabs(altitude_seen_from(
                                                          moon.right_ascension, moon.declination, dist, geo.gmst,
                                                          p.lat, p.lng)));
    }
    EXPECT_GT(worst_geocentric, 0.8);
    // Only the Moon's horizon lines move.
    EXPECT_EQ(line_of(topo, Planet::Moon, 0).points, line_of(geo, Planet::Moon, 0).points);
    EXPECT_EQ(line_of(topo, Planet::Sun, 2).points, line_of(geo, Planet::Sun, 2).points);
    EXPECT_EQ(line_of(topo, Planet::Sun, 2).horizon, "geometric");
    EXPECT_EQ(topo.paran_lines, geo.paran_lines);
  }
}

TEST(MoonParallax, LocalSpaceGivesTheMoonsAltitudeSeenFromThePlace) {
  LineOptions o;
  o.moon_parallax = true;
  struct Place {
    double lat, lng;
  };
  for (double jd : {kMoments[0], kMoments[2]})
    for (const Place& at : {Place{40.71, -74.01}, Place{-33.9, 151.2}, Place{69.6, 18.9}}) {
      SCOPED_TRACE(testing::Message() << jd << " at " << at.lat << "," << at.lng);
      const LineInputs in = compute_line_inputs(jd, false);
      const auto topo = calculate_local_space_with_options(in, tt_of(jd), at.lat, at.lng, 100, 50, o);
      const auto geo = calculate_local_space_with_options(in, tt_of(jd), at.lat, at.lng, 100, 50, kClassicalLines);
      const auto& moon = in.positions[1];
      const double want = altitude_seen_from(moon.right_ascension, moon.declination, moon_distance_km(tt_of(jd)),
                                             in.gmst, at.lat, at.lng);
      EXPECT_NEAR(topo.bodies.lines[1].altitude, want, kArcsec);
      // Seen from the centre the Moon stands higher by its parallax in altitude (up to ~1°).
      EXPECT_GT(geo.bodies.lines[1].altitude - topo.bodies.lines[1].altitude, 0.2);
      EXPECT_EQ(topo.bodies.lines[0].altitude, geo.bodies.lines[0].altitude);  // the Sun is left alone
    }
}

TEST(Refraction, HorizonLinesLieAtMinus34ArcminutesWithTheUpperLimbOfTheSunAndMoon) {
  for (bool parallax : {false, true}) {
    LineOptions o;
    o.refraction = true;
    o.moon_parallax = parallax;
    for (double jd : {kMoments[0], kMoments[2]}) {
      SCOPED_TRACE(testing::Message() << jd << " parallax " << parallax);
      const AstroResultLocal r = calculate_all_lines_utc_with_options(0, 0, jd, 1.0, o);
      const double tt = tt_of(jd), moon_km = moon_distance_km(tt);
      // Semi-diameters as the almanac gives them: 959.63″ at 1 au for the Sun, k = 0.2725076
      // times the horizontal parallax for the Moon.
      const double sun_sd = 959.63 / 3600.0 / (sun_distance_km(tt) / 149597870.7);
      const double moon_sd = std::asin(0.2725076 * 6378.137 / moon_km) / kD2R;
      for (int b = 0; b < kPlanetCount; ++b) {
        const Planet p = static_cast<Planet>(b);
        const auto& pos = r.planetary_positions[b];
        double want = -34.0 / 60.0;
        if (p == Planet::Sun) want -= sun_sd;
        if (p == Planet::Moon) want -= moon_sd;
        const double dist = p == Planet::Moon && parallax ? moon_km : 0.0;
        for (int angle : {2, 3}) {
          const auto& line = line_of(r, p, angle);
          EXPECT_EQ(line.horizon, p == Planet::Moon && parallax ? "apparent-topocentric" : "apparent");
          for (const GlobePoint& pt : line.points)
            ASSERT_NEAR(altitude_seen_from(pos.right_ascension, pos.declination, dist, r.gmst, pt.lat, pt.lng), want,
                        kArcsec)
                << planet_to_string(p) << " " << pt.lat << "," << pt.lng;
        }
      }
    }
  }
}

// Ecliptic longitude (degrees, [0, 360)) of the midheaven and of the ascendant at a place,
// from the local sidereal time, by the textbook formulas.
double mc_degree(double lst, double eps) {
  return std::fmod(std::atan2(std::sin(lst), std::cos(lst) * std::cos(eps)) / kD2R + 360.0, 360.0);
}
double asc_degree(double lst, double eps, double lat_deg) {
  const double a = std::atan2(std::cos(lst), -(std::sin(lst) * std::cos(eps) + std::tan(lat_deg * kD2R) * std::sin(eps)));
  return std::fmod(a / kD2R + 360.0, 360.0);
}
double angle_diff(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(ZodiacalLines, TheBodysEclipticDegreeIsOnTheAngleAlongEveryLine) {
  LineOptions o = kClassicalLines;  // geocentric: the ascendant formula is the Earth's centre's
  o.lines_of = LinesOf::Zodiacal;
  for (double jd : {kMoments[0], kMoments[3]}) {
    SCOPED_TRACE(jd);
    const AstroResultLocal z = calculate_all_lines_utc_with_options(0, 0, jd, 1.0, o);
    const double eps = make_instant_context(jd).true_obliquity;
    for (int b = 0; b < kPlanetCount; ++b) {
      const double lon = z.planetary_positions[b].ecliptic_longitude;
      const auto& mc = z.planetary_lines[4 * b];
      EXPECT_EQ(mc.lines_of, "zodiacal");
      EXPECT_NEAR(angle_diff(mc_degree(z.gmst + *mc.longitude * kD2R, eps), lon), 0.0, 1e-7) << b;
      for (int angle : {2, 3})
        for (const GlobePoint& p : z.planetary_lines[4 * b + angle].points) {
          if (std::fabs(p.lat) > 66.0) continue;  // the ascendant formula's polar ambiguity
          const double asc = asc_degree(z.gmst + p.lng * kD2R, eps, p.lat);
          ASSERT_NEAR(angle_diff(angle == 2 ? asc : asc + 180.0, lon), 0.0, 1e-6) << b << " " << p.lat << "," << p.lng;
        }
    }
  }
}

TEST(ZodiacalLines, EqualInMundoLinesForABodyOnTheEclipticAndDifferForPluto) {
  const double jd = kMoments[0];
  LineInputs in = compute_line_inputs(jd, false);
  // Every body moved onto the ecliptic at its own longitude (ecliptic latitude 0).
  LineInputs on_ecliptic = in;
  for (auto& p : on_ecliptic.positions) {
    const double l = p.ecliptic_longitude * kD2R, e = in.obliquity;
    p.right_ascension = std::fmod(std::atan2(std::sin(l) * std::cos(e), std::cos(l)) + 2 * 3.14159265358979323846,
                                  2 * 3.14159265358979323846);
    p.declination = std::asin(std::sin(e) * std::sin(l));
  }
  LineOptions zod = kClassicalLines;
  zod.lines_of = LinesOf::Zodiacal;
  const AstroResult m = calculate_all_lines_from_inputs_with_options(on_ecliptic, 1.0, kClassicalLines, false);
  const AstroResult z = calculate_all_lines_from_inputs_with_options(on_ecliptic, 1.0, zod, false);
  ASSERT_EQ(m.planetary_lines.size(), z.planetary_lines.size());
  for (std::size_t i = 0; i < m.planetary_lines.size(); ++i) {
    const auto &a = m.planetary_lines[i].points, &b = z.planetary_lines[i].points;
    ASSERT_EQ(a.size(), b.size()) << i;
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_NEAR(a[k].lat, b[k].lat, 1e-9);
      EXPECT_EQ(a[k].lng, b[k].lng);
    }
  }
  // The real sky: Pluto stands about 15° off the ecliptic in 1990, and its zodiacal MC moves
  // by the difference in right ascension between it and its ecliptic degree.
  const AstroResult real_m = calculate_all_lines_from_inputs_with_options(in, 1.0, kClassicalLines, false);
  const AstroResult real_z = calculate_all_lines_from_inputs_with_options(in, 1.0, zod, false);
  const auto& pluto = in.positions[static_cast<int>(Planet::Pluto)];
  const double beta = std::asin(std::sin(pluto.declination) * std::cos(in.obliquity) -
                                std::cos(pluto.declination) * std::sin(in.obliquity) * std::sin(pluto.right_ascension)) /
                      kD2R;
  EXPECT_GT(std::fabs(beta), 10.0);
  const double l = pluto.ecliptic_longitude * kD2R;
  const double ra_point = std::atan2(std::sin(l) * std::cos(in.obliquity), std::cos(l));
  const double shift = std::remainder((ra_point - pluto.right_ascension) / kD2R, 360.0);
  EXPECT_GT(std::fabs(shift), 2.0);
  const int mc = 4 * static_cast<int>(Planet::Pluto);
  EXPECT_NEAR(angle_diff(*real_z.planetary_lines[mc].longitude, *real_m.planetary_lines[mc].longitude), shift, 1e-9);
  // Positions stay the body's own.
  EXPECT_EQ(real_z.planetary_positions, real_m.planetary_positions);
}

TEST(LineOptions, ClassicalLinesAreTodaysAndTheDefaultsMoveOnlyTheMoonsHorizonLines) {
  const double jd = kMoments[1];
  const AstroResultLocal a = calculate_all_lines_utc(10, 20, jd, 1.0);
  const AstroResultLocal b = calculate_all_lines_utc_with_options(10, 20, jd, 1.0, kClassicalLines);
  EXPECT_EQ(a.planetary_lines, b.planetary_lines);
  EXPECT_EQ(a.planetary_positions, b.planetary_positions);
  EXPECT_EQ(a.aspect_lines, b.aspect_lines);
  EXPECT_EQ(a.paran_lines, b.paran_lines);
  EXPECT_EQ(a.zenith_points, b.zenith_points);
  for (const auto& l : a.planetary_lines) {
    EXPECT_EQ(l.lines_of, "mundo");
    EXPECT_EQ(l.horizon, "geometric");
  }
  // The defaults: in mundo on the geometric horizon, the Moon's ASC and DSC topocentric.
  const LineOptions defaults;
  EXPECT_EQ(defaults.lines_of, LinesOf::Mundo);
  EXPECT_TRUE(defaults.moon_parallax);
  EXPECT_FALSE(defaults.refraction);
  const AstroResultLocal d = calculate_all_lines_utc_with_options(10, 20, jd, 1.0, defaults);
  ASSERT_EQ(d.planetary_lines.size(), a.planetary_lines.size());
  for (std::size_t i = 0; i < d.planetary_lines.size(); ++i) {
    const auto &got = d.planetary_lines[i], &classical = a.planetary_lines[i];
    const bool moon_horizon = got.planet == "Moon" && (got.line_type == "ASC" || got.line_type == "DSC");
    EXPECT_EQ(got.horizon, moon_horizon ? "topocentric" : "geometric") << got.planet << " " << got.line_type;
    if (moon_horizon)
      EXPECT_NE(got.points, classical.points);
    else
      EXPECT_EQ(got.points, classical.points) << got.planet << " " << got.line_type;
  }
  EXPECT_EQ(d.paran_lines, a.paran_lines);
  EXPECT_EQ(lines_of_from_string("zodiacal"), LinesOf::Zodiacal);
  EXPECT_EQ(lines_of_from_string("mundo"), LinesOf::Mundo);
  EXPECT_FALSE(lines_of_from_string("Zodiacal"));
  EXPECT_FALSE(lines_of_from_string(""));
}

}  // namespace
}  // namespace lineatlas
