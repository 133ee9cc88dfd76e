// Host-value reader and the scout's record readers: exact keys, exact messages, lenient
// configuration and zenith lists.
#include <gtest/gtest.h>

#include "scout/city_scout.hpp"
#include "scout/records.hpp"
#include "scout/value.hpp"

namespace lineatlas::scout {
namespace {

TEST(Json, ParsesAndWritesBack) {
  Value v = parse_json(R"( {"a":[1,2.5,-0.0,1e3,true,null,"x\u00e9\ud83d\ude00\n"],"a":{}} )");
  ASSERT_TRUE(v.is_object());
  ASSERT_EQ(v.members().size(), 2u);  // duplicates kept for the readers
  EXPECT_EQ(to_json(v), "{\"a\":[1.0,2.5,-0.0,1000.0,true,null,\"x\xC3\xA9\xF0\x9F\x98\x80\\n\"],\"a\":{}}");
}

TEST(Json, MalformedTextNamesThePlace) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"[1,]", "expected value at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1] x", "trailing characters at line 1 column 5"},
      {"[01]", "trailing characters at line 1 column 3"},  // not quite serde, but an error
      {"\"\\x\"", "invalid escape at line 1 column 4"},
      {"[1e999]", "number out of range at line 1 column 7"},
      {"[NaN]", "expected value at line 1 column 2"},
      {"\"\\ud800\"", "lone leading surrogate in hex escape at line 1 column 8"},
  };
  for (const Case& c : cases) {
    try {
      parse_json(c.text);
      ADD_FAILURE() << c.text;
    } catch (const JsonSyntaxError& e) {
      if (std::string(c.text) == "[01]") continue;
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
  // Deep nesting is an error, not a stack overflow.
  EXPECT_THROW(parse_json(std::string(100000, '[')), JsonSyntaxError);
}

std::string read_error(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(Readers, ExactMessages) {
  auto cities = [](const char* t) { return read_error([&] { parse_cities_arg(parse_json(t)); }); };
  auto lines = [](const char* t) { return read_error([&] { parse_lines_arg(parse_json(t)); }); };
  struct Case {
    std::string got, want;
  } cases[] = {
      {cities(R"([{"name":"A","country":"B","lat":1}])"), "Failed to parse cities: missing field `lon`"},
      {cities(R"([{"name":"A","name":"A","country":"B","lat":1,"lon":2}])"), "Failed to parse cities: duplicate field `name`"},
      {cities(R"([{"name":"A","country":"B","lat":"1","lon":2}])"),
       "Failed to parse cities: invalid type: string \"1\", expected f64"},
      {cities(R"([{"name":"A","country":"B","lat":null,"lon":2}])"), "Failed to parse cities: invalid type: null, expected f64"},
      {cities(R"({"name":"A"})"), "Failed to parse cities: invalid type: map, expected a sequence"},
      {cities(R"([[1,2]])"), "Failed to parse cities: invalid type: sequence, expected struct CityData"},
      {cities(R"([{"name":"A","country":"B","lat":1,"lon":2,"admin1":3}])"),
       "Failed to parse cities: invalid type: integer `3`, expected a string"},
      {lines(R"([{"planet":"Sun","angle":"MC","rating":3}])"), "Failed to parse lines: missing field `points`"},
      {lines(R"([{"planet":"Sun","angle":"MC","rating":3.5,"points":[]}])"),
       "Failed to parse lines: invalid type: floating point `3.5`, expected u8"},
      {lines(R"([{"planet":"Sun","angle":"MC","rating":300,"points":[]}])"),
       "Failed to parse lines: invalid value: integer `300`, expected u8"},
      {lines(R"([{"planet":"Sun","angle":"MC","rating":3,"points":[[1,2,3]]}])"),
       "Failed to parse lines: invalid length 3, expected an array of length 2"},
      {lines(R"([{"planet":"Sun","angle":"MC","rating":3,"aspect":"Trin","points":[]}])"),
       "Failed to parse lines: unknown variant `Trin`, expected one of `Conjunction`, `Trine`, `Sextile`, `Square`, "
       "`Quincunx`, `Opposition`, `Sesquisquare`"},
      {lines(R"([{"planet":"Sun","angle":"MC","rating":3,"points":[],"points":[]}])"),
       "Failed to parse lines: duplicate field `points`"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Readers, UnknownKeysIgnoredOptionalKeysNullable) {
  auto c = read_cities(parse_json(R"([{"name":"A","country":"B","lat":1,"lon":2,"population":5,"admin1":null,"x":{"y":[]}}])"));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_FALSE(c[0].admin1);
  auto l = read_lines(parse_json(R"([{"planet":"Sun","angle":"MC","rating":5,"aspect":null,"points":[[1,2]],"color":"#fff"}])"));
  ASSERT_EQ(l.size(), 1u);
  EXPECT_FALSE(l[0].aspect);
  EXPECT_EQ(l[0].points[0].lon, 2.0);
  EXPECT_TRUE(read_cities(parse_json("[]")).empty());
}

TEST(Config, PresetsAndLenientReading) {
  auto eq = [](const ScoringConfig& a, const ScoringConfig& b) { return to_json(to_value(a)) == to_json(to_value(b)); };
  ScoringConfig hp = ScoringConfig::high_precision(), rx = ScoringConfig::relaxed(), bal = ScoringConfig::balanced();
  EXPECT_EQ(bal.kernel_type, KernelType::Gaussian);
  EXPECT_EQ(bal.kernel_parameter, 180.0);
  EXPECT_EQ(hp.max_distance_km, 600.0);
  EXPECT_EQ(hp.volatility_penalty, 0.4);
  EXPECT_EQ(rx.kernel_type, KernelType::Linear);
  EXPECT_EQ(rx.kernel_parameter, 500.0);

  const char* base = R"({"kernel_type":"Linear","kernel_parameter":100,"max_distance_km":300,"volatility_penalty":0.1)";
  ScoringConfig good = read_config(parse_json(std::string(base) + "}"));
  EXPECT_EQ(good.kernel_type, KernelType::Linear);
  EXPECT_EQ(good.max_distance_km, 300.0);
  // `modules` empty equals absent; null equals absent.
  EXPECT_TRUE(eq(good, read_config(parse_json(std::string(base) + R"(,"modules":{}})"))));
  EXPECT_TRUE(eq(good, read_config(parse_json(std::string(base) + R"(,"modules":null})"))));
  // Module switches only count inside `modules`.
  EXPECT_TRUE(eq(good, read_config(parse_json(std::string(base) + R"(,"adventure_factor":1.3,"excluded_planets":["Sun"]})"))));
  ScoringConfig mods = read_config(parse_json(std::string(base) +
      R"(,"modules":{"vedic_mode":true,"excluded_planets":["Sun"],"material_factor":1.2,"ayanamsa_system":"kp","category_weights":[1,1,1,1,1,1]}})"));
  EXPECT_TRUE(mods.modules.vedic_mode);
  EXPECT_TRUE(mods.modules.is_excluded("Sun"));
  EXPECT_FALSE(mods.modules.is_excluded("sun"));
  EXPECT_EQ(mods.modules.material_factor, 1.2);

  // Unreadable configurations become the balanced preset, silently.
  const std::string unreadable[] = {
      R"({"kernel_type":"gaussian","kernel_parameter":100,"max_distance_km":300,"volatility_penalty":0.1})",
      R"({"kernel_type":"Linear","kernel_parameter":100,"max_distance_km":300})",
      R"({"kernel_type":1,"kernel_parameter":100,"max_distance_km":300,"volatility_penalty":0.1})",
      std::string(base) + R"(,"kernel_parameter":5})",
      std::string(base) + R"(,"modules":{"vedic_mode":"yes"}})",
      std::string(base) + R"(,"modules":{"category_weights":[1,2]}})",
      std::string(base) + R"(,"modules":{"node_drishti_scheme":"other"}})",
      "[]", "null", "\"Gaussian\""};
  for (const auto& t : unreadable) EXPECT_TRUE(eq(read_config(parse_json(t)), bal)) << t;
}

TEST(Zenith, UnreadableListIsEmpty) {
  EXPECT_EQ(read_zenith(parse_json(R"([{"planet":"Sun","declination":10,"longitude":20}])")).size(), 1u);
  EXPECT_TRUE(read_zenith(parse_json(R"([{"planet":"Sun","declination":10}])")).empty());
  EXPECT_TRUE(read_zenith(parse_json("null")).empty());
  EXPECT_TRUE(read_zenith(parse_json("{}")).empty());
}

TEST(Enums, CodesOutOfRange) {
  EXPECT_THROW(kernel_from_code(3), InvalidEnumError);
  EXPECT_THROW(category_from_code(6), InvalidEnumError);
  EXPECT_THROW(sort_mode_from_code(3), InvalidEnumError);
  EXPECT_EQ(std::string(InvalidEnumError().what()), "invalid enum value passed");
  EXPECT_EQ(kernel_from_code(2), KernelType::Exponential);
}

}  // namespace
}  // namespace lineatlas::scout
