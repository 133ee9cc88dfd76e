// The ephemeris operations as `lineatlas call` reaches them: argument forms and errors.
#include <gtest/gtest.h>

#include "api/operations.hpp"

namespace lineatlas::api {
namespace {

std::string call(const char* name, const char* args) { return call_operation_text(name, args, {}); }

TEST(EphemerisOps, PlanetByNameOrCodeGivesTheSameRecord) {
  const std::string by_name = call("calculate_planetary_position", "[\"Chiron\", 2458225.85]");
  EXPECT_EQ(by_name, call("calculate_planetary_position", "[10, 2458225.85]"));
  const Json j = Json::parse(by_name);
  EXPECT_EQ(j.begin().key(), "planet");
  EXPECT_EQ(j["planet"], "Chiron");
  EXPECT_TRUE(j["ecliptic_longitude"].is_number());
}

TEST(EphemerisOps, BadArgumentsAreArgumentErrors) {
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
  EXPECT_EQ(call("init_spk_bytes", "[[68, 65, 70], [0]]"), "true");
  EXPECT_EQ(call("is_spk_loaded", "[]"), "true");
  EXPECT_EQ(call("chiron_telemetry_reset", "[]"), "null");
  (void)call("calculate_planetary_position", "[\"Chiron\", 2458225.85]");
  const Json counters = Json::parse(Json::parse(call("chiron_telemetry_json", "[]")).get<std::string>());
  EXPECT_EQ(counters["spk_hits"], 1);
  EXPECT_EQ(counters.size(), 6u);
}

}  // namespace
}  // namespace lineatlas::api
