// The chart modules (essential dignity, house rulership, retrograde modifier, natal aspects,
// paran synergy, timing factor) on a small chart: a Sun MC line through Greenwich and a Mercury
// MC line through a city at 60 E. Each switch moves its city's Career score in its direction,
// changes nothing when off (with its data given) or when its data is absent, and both ranking
// paths agree.
#include <gtest/gtest.h>

#include <functional>

#include "scout/chart_factors.hpp"
#include "scout/city_scout.hpp"
#include "scout/scout_run.hpp"

namespace lineatlas::scout {
namespace {

LineData meridian(const std::string& planet, const std::string& angle, double lon, std::uint8_t rating = 3) {
  LineData l{planet, angle, rating, std::nullopt, {}};
  for (double lat = -80.0; lat <= 80.0; lat += 2.0) l.points.push_back({lat, lon});
  return l;
}

const std::vector<LineData>& chart_lines() {
  static const std::vector<LineData> lines = {meridian("Sun", "MC", 0.0), meridian("Mercury", "MC", 60.0)};
  return lines;
}
const std::vector<CityData>& cities() {
  static const std::vector<CityData> c = {{"Greenwich", "GB", 51.5, 0.5, std::nullopt},
                                          {"Herat", "AF", 34.3, 60.3, std::nullopt},
                                          {"Nowhere", "XX", -40.0, -120.0, std::nullopt}};
  return c;
}

std::vector<CityRanking> rank(const ScoringConfig& cfg, bool index = true) {
  ScoutOptions opt;
  opt.use_index = index;
  return scout_cities(cities(), chart_lines(), LifeCategory::Career, SortMode::BenefitFirst, cfg, {}, LineMeasure::Box, opt);
}
double score(const std::vector<CityRanking>& r, const std::string& city) {
  for (const CityRanking& x : r)
    if (x.city_name == city) return x.benefit_score;
  ADD_FAILURE() << city << " not ranked";
  return 0.0;
}
std::string dump(const std::vector<CityRanking>& r) { return to_json(to_value(r)); }

ChartBody body(const char* name, double lon) { return {name, lon, std::nullopt, std::nullopt}; }

struct Case {
  const char* what;
  const char* city;
  int direction;  // +1 up, -1 down, 0 unchanged
  const char* module;
  std::function<void(ScoringConfig&, bool on)> set;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"Sun in Leo (domicile)", "Greenwich", +1, "essential_dignity",
       [](ScoringConfig& c, bool on) { c.modules.essential_dignity = on; c.chart.bodies = {{body("Sun", 130.0)}}; }},
      {"Sun in Aries (exaltation)", "Greenwich", +1, "essential_dignity",
       [](ScoringConfig& c, bool on) { c.modules.essential_dignity = on; c.chart.bodies = {{body("Sun", 15.0)}}; }},
      {"Sun in Aquarius (detriment)", "Greenwich", -1, "essential_dignity",
       [](ScoringConfig& c, bool on) { c.modules.essential_dignity = on; c.chart.bodies = {{body("Sun", 310.0)}}; }},
      {"Mercury in Pisces (detriment and fall)", "Herat", -1, "essential_dignity",
       [](ScoringConfig& c, bool on) { c.modules.essential_dignity = on; c.chart.bodies = {{body("Mercury", 345.0)}}; }},
      {"Sun in Gemini (peregrine)", "Greenwich", 0, "essential_dignity",
       [](ScoringConfig& c, bool on) { c.modules.essential_dignity = on; c.chart.bodies = {{body("Sun", 75.0)}}; }},
      {"Leo rising: Sun rules the chart", "Greenwich", +1, "house_rulership",
       [](ScoringConfig& c, bool on) { c.modules.house_rulership = on; c.chart.ascendant = 125.0; }},
      {"Scorpio rising: Sun rules the 10th", "Greenwich", +1, "house_rulership",
       [](ScoringConfig& c, bool on) { c.modules.house_rulership = on; c.chart.ascendant = 215.0; }},
      {"Sagittarius rising: Mercury rules the 10th", "Herat", +1, "house_rulership",
       [](ScoringConfig& c, bool on) { c.modules.house_rulership = on; c.chart.ascendant = 250.0; }},
      {"Taurus rising: Sun rules neither", "Greenwich", 0, "house_rulership",
       [](ScoringConfig& c, bool on) { c.modules.house_rulership = on; c.chart.ascendant = 40.0; }},
      {"Mercury marked retrograde", "Herat", -1, "retrograde_modifier",
       [](ScoringConfig& c, bool on) { c.modules.retrograde_modifier = on; c.chart.bodies = {{{"Mercury", 100.0, std::nullopt, true}}}; }},
      {"Mercury moving backwards", "Herat", -1, "retrograde_modifier",
       [](ScoringConfig& c, bool on) { c.modules.retrograde_modifier = on; c.chart.bodies = {{{"Mercury", 100.0, -0.4, std::nullopt}}}; }},
      {"Mercury direct", "Herat", 0, "retrograde_modifier",
       [](ScoringConfig& c, bool on) { c.modules.retrograde_modifier = on; c.chart.bodies = {{{"Mercury", 100.0, 1.2, std::nullopt}}}; }},
      {"Sun trine Jupiter", "Greenwich", +1, "natal_aspects",
       [](ScoringConfig& c, bool on) { c.modules.natal_aspects = on; c.chart.bodies = {{body("Sun", 10.0), body("Jupiter", 134.0)}}; }},
      {"Sun square Saturn", "Greenwich", -1, "natal_aspects",
       [](ScoringConfig& c, bool on) { c.modules.natal_aspects = on; c.chart.bodies = {{body("Sun", 10.0), body("Saturn", 95.0)}}; }},
      {"Sun 7 degrees past a trine", "Greenwich", 0, "natal_aspects",
       [](ScoringConfig& c, bool on) { c.modules.natal_aspects = on; c.chart.bodies = {{body("Sun", 10.0), body("Jupiter", 137.0)}}; }},
      {"Sun-Jupiter paran on Greenwich's latitude", "Greenwich", +1, "paran_synergy",
       [](ScoringConfig& c, bool on) { c.modules.paran_synergy = on; c.chart.parans = {{{"Sun", "MC", "Jupiter", "MC", 51.2}}}; }},
      {"Saturn-Uranus paran on Greenwich's latitude", "Greenwich", -1, "paran_synergy",
       [](ScoringConfig& c, bool on) { c.modules.paran_synergy = on; c.chart.parans = {{{"Saturn", "IC", "Uranus", "IC", 51.8}}}; }},
      {"paran 2 degrees away", "Greenwich", 0, "paran_synergy",
       [](ScoringConfig& c, bool on) { c.modules.paran_synergy = on; c.chart.parans = {{{"Sun", "MC", "Jupiter", "MC", 53.5}}}; }},
      {"transiting Sun line near Greenwich", "Greenwich", +1, "timing_factor",
       [](ScoringConfig& c, bool on) { c.modules.timing_factor = on; c.chart.transit_lines = {{meridian("Sun", "ASC", 3.0)}}; }},
      {"transiting Sun line far away", "Greenwich", 0, "timing_factor",
       [](ScoringConfig& c, bool on) { c.modules.timing_factor = on; c.chart.transit_lines = {{meridian("Sun", "ASC", 40.0)}}; }},
      {"transiting Mars line near Greenwich", "Greenwich", 0, "timing_factor",
       [](ScoringConfig& c, bool on) { c.modules.timing_factor = on; c.chart.transit_lines = {{meridian("Mars", "MC", 1.0)}}; }},
  };
  return all;
}

