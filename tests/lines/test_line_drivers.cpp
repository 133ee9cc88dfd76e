// The all-lines, transit and local space drivers end to end (position pipeline included):
// the six progress reports, a throwing callback, JSON text against host records, transit
// against the birth-chart driver, time-zone fields, and one thread against many.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"
#include "core/thread_pool.hpp"
#include "decode.hpp"
#include "lines/all_lines.hpp"
#include "lines/json.hpp"

namespace lineatlas {
namespace {

// 1990-05-17 18:30 UTC, New York.
constexpr double kLat = 40.7128, kLng = -74.006;
const double kJd = to_julian_date(1990, 5, 17, 18, 30, 0);

TEST(LineDrivers, ProgressReportsSixPhasesInOrder) {
  std::vector<std::pair<double, std::string>> calls;
  const AstroResultLocal r = calculate_all_lines_utc_with_progress(
      kLat, kLng, kJd, 1.0, [&](double pct, std::string_view stage) { calls.emplace_back(pct, std::string(stage)); });
  const std::vector<std::pair<double, std::string>> want = {{32, "Computing planetary positions"},
                                                            {45, "Computing planetary lines"},
                                                            {60, "Collecting line results"},
                                                            {68, "Computing aspect lines"},
                                                            {82, "Computing paran lines"},
                                                            {96, "Finalizing"}};
  EXPECT_EQ(calls, want);
  const AstroResultLocal plain = calculate_all_lines_utc(kLat, kLng, kJd, 1.0);
  test::expect_same_lines(r, plain);
  EXPECT_EQ(r.timezone, plain.timezone);
  EXPECT_EQ(r.timezone_offset_hours, plain.timezone_offset_hours);
  EXPECT_EQ(r.backend, plain.backend);
}

TEST(LineDrivers, ThrowingCallbackStillYieldsTheWholeResult) {
  int calls = 0;
  const AstroResultLocal r = calculate_all_lines_utc_with_progress(kLat, kLng, kJd, 1.0, [&](double, std::string_view) {
    ++calls;
    throw std::runtime_error("interface went away");
  });
  EXPECT_EQ(calls, 6);
  test::expect_same_lines(r, calculate_all_lines_utc(kLat, kLng, kJd, 1.0));
  // an empty callback is no callback
  EXPECT_EQ(calculate_all_lines_utc_with_progress(kLat, kLng, kJd, 1.0, nullptr).planetary_lines.size(), 52u);
}

TEST(LineDrivers, JsonTextDecodesToTheHostRecord) {
  const AstroResultLocal host = calculate_all_lines_utc(kLat, kLng, kJd, 1.0);
  const std::string text = calculate_all_lines_utc_json(kLat, kLng, kJd, 1.0);
  const AstroResultLocal back = test::decode_local(test::OJson::parse(text));
  test::expect_same_lines(back, host);
  EXPECT_EQ(back.timezone, host.timezone);
  EXPECT_EQ(back.timezone_offset_hours, host.timezone_offset_hours);
  EXPECT_EQ(back.backend, "native");
  EXPECT_EQ(back.calculation_time, 0.0);
  EXPECT_EQ(host.backend, is_parallel_available() ? "engine-parallel" : "engine");
  EXPECT_GE(host.calculation_time, 0.0);
  EXPECT_EQ(host.planetary_lines.size(), 52u);
  EXPECT_LE(host.aspect_lines.size(), 364u);
}

TEST(LineDrivers, TimeZoneFieldsAreForDisplayOnly) {
  const AstroResultLocal ny = calculate_all_lines_utc(kLat, kLng, kJd, 1.0);
  EXPECT_EQ(ny.timezone, "America/New_York");
  EXPECT_EQ(ny.timezone_offset_hours, -4.0);  // daylight saving time in May
  // the same moment seen from Tokyo: other zone fields, identical lines
  const AstroResultLocal tokyo = calculate_all_lines_utc(35.68, 139.69, kJd, 1.0);
  EXPECT_EQ(tokyo.timezone, "Asia/Tokyo");
  EXPECT_EQ(tokyo.timezone_offset_hours, 9.0);
  test::expect_same_lines(tokyo, ny);
  // a local wall time converts through the zone of the place: 14:30 EDT is 18:30 UTC
  const AstroResultLocal local = calculate_all_lines_local(kLat, kLng, 1990, 5, 17, 14, 30, 0, 1.0);
  EXPECT_EQ(local.julian_date, kJd);
  EXPECT_EQ(local.timezone_offset_hours, -4.0);
  test::expect_same_lines(local, ny);
  // UTC calendar fields
  const AstroResult utc = calculate_all_lines(1990, 5, 17, 18, 30, 0, 1.0);
  test::expect_same_lines(utc, ny);
}

TEST(LineDrivers, TransitAtTheBirthMomentEqualsTheBirthChart) {
  const AstroResult transit = calculate_transit_lines(kJd, 1.0);
  test::expect_same_lines(transit, calculate_all_lines_utc(kLat, kLng, kJd, 1.0));
  EXPECT_EQ(transit.backend, is_parallel_available() ? "engine-parallel" : "engine");
  // and it is the same geometry as from the instant's inputs
  test::expect_same_lines(transit, calculate_all_lines_from_inputs(compute_line_inputs(kJd), 1.0, false));
}

TEST(LineDrivers, OneThreadEqualsMany) {
  start_thread_pool(1);
  const AstroResult one = calculate_transit_lines(kJd + 0.37, 0.5);
  start_thread_pool(4);
  const AstroResult many = calculate_transit_lines(kJd + 0.37, 0.5);
  const AstroResultLocal progress = calculate_all_lines_utc_with_progress(kLat, kLng, kJd + 0.37, 0.5, nullptr);
  stop_thread_pool();
  test::expect_same_lines(one, many);
  test::expect_same_lines(progress, many);
}

TEST(LineDrivers, LocalSpaceJsonMatchesTheLocalTimeDriver) {
  const LocalSpaceResultData host = calculate_local_space_lines(kLat, kLng, 1990, 5, 17, 14, 30, 0, 1000, 100);
  const LocalSpaceResultData back =
      test::decode_local_space(test::OJson::parse(calculate_local_space_lines_utc_json(kLat, kLng, kJd, 1000, 100)));
  EXPECT_EQ(back.lines, host.lines);
  EXPECT_EQ(back.julian_date, host.julian_date);
  EXPECT_EQ(back.birth_latitude, kLat);
  EXPECT_EQ(back.calculation_time, 0.0);
  ASSERT_EQ(host.lines.size(), 13u);
  for (const auto& l : host.lines) EXPECT_EQ(l.points.size(), 11u);
}

// The nodes are exactly opposite: the North Node's rising curve is the South Node's setting
// curve (and MC the other's IC), so the only parans between them are the two meridian pairs
// at the equator and real crossings of a meridian with a horizon curve, never rounding noise.
TEST(LineDrivers, OppositeNodesYieldNoNoiseParans) {
  for (double jd : {kJd, 2451545.0, 2460000.25, 2415020.5}) {
    const AstroResultLocal r = calculate_all_lines_utc(kLat, kLng, jd, 1.0);
    int meridian = 0, horizon = 0, mixed = 0;
    for (const auto& p : r.paran_lines) {
      const bool nodes = (p.planet1 == "NorthNode" && p.planet2 == "SouthNode") ||
                         (p.planet1 == "SouthNode" && p.planet2 == "NorthNode");
      if (!nodes) continue;
      const bool m1 = p.angle1 == "MC" || p.angle1 == "IC", m2 = p.angle2 == "MC" || p.angle2 == "IC";
      (m1 && m2 ? meridian : !m1 && !m2 ? horizon : mixed) += 1;
    }
    EXPECT_EQ(meridian, 2) << jd;
    EXPECT_EQ(horizon, 0) << jd;
    EXPECT_LE(mixed, 8) << jd;
  }
}

}  // namespace
}  // namespace lineatlas
