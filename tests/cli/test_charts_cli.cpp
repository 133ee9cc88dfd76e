// `lineatlas charts list|convert` and `--chart FILE [--name NAME]` on the chart commands: the
// instant of each chart, rows skipped on standard error, exit statuses, conversions that come
// back the same, and a chart file's birth read exactly as the same birth given as options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "run.hpp"

using lineatlas::test::expect_refused;
using lineatlas::test::run_cli;
using Json = nlohmann::json;

namespace {

// Gives the path and not the content, because the tool opens the file itself.
std::string fixture(const std::string& name) { return std::string(LINEATLAS_CLI_DATA) + "/fixtures/" + name; }

// A fresh scratch folder per test.
std::string scratch() {
  // The process id keeps test programs running side by side apart, and the counter separates the
  // calls within one of them. remove_all clears what an earlier process with the same id may have
  // left, since nothing here deletes the folder afterwards.
  static int n = 0;
  const std::string dir = ::testing::TempDir() + "lineatlas_charts_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the tool is started.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The quotes keep a path with spaces as one shell word. On failure the result is an empty array,
// so the caller's size check fails instead of the parser throwing on empty output.
Json list(const std::string& file) {
  const auto r = run_cli("charts list '" + file + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? Json::parse(r.out) : Json::array();
}

// The text search expects position 1, just after the "[" that opens the array, so it also proves
// that Ada comes first and that no key stands before her name.
TEST(ChartsList, EachChartWithItsInstant) {
  const auto r = run_cli("charts list " + fixture("family.csv"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Json j = Json::parse(r.out);
  ASSERT_EQ(j.size(), 3u);
  // Keys in their order, checked on the text (nlohmann::json sorts them).
  EXPECT_EQ(r.out.find("{\"name\":\"Ada Lovelace\",\"local_date\":\"1815-12-10\",\"local_time\":\"13:00\",\"place\":"
                       "\"London, England\",\"latitude\":51.5072,\"longitude\":-0.1276,\"zone\":\"Europe/London\","
                       "\"utc\":\"1815-12-10T13:01:15Z\",\"jd\":"),
            1u)
      << r.out;  // London's local mean time, 0:01:15 behind UTC
  EXPECT_EQ(j[1]["name"], "Grace \"Amazing\" Hopper");
  EXPECT_EQ(j[1]["local_time"], "12:00");  // no time: noon
  EXPECT_EQ(j[1]["zone"], "America/New_York");  // none in the file: the zone at the place
  // Noon in New York is five hours behind UTC, which gives 17:00.
  EXPECT_EQ(j[1]["utc"], "1906-12-09T17:00:00Z");
  EXPECT_EQ(j[2]["utc"], "1912-06-23T02:15:30Z");
  // A Julian day starts at noon: .594097222 of a day is 14 hours, 15 minutes and 30 seconds, which
  // leads from noon on 22 June to 02:15:30 on the 23rd. The tolerance of 1e-8 days is just under a
  // millisecond.
  EXPECT_NEAR(j[2]["jd"].get<double>(), 2419576.594097222, 1e-8);
}

TEST(ChartsList, AafJulianDateIsTheInstant) {
  const Json j = list(fixture("family.aaf"));
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[1]["name"], "Marie Curie");
  EXPECT_EQ(j[1]["local_time"], "12:00");
  // The fraction .908333 of a day is 21 hours and 48 minutes after noon, so 09:48 the next
  // morning.
  EXPECT_EQ(j[1]["utc"], "1867-11-07T09:48:00Z");  // the #B93 date, not 12:00 in Warsaw
  EXPECT_DOUBLE_EQ(j[1]["jd"].get<double>(), 2403277.908333);
  // The file gives no zone name for this chart, so the zone comes from its place. It does not
  // alter the instant, which the Julian date has already fixed.
  EXPECT_EQ(j[1]["zone"], "Europe/Warsaw");
  EXPECT_EQ(j[0]["utc"], "1815-12-10T13:01:15Z");  // "*": read in the zone, as from a CSV
}

// Three outcomes are kept apart: status 0 when at least one chart was read, even if others were
// skipped, 1 when the file was readable but gave no chart, and 2 when the file or the command
// itself was refused.
TEST(ChartsList, SkippedRowsOnStandardErrorAndExitStatus) {
  const auto r = run_cli("charts list " + fixture("bad_rows.csv"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Json::parse(r.out).size(), 1u);
  EXPECT_EQ(r.err,
            "line 3: February 1990 has 28 days\n"
            "line 4: no latitude\n"
            "line 5: unknown time zone \"Mars/Olympus\"\n"
            "line 6: the same chart as line 2 (ada lovelace)\n"
            "line 7: there is no time of day \"25:00\"\n");

  const std::string dir = scratch();
  write(dir + "/none.csv", "name,date,time,place,latitude,longitude,zone\nFeb,1992-02-30,10:00,X,1,2,\n");
  write(dir + "/empty.aaf", "");
  write(dir + "/other.aaf", "name,date\nAda,1815-12-10\n");
  // Standard error holds the skipped row as well as the closing message, so expect_refused, which
  // wants a single line, does not fit here.
  const auto none = run_cli("charts list " + dir + "/none.csv");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("line 2: February 1992 has 29 days"), std::string::npos) << none.err;  // a leap year
  EXPECT_NE(none.err.find("no chart could be read"), std::string::npos) << none.err;
  expect_refused("charts list " + dir + "/empty.aaf", "the file is empty");
  expect_refused("charts list " + dir + "/other.aaf", "not an AAF file");
  // No family.txt was written to this folder. The message names the endings and not a failed read,
  // so the ending is checked before the file is opened.
  expect_refused("charts list " + dir + "/family.txt", ".lineatlas.json, .csv or .aaf");
  expect_refused("charts list " + dir + "/missing.csv", "cannot read");
  expect_refused("charts list", "one file");
  expect_refused("charts sort x.csv", "list or convert");
}

TEST(ChartsConvert, ThroughEveryFormatAndBack) {
  const std::string dir = scratch();
  const std::string a = dir + "/a.lineatlas.json", b = dir + "/b.csv", c = dir + "/c.aaf", d = dir + "/d.lineatlas.json";
  // The files form a chain: fixture to b (CSV), to c (AAF), to d (backup), to a (backup), so the
  // order matters. Only the first pair is spelled out as std::pair; it fixes the element type for
  // the braces after it.
  for (auto [in, out] : {std::pair{fixture("family.lineatlas.json"), b}, {b, c}, {c, d}, {d, a}}) {
    const auto r = run_cli("charts convert " + in + " " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out), Json::parse(R"({"written":3,"skipped":0,"file":")" + out + "\"}"));
  }
  const Json start = list(fixture("family.lineatlas.json")), end = list(d);
  ASSERT_EQ(start.size(), 3u);
  ASSERT_EQ(end.size(), 3u);
  for (std::size_t i = 0; i < start.size(); ++i) {
    SCOPED_TRACE(start[i]["name"]);
    // These must match exactly, utc included, although the coordinates may have moved by half an
    // arcsecond on the way through AAF.
    for (const char* key : {"name", "local_date", "local_time", "place", "zone", "utc"}) EXPECT_EQ(end[i][key], start[i][key]) << key;
    EXPECT_NEAR(end[i]["latitude"].get<double>(), start[i]["latitude"].get<double>(), 0.5 / 3600 + 1e-12);
    EXPECT_NEAR(end[i]["longitude"].get<double>(), start[i]["longitude"].get<double>(), 0.5 / 3600 + 1e-12);
  }
  // The backup's own fields, favourites and settings survive backup → backup.
  std::ifstream in(a);
  const Json backup = Json::parse(in);
  EXPECT_EQ(backup["format"], "lineatlas-backup");
  EXPECT_EQ(backup["version"], 1);

  // A direct conversion is needed for this check: a and d have been through CSV and AAF, which
  // hold neither notes and ids nor favourites and settings.
  const std::string e = dir + "/e.lineatlas.json";
  ASSERT_EQ(run_cli("charts convert " + fixture("family.lineatlas.json") + " " + e).status, 0);
  std::ifstream ein(e);
  const Json kept = Json::parse(ein);
  EXPECT_EQ(kept["charts"][0]["notes"], "kept as it is");
  EXPECT_EQ(kept["charts"][0]["id"], "c1");
  EXPECT_EQ(kept["settings"]["chart_settings"]["house_system"], "koch");
  EXPECT_EQ(kept["favorites"].size(), 1u);
}

TEST(ChartsConvert, RefusesToOverwriteWithoutForce) {
  const std::string dir = scratch();
  const std::string out = dir + "/out.aaf";
  write(out, "precious");
  expect_refused("charts convert " + fixture("family.csv") + " " + out, "give --force to overwrite it");
  // The refusal alone is not enough; the old content must still be there, so the check comes
  // before the output is opened for writing.
  std::ifstream kept(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");

  const auto forced = run_cli("charts convert " + fixture("family.csv") + " " + out + " --force");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(list(out).size(), 3u);

  // Skipped rows are reported as by list; a file with no chart writes nothing.
  const auto some = run_cli("charts convert " + fixture("bad_rows.csv") + " " + dir + "/some.lineatlas.json");
  EXPECT_EQ(some.status, 0);
  EXPECT_NE(some.err.find("line 3: February 1990 has 28 days\n"), std::string::npos) << some.err;
  // All five bad rows of the fixture are counted, the duplicate among them.
  EXPECT_NE(some.out.find("\"skipped\":5"), std::string::npos) << some.out;
  // A header without rows is a valid file with no charts, hence status 1 and not 2. The output
  // must not be created, or an empty chart file would be left behind.
  write(dir + "/none.csv", "name,date,latitude,longitude\n");
  EXPECT_EQ(run_cli("charts convert " + dir + "/none.csv " + dir + "/none.aaf").status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.aaf"));
  expect_refused("charts convert " + fixture("family.csv") + " " + dir + "/out.txt", ".lineatlas.json, .csv or .aaf");
  expect_refused("charts convert " + fixture("family.csv"), "two files");
}

// Output of a command with the timing key removed (it differs from run to run).
Json result_of(const std::string& args) {
  // Gives a null value when the command failed. Only a key at the top level is removed; a result
  // that is not an object is returned whole.
  const auto r = run_cli(args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  Json j = r.status == 0 ? Json::parse(r.out) : Json();
  if (j.is_object()) j.erase("calculation_time");
  return j;
}

TEST(ChartOption, ReadsTheBirthAsTheOptionsDo) {
  const std::string cities = std::string(LINEATLAS_CLI_DATA) + "/one_city.json";
  const std::string commands[] = {"chart --house-system koch", "relocate --to-lat 40.71 --to-lng -74.01",
                                  "lines --step 10", "scout --limit 3 --category love --cities " + cities};
  // Each case names one birth twice, once as a chart in a file and once as options. In the second,
  // neither side gives a zone, so both must find it from the place. Its name is in lower case to
  // show that case is ignored, and the single quotes keep the double quotes from the shell.
  struct Case {
    std::string chart;
    std::string options;
  } cases[] = {
      {"--chart " + fixture("family.csv") + " --name 'Alan Turing'",
       "--date 1912-06-23 --time 02:15:30 --lat 51.5265 --lng -0.1917 --zone Europe/London"},
      // No zone in the file: the zone at the place; no time: noon.
      {"--chart " + fixture("family.csv") + " --name 'grace \"amazing\" hopper'",
       "--date 1906-12-09 --time 12:00 --lat 40.7128 --lng -74.006"},
      // No name: the first chart.
      {"--chart " + fixture("family.lineatlas.json"),
       "--date 1815-12-10 --time 13:00 --lat 51.5072 --lng -0.1276 --zone Europe/London"},
  };
  for (const std::string& cmd : commands)
    for (const Case& c : cases) {
      SCOPED_TRACE(cmd + " " + c.chart);
      // The results are compared without tolerance, so the coordinates and the instant must reach
      // the calculation as the very same numbers by either way.
      const Json from_file = result_of(cmd + " " + c.chart), from_options = result_of(cmd + " " + c.options);
      // Without this check two failed runs would both be null and would compare as equal.
      EXPECT_FALSE(from_file.is_null());
      EXPECT_TRUE(from_file == from_options);
    }
}

// A chart file supplies the whole birth, so even one birth option beside it is refused instead of
// overriding part of the chart.
TEST(ChartOption, Mistakes) {
  const std::string f = fixture("family.csv");
  expect_refused("chart --chart " + f + " --date 1990-01-01", "not both");
  expect_refused("lines --chart " + f + " --zone Europe/London", "not both");
  // An unknown name is answered with the names the file does hold, in file order, and not with the
  // first chart, which is used only when --name is absent.
  expect_refused("chart --chart " + f + " --name Bob",
                 "; it holds: Ada Lovelace, Grace \"Amazing\" Hopper, Alan Turing");
  expect_refused("chart --name Ada --date 1990-01-01 --time 10:00 --lat 1 --lng 2", "--name picks a chart of --chart FILE");
  expect_refused("scout --lines x.json --chart " + f, "--chart belongs to a chart computed");
  expect_refused("relocate --chart notes.txt --to-lat 1 --to-lng 2", ".lineatlas.json, .csv or .aaf");
}

}  // namespace