TEST(ChartModules, EachSwitchMovesItsCityAndOffChangesNothing) {
  const ScoringConfig base;
  const auto before = rank(base);
  for (const Case& k : cases()) {
    ScoringConfig off = base, on = base;
    k.set(off, false);
    k.set(on, true);
    EXPECT_EQ(dump(rank(off)), dump(before)) << k.what << ": off with its data";
    EXPECT_TRUE(modules_applied(off).empty()) << k.what;
    const auto after = rank(on);
    const double was = score(before, k.city), now = score(after, k.city);
    if (k.direction > 0) EXPECT_GT(now, was) << k.what;
    else if (k.direction < 0) EXPECT_LT(now, was) << k.what;
    else EXPECT_EQ(now, was) << k.what;
    EXPECT_EQ(modules_applied(on), std::vector<std::string>{k.module}) << k.what;
    // the definition, step by step, gives the same
    EXPECT_EQ(dump(rank(on, false)), dump(after)) << k.what;
  }
}

TEST(ChartModules, StatedFactors) {
  // One line, close enough that the kernel is ~1: benefit 50 + 10.5 x weight x factor.
  auto gain = [](const std::function<void(ScoringConfig&)>& set) {
    ScoringConfig c;
    set(c);
    return (score(rank(c), "Greenwich") - 50.0) / (score(rank(ScoringConfig{}), "Greenwich") - 50.0);
  };
  EXPECT_NEAR(gain([](ScoringConfig& c) { c.modules.essential_dignity = true; c.chart.bodies = {{body("Sun", 130.0)}}; }), 1.15, 1e-9);
  EXPECT_NEAR(gain([](ScoringConfig& c) { c.modules.essential_dignity = true; c.chart.bodies = {{body("Sun", 195.0)}}; }), 0.85, 1e-9);
  EXPECT_NEAR(gain([](ScoringConfig& c) { c.modules.house_rulership = true; c.chart.ascendant = 125.0; }), 1.2, 1e-9);
  EXPECT_NEAR(gain([](ScoringConfig& c) { c.modules.house_rulership = true; c.chart.ascendant = 215.0; }), 1.1, 1e-9);
  EXPECT_NEAR(gain([](ScoringConfig& c) { c.modules.retrograde_modifier = true; c.chart.bodies = {{{"Sun", 1.0, -1.0, std::nullopt}}}; }), 0.9, 1e-9);
  EXPECT_NEAR(gain([](ScoringConfig& c) { c.modules.timing_factor = true; c.chart.transit_lines = {{meridian("Sun", "MC", 1.0)}}; }), 1.1, 1e-9);
  // six harmonious aspects are clamped to +15 %
  EXPECT_NEAR(gain([](ScoringConfig& c) {
                c.modules.natal_aspects = true;
                c.chart.bodies = {{body("Sun", 0.0), body("Moon", 120.0), body("Mercury", 240.0), body("Venus", 60.0),
                                   body("Mars", 300.0), body("Jupiter", 118.0), body("Saturn", 62.0)}};
              }),
              1.15, 1e-9);
}

