// The birth moment as the chart commands read it: chart, lines, transit, localspace and scout
// turn the same date, time, place and zone options into the same UTC instant, and refuse the
// same mistakes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "run.hpp"

using lineatlas::test::expect_refused;
using lineatlas::test::run_cli;
using Json = nlohmann::json;

namespace {

// The "moment" line that --verbose writes on standard error.
Json moment_line(const std::string& err) {
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("moment ", 0) == 0) return Json::parse(line.substr(7));
  return nullptr;
}

TEST(BirthMoment, TheFiveCommandsReadTheSameInstant) {
  const std::string cities = std::string(LINEATLAS_CLI_DATA) + "/one_city.json";  // keeps the scout quick
  const std::string commands[] = {
      "chart", "lines --step 10", "transit --step 10", "localspace --max-km 100",
      "scout --limit 1 --category love --cities " + cities,
  };
  struct Case {
    const char* moment;
    const char* utc;   // the instant every command must read
    const char* zone;  // the zone the clock was read in
  } cases[] = {
      // New York in July (EDT, −4 h) and in January (EST, −5 h), the zone found at the place.
      {"--date 2024-07-04 --time 12:00 --lat 40.71 --lng -74.01", "2024-07-04T16:00:00Z", "America/New_York"},
      {"--date 2024-01-15 --time 12:00 --lat 40.71 --lng -74.01", "2024-01-15T17:00:00Z", "America/New_York"},
      // The same zone given by name, and under its older option name.
      {"--date 2024-07-04 --time 12:00 --zone America/New_York --lat 40.71 --lng -74.01", "2024-07-04T16:00:00Z",
       "America/New_York"},
      {"--date 2024-07-04 --time 12:00 --tz America/New_York --lat 40.71 --lng -74.01", "2024-07-04T16:00:00Z",
       "America/New_York"},
      // A named zone wins over the zone at the place.
      {"--date 2024-07-04 --time 12:00 --zone Asia/Tokyo --lat 40.71 --lng -74.01", "2024-07-04T03:00:00Z",
       "Asia/Tokyo"},
      // The same instant given in UTC.
      {"--date 2024-07-04 --time 16:00 --utc --lat 40.71 --lng -74.01", "2024-07-04T16:00:00Z", "UTC"},
      // A repeated hour resolves to the earlier moment (EDT); a historical offset (+7:30).
      {"--date 2024-11-03 --time 01:30 --lat 40.71 --lng -74.01", "2024-11-03T05:30:00Z", "America/New_York"},
      {"--date 1970-06-01 --time 12:00 --lat 1.35 --lng 103.8", "1970-06-01T04:30:00Z", "Asia/Singapore"},
  };
  for (const Case& c : cases) {
    double first_jd = NAN;
    for (const std::string& cmd : commands) {
      const std::string args = cmd + " " + c.moment + " --verbose";
      SCOPED_TRACE(args);
      const auto r = run_cli(args);
      ASSERT_EQ(r.status, 0) << r.err;
      const Json m = moment_line(r.err);
      ASSERT_TRUE(m.is_object()) << r.err;
      EXPECT_EQ(m["utc"], c.utc);
      EXPECT_EQ(m["zone"], c.zone);
      const double jd = m["jd_utc"].get<double>();
      if (std::isnan(first_jd)) first_jd = jd;
      EXPECT_EQ(jd, first_jd);  // bit for bit the same instant
      // Where the record carries the instant, it is the one reported.
      if (cmd != "localspace --max-km 100" && cmd.rfind("scout", 0) != 0) {
        EXPECT_EQ(Json::parse(r.out)["julian_date"].get<double>(), jd);
      }
    }
  }
}

