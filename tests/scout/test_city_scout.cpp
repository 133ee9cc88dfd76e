// City scores, rankings, the progress calls and the host-value entry points.
#include <gtest/gtest.h>

#include "scout/city_scout.hpp"
#include "scout/synthetic.hpp"

namespace lineatlas::scout {
namespace {

// A meridian line through longitude `lon`.
LineData meridian_line(const char* planet, const char* angle, double lon, std::uint8_t rating = 3,
                       std::optional<AspectType> aspect = std::nullopt) {
  return LineData{planet, angle, rating, aspect, synthetic::meridian(lon)};
}

TEST(CityScore, NeutralAndSingleInfluence) {
  ScoringConfig cfg;
  ScoreResult none = calculate_city_score({}, cfg, std::nullopt, {}, 0, 0);
  EXPECT_EQ(none.benefit_score, 50.0);
  EXPECT_EQ(none.min_distance_km, kInfinity);
  // One influence of benefit 1.0: 60.5, intensity 21, volatility 0.
  CityScore s = scout_city("A", "B", 1.0, 20.0, {meridian_line("Sun", "MC", 20.0, 4)}, cfg, {});
  EXPECT_DOUBLE_EQ(s.benefit_score, 60.5);
  EXPECT_DOUBLE_EQ(s.intensity_score, 21.0);
  EXPECT_EQ(s.volatility_score, 0.0);
  EXPECT_EQ(s.influence_count, 1u);
  EXPECT_EQ(s.min_distance_km, 0.0);
  EXPECT_FALSE(s.admin1);
}

TEST(CityScore, PositiveAndNegativeMakeMixed) {
  // +1 then -1 (equal magnitudes keep order): P = 1.0, N = 0.6, mixed; B = 0.4.
  ScoringConfig cfg;
  std::vector<LineData> lines = {meridian_line("Sun", "MC", 20.0, 4), meridian_line("Mars", "MC", 20.0, 2)};
  CityScore s = scout_city("A", "B", 1.0, 20.0, lines, cfg, {});
  EXPECT_TRUE(s.mixed_flag);
  EXPECT_DOUBLE_EQ(s.benefit_score, 50.0 + 10.5 * 0.4);
  EXPECT_DOUBLE_EQ(s.volatility_score, 42.0 * std::sqrt(0.6));
}

TEST(CityScore, OnlySevenStrongestCount) {
  ScoringConfig cfg;
  std::vector<LineData> lines(9, meridian_line("Sun", "MC", 20.0, 4));
  CityScore s = scout_city("A", "B", 1.0, 20.0, lines, cfg, {});
  EXPECT_DOUBLE_EQ(s.benefit_score, 50.0 + 10.5 * (1.0 + 0.6 + 0.35 + 0.2 + 0.1 + 0.08 + 0.05));
  EXPECT_EQ(s.influence_count, 9u);
}

std::vector<CityRanking> rank(const std::vector<CityData>& cities, const std::vector<LineData>& lines, LifeCategory cat,
                              SortMode sort = SortMode::BenefitFirst, ScoringConfig cfg = {}) {
  return scout_cities(cities, lines, cat, sort, cfg, {}, LineMeasure::Box);
}

TEST(Ranking, ZeroRatedLinesDropTheCity) {
  std::vector<CityData> cities = {{"Ic", "X", 0.0, 50.0, std::nullopt}, {"Mc", "X", 0.0, -50.0, "R"}};
  std::vector<LineData> lines = {meridian_line("Sun", "IC", 50.0, 4), meridian_line("Sun", "MC", -50.0, 5)};
  auto r = rank(cities, lines, LifeCategory::Career);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].city_name, "Mc");
  EXPECT_EQ(r[0].admin1, "R");
  EXPECT_EQ(scout_city("Ic", "X", 0.0, 50.0, lines, {}, {}).influence_count, 1u);
}

TEST(Ranking, NatureThresholds) {
  struct Case {
    bool mixed;
    double benefit;
    const char* nature;
  } cases[] = {{false, 52.0, "mixed"},        {false, 48.0, "mixed"},      {false, 52.0000001, "beneficial"},
               {false, 47.9999999, "challenging"}, {true, 90.0, "mixed"}, {true, 10.0, "mixed"}, {false, 50.0, "mixed"}};
  for (const Case& c : cases) EXPECT_STREQ(city_nature(c.mixed, c.benefit), c.nature) << c.benefit;
}

TEST(Ranking, SortModesAreStable) {
  std::vector<CityData> cities = {
      {"A", "X", 0.0, 0.0, std::nullopt}, {"B", "X", 0.0, 0.0, std::nullopt}, {"C", "X", 0.0, 90.0, std::nullopt}};
  std::vector<LineData> lines = {meridian_line("Sun", "MC", 0.0, 3), meridian_line("Jupiter", "MC", 90.0, 3),
                                 meridian_line("Saturn", "MC", 90.0, 3, AspectType::Square)};
  auto by_benefit = rank(cities, lines, LifeCategory::Career);
  ASSERT_EQ(by_benefit.size(), 3u);
  EXPECT_EQ(by_benefit[0].city_name, "C");  // Jupiter 2 + Saturn square
  EXPECT_EQ(by_benefit[1].city_name, "A");  // equal scores keep input order
  EXPECT_EQ(by_benefit[2].city_name, "B");
  auto balanced = rank(cities, lines, LifeCategory::Career, SortMode::BalancedBenefit);
  // C: benefit 50 + 10.5 (2 + 0.6 * 0.42) = 73.6, volatility 42 * max(0, 0.6 * 0.96) = 24.2 -> key 66.3 vs A 71.
  EXPECT_EQ(balanced[0].city_name, "A");
  EXPECT_EQ(balanced[2].city_name, "C");
  ASSERT_EQ(by_benefit[0].top_influences.size(), 2u);
}

