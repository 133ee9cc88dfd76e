// Chart assembly from an instant's positions: angles, sidereal handling, houses of bodies,
// relocation, the JSON encoding. Positions are given here, so the cases can put a body
// exactly where a case needs it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "astro/charts.hpp"
#include "astro/time_scales.hpp"

namespace lineatlas {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

using Positions = std::array<PlanetaryPosition, kPlanetCount>;

// Bodies spread round the ecliptic (one near 0°, one near 360°).
Positions spread_positions() {
  const double lon[kPlanetCount] = {280.37, 223.3, 271.9, 241.6, 327.9, 25.2, 40.4, 314.8, 303.2, 251.5, 0.0, 125.0, 305.0};
  Positions p{};
  for (int i = 0; i < kPlanetCount; ++i) p[i] = {static_cast<Planet>(i), 0, 0, lon[i]};
  p[10].ecliptic_longitude = 359.99999999;
  return p;
}

const InstantContext& j2000() {
  static const InstantContext ctx = make_instant_context(J2000);
  return ctx;
}

double angle_diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

TEST(ChartHelpers, SignNames) {
  EXPECT_STREQ(get_sign_name(0), "Aries");
  EXPECT_STREQ(get_sign_name(8), "Sagittarius");
  EXPECT_STREQ(get_sign_name(11), "Pisces");
  EXPECT_STREQ(get_sign_name(12), "Unknown");
  EXPECT_STREQ(get_sign_name(255), "Unknown");
}

TEST(ChartHelpers, AyanamsaSystemsInAnyLetterCase) {
  struct Case { const char* name; double base; };
  const Case cases[] = {
      {"lahiri", 23.85309},     {"LAHIRI", 23.85309},      {"Chitrapaksha", 23.85309}, {"", 23.85309},
      {"nonsense", 23.85309},   {"FaganBradley", 24.740},  {"fagan-bradley", 24.740},  {"FAGAN_BRADLEY", 24.740},
      {"Raman", 22.351},        {"bv_raman", 22.351},      {"KP", 23.7693},            {"krishnamurti", 23.7693},
      {"Yukteswar", 22.459},    {"fagan bradley", 23.85309},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(calculate_ayanamsa(J2000, c.name), c.base) << c.name;
    const std::string n = c.name;
    EXPECT_EQ(is_ayanamsa_name(c.name), !(n.empty() || n == "nonsense" || n == "fagan bradley")) << c.name;
    // One Julian century later: base + 1.39661 + 0.000433.
    EXPECT_NEAR(calculate_ayanamsa(J2000 + 36525, c.name), c.base + 1.39661 + 0.000433, 1e-12) << c.name;
    EXPECT_NEAR(calculate_ayanamsa(J2000 - 2 * 36525, c.name), c.base - 2 * 1.39661 + 4 * 0.000433, 1e-12);
  }
}

TEST(ChartHelpers, OneListOfAyanamsaSystems) {
  // Fagan-Bradley is 24°02′31″ at 1950; at J2000 it is 24.740°, 0.887° ahead of Lahiri.
  EXPECT_NEAR(calculate_ayanamsa(J2000, "fagan_bradley"), 24.740, 1e-9);
  EXPECT_NEAR(calculate_ayanamsa(J2000 - 50 * 365.25, "fagan_bradley"), 24.042, 1e-3);
  std::vector<std::string> names;
  for (const auto& a : ayanamsa_systems()) {
    names.push_back(a.name);
    EXPECT_TRUE(is_ayanamsa_name(a.name));
    EXPECT_DOUBLE_EQ(calculate_ayanamsa(J2000, a.name), a.base) << a.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"lahiri", "fagan_bradley", "raman", "krishnamurti", "yukteswar"}));
}