TEST(ChartModules, NatalAspectShifts) {
  const std::vector<ChartBody> chart = {body("Sun", 350.0), body("Moon", 112.0), body("Mars", 85.0), body("Venus", 170.0),
                                        body("NorthNode", 50.0), body("SouthNode", 230.0)};
  // trine Moon across 0 degrees, square Mars, opposition Venus, sextile NorthNode, trine SouthNode
  EXPECT_NEAR(natal_aspect_shift("Sun", chart), 0.03, 1e-12);
  // sextile Sun and Moon, trine Venus; the opposition to its own south node does not count
  EXPECT_NEAR(natal_aspect_shift("NorthNode", chart), 0.09, 1e-12);
  EXPECT_EQ(natal_aspect_shift("Jupiter", chart), 0.0);                // not in the chart
}

TEST(ChartModules, DignityTableAndHouses) {
  struct D {
    const char* body;
    int sign;
    double want;
  } table[] = {{"Sun", 4, 1.15},      {"Sun", 0, 1.15},     {"Sun", 10, 0.85},    {"Sun", 6, 0.85},     {"Moon", 3, 1.15},
               {"Moon", 1, 1.15},     {"Moon", 9, 0.85},    {"Moon", 7, 0.85},    {"Venus", 11, 1.15},  {"Venus", 5, 0.85},
               {"Mars", 9, 1.15},     {"Mars", 3, 0.85},    {"Jupiter", 3, 1.15}, {"Jupiter", 9, 0.85}, {"Saturn", 6, 1.15},
               {"Saturn", 0, 0.85},   {"Uranus", 10, 1.15}, {"Uranus", 4, 0.85},  {"Neptune", 11, 1.15}, {"Neptune", 5, 0.85},
               {"Pluto", 7, 1.15},    {"Pluto", 1, 0.85},   {"Chiron", 4, 1.0},   {"NorthNode", 2, 1.0}, {"Mercury", 0, 1.0}};
  for (const D& d : table) EXPECT_EQ(dignity_factor(d.body, d.sign), d.want) << d.body << " " << d.sign;
  EXPECT_EQ(sign_of(-1.0), 11);
  EXPECT_EQ(sign_of(360.0), 0);
  EXPECT_EQ(category_house(LifeCategory::Career), 10);
  EXPECT_EQ(category_house(LifeCategory::Love), 7);
  EXPECT_EQ(category_house(LifeCategory::Home), 4);
}

TEST(ChartModules, ChartIsReadFromTheConfigurationAndBadPartsAreAbsent) {
  const char* text = R"({"kernel_type": "Gaussian", "kernel_parameter": 180, "max_distance_km": 500, "volatility_penalty": 0.3,
    "modules": {"essential_dignity": true, "house_rulership": true, "paran_synergy": true, "timing_factor": true, "retrograde_modifier": true},
    "chart": {"bodies": [{"planet": "Sun", "longitude": 130, "retrograde": false}], "ascendant": "Leo",
              "parans": [{"planet1": "Sun", "angle1": "MC", "planet2": "Jupiter", "angle2": "MC", "latitude": 51}],
              "transit_lines": [{"planet": "Sun", "angle": "MC"}]}})";
  ScoringConfig c = read_config(parse_json(text));
  EXPECT_EQ(c.kernel_parameter, 180.0);
  ASSERT_TRUE(c.chart.bodies);
  EXPECT_EQ(c.chart.bodies->at(0).retrograde, false);
  EXPECT_FALSE(c.chart.ascendant);      // not a number
  EXPECT_FALSE(c.chart.transit_lines);  // a line without points
  EXPECT_EQ(modules_applied(c), (std::vector<std::string>{"essential_dignity", "retrograde_modifier", "paran_synergy"}));
  // a configuration without a chart reads as before
  EXPECT_FALSE(read_config(parse_json(R"({"kernel_type": "Linear", "kernel_parameter": 1, "max_distance_km": 2, "volatility_penalty": 0})")).chart.bodies);
}

TEST(ChartModules, RunReportsWhatWasApplied) {
  ScoringConfig c;
  EXPECT_FALSE(scout_run(cities(), chart_lines(), SortMode::BalancedBenefit, c, {}).chart_modules);
  c.modules.timing_factor = true;
  c.modules.natal_aspects = true;
  c.chart.bodies = {{body("Sun", 0.0), body("Moon", 120.0)}};
  ScoutRun r = scout_run(cities(), chart_lines(), SortMode::BalancedBenefit, c, {});
  EXPECT_TRUE(r.chart_modules);
  EXPECT_EQ(r.modules_applied, std::vector<std::string>{"natal_aspects"});  // no transit lines given
}

}  // namespace
}  // namespace lineatlas::scout
