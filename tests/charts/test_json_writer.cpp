// The engine's JSON writer: number texts, string escaping, container punctuation, and the
// portable number path (used where the standard library lacks floating-point to_chars)
// against to_chars itself.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_writer.hpp"

namespace lineatlas {
namespace {

std::string number(double v) {
  std::string s;
  json_append_number(s, v);
  return s;
}

TEST(JsonWriter, NumbersAreShortestWithPointZeroAndNullForNonFinite) {
  struct Case { double v; const char* text; };
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {-2.0, "-2.0"},
      {2451545.0, "2451545.0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {23.85309, "23.85309"},
      {1e21, "1e+21"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.v), c.text) << c.v;
}

TEST(JsonWriter, PortableNumberPathMatchesToChars) {
#if defined(__cpp_lib_to_chars)
  std::mt19937_64 rng(20240601);
  std::vector<double> values = {0.0, 1.0, 100000.0, 1e15, 1e16, 1e17, 123456789012345680000.0, 0.001, 0.0001,
                                1e-5, 1.5e-7, 359.99999999999994, 2.2250738585072014e-308};
  std::uniform_real_distribution<double> deg(0, 360);
  for (int i = 0; i < 20000; ++i) values.push_back(deg(rng));
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<double>(static_cast<std::int64_t>(rng() >> 20)));
  for (double v : values) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    ASSERT_EQ(json_detail::shortest_without_to_chars(v), std::string(buf, r.ptr)) << v;
  }
#else
  GTEST_SKIP() << "no floating-point to_chars to compare with";
#endif
}

TEST(JsonWriter, StringsAreEscaped) {
  std::string s;
  json_append_string(s, std::string("a\"b\\c\nd\te\x01 \xe2\x98\x89"));
  EXPECT_EQ(s, "\"a\\\"b\\\\c\\nd\\te\\u0001 \xe2\x98\x89\"");
  EXPECT_EQ(nlohmann::json::parse(s).get<std::string>(), std::string("a\"b\\c\nd\te\x01 \xe2\x98\x89"));
}

TEST(JsonWriter, ContainersKeepOrderAndPunctuation) {
  JsonWriter w;
  std::optional<double> none, some = 2.5;
  w.begin_object()
      .field("z", 1.0)
      .field("a", "text")
      .field("skipped", none)
      .field("kept", some)
      .array("list", std::vector<double>{1, 0.5})
      .key("nested")
      .begin_array()
      .begin_object()
      .end_object()
      .begin_array()
      .end_array()
      .value(true)
      .null()
      .value(static_cast<std::uint8_t>(7))
      .end_array()
      .end_object();
  EXPECT_EQ(w.str(), R"({"z":1.0,"a":"text","kept":2.5,"list":[1.0,0.5],"nested":[{},[],true,null,7]})");
}

}  // namespace
}  // namespace lineatlas