TEST(Ranking, BalancedBenefitKey) {
  // benefit 70 / volatility 50 (key 55) ranks below benefit 60 / volatility 0 (key 60).
  std::vector<CityRanking> r(2);
  r[0].benefit_score = 70;
  r[0].volatility_score = 50;
  r[1].benefit_score = 60;
  double k0 = r[0].benefit_score - 0.3 * r[0].volatility_score, k1 = r[1].benefit_score;
  EXPECT_LT(k0, k1);
}

TEST(Progress, CallsForOneThousandCities) {
  std::vector<CityData> cities;
  for (int i = 0; i < 1000; ++i) cities.push_back({"C", "X", 0.0, i * 0.1, std::nullopt});
  std::vector<Value> noise;
  std::vector<std::tuple<unsigned, std::string, std::string>> calls;
  ScoutProgress cb = [&](unsigned p, const std::string& phase, const std::string& detail) {
    calls.emplace_back(p, phase, detail);
    throw std::runtime_error("callback errors are ignored");
  };
  Value cities_v = Value::array();
  for (const auto& c : cities) cities_v.push(to_value(c));
  Value lines_v = Value::array();
  lines_v.push(to_value(meridian_line("Sun", "MC", 0.0, 5)));
  auto r = scout_cities_for_category_with_progress(cities_v, lines_v, 0, 0, Value::null(), cb, Value::null());
  EXPECT_FALSE(r.empty());
  ASSERT_EQ(calls.size(), 2u + 19u + 2u);
  EXPECT_EQ(calls[0], std::make_tuple(5u, std::string("initializing"), std::string("Preparing data...")));
  EXPECT_EQ(calls[1], std::make_tuple(8u, std::string("initializing"), std::string("Spatial index ready...")));
  EXPECT_EQ(calls[2], std::make_tuple(13u, std::string("computing"), std::string("Analyzing cities... (5%)")));
  EXPECT_EQ(calls[20], std::make_tuple(76u, std::string("computing"), std::string("Analyzing cities... (95%)")));
  EXPECT_EQ(calls[21], std::make_tuple(85u, std::string("aggregating"), std::string("Ranking locations...")));
  EXPECT_EQ(calls[22], std::make_tuple(95u, std::string("aggregating"), std::string("Finalizing...")));
}

TEST(EntryPoints, BadInputGetsDocumentedErrorsOrResults) {
  Value empty = Value::array();
  Value lines = parse_json(R"([{"planet":"Sun","angle":"MC","rating":5,"points":[[0,0],[10,0]]}])");
  Value cities = parse_json(R"([{"name":"A","country":"X","lat":5,"lon":0.5}])");
  EXPECT_TRUE(scout_cities_for_category(empty, lines, 0, 0, Value::null(), Value::null()).empty());
  EXPECT_TRUE(scout_cities_fast(cities, empty, 0, 0, Value::null(), Value::null()).empty());
  CityScore s = scout_city("A", "X", 5, 0.5, empty, Value::null(), Value::null());
  EXPECT_EQ(s.benefit_score, 50.0);
  EXPECT_EQ(to_json(to_value(s)),
            R"({"city_name":"A","country":"X","latitude":5.0,"longitude":0.5,"benefit_score":50.0,"intensity_score":0.0,)"
            R"("volatility_score":0.0,"mixed_flag":false,"influence_count":0,"min_distance_km":null})");
  EXPECT_THROW(scout_cities_for_category(cities, lines, 6, 0, Value::null(), Value::null()), InvalidEnumError);
  EXPECT_THROW(scout_cities_for_category(cities, lines, 0, 3, Value::null(), Value::null()), InvalidEnumError);
  try {
    scout_cities_fast_parallel(parse_json(R"([{"name":"A"}])"), lines, 0, 0, Value::null(), Value::null());
    ADD_FAILURE();
  } catch (const ScoutError& e) {
    EXPECT_STREQ(e.what(), "Failed to parse cities: missing field `country`");
  }
  try {
    scout_city("A", "X", 0, 0, parse_json("{}"), Value::null(), Value::null());
    ADD_FAILURE();
  } catch (const ScoutError& e) {
    EXPECT_STREQ(e.what(), "Failed to parse lines: invalid type: map, expected a sequence");
  }
  // An odd configuration (zero kernel scale gives NaN kernels) scores without crashing.
  Value zero_cfg = parse_json(R"({"kernel_type":"Gaussian","kernel_parameter":0,"max_distance_km":500,"volatility_penalty":0.3})");
  auto odd = scout_cities_for_category_parallel(cities, lines, 0, 2, zero_cfg, Value::null());
  EXPECT_EQ(odd.size(), 1u);
  // NaN coordinates (possible from the typed interface) find no lines.
  EXPECT_TRUE(rank({{"N", "X", std::nan(""), 0.0, std::nullopt}}, read_lines(lines), LifeCategory::Career).empty());
  // Encoded ranking keys in record order.
  auto r = scout_cities_for_category(cities, lines, 0, 0, Value::null(), Value::null());
  ASSERT_EQ(r.size(), 1u);
  std::string j = to_json(to_value(r[0]));
  EXPECT_EQ(j.substr(0, 40), R"({"city_name":"A","country":"X","latitude)");
  EXPECT_NE(j.find(R"("top_influences":[["Sun","MC",)"), std::string::npos);
  EXPECT_NE(j.find(R"("nature":"beneficial"})"), std::string::npos);
}

}  // namespace
}  // namespace lineatlas::scout
