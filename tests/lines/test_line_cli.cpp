// The line commands and operations of the command-line tool.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/run.hpp"

namespace lineatlas {
namespace {

using test::run_cli;

TEST(LineCli, LinesCommandGivesTheEngineRecordOrGeoJson) {
  auto r = run_cli("lines --date 1990-05-17 --time 14:30 --lat 40.7128 --lng -74.006");
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j.at("timezone"), "America/New_York");
  EXPECT_EQ(j.at("planetary_lines").size(), 52u);
  // the same moment given in UTC, and through the operation table
  auto utc = run_cli("lines --date 1990-05-17 --time 18:30 --utc --lat 40.7128 --lng -74.006");
  ASSERT_EQ(utc.status, 0) << utc.err;
  auto jd = j.at("julian_date").get<double>();
  EXPECT_EQ(nlohmann::json::parse(utc.out).at("planetary_lines"), j.at("planetary_lines"));
  auto call = run_cli("call calculate_all_lines_utc_json '[40.7128,-74.006," + nlohmann::json(jd).dump() + ",1.0]'");
  ASSERT_EQ(call.status, 0) << call.err;
  EXPECT_EQ(nlohmann::json::parse(call.out).at("aspect_lines"), j.at("aspect_lines"));
  auto tz = run_cli("lines --date 1990-05-17 --time 14:30 --tz America/New_York --lat 40.7128 --lng -74.006 --format geojson");
  ASSERT_EQ(tz.status, 0) << tz.err;
  EXPECT_EQ(nlohmann::json::parse(tz.out).at("type"), "FeatureCollection");
}

TEST(LineCli, LinesWithUncertaintyAddBands) {
  const std::string base = "lines --date 1990-05-17 --time 14:30 --lat 40.7128 --lng -74.006";
  auto g = run_cli(base + " --uncertainty 15m --format geojson");
  ASSERT_EQ(g.status, 0) << g.err;
  auto j = nlohmann::json::parse(g.out);
  int bands = 0, lines = 0;
  for (const auto& f : j.at("features")) {
    const auto& p = f.at("properties");
    if (p.at("kind") == "band") {
      ++bands;
      EXPECT_EQ(p.at("uncertainty_minutes"), 15.0);
      EXPECT_TRUE(p.at("planet").is_string());
      EXPECT_TRUE(p.at("angle") == "MC" || p.at("angle") == "IC" || p.at("angle") == "ASC" || p.at("angle") == "DSC");
      const auto& type = f.at("geometry").at("type");
      EXPECT_TRUE(type == "Polygon" || type == "MultiPolygon") << type;
    } else if (p.at("kind") == "planetary") {
      ++lines;
    }
  }
  EXPECT_EQ(bands, 52);
  EXPECT_GT(lines, 50);
  // The same bands whatever the unit; json keeps the record and adds them at its end.
  auto hours = run_cli(base + " --uncertainty 0.25h --format geojson");
  ASSERT_EQ(hours.status, 0) << hours.err;
  EXPECT_EQ(hours.out, g.out);
  auto plain = run_cli(base + " --uncertainty 90s");
  ASSERT_EQ(plain.status, 0) << plain.err;
  auto rec = nlohmann::json::parse(plain.out);
  EXPECT_EQ(rec.at("planetary_lines").size(), 52u);
  EXPECT_EQ(rec.at("uncertainty_bands").at("uncertainty_minutes"), 1.5);
  EXPECT_EQ(rec.at("uncertainty_bands").at("bands").size(), 52u);
  for (const char* bad : {"0m", "-5m", "13h", "15x", "m", "1e3m", "15 m", "nan", ""}) {
    auto r = run_cli(base + " --uncertainty '" + bad + "'");
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--uncertainty"), std::string::npos) << bad << ": " << r.err;
  }
}

TEST(LineCli, TransitAndLocalSpaceCommands) {
  auto t = run_cli("transit --jd 2451545.0 --step 2");
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_FALSE(nlohmann::json::parse(t.out).contains("timezone"));
  auto ls = run_cli("localspace --date 2000-01-01 --time 12:00 --utc --lat 51.5 --lng -0.12 --max-km 1000 --step-km 100");
  ASSERT_EQ(ls.status, 0) << ls.err;
  auto j = nlohmann::json::parse(ls.out);
  ASSERT_EQ(j.at("lines").size(), 13u);
  EXPECT_EQ(j.at("lines")[0].at("points").size(), 11u);
  EXPECT_EQ(j.at("calculation_time"), 0.0);
  auto g = run_cli("localspace --date 2000-01-01 --time 12:00 --utc --lat 51.5 --lng -0.12 --format geojson");
  ASSERT_EQ(g.status, 0) << g.err;
  EXPECT_EQ(nlohmann::json::parse(g.out).at("features").size(), 14u);
}

TEST(LineCli, ProgressGoesToStandardError) {
  auto r = run_cli("call calculate_all_lines_utc_with_progress '[0,0,2451545.0,1.0]'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("{\"percent\":32.0,\"stage\":\"Computing planetary positions\"}"), std::string::npos);
  EXPECT_NE(r.err.find("\"Finalizing\""), std::string::npos);
}

TEST(LineCli, HelpersAndBadInput) {
  struct Case {
    std::string args;
    int status;
    std::string out;  // exact standard output, or a fragment of standard error when status is 2
  };
  const Case cases[] = {
      {"call calculate_mc_longitude '[1.25,1.25]'", 0, "0.0\n"},
      {"call calculate_ic_longitude '[1.25,1.25]'", 0, "180.0\n"},
      {"call calculate_horizon_latitude '[1.0,0.0,0.5,10]'", 0, "null\n"},
      {"call azimuth_to_direction '[22.5]'", 0, "\"NE\"\n"},
      {"call planet_to_string '[11]'", 0, "\"NorthNode\"\n"},
      {"call planet_to_string '[13]'", 2, "0 … 12"},
      {"call planet_from_string '[\"SouthNode\"]'", 0, "12\n"},
      {"call planet_from_string '[\"northnode\"]'", 0, "0\n"},  // exact match only
      {"call get_longitude_for_angle_at_latitude '[1,1,0,10,\"XX\"]'", 0, "null\n"},
      {"call calculate_aspect_to_asc '[{\"planet\":\"Sun\",\"right_ascension\":0,\"declination\":0,\"ecliptic_longitude\":120},\"trine\",0.4,1,-1,0.409]'", 0, "null\n"},
      {"call calculate_aspect_to_asc '[{\"planet\":\"Sun\",\"right_ascension\":0,\"declination\":0,\"ecliptic_longitude\":120},\"trine\",0.4,1,2,0.409]'", 2, "side"},
      {"call calculate_paran '[{\"planet\":\"Sun\"},{},\"MC\",\"ASC\",0]'", 2, "right_ascension"},
      {"lines --date 1990-02-30 --time 14:30 --lat 40 --lng -74", 2, "no day 30"},
      {"lines --date 1990-05-17 --time 14:30 --lat 40 --lng -74 --tz Mars/Olympus", 2, "unknown time-zone"},
      {"lines --date 1990-05-17 --time 14:30 --lat 40 --lng -74 --tz UTC --utc", 2, "--utc or --tz"},
      {"lines --date 1990-05-17 --time 14:30 --lat 40 --lng -74 --step 0", 2, "--step"},
      {"lines --date 1990-05-17 --time 14:30 --lat 95 --lng -74", 2, "--lat"},
      {"lines --date 1990-05-17 --time 14:30 --lat 40 --lng -74 --format kml", 2, "--format"},
      {"transit --jd 2451545 --date 2000-01-01", 2, "either --jd"},
      {"localspace --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1 --from-lat 3", 2, "together"},
  };
  for (const Case& c : cases) {
    auto r = run_cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    if (c.status == 0) EXPECT_EQ(r.out, c.out) << c.args;
    else EXPECT_NE(r.err.find(c.out), std::string::npos) << c.args << "\n" << r.err;
  }
  for (const char* cmd : {"lines", "transit", "localspace"}) {
    auto h = run_cli(std::string(cmd) + " --help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--format"), std::string::npos) << cmd;
  }
}

}  // namespace
}  // namespace lineatlas