TEST(BirthMoment, TheSameMistakesAreRefusedByEveryCommand) {
  const char* commands[] = {"chart", "lines", "transit", "localspace", "scout"};
  struct Case {
    const char* moment;
    const char* says;
  } cases[] = {
      {"--date 2024-07-04 --time 12:00 --lat 40 --lng -74 --zone Mars/Olympus", "unknown time-zone name"},
      {"--date 2024-07-04 --time 12:00 --lat 40 --lng -74 --zone UTC --utc", "either --utc or --zone"},
      {"--date 2024-07-04 --time 12:00 --lat 40 --lng -74 --zone UTC --tz UTC", "once, with --zone"},
      {"--date 2024-02-30 --time 12:00 --lat 40 --lng -74", "no day 30"},
      {"--date 2024-07-04 --time 12:61 --lat 40 --lng -74", "no such time"},
      {"--date 2024-07-04 --time 12:00 --lat 91 --lng -74", "--lat must be between"},
      {"--date 2024-07-04 --time 12:00 --lat 40 --lng -74 --timezone UTC", "unknown option --timezone"},
      {"--date 2024-07-04 --time 12:00 --lat 40 --lng -74 extra", "unexpected argument 'extra'"},
      {"--date 2024-07-04 --time 12:00 --lat 40 --lng -74 -v", "unexpected argument '-v'"},
  };
  for (const char* cmd : commands)
    for (const Case& c : cases) expect_refused(std::string(cmd) + " " + c.moment, c.says);
  // A place is part of a birth; the transit moment needs only a clock.
  for (const char* cmd : {"chart", "lines", "localspace", "scout"})
    expect_refused(std::string(cmd) + " --date 2024-07-04 --time 12:00 --zone UTC", "missing option --lat");
  expect_refused("transit --date 2024-07-04 --time 12:00", "say how to read --time");
  expect_refused("transit --date 2024-03-10 --time 02:30 --zone America/New_York", "does not exist");
  expect_refused("transit --jd 2460496.5 --zone UTC", "either --jd");
  expect_refused("scout --lines x.json --zone UTC", "--zone belongs to a chart");
}

// A date or time that does not exist is refused with the reason the interface's fields give.
TEST(BirthMoment, DatesAndTimesThatDoNotExistAreRefusedWithTheReason) {
  struct Case {
    const char* date;
    const char* time;
    const char* says;  // empty: accepted
  } cases[] = {
      {"1990-02-31", "12:00", "February 1990 has 28 days"},
      {"1900-02-29", "12:00", "February 1900 has 28 days"},
      {"2024-02-29", "12:00", ""},
      {"2000-02-29", "12:00", ""},
      {"1990-04-31", "12:00", "April has 30 days"},
      {"1990-13-01", "12:00", "Months go from 1 to 12"},
      {"1990-01-00", "12:00", "Days go from 1 to 31"},
      {"1990-05-17", "25:61", "Hours go from 0 to 23"},
      {"1990-05-17", "24:00", "Hours go from 0 to 23"},
      {"1990-05-17", "12:60", "Minutes go from 0 to 59"},
      {"1990-05-17", "12:00:60", "Seconds go from 0 to 59"},
  };
  for (const Case& c : cases) {
    const std::string args = std::string("chart --date ") + c.date + " --time " + c.time + " --lat 40 --lng -74";
    if (*c.says) {
      expect_refused(args, c.says);
    } else {
      const auto r = run_cli(args);
      EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    }
  }
}

TEST(BirthMoment, EveryHelpNamesTheSameMomentOptions) {
  for (const char* cmd : {"chart", "relocate", "lines", "transit", "localspace", "scout"}) {
    SCOPED_TRACE(cmd);
    const auto h = run_cli(std::string(cmd) + " --help");
    ASSERT_EQ(h.status, 0);
    for (const char* opt : {"--date", "--time", "--lat DEG --lng DEG", "--zone NAME", "--utc", "--kernel FILE",
                            "--verbose"})
      EXPECT_NE(h.out.find(opt), std::string::npos) << opt;
    EXPECT_EQ(h.out.find("--tz"), std::string::npos);  // one documented name
  }
}

}  // namespace
