// Lines through time against independent computation: progressed instants and places, the
// solar arc, return instants (astronomy-engine values in technique_reference.inc), and a
// place's timeline checked through the drawn line records themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/planets.hpp"
#include "astro/time_scales.hpp"
#include "lines/all_lines.hpp"
#include "lines/angle_lines.hpp"
#include "lines/techniques.hpp"
#include "lines/timeline.hpp"

namespace lineatlas {
namespace {

struct ProgressedRef {
  int age;
  double jd_p;
  int body;
  double lon, ra, dec;
};
struct ReturnRef {
  int year, month;
  double jd;
};
#include "technique_reference.inc"

constexpr double kArcmin = 1.0 / 60.0;     // degrees
constexpr double kArcsec = 1.0 / 3600.0;   // degrees
constexpr double kSecond = 1.0 / 86400.0;  // days
constexpr double kLat = 40.7128, kLng = -74.006;  // the reference birth's place (New York)

double angle_diff_deg(double a, double b) { return std::remainder(a - b, 360.0); }

double ecliptic_latitude(double ra, double dec, double eps) {
  return std::asin(std::sin(dec) * std::cos(eps) - std::cos(dec) * std::sin(eps) * std::sin(ra));
}

// Distance (km) from a place to a drawn polyline: the nearest vertex or the cross-track
// distance to a segment whose span covers the place's projection.
double polyline_km(const std::vector<GlobePoint>& pts, double lat, double lng) {
  const auto vec = [](double la, double lo) {
    la *= kDegToRad;
    lo *= kDegToRad;
    return std::array<double, 3>{std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
  };
  const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const auto p = vec(lat, lng);
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const auto a = vec(pts[i].lat, pts[i].lng);
    best = std::min(best, std::acos(std::clamp(dot(p, a), -1.0, 1.0)));
    if (i + 1 == pts.size() || std::abs(pts[i + 1].lng - pts[i].lng) > 10) continue;  // a jump, not a segment
    const auto b = vec(pts[i + 1].lat, pts[i + 1].lng);
    std::array<double, 3> n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(dot(n, n));
    if (len < 1e-12) continue;
    for (double& c : n) c /= len;
    // The foot of the perpendicular from the place, on the segment or beyond its ends.
    const double pn = dot(p, n);
    std::array<double, 3> f{p[0] - pn * n[0], p[1] - pn * n[1], p[2] - pn * n[2]};
    const double fl = std::sqrt(dot(f, f));
    if (fl < 1e-12) continue;
    for (double& c : f) c /= fl;
    const auto arc = [](double c) { return std::acos(std::clamp(c, -1.0, 1.0)); };
    if (arc(dot(a, f)) + arc(dot(f, b)) < arc(dot(a, b)) + 1e-9) best = std::min(best, std::abs(std::asin(pn)));
  }
  return best * 6371.0;
}

const PlanetaryLineResult& line_of(const AstroResultLocal& r, const std::string& planet, const std::string& type) {
  for (const auto& l : r.planetary_lines)
    if (l.planet == planet && l.line_type == type) return l;
  throw std::runtime_error("no line " + planet + " " + type);
}

TEST(Techniques, NamesRoundTripAndNatalLinesSayNatal) {
  for (int i = 0; i < kTechniqueCount; ++i) {
    const auto t = static_cast<Technique>(i);
    EXPECT_EQ(technique_from_string(technique_to_string(t)), t);
  }
  EXPECT_FALSE(technique_from_string("Progressed").has_value());
  EXPECT_FALSE(technique_from_string("").has_value());
  for (const auto& l : calculate_all_lines_utc(kLat, kLng, kRefBirthJd, 1.0).planetary_lines) EXPECT_EQ(l.technique, "natal");
}

// Ages 0, 30 and 90: the progressed instant is birth + one day a year, every body's place at
// it agrees with astronomy-engine, and the angles advance by the progressed Sun's arc in
// right ascension (or by the Naibod rate).
TEST(Techniques, ProgressedInstantPlacesAndAnglesAgreeWithReference) {
  const double natal_gmst = make_instant_context(kRefBirthJd).gast;
  const double natal_sun_ra_ref = kProgressedRefs[0].ra;  // age 0, Sun
  for (int age : {0, 30, 90}) {
    SCOPED_TRACE("age " + std::to_string(age));
    const double target = kRefBirthJd + age * kTropicalYearDays;
    const AstroResultLocal r = calculate_progressed_lines(kLat, kLng, kRefBirthJd, target, 1.0);
    double sun_ra_ref = 0;
    for (const ProgressedRef& ref : kProgressedRefs) {
      if (ref.age != age) continue;
      EXPECT_NEAR(r.julian_date, ref.jd_p, 1e-9);
      const PlanetaryPositionResult& p = r.planetary_positions[ref.body];
      SCOPED_TRACE(p.planet);
      EXPECT_NEAR(angle_diff_deg(p.ecliptic_longitude, ref.lon), 0.0, kArcmin);
      EXPECT_NEAR(angle_diff_deg(p.right_ascension * kRadToDeg, ref.ra), 0.0, kArcmin);
      EXPECT_NEAR(p.declination * kRadToDeg, ref.dec, kArcmin);
      if (ref.body == 0) sun_ra_ref = ref.ra;
    }
    const double arc_ref = sun_ra_ref - natal_sun_ra_ref;
    EXPECT_NEAR(angle_diff_deg((r.gmst - natal_gmst) * kRadToDeg, arc_ref), 0.0, kArcmin);
    for (const auto& l : r.planetary_lines) EXPECT_EQ(l.technique, "progressed");
    // Sun and angles advance together: the progressed Sun's MC stays on the natal Sun's MC.
    const AstroResultLocal natal = calculate_all_lines_utc(kLat, kLng, kRefBirthJd, 1.0);
    EXPECT_NEAR(angle_diff_deg(*line_of(r, "Sun", "MC").longitude, *line_of(natal, "Sun", "MC").longitude), 0.0, 1e-6);

    const AstroResultLocal naibod =
        calculate_progressed_lines(kLat, kLng, kRefBirthJd, target, 1.0, ProgressedAngles::Naibod);
    EXPECT_NEAR(angle_diff_deg((naibod.gmst - natal_gmst) * kRadToDeg, age * (59.0 / 60 + 8.0 / 3600)), 0.0, 1e-9);
    EXPECT_EQ(naibod.planetary_positions, r.planetary_positions);
  }
}

// 30 years of solar arc: the arc is the progressed Sun's motion (within 1′ of the reference),
// every body moves by it along the ecliptic and keeps its ecliptic latitude, and the lines
// are drawn with the birth's sidereal time.
TEST(Techniques, SolarArcMovesEveryBodyByTheProgressedSunsMotion) {
  const double target = kRefBirthJd + 30 * kTropicalYearDays;
  const double arc = solar_arc_longitude_deg(kRefBirthJd, target);
  EXPECT_NEAR(arc, kRefSolarArc30, kArcmin);
  const AstroResultLocal progressed = calculate_progressed_lines(kLat, kLng, kRefBirthJd, target, 1.0);
  const AstroResultLocal directed = calculate_directed_lines(kLat, kLng, kRefBirthJd, target, 1.0);
  const InstantContext birth = make_instant_context(kRefBirthJd);
  EXPECT_NEAR(directed.julian_date, kRefBirthJd + 30, 1e-9);
  EXPECT_DOUBLE_EQ(directed.gmst, birth.gast);
  EXPECT_NEAR(angle_diff_deg(directed.planetary_positions[0].ecliptic_longitude,
                             progressed.planetary_positions[0].ecliptic_longitude),
              0.0, kArcmin);
  for (int b = 0; b < kPlanetCount; ++b) {
    const PlanetaryPosition natal = calculate_planetary_position(static_cast<Planet>(b), kRefBirthJd);
    const PlanetaryPositionResult& d = directed.planetary_positions[b];
    SCOPED_TRACE(d.planet);
    EXPECT_NEAR(angle_diff_deg(d.ecliptic_longitude, natal.ecliptic_longitude + arc), 0.0, 1e-9);
    EXPECT_NEAR(ecliptic_latitude(d.right_ascension, d.declination, birth.true_obliquity),
                ecliptic_latitude(natal.right_ascension, natal.declination, birth.true_obliquity), 1e-9);
    // The directed longitude read back from the directed equatorial place.
    const double lon = std::atan2(std::sin(d.right_ascension) * std::cos(birth.true_obliquity) +
                                      std::tan(d.declination) * std::sin(birth.true_obliquity),
                                  std::cos(d.right_ascension)) *
                       kRadToDeg;
    EXPECT_NEAR(angle_diff_deg(lon, d.ecliptic_longitude), 0.0, 1e-7);
  }
  for (const auto& l : directed.planetary_lines) EXPECT_EQ(l.technique, "directed");
}

TEST(Techniques, ReturnsComeBackToTheNatalLongitudeWithinATenthOfAnArcsecond) {
  const double sun_natal = calculate_planetary_position(Planet::Sun, kRefBirthJd).ecliptic_longitude;
  const double moon_natal = calculate_planetary_position(Planet::Moon, kRefBirthJd).ecliptic_longitude;
  for (const ReturnRef& ref : kSolarReturnRefs) {
    SCOPED_TRACE("solar return " + std::to_string(ref.year));
    const double jd = solar_return_instant(kRefBirthJd, ref.year);
    EXPECT_NEAR(angle_diff_deg(calculate_planetary_position(Planet::Sun, jd).ecliptic_longitude, sun_natal), 0.0,
                0.1 * kArcsec);
    EXPECT_NEAR(jd, ref.jd, 60 * kSecond);  // two ephemerides and two ΔT models
  }
  for (const ReturnRef& ref : kLunarReturnRefs) {
    SCOPED_TRACE("lunar return " + std::to_string(ref.year) + "-" + std::to_string(ref.month));
    const double jd = lunar_return_instant(kRefBirthJd, ref.year, ref.month);
    EXPECT_NEAR(angle_diff_deg(calculate_planetary_position(Planet::Moon, jd).ecliptic_longitude, moon_natal), 0.0,
                0.1 * kArcsec);
    EXPECT_NEAR(jd, ref.jd, 60 * kSecond);
    const double month_start = to_julian_date(ref.year, static_cast<std::uint32_t>(ref.month), 1, 0, 0, 0);
    EXPECT_GE(jd, month_start);
    EXPECT_LT(jd, month_start + 27.6);  // the first return of the month, not the second
  }
  // The return map is that instant's ordinary lines, marked.
  const AstroResultLocal r = calculate_solar_return_lines(kLat, kLng, kRefBirthJd, 2025, 1.0);
  const AstroResultLocal plain = calculate_all_lines_utc(kLat, kLng, solar_return_instant(kRefBirthJd, 2025), 1.0);
  EXPECT_DOUBLE_EQ(r.julian_date, plain.julian_date);
  EXPECT_DOUBLE_EQ(r.gmst, plain.gmst);
  ASSERT_EQ(r.planetary_lines.size(), plain.planetary_lines.size());
  for (std::size_t i = 0; i < r.planetary_lines.size(); ++i) {
    EXPECT_EQ(r.planetary_lines[i].points, plain.planetary_lines[i].points);
    EXPECT_EQ(r.planetary_lines[i].technique, "solar-return");
  }
  for (const auto& l : calculate_lunar_return_lines(kLat, kLng, kRefBirthJd, 2024, 2, 1.0).planetary_lines)
    EXPECT_EQ(l.technique, "lunar-return");
}

// The transiting bodies keep the birth's sidereal time: a transit line moves only with its
// body, and at the birth moment the map is the natal one.
TEST(Techniques, TransitsOnNatalUseTheBirthsEarthOrientation) {
  const AstroResultLocal at_birth = calculate_transits_on_natal_lines(kLat, kLng, kRefBirthJd, kRefBirthJd, 1.0);
  const AstroResultLocal natal = calculate_all_lines_utc(kLat, kLng, kRefBirthJd, 1.0);
  EXPECT_EQ(at_birth.planetary_positions, natal.planetary_positions);
  EXPECT_EQ(line_of(at_birth, "Mars", "ASC").points, line_of(natal, "Mars", "ASC").points);
  const double later = kRefBirthJd + 4000.25;
  const AstroResultLocal t = calculate_transits_on_natal_lines(kLat, kLng, kRefBirthJd, later, 1.0);
  EXPECT_DOUBLE_EQ(t.julian_date, later);
  EXPECT_DOUBLE_EQ(t.gmst, natal.gmst);
  const PlanetaryPosition jup = calculate_planetary_position(Planet::Jupiter, later);
  EXPECT_NEAR(*line_of(t, "Jupiter", "MC").longitude, calculate_mc_longitude(jup.right_ascension, natal.gmst), 1e-9);
}

std::vector<TimelineInterval> only(const TimelineResult& r, const std::string& planet, const std::string& type) {
  std::vector<TimelineInterval> out;
  for (const auto& i : r.intervals)
    if (i.planet == planet && i.line_type == type) out.push_back(i);
  return out;
}

// Every crossing of a transit line over a place, checked through the drawn lines: at the
// exact moment the place is on the line, a few days either side it is not, and the orb is
// entered and left at the interval's ends.
TEST(Timeline, TransitCrossingsAreWhereTheDrawnLineMeetsThePlace) {
  TimelineRequest q;
  q.birth_jd_utc = kRefBirthJd;
  q.lat = 51.5074;
  q.lng = -0.1278;  // London
  q.from_jd = 2460310.5;  // 2024-01-01
  q.to_jd = q.from_jd + 6 * 365.25;
  q.orb_km = 300;
  q.series = {{Technique::TransitsOnNatal, {Planet::Jupiter, Planet::Saturn}}};
  const TimelineResult r = calculate_timeline(q);
  int crossings = 0;
  for (const TimelineInterval& i : r.intervals) {
    SCOPED_TRACE(i.planet + " " + i.line_type + " " + i.exact_utc);
    EXPECT_EQ(i.technique, "transits-on-natal");
    EXPECT_LE(i.start_jd, i.exact_jd);
    EXPECT_LE(i.exact_jd, i.end_jd);
    EXPECT_LT(i.closest_km, q.orb_km);
    EXPECT_EQ(i.exact_utc, iso_utc_text(i.exact_jd));
    const auto drawn = [&](double jd) {
      const AstroResultLocal m = calculate_transits_on_natal_lines(kLat, kLng, kRefBirthJd, jd, 0.1);
      return polyline_km(line_of(m, i.planet, i.line_type).points, q.lat, q.lng);
    };
    if (i.start_jd > q.from_jd) {
      EXPECT_NEAR(drawn(i.start_jd), q.orb_km, 3.0);
    }
    if (i.end_jd < q.to_jd) {
      EXPECT_NEAR(drawn(i.end_jd), q.orb_km, 3.0);
    }
    if (i.closest_km > 1e-3) continue;
    ++crossings;
    EXPECT_LT(drawn(i.exact_jd), 2.0);
    EXPECT_GT(drawn(i.exact_jd - 3), 5.0);
    EXPECT_GT(drawn(i.exact_jd + 3), 5.0);
    if (i.line_type == "MC" || i.line_type == "IC") {  // the meridian passes from one side to the other
      const auto side = [&](double jd) {
        const AstroResultLocal m = calculate_transits_on_natal_lines(kLat, kLng, kRefBirthJd, jd, 1.0);
        return std::remainder(*line_of(m, i.planet, i.line_type).longitude - q.lng, 360.0) > 0;
      };
      EXPECT_NE(side(i.exact_jd - 3), side(i.exact_jd + 3));
    }
  }
  EXPECT_GE(crossings, 3);
}

// Saturn's 2020 retrograde loop drawn on the birth map: a place between its two stations is
// crossed three times (direct, retrograde, direct again), one interval each, whether the orb
// keeps the crossings apart or holds all three; a place just inside the station is crossed
// twice within days, which sampling alone would miss.
TEST(Timeline, RetrogradeLoopCrossesAPlaceThreeTimes) {
  const double natal_gmst = make_instant_context(kRefBirthJd).gast;
  const double from = 2458818.5, to = 2459274.5;  // 2019-12-01 … 2021-03-01
  // The loop's two turning meridians from a dense scan of the engine's own Saturn.
  double west = 1e9, east = -1e9, ref = 0;
  for (double t = from; t <= to; t += 0.25) {
    double mc = calculate_mc_longitude(calculate_planetary_position(Planet::Saturn, t).right_ascension, natal_gmst);
    if (t == from) ref = mc;
    mc = ref + std::remainder(mc - ref, 360.0);
    if (t < from + 250) east = std::max(east, mc);  // the retrograde station, May 2020
    if (t > from + 200) west = std::min(west, mc);  // the direct station, September 2020
  }
  struct Case {
    double lng, orb_km;
    int crossings;
  };
  const Case cases[] = {{0.5 * (east + west), 100, 3}, {0.5 * (east + west), 3000, 3}, {east - 0.002, 100, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("lng " + std::to_string(c.lng) + " orb " + std::to_string(c.orb_km));
    TimelineRequest q;
    q.birth_jd_utc = kRefBirthJd;
    q.lat = 20;
    q.lng = std::remainder(c.lng, 360.0);
    q.from_jd = from;
    q.to_jd = to;
    q.orb_km = c.orb_km;
    q.series = {{Technique::TransitsOnNatal, {Planet::Saturn}}};
    const std::vector<TimelineInterval> mc = only(calculate_timeline(q), "Saturn", "MC");
    ASSERT_EQ(static_cast<int>(mc.size()), c.crossings);
    for (std::size_t k = 0; k < mc.size(); ++k) {
      EXPECT_LT(mc[k].closest_km, 1e-3);
      EXPECT_NEAR(timeline_line_distance_km(kRefBirthJd, Technique::TransitsOnNatal, Planet::Saturn, LineType::MC,
                                            q.lat, q.lng, mc[k].exact_jd),
                  0.0, 1e-3);
      if (k > 0) {
        EXPECT_LE(mc[k - 1].end_jd, mc[k].start_jd + 1e-9);
      }
    }
    if (c.orb_km > 1000) {  // one stretch within the orb, split between the crossings
      EXPECT_NEAR(mc[0].end_jd, mc[1].start_jd, 1e-9);
      EXPECT_NEAR(mc[1].end_jd, mc[2].start_jd, 1e-9);
    }
  }
}

// The default series: three techniques, the slow bodies of transits; every interval's
// closest distance is the line's distance then, a line already within the orb when the period
// starts (slow progressed and directed lines) gives an interval from the start, and the
// intervals of one line never overlap.
TEST(Timeline, DefaultSeriesCoverThreeTechniquesAndTheirBodies) {
  TimelineRequest q;
  q.birth_jd_utc = kRefBirthJd;
  q.lat = 51.5074;
  q.lng = -0.1278;
  q.from_jd = 2458999.5;
  q.to_jd = q.from_jd + 10 * 365.25;
  const TimelineResult r = calculate_timeline(q);
  EXPECT_EQ(r.orb_km, 500.0);
  std::set<std::string> techniques, transit_bodies;
  for (const TimelineInterval& i : r.intervals) {
    techniques.insert(i.technique);
    if (i.technique == "transits-on-natal") transit_bodies.insert(i.planet);
    EXPECT_GE(i.start_jd, q.from_jd);
    EXPECT_LE(i.end_jd, q.to_jd);
    EXPECT_NEAR(timeline_line_distance_km(kRefBirthJd, *technique_from_string(i.technique),
                                          planet_from_string(i.planet), *line_type_from_string(i.line_type), q.lat,
                                          q.lng, i.exact_jd),
                i.closest_km, 1e-6);
    for (const TimelineInterval& j : r.intervals)
      if (&i != &j && i.technique == j.technique && i.planet == j.planet && i.line_type == j.line_type) {
        EXPECT_TRUE(i.end_jd <= j.start_jd + 1e-9 || j.end_jd <= i.start_jd + 1e-9);
      }
  }
  EXPECT_EQ(techniques, (std::set<std::string>{"directed", "progressed", "transits-on-natal"}));
  int from_start = 0;
  for (const TimelineInterval& i : r.intervals) {
    if (i.start_jd != q.from_jd) continue;
    ++from_start;
    EXPECT_LT(timeline_line_distance_km(kRefBirthJd, *technique_from_string(i.technique), planet_from_string(i.planet),
                                        *line_type_from_string(i.line_type), q.lat, q.lng, q.from_jd),
              q.orb_km);
  }
  EXPECT_GT(from_start, 0);
  for (const std::string& b : transit_bodies)
    EXPECT_TRUE(b == "Jupiter" || b == "Saturn" || b == "Uranus" || b == "Neptune" || b == "Pluto" || b == "Chiron") << b;
  for (std::size_t k = 1; k < r.intervals.size(); ++k) EXPECT_LE(r.intervals[k - 1].start_jd, r.intervals[k].start_jd);
}

TEST(Timeline, RefusesRequestsItCannotAnswer) {
  TimelineRequest base;
  base.birth_jd_utc = kRefBirthJd;
  base.lat = 10;
  base.lng = 20;
  base.from_jd = 2460000.5;
  base.to_jd = 2460400.5;
  struct Case {
    const char* says;
    void (*change)(TimelineRequest&);
  };
  const Case cases[] = {
      {"at most 100 years", [](TimelineRequest& q) { q.to_jd = q.from_jd + 101 * 365.25; }},
      {"end after it starts", [](TimelineRequest& q) { q.to_jd = q.from_jd; }},
      {"finite", [](TimelineRequest& q) { q.from_jd = std::nan(""); }},
      {"orb", [](TimelineRequest& q) { q.orb_km = 0; }},
      {"orb", [](TimelineRequest& q) { q.orb_km = std::nan(""); }},
      {"latitude", [](TimelineRequest& q) { q.lat = 91; }},
      {"longitude", [](TimelineRequest& q) { q.lng = -181; }},
      {"not solar-return", [](TimelineRequest& q) { q.series = {{Technique::SolarReturn, {}}}; }},
  };
  for (const Case& c : cases) {
    TimelineRequest q = base;
    c.change(q);
    try {
      calculate_timeline(q);
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(Timeline, IsoTextIsTheUtcInstantToTheSecond) {
  EXPECT_EQ(iso_utc_text(2451545.0), "2000-01-01T12:00:00Z");
  EXPECT_EQ(iso_utc_text(2440587.5 - 1.0 / 86400), "1969-12-31T23:59:59Z");
  EXPECT_EQ(iso_utc_text(to_julian_date(1600, 2, 29, 23, 59, 59)), "1600-02-29T23:59:59Z");
}

}  // namespace
}  // namespace lineatlas
