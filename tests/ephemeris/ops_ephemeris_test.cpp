// The ephemeris operations as `lineatlas call` reaches them: argument forms and errors.
#include <gtest/gtest.h>

#include "api/operations.hpp"

namespace lineatlas::api {
namespace {

// Returns the result as JSON text; an ArgumentError passes through to the test, which the error
// cases rely on.
std::string call(const char* name, const char* args) { return call_operation_text(name, args, {}); }

TEST(EphemerisOps, PlanetByNameOrCodeGivesTheSameRecord) {
  const std::string by_name = call("calculate_planetary_position", "[\"Chiron\", 2458225.85]");
  // Compares whole texts, so key order and number formatting must match too, not just the values.
  EXPECT_EQ(by_name, call("calculate_planetary_position", "[10, 2458225.85]"));
  const Json j = Json::parse(by_name);
  // Holds only if Json keeps insertion order: sorted keys would put "ecliptic_longitude" before
  // "planet".
  EXPECT_EQ(j.begin().key(), "planet");
  EXPECT_EQ(j["planet"], "Chiron");
  EXPECT_TRUE(j["ecliptic_longitude"].is_number());
}

TEST(EphemerisOps, BadArgumentsAreArgumentErrors) {
  // Each row is an operation and its argument text. 13 is one past the last planet code (0 to 12),
  // and 256 is one more than a byte holds.
  const char* bad[][2] = {
      {"calculate_planetary_position", "[\"northnode\", 2451545.0]"},  // names are case-sensitive
      {"calculate_planetary_position", "[13, 2451545.0]"},
      {"calculate_planetary_position", "[0, null]"},
      {"init_spk_bytes", "[[1, 256], []]"},
      {"init_spk_bytes", "[[], \"planets_small.bsp\"]"},
      {"is_spk_loaded", "[1]"},
  };
  for (const auto& b : bad) EXPECT_THROW(call(b[0], b[1]), ArgumentError) << b[0] << " " << b[1];
}

TEST(EphemerisOps, KernelOperations) {
  EXPECT_EQ(call("init_spk_bytes", "[[], []]"), "true");
  // Bytes that are no SPK file are refused with the reason; the embedded kernels stay.
  try {
    call("init_spk_bytes", "[[68, 65, 70], [0]]");
    // Without this line a call that did not throw would skip the catch block and pass.
    ADD_FAILURE() << "a three-byte kernel was accepted";
  } catch (const ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("planets: not a usable SPK kernel: file shorter than one 1024-byte record"),
              std::string::npos)
        << e.what();
  }
  EXPECT_THROW(call("load_spk_kernel", "[[0, 1, 2], \"x.bsp\"]"), ArgumentError);
  EXPECT_EQ(call("is_spk_loaded", "[]"), "true");
  const Json sources = Json::parse(call("ephemeris_sources", "[2451545.0]"));
  // An assertion, because the fixed indexes below need all 13 entries.
  ASSERT_EQ(sources.size(), 13u);
  EXPECT_EQ(sources[0], (Json{{"planet", "Sun"}, {"source", "embedded"}}));
  EXPECT_EQ(sources[12]["planet"], "SouthNode");
  // Outside the embedded kernels (1850–2150) the theories answer.
  EXPECT_EQ(Json::parse(call("ephemeris_sources", "[2524594.0]"))[1]["source"], "theory");
  // The counters outlive a single call, so earlier Chiron calculations would spoil the exact count
  // below.
  EXPECT_EQ(call("chiron_telemetry_reset", "[]"), "null");
  (void)call("calculate_planetary_position", "[\"Chiron\", 2458225.85]");
  // Parsed twice: the operation returns a string, so the first parse unquotes it and the second
  // reads the object inside.
  const Json counters = Json::parse(Json::parse(call("chiron_telemetry_json", "[]")).get<std::string>());
  EXPECT_EQ(counters["spk_hits"], 1);
  EXPECT_EQ(counters.size(), 6u);
}

}  // namespace
}  // namespace lineatlas::api
