// The JSON text of line records: number and string forms, key order, null for absent and
// non-finite values, and a whole result read back to the same record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "decode.hpp"
#include "fixtures.hpp"
#include "core/json_writer.hpp"
#include "lines/json.hpp"

namespace lineatlas {
namespace {

// Shortest digits, laid out as JavaScript lays out numbers, integral values with ".0".
TEST(LineJson, NumbersAreShortestRoundTripWithIntegralPointZero) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {90.0, "90.0"},        {0.0, "0.0"},      {-0.0, "-0.0"},         {-180.0, "-180.0"},
      {179.5, "179.5"},      {-0.5, "-0.5"},    {0.1, "0.1"},           {-23.43929111, "-23.43929111"},
      {1e-7, "1e-7"},        {1.5e-7, "1.5e-7"}, {0.0001, "0.0001"},    {1.25e-6, "0.00000125"},
      {2451545.0, "2451545.0"}, {2460000.123456, "2460000.123456"}, {1e20, "100000000000000000000.0"},
      {1e21, "1e+21"},       {1e22, "1e+22"},   {5e-324, "5e-324"},    {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.30000000000000004, "0.30000000000000004"}, {-1.25e-5, "-0.0000125"},
      {123456789012345.5, "123456789012345.5"}, {std::nan(""), "null"}, {inf, "null"}, {-inf, "null"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_json_number(out, c.v);
    EXPECT_EQ(out, c.text) << c.v;
    if (std::isfinite(c.v)) {
      const double back = std::strtod(out.c_str(), nullptr);
      EXPECT_EQ(std::signbit(back), std::signbit(c.v));
      EXPECT_EQ(back, c.v);
    }
  }
  // every double of a sweep reads back exactly, and the snprintf path (builds without
  // floating-point to_chars) writes the same text
  std::uint64_t bits = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    const double v = i % 2 ? -181.0 + i * 0.0181 : std::ldexp(static_cast<double>(bits >> 11), -53) * std::pow(10.0, i % 40 - 20);
    std::string out;
    append_json_number(out, v);
    ASSERT_EQ(std::strtod(out.c_str(), nullptr), v) << out;
    ASSERT_EQ(lines_detail::json_number_text_portable(v), out);
  }
  for (const Case& c : cases) EXPECT_EQ(lines_detail::json_number_text_portable(c.v), c.text);
}

TEST(LineJson, StringsAreEscaped) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {{"Sun", "\"Sun\""},
                        {"a\"b\\c", "\"a\\\"b\\\\c\""},
                        {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
                        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
                        {"Europe/Zürich ☉", "\"Europe/Zürich ☉\""}};
  for (const Case& c : cases) {
    std::string out;
    json_append_string(out, c.in);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), c.in);
  }
}

TEST(LineJson, RecordsKeepKeyOrderAndNullForAbsentValues) {
  EXPECT_EQ(to_json(PlanetaryLineResult{"Sun", "ASC", {{10.5, -180.0}}, "#E8871E", std::nullopt}),
            R"({"planet":"Sun","line_type":"ASC","points":[{"lat":10.5,"lng":-180.0}],"color":"#E8871E","longitude":null,"technique":"natal","lines_of":"mundo","horizon":"geometric"})");
  EXPECT_EQ(to_json(PlanetaryLineResult{"Sun", "MC", {}, "#E8871E", 12.0}),
            R"({"planet":"Sun","line_type":"MC","points":[],"color":"#E8871E","longitude":12.0,"technique":"natal","lines_of":"mundo","horizon":"geometric"})");
  EXPECT_EQ(to_json(ZenithPointResult{"Moon", std::nan(""), 1.0, 2.0, 90.0}),
            R"({"planet":"Moon","latitude":null,"longitude":1.0,"declination":2.0,"max_altitude":90.0})");
  EXPECT_EQ(to_json(ParanLineResult{"Sun", "MC", "Moon", "ASC", 12.25, -3.0, true}),
            R"({"planet1":"Sun","angle1":"MC","planet2":"Moon","angle2":"ASC","latitude":12.25,"longitude":-3.0,"is_latitude_circle":true})");
  EXPECT_EQ(to_json(AspectLineResult{"Mars", "IC", "quincunx+", false, {}, "#C0392B50"}),
            R"({"planet":"Mars","angle":"IC","aspect_type":"quincunx+","is_harmonious":false,"points":[],"color":"#C0392B50"})");
  LocalSpaceResultData ls{1.0, 2.0, {{"Sun", 10.0, -5.0, {{1.0, 2.0}}, "N", "#E8871E"}}, 2451545.0, 0.0};
  EXPECT_EQ(to_json(ls),
            R"({"birth_latitude":1.0,"birth_longitude":2.0,"lines":[{"planet":"Sun","azimuth":10.0,"altitude":-5.0,"points":[{"lat":1.0,"lng":2.0}],"direction":"N","color":"#E8871E"}],"julian_date":2451545.0,"calculation_time":0.0})");
}

TEST(LineJson, WholeResultReadsBackToTheSameRecord) {
  AstroResult r = calculate_all_lines_from_inputs(test::random_sky(5), 1.0, false);
  r.calculation_time = 1.25;
  const std::string text = to_json(r);
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  const auto j = test::OJson::parse(text);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"julian_date", "gmst", "planetary_positions", "planetary_lines",
                                            "aspect_lines", "paran_lines", "zenith_points", "calculation_time",
                                            "backend"}));
  const AstroResult back = test::decode_result(j);
  test::expect_same_lines(back, r);
  EXPECT_EQ(back.calculation_time, 1.25);
  EXPECT_EQ(back.backend, "engine");

  AstroResultLocal local;
  local.timezone = "America/New_York";
  local.timezone_offset_hours = -4.5;
  const auto jl = test::OJson::parse(to_json(local));
  EXPECT_EQ(std::next(jl.begin(), 2).key(), "timezone");
  EXPECT_EQ(std::next(jl.begin(), 3).key(), "timezone_offset_hours");
  EXPECT_EQ(test::decode_local(jl).timezone_offset_hours, -4.5);
}

}  // namespace
}  // namespace lineatlas