TEST(ChartHelpers, HouseOfALongitude) {
  const HouseCusps porphyry = calculate_porphyry_houses(10, 280);  // 10, 40, … 340
  const HouseCusps uneven = {350, 20, 45, 80, 120, 160, 170, 200, 225, 260, 300, 340};
  struct Case { const HouseCusps* cusps; double w; int house; };
  const Case cases[] = {
      {&porphyry, 10, 1},          // exactly on a cusp: the house that begins there
      {&porphyry, 9.999999, 12},   {&porphyry, 40, 2},  {&porphyry, 339.9, 11}, {&porphyry, 340, 12},
      {&porphyry, 0, 12},          {&porphyry, 359.9, 12},
      {&uneven, 350, 1},           {&uneven, 355, 1},   {&uneven, 0, 1},         {&uneven, 19.99, 1},
      {&uneven, 20, 2},            {&uneven, 340, 12},  {&uneven, 349.99, 12},   {&uneven, 165, 6},
      {&uneven, std::nan(""), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(house_of_longitude(c.w, *c.cusps), c.house) << c.w;
}

TEST(ChartAngles, AscendantAndMidheavenFollowTheTextbookFormulas) {
  // RAMC 0 at the equator: MC 0°, ASC 90°.
  const double eps = 23.4392911 * kDeg;
  ChartAngles a = calculate_chart_angles(0.0, 0.0, 0.0, eps, "equal", std::nullopt);
  EXPECT_NEAR(angle_diff(a.midheaven, 0), 0, 1e-12);
  EXPECT_NEAR(a.ascendant, 90, 1e-12);
  EXPECT_EQ(a.cusps[0], a.ascendant);
  // Geometry: the ascendant is the ecliptic point on the eastern horizon, the midheaven the
  // one on the meridian.
  for (double lat : {-60.0, -23.0, 0.0, 35.0, 51.5, 65.0})
    for (double st = 0.1; st < 6.28; st += 0.37) {
      a = calculate_chart_angles(st, lat, 13.4, eps, "equal", std::nullopt);
      auto equatorial = [&](double lon, double& ra, double& dec) {
        ra = std::atan2(std::sin(lon * kDeg) * std::cos(eps), std::cos(lon * kDeg));
        dec = std::asin(std::sin(lon * kDeg) * std::sin(eps));
      };
      double ra, dec;
      equatorial(a.ascendant, ra, dec);
      const double h = a.ramc - ra;  // hour angle
      const double alt = std::asin(std::sin(lat * kDeg) * std::sin(dec) + std::cos(lat * kDeg) * std::cos(dec) * std::cos(h));
      EXPECT_NEAR(alt / kDeg, 0, 1e-9) << lat << " " << st;
      EXPECT_LT(std::sin(h), 0) << "ascendant must be rising, lat " << lat << " st " << st;
      equatorial(a.midheaven, ra, dec);
      EXPECT_NEAR(std::cos(a.ramc - ra), 1, 1e-12) << lat << " " << st;
    }
  // A latitude that is not a number gives an ascendant of 0, and the chart still has cusps.
  a = calculate_chart_angles(1.0, std::nan(""), 10.0, eps, "equal", std::nullopt);
  EXPECT_EQ(a.ascendant, 0.0);
  EXPECT_EQ(a.cusps[1], 30.0);
}

TEST(NatalChart, PublishedChartAnglesAndCusps) {
  // New Berlin, New York (42°37′ N, 75°20′ W), 7 May 1982 11:17 EDT = 15:17 UTC: local
  // sidereal time 1h16m13s; Placidus 11th 27°42′ Taurus, 12th 4°17′ Cancer, 2nd 25°04′ Leo,
  // 3rd 19°29′ Virgo (trans4mind.com, "Astrology: Calculating the House Cusps"; table values
  // interpolated to the arcminute).
  const InstantContext ctx = make_instant_context(to_julian_date(1982, 5, 7, 15, 17, 0));
  NatalChartResult c = build_natal_chart(42 + 37 / 60.0, -(75 + 20 / 60.0), ctx, spread_positions(), "Placidus",
                                         false, "");
  const double arcmin = 1 / 60.0;
  EXPECT_NEAR(angle_diff(c.local_sidereal_time, (1 + 16 / 60.0 + 13 / 3600.0) * 15), 0, 2 * 15 / 3600.0);
  EXPECT_NEAR(angle_diff(c.house_cusps[10], 57.7), 0, 2 * arcmin);
  EXPECT_NEAR(angle_diff(c.house_cusps[11], 94 + 17 * arcmin), 0, 2 * arcmin);
  EXPECT_NEAR(angle_diff(c.house_cusps[1], 145 + 4 * arcmin), 0, 2 * arcmin);
  EXPECT_NEAR(angle_diff(c.house_cusps[2], 169 + 29 * arcmin), 0, 2 * arcmin);
}

TEST(NatalChart, PolarBirthLatitudeClampsTheAscendantOnly) {
  const Positions pos = spread_positions();
  NatalChartResult pole = build_natal_chart(90, 20, j2000(), pos, "Placidus", false, "");
  NatalChartResult near = build_natal_chart(89.9, 20, j2000(), pos, "Placidus", false, "");
  EXPECT_EQ(pole.ascendant, near.ascendant);
  EXPECT_EQ(pole.midheaven, near.midheaven);
  // The houses see 90°: Placidus falls back to Porphyry of the chart's angles.
  EXPECT_EQ(pole.house_cusps, calculate_porphyry_houses(pole.ascendant, pole.midheaven));
  EXPECT_EQ(pole.house_system, "Placidus");
  // Regiomontanus receives the unclamped latitude too, so 90° and 89.9° differ there.
  EXPECT_NE(build_natal_chart(90, 20, j2000(), pos, "regiomontanus", false, "").house_cusps,
            build_natal_chart(89.9, 20, j2000(), pos, "regiomontanus", false, "").house_cusps);
}

TEST(NatalChart, SiderealLahiriAtJ2000) {
  const Positions pos = spread_positions();
  NatalChartResult trop = build_natal_chart(51.5, -0.1, j2000(), pos, "equal", false, "lahiri");
  NatalChartResult sid = build_natal_chart(51.5, -0.1, j2000(), pos, "equal", true, "LAHIRI");
  EXPECT_EQ(trop.zodiac_type, "tropical");
  EXPECT_FALSE(trop.ayanamsa.has_value());
  EXPECT_EQ(sid.zodiac_type, "sidereal");
  ASSERT_TRUE(sid.ayanamsa.has_value());
  EXPECT_DOUBLE_EQ(*sid.ayanamsa, 23.85309);
  EXPECT_NEAR(angle_diff(sid.ascendant, trop.ascendant - 23.85309), 0, 1e-9);
  EXPECT_NEAR(angle_diff(sid.midheaven, trop.midheaven - 23.85309), 0, 1e-9);
  // The Sun at 280.37° tropical: sidereal 256.51691°, 16.51691° Sagittarius.
  const NatalPlanetPosition& sun = sid.planets[0];
  EXPECT_EQ(sun.planet, "Sun");
  EXPECT_DOUBLE_EQ(sun.longitude, 280.37);
  ASSERT_TRUE(sun.longitude_sidereal.has_value());
  EXPECT_NEAR(*sun.longitude_sidereal, 256.51691, 1e-9);
  EXPECT_EQ(sun.sign_index, 8);
  EXPECT_EQ(sun.sign_name, "Sagittarius");
  EXPECT_NEAR(sun.degree_in_sign, 16.51691, 1e-9);
  EXPECT_EQ(trop.planets[0].sign_name, "Capricorn");
  for (int i = 0; i < kPlanetCount; ++i) {
    const auto& p = sid.planets[i];
    EXPECT_EQ(p.house, house_of_longitude(*p.longitude_sidereal, sid.house_cusps)) << p.planet;
    EXPECT_FALSE(trop.planets[i].longitude_sidereal.has_value());
    EXPECT_FALSE(p.retrograde);
  }
  // Sidereal equal houses are the tropical ones moved by the ayanamsa.
  for (int i = 0; i < 12; ++i)
    EXPECT_NEAR(angle_diff(sid.house_cusps[i], trop.house_cusps[i] - 23.85309), 0, 1e-9);
}

// Sidereal cusps are the tropical cusps of the true sidereal time less the ayanamsa: cusp 1 is
// the sidereal ascendant and cusp 10 the sidereal midheaven in every quadrant system.
TEST(NatalChart, SiderealCuspsAreTheTropicalCuspsMovedByTheAyanamsa) {
  const Positions pos = spread_positions();
  for (double lat : {-45.0, -12.0, 0.0, 35.7, 51.5, 59.3, 64.0, 75.0})
    for (double lng : {-120.0, 18.07, 77.2, 150.0})
      for (const char* system : {"placidus", "koch", "regiomontanus", "campanus", "porphyry", "morinus", "equal"})
        for (const char* aya : {"lahiri", "fagan_bradley", "yukteswar"}) {
          const NatalChartResult trop = build_natal_chart(lat, lng, j2000(), pos, system, false, aya);
          const NatalChartResult sid = build_natal_chart(lat, lng, j2000(), pos, system, true, aya);
          const double a = *sid.ayanamsa;
          for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(angle_diff(sid.house_cusps[i], trop.house_cusps[i] - a), 0, 1e-9)
                << system << " " << aya << " lat " << lat << " lng " << lng << " cusp " << i + 1;
          // Inside the polar circles Regiomontanus and Campanus may take the opposite point as
          // their ascendant (turned to the MC's eastern side), tropical and sidereal alike.
          if (std::string(system) == "morinus" || std::string(system) == "equal" || std::abs(lat) > 66) continue;
          EXPECT_NEAR(angle_diff(sid.house_cusps[0], sid.ascendant), 0, 1e-7) << system << " lat " << lat;
          EXPECT_NEAR(angle_diff(sid.house_cusps[9], sid.midheaven), 0, 1e-7) << system << " lat " << lat;
          for (int i = 0; i < kPlanetCount; ++i)
            EXPECT_EQ(sid.planets[i].house, house_of_longitude(*sid.planets[i].longitude_sidereal, sid.house_cusps));
        }
  // Whole-sign houses start at the sidereal ascendant's own sign.
  for (double lat : {-30.0, 10.0, 48.0}) {
    const NatalChartResult sid = build_natal_chart(lat, 10, j2000(), pos, "whole_sign", true, "lahiri");
    EXPECT_DOUBLE_EQ(sid.house_cusps[0], 30 * std::floor(sid.ascendant / 30));
  }
}

TEST(NatalChart, RecordFieldsFollowTheInstant) {
  NatalChartResult c = build_natal_chart(40.7, -74.0, j2000(), spread_positions(), "koch", false, "");
  EXPECT_EQ(c.julian_date, J2000);
  EXPECT_NEAR(c.obliquity, j2000().true_obliquity / kDeg, 1e-12);
  EXPECT_NEAR(angle_diff(c.local_sidereal_time, j2000().gast / kDeg - 74.0), 0, 1e-9);
  EXPECT_NEAR(angle_diff(c.descendant, c.ascendant + 180), 0, 1e-12);
  EXPECT_NEAR(angle_diff(c.imum_coeli, c.midheaven + 180), 0, 1e-12);
  ASSERT_EQ(c.planets.size(), 13u);
  EXPECT_EQ(c.planets[12].planet, "SouthNode");
  // 359.99999999° is in Pisces, not a 13th sign.
  EXPECT_EQ(c.planets[10].sign_index, 11);
  EXPECT_NEAR(c.planets[10].degree_in_sign, 30 - 1e-8, 1e-9);
}

TEST(NatalChart, ABodyExactlyOnACuspBelongsToTheHouseThatBeginsThere) {
  for (const char* system : {"placidus", "equal", "whole_sign", "porphyry", "koch"}) {
    Positions pos = spread_positions();
    NatalChartResult first = build_natal_chart(48.85, 2.35, j2000(), pos, system, false, "");
    for (int h = 0; h < 12; ++h) {
      pos[4].ecliptic_longitude = first.house_cusps[h];  // Mars on cusp h + 1
      NatalChartResult c = build_natal_chart(48.85, 2.35, j2000(), pos, system, false, "");
      EXPECT_EQ(c.planets[4].house, h + 1) << system << " cusp " << h + 1;
    }
  }
}

TEST(RelocationChart, RelocatingToTheBirthPlaceChangesNothing) {
  for (const char* system : {"Placidus", "koch", "equal", "whole_sign", "campanus", "morinus", "nonsense"})
    for (bool sidereal : {false, true}) {
      RelocationChartResult r =
          build_relocation_chart(-33.87, 151.21, -33.87, 151.21, j2000(), spread_positions(), system, sidereal, "kp");
      EXPECT_EQ(r.ascendant_shift, 0.0);
      EXPECT_EQ(r.midheaven_shift, 0.0);
      EXPECT_EQ(r.original_house_cusps, r.relocated_house_cusps);
      for (const auto& p : r.planets) EXPECT_FALSE(p.house_changed) << system << " " << p.planet;
    }
}

TEST(RelocationChart, AgreesWithTheNatalChartsOfBothPlaces) {
  const Positions pos = spread_positions();
  for (bool sidereal : {false, true}) {
    RelocationChartResult r =
        build_relocation_chart(40.71, -74.01, 35.68, 139.69, j2000(), pos, "placidus", sidereal, "fagan_bradley");
    NatalChartResult a = build_natal_chart(40.71, -74.01, j2000(), pos, "placidus", sidereal, "fagan_bradley");
    NatalChartResult b = build_natal_chart(35.68, 139.69, j2000(), pos, "placidus", sidereal, "fagan_bradley");
    EXPECT_EQ(r.original_ascendant, a.ascendant);
    EXPECT_EQ(r.relocated_midheaven, b.midheaven);
    EXPECT_EQ(r.original_house_cusps, a.house_cusps);
    EXPECT_EQ(r.relocated_house_cusps, b.house_cusps);
    EXPECT_EQ(r.ayanamsa, a.ayanamsa);
    EXPECT_NEAR(r.ascendant_shift, angle_diff(b.ascendant, a.ascendant), 1e-9);
    EXPECT_NEAR(r.midheaven_shift, angle_diff(b.midheaven, a.midheaven), 1e-9);
    EXPECT_LE(std::fabs(r.midheaven_shift), 180.0);
    int changed = 0;
    for (int i = 0; i < kPlanetCount; ++i) {
      const auto& p = r.planets[i];
      EXPECT_EQ(p.longitude, a.planets[i].longitude);  // tropical even in a sidereal chart
      EXPECT_EQ(p.sign_name, a.planets[i].sign_name);  // the sign does not move, only the house
      EXPECT_EQ(p.degree_in_sign, a.planets[i].degree_in_sign);
      EXPECT_EQ(p.original_house, a.planets[i].house);
      EXPECT_EQ(p.relocated_house, b.planets[i].house);
      EXPECT_EQ(p.house_changed, p.original_house != p.relocated_house);
      changed += p.house_changed;
    }
    EXPECT_GT(changed, 0);  // New York to Tokyo moves the houses
  }
}

TEST(ChartJson, KeysInRecordOrderAndOptionalFieldsOnlyWhenSidereal) {
  NatalChartResult trop = build_natal_chart(51.5, -0.1, j2000(), spread_positions(), "Equal", false, "");
  auto j = nlohmann::ordered_json::parse(chart_to_json(trop));
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ascendant", "midheaven", "descendant", "imum_coeli", "house_cusps",
                                            "house_system", "planets", "zodiac_type", "julian_date",
                                            "local_sidereal_time", "obliquity", "calculation_time"}));
  std::vector<std::string> pkeys;
  for (auto it = j["planets"][0].begin(); it != j["planets"][0].end(); ++it) pkeys.push_back(it.key());
  EXPECT_EQ(pkeys, (std::vector<std::string>{"planet", "longitude", "sign_index", "sign_name", "degree_in_sign",
                                             "retrograde", "house"}));
  EXPECT_EQ(j["house_system"], "Equal");
  EXPECT_EQ(j["house_cusps"].size(), 12u);
  EXPECT_EQ(j["planets"][0]["longitude"].get<double>(), 280.37);
  EXPECT_NE(chart_to_json(trop).find("\"julian_date\":2451545.0,"), std::string::npos);

  NatalChartResult sid = build_natal_chart(51.5, -0.1, j2000(), spread_positions(), "Equal", true, "");
  auto s = nlohmann::ordered_json::parse(chart_to_json(sid));
  EXPECT_EQ(std::next(s.begin(), 8).key(), "ayanamsa");
  EXPECT_EQ(std::next(s["planets"][0].begin(), 2).key(), "longitude_sidereal");

  RelocationChartResult r = build_relocation_chart(51.5, -0.1, 40.7, -74.0, j2000(), spread_positions(), "koch",
                                                   true, "raman");
  auto rj = nlohmann::ordered_json::parse(chart_to_json(r));
  keys.clear();
  for (auto it = rj.begin(); it != rj.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "original_lat", "original_lng", "relocated_lat", "relocated_lng", "original_ascendant",
                      "original_midheaven", "original_descendant", "original_ic", "original_house_cusps",
                      "relocated_ascendant", "relocated_midheaven", "relocated_descendant", "relocated_ic",
                      "relocated_house_cusps", "ascendant_shift", "midheaven_shift", "planets", "house_system",
                      "zodiac_type", "ayanamsa", "julian_date", "calculation_time"}));
  pkeys.clear();
  for (auto it = rj["planets"][3].begin(); it != rj["planets"][3].end(); ++it) pkeys.push_back(it.key());
  EXPECT_EQ(pkeys, (std::vector<std::string>{"planet", "longitude", "sign_name", "degree_in_sign", "original_house",
                                             "relocated_house", "house_changed"}));
  EXPECT_EQ(rj["planets"][3]["planet"], "Venus");
}

}  // namespace
}  // namespace lineatlas
