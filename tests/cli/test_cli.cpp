#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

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

// The JSON list is the text list with types: the same operations, the same JSON parameters.
TEST(Cli, JsonListMatchesTheTextList) {
  const auto text = run_cli("call --list"), json = run_cli("call --list --json");
  ASSERT_EQ(json.status, 0) << json.err;
  const auto ops = nlohmann::json::parse(json.out);
  std::string rebuilt;
  for (const auto& op : ops) {
    rebuilt += op["name"].get<std::string>() + "(";
    bool first = true;
    for (const auto& p : op["params"]) {
      if (p.value("host", "both") == "wasm") continue;
      rebuilt += (first ? "" : ", ") + p["name"].get<std::string>() + ": " + p.value("shape", p["type"].get<std::string>());
      first = false;
    }
    rebuilt += ")";
    if (!op["summary"].get<std::string>().empty()) rebuilt += "  -- " + op["summary"].get<std::string>();
    rebuilt += "\n";
  }
  EXPECT_EQ(rebuilt, text.out);
  const auto jd = std::find_if(ops.begin(), ops.end(), [](const auto& o) { return o["name"] == "to_julian_date"; });
  ASSERT_NE(jd, ops.end());
  EXPECT_EQ((*jd)["result"], "f64");
  EXPECT_EQ((*jd)["params"][1], (nlohmann::json{{"name", "month"}, {"type", "u32"}}));
  expect_refused("call --json", "--json goes with call --list");
  expect_refused("call --json to_julian_date '[2000,1,1,12,0,0]'", "--json goes with call --list");
}

TEST(Cli, EveryCommandRefusesAnOptionItDoesNotKnow) {
  const char* commands[] = {
      "call --batch --foo bar",
      "call --foo bar",
      "call --list --foo",
      "call to_julian_date '[2000,1,1,12,0,0]' --foo",
      "chart --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1 --foo bar",
      "relocate --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1 --to-lat 2 --to-lng 2 --foo bar",
      "lines --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1 --foo bar",
      "transit --jd 2451545 --foo bar",
      "localspace --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1 --foo bar",
      "scout --lines none.json --foo bar",
      "tz --lat 1 --lng 1 --foo bar",
  };
  for (const char* c : commands) expect_refused(c, "unknown option --foo");
  // Options that belong to another use are refused too, never silently dropped.
  expect_refused("call --list --kernel x.bsp", "takes no other argument");
  expect_refused("call --batch to_julian_date", "reads its operations from standard input");
  expect_refused("call --kernel", "needs a value");
  expect_refused("call --batch --kernel /no/such/file.bsp", "cannot read kernel file '/no/such/file.bsp'", 3);
  expect_refused("lines --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1 --kernel /", "cannot read kernel file '/'", 3);
  expect_refused("tz --lat 1 --lng 1 --kernel x.bsp", "unknown option --kernel");
}

// The DE430 excerpt of the ephemeris tests, around 2015-03-02.
const std::string kJpl = std::string(LINEATLAS_TEST_DATA) + "/de430-2015-03-02.bsp";

std::string sources_line(const std::string& err) {
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("sources ", 0) == 0) return line.substr(8);
  return "";
}

TEST(Cli, KernelFilesAnswerForEveryPositionCommand) {
  const std::string moment = " --date 2015-03-04 --time 12:00 --utc --lat 48.85 --lng 2.35";
  const std::string commands[] = {
      "chart" + moment, "relocate" + moment + " --to-lat 0 --to-lng 0", "lines --step 10" + moment,
      "transit --step 10 --date 2015-03-04 --time 12:00 --utc", "localspace --max-km 100" + moment,
      "scout --limit 1 --category love --cities " + std::string(LINEATLAS_CLI_DATA) + "/one_city.json" + moment,
  };
  for (const std::string& c : commands) {
    SCOPED_TRACE(c);
    const auto own = run_cli(c + " --verbose");
    const auto jpl = run_cli(c + " --verbose --kernel " + kJpl);
    ASSERT_EQ(own.status, 0) << own.err;
    ASSERT_EQ(jpl.status, 0) << jpl.err;
    const auto own_sources = nlohmann::json::parse(sources_line(own.err));
    const auto jpl_sources = nlohmann::json::parse(sources_line(jpl.err));
    EXPECT_EQ(own_sources["Sun"], "embedded");
    EXPECT_EQ(jpl_sources["Sun"], "kernel:" + kJpl);
    EXPECT_EQ(jpl_sources["Moon"], "kernel:" + kJpl);
    EXPECT_EQ(jpl_sources["Chiron"], "embedded");  // not in the file
    EXPECT_NE(own.out, jpl.out);                    // the file's positions were used
  }
  // A date outside the file: the embedded kernels answer, the same as without it.
  const std::string later = "chart --date 2016-01-01 --time 12:00 --utc --lat 48.85 --lng 2.35";
  const auto a = run_cli(later), b = run_cli(later + " --kernel " + kJpl);
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(nlohmann::json::parse(a.out)["planets"], nlohmann::json::parse(b.out)["planets"]);

  // lineatlas call: the operation that lists the sources, and batch mode.
  const auto call = run_cli("call --kernel " + kJpl + " ephemeris_sources '[2457086.0]'");
  ASSERT_EQ(call.status, 0) << call.err;
  EXPECT_EQ(nlohmann::json::parse(call.out)[4], (nlohmann::json{{"planet", "Mars"}, {"source", "kernel:" + kJpl}}));
  const std::string line = "[\"calculate_planetary_position\",\"Venus\",2457086.0]\n";
  const auto own_batch = run_cli("call --batch", line), jpl_batch = run_cli("call --batch --kernel " + kJpl, line);
  ASSERT_EQ(jpl_batch.status, 0) << jpl_batch.err;
  EXPECT_NE(own_batch.out, jpl_batch.out);
  EXPECT_EQ(own_batch.out.substr(0, 17), jpl_batch.out.substr(0, 17));  // {"planet":"Venus"

  // A truncated or damaged copy: refused, one line naming the file and the fault.
  std::ifstream in(kJpl, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = ::testing::TempDir() + "lineatlas_cut_" + std::to_string(::getpid()) + ".bsp";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, 9000);
  for (const std::string& c : commands) expect_refused(c + " --kernel " + cut, cut + ": not a usable SPK kernel", 3);
  expect_refused("call --kernel " + cut + " ephemeris_sources '[2457086.0]'", "truncated", 3);
  std::remove(cut.c_str());
}
