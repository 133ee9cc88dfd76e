#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "run.hpp"

using lineatlas::test::expect_refused;
using lineatlas::test::run_cli;

TEST(Cli, CallPrintsEngineJson) {
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"call to_julian_date '[2000,1,1,12,0,0]'", "2451545.0\n"},
      {"call calculate_delta_t '[2024,6]'", "69.16625\n"},
      {"call jd_to_calendar '[2299149.5]'", "[1582,9,24]\n"},
      {"call calculate_lst '[0.0, 180]'", "3.141592653589793\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = run_cli(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  auto n = run_cli("call calculate_nutation '[2451545.0]'");
  ASSERT_EQ(n.status, 0);
  auto j = nlohmann::ordered_json::parse(n.out);
  EXPECT_EQ(j.begin().key(), "delta_psi");  // record order
}

TEST(Cli, BadInputIsAOneLineErrorWithStatus2) {
  const char* cases[] = {
      "call no_such_operation '[]'",
      "call to_julian_date '[2000,1,1]'",                // too few
      "call to_julian_date '[2000,1,1,12,0,0,0]'",       // too many
      "call to_julian_date '[2000,\"1\",1,12,0,0]'",     // wrong type
      "call to_julian_date '[2000,-1,1,12,0,0]'",        // negative u32
      "call to_julian_date '[2000,1.5,1,12,0,0]'",       // not integral
      "call to_julian_date '[9999999999,1,1,12,0,0]'",   // out of i32
      "call calculate_gmst '[1e999]'",                   // not finite
      "call calculate_gmst '[NaN]'",                     // not JSON
      "call calculate_gmst '{\"jd\": 1}'",               // not an array
      "call calculate_gmst '[1]' extra",
      "nonsense",
  };
  for (const char* c : cases) expect_refused(c);
}

TEST(Cli, BatchGoesOnAfterAFailedLine) {
  auto r = run_cli("call --batch",
                   "[\"to_julian_date\",2000,1,1,12,0,0]\n"
                   "[\"nope\"]\n"
                   "not json\n"
                   "\n"
                   "[\"calculate_delta_t\",2024,6]\n");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(r.out);
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0], "2451545.0");
  EXPECT_EQ(lines[1].rfind("{\"error\":", 0), 0u);
  EXPECT_EQ(lines[2].rfind("{\"error\":", 0), 0u);
  EXPECT_EQ(lines[3], "69.16625");
}

TEST(Cli, ListAndHelpNameTheOperations) {
  auto list = run_cli("call --list");
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("to_julian_date(year: i32, month: u32, day: u32, hour: u32, minute: u32, second: u32)"),
            std::string::npos);
  EXPECT_NE(list.out.find("calculate_gmst(jd_utc: f64)"), std::string::npos);
  auto help = run_cli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("call --batch"), std::string::npos);
}
