// `lineatlas tz` and the time-zone operations of `lineatlas call`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../cli/run.hpp"

using lineatlas::test::expect_refused;
using lineatlas::test::run_cli;
using Json = nlohmann::ordered_json;

TEST(CmdTz, ZoneOffsetAndUtcMoment) {
  struct Case {
    const char* args;
    const char* zone;
    double offset;
    const char* utc;
    bool fallback;
  } cases[] = {
      {"--lat 40.71 --lng -74.01 --date 2024-11-03 --time 01:30", "America/New_York", -4, "2024-11-03T05:30:00Z", false},
      {"--lat 40.71 --lng -74.01 --date 2024-03-10 --time 02:30", "America/New_York", -5, "2024-03-10T07:30:00Z", true},
      {"--lat 1.29 --lng 103.85 --date 1970-06-01 --time 12:00:00", "Asia/Singapore", 7.5, "1970-06-01T04:30:00Z", false},
      {"--lat 0 --lng -30 --date 2024-01-01 --time 00:00", "Etc/GMT+2", -2, "2024-01-01T02:00:00Z", false},
      {"--lat=0 --lng=-30 --zone Asia/Tokyo --date 2024-01-01 --time 09:00", "Asia/Tokyo", 9, "2024-01-01T00:00:00Z", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = run_cli(std::string("tz ") + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    Json j = Json::parse(r.out);
    EXPECT_EQ(j["zone"], c.zone);
    EXPECT_EQ(j["offset_hours"].get<double>(), c.offset);
    EXPECT_EQ(j["utc"], c.utc);
    EXPECT_EQ(j["fallback"], c.fallback);
  }
  auto h = run_cli("tz --help");
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("usage: lineatlas tz"), std::string::npos);
}

TEST(CmdTz, BadInputIsAOneLineErrorWithStatus2) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"tz --lat 95 --lng 0", "--lat must be between"},
      {"tz --lat 10 --lng 200", "--lng must be between"},
      {"tz --lng 0", "missing option --lat"},
      {"tz --lat 10 --lng 0 --date 2024-02-30", "no day 30"},
      {"tz --lat 10 --lng 0 --time 12:00:60", "no such time"},
      {"tz --lat 10 --lng 0 --zone Mars/Olympus", "unknown time-zone name 'Mars/Olympus'"},
      {"tz --lat abc --lng 0", "--lat must be a number"},
  };
  for (const auto& c : cases) expect_refused(c.args, c.says);
}

TEST(CmdTz, OperationsThroughCall) {
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"call get_timezone_from_coords '[40.71,-74.01]'", "\"America/New_York\"\n"},
      {"call get_timezone_from_coords '[0,-30]'", "\"Etc/GMT+2\"\n"},
      {"call get_timezone_offset_hours '[40.71,-74.01,2024,11,3,1,30,0]'", "-4.0\n"},
      {"call local_to_utc_julian_date '[40.71,-74.01,2024,3,10,2,30,0]'", "2460379.8125\n"},
      {"call wallclock_to_julian_date_utc_from_coords '[40.71,-74.01,2024,3,10,2,30,0]'", "2460379.8125\n"},
      {"call wallclock_to_julian_date_utc_with_tzid '[\"\",2024,1,1,12,0,0,3.75]'", "2460310.9791666665\n"},
      {"call local_wallclock_to_julian_date_utc '[0,0,2024,11,3,1,30,0,\"America/New_York\"]'", "2460617.7291666665\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = run_cli(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  auto bad = run_cli("call get_timezone_from_coords '[\"40\",1]'");
  EXPECT_EQ(bad.status, 2);
}
