// `lineatlas chart`, `lineatlas relocate` and the chart operations of `lineatlas call`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "../cli/run.hpp"

using lineatlas::test::expect_refused;
using lineatlas::test::run_cli;
using Json = nlohmann::ordered_json;

namespace {

const char* const kBirth = "--date 2000-01-01 --time 12:00 --utc --lat 51.5 --lng -0.1";

TEST(ChartCli, ChartPrintsTheNatalChartAsJson) {
  auto r = run_cli(std::string("chart ") + kBirth + " --house-system Koch");
  ASSERT_EQ(r.status, 0) << r.err;
  Json j = Json::parse(r.out);
  EXPECT_EQ(j.begin().key(), "ascendant");
  EXPECT_EQ(j["house_system"], "Koch");
  EXPECT_EQ(j["zodiac_type"], "tropical");
  EXPECT_FALSE(j.contains("ayanamsa"));
  EXPECT_EQ(j["julian_date"], 2451545.0);
  EXPECT_EQ(j["planets"].size(), 13u);
  EXPECT_EQ(j["planets"][12]["planet"], "SouthNode");

  // The same chart through the engine operation, and a sidereal one.
  auto s = run_cli(std::string("chart ") + kBirth + " --ayanamsa KP");
  ASSERT_EQ(s.status, 0) << s.err;
  Json sj = Json::parse(s.out);
  EXPECT_EQ(sj["zodiac_type"], "sidereal");
  EXPECT_DOUBLE_EQ(sj["ayanamsa"].get<double>(), 23.7693);
  EXPECT_TRUE(sj["planets"][0].contains("longitude_sidereal"));
  // Sidereal houses: cusp 1 is the sidereal ascendant, cusp 10 the sidereal midheaven.
  for (const char* system : {"placidus", "koch", "regiomontanus", "campanus", "porphyry"}) {
    auto q = run_cli(std::string("chart ") + kBirth + " --ayanamsa fagan_bradley --house-system " + system);
    ASSERT_EQ(q.status, 0) << q.err;
    Json qj = Json::parse(q.out);
    EXPECT_NEAR(qj["house_cusps"][0].get<double>(), qj["ascendant"].get<double>(), 1e-7) << system;
    EXPECT_NEAR(qj["house_cusps"][9].get<double>(), qj["midheaven"].get<double>(), 1e-7) << system;
  }
}

TEST(ChartCli, LocalBirthTimesGoThroughTheTimeZoneOfThePlace) {
  struct Case { const char* args; double jd; };
  const Case cases[] = {
      // New York, 2024-11-03 01:30 happens twice: the earlier moment, EDT (05:30 UTC).
      {"chart --date 2024-11-03 --time 01:30 --lat 40.71 --lng -74.01", 2460617.5 + 5.5 / 24},
      // The skipped hour 2024-03-10 02:30 takes the longitude offset, −5 h (07:30 UTC).
      {"chart --date 2024-03-10 --time 02:30 --lat 40.71 --lng -74.01", 2460379.5 + 7.5 / 24},
      // A named zone: Singapore was UTC+7:30 in 1970.
      {"chart --date 1970-06-01 --time 12:00 --zone Asia/Singapore --lat 1.35 --lng 103.8", 2440738.5 + 4.5 / 24},
      {"relocate --date 2024-11-03 --time 01:30 --lat 40.71 --lng -74.01 --to-lat 0 --to-lng 0",
       2460617.5 + 5.5 / 24},
  };
  for (const auto& c : cases) {
    auto r = run_cli(c.args);
    ASSERT_EQ(r.status, 0) << c.args << r.err;
    EXPECT_NEAR(Json::parse(r.out)["julian_date"].get<double>(), c.jd, 1e-9) << c.args;
  }
}

TEST(ChartCli, RelocateKeepsTheBodiesAndMovesTheHouses) {
  auto r = run_cli(std::string("relocate ") + kBirth + " --to-lat 51.5 --to-lng -0.1");
  ASSERT_EQ(r.status, 0) << r.err;
  Json j = Json::parse(r.out);
  EXPECT_EQ(j["ascendant_shift"], 0.0);
  EXPECT_EQ(j["midheaven_shift"], 0.0);
  for (const auto& p : j["planets"]) EXPECT_FALSE(p["house_changed"].get<bool>());

  auto far = run_cli(std::string("relocate ") + kBirth + " --to-lat 35.68 --to-lng 139.69 --house-system equal");
  ASSERT_EQ(far.status, 0) << far.err;
  Json f = Json::parse(far.out);
  EXPECT_EQ(f["relocated_lng"], 139.69);
  EXPECT_NE(f["midheaven_shift"], 0.0);
}

TEST(ChartCli, HelpDescribesEveryOption) {
  for (const char* cmd : {"chart --help", "relocate --help"}) {
    auto r = run_cli(cmd);
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--date", "--time", "--zone", "--utc", "--lat", "--lng", "--house-system", "--sidereal", "--ayanamsa"})
      EXPECT_NE(r.out.find(opt), std::string::npos) << cmd << " " << opt;
  }
  EXPECT_NE(run_cli("relocate --help").out.find("--to-lng"), std::string::npos);
}

TEST(ChartCli, BadInputIsRejectedWithOneClearLine) {
  struct Case { const char* args; const char* says; };
  const Case cases[] = {
      {"chart --date 2024-02-30 --time 12:00 --utc --lat 10 --lng 10", "no day 30"},
      {"chart --date 2024-02-03 --time 12:00 --utc --lat 95 --lng 10", "--lat must be between"},
      {"chart --date 2024-02-03 --time 12:00 --utc --lat 10 --lng 181", "--lng must be between"},
      {"chart --date 2024-02-03 --time 24:00 --utc --lat 10 --lng 10", "no such time"},
      {"chart --date 2024-02-03 --time 12:00 --utc --lat 10 --lng 10 --house-system whole-sign",
       "unknown house system 'whole-sign'"},
      {"chart --date 2024-02-03 --time 12:00 --utc --lat 10 --lng 10 --ayanamsa galactic", "unknown ayanamsa"},
      {"chart --date 2024-02-03 --utc --lat 10 --lng 10", "missing option --time"},
      {"chart --date 2024-02-03 --time 12:00 --utc --lat north --lng 10", "--lat must be a number"},
      {"relocate --date 2024-02-03 --time 12:00 --utc --lat 10 --lng 10 --to-lat -91 --to-lng 0", "--to-lat"},
      {"relocate --date 2024-02-03 --time 12:00 --utc --lat 10 --lng 10", "give the new place with --to-place NAME or --to-lat DEG --to-lng DEG"},
      {"chart --date 2024-02-03 --time 12:00 --zone Mars/Olympus --lat 10 --lng 10", "unknown time-zone name"},
      {"chart --date 2024-02-03 --time 12:00 --zone UTC --utc --lat 10 --lng 10", "either --utc or --zone"},
  };
  for (const auto& c : cases) expect_refused(c.args, c.says);
}

TEST(ChartCli, EngineOperationsSubstituteInsteadOfFailing) {
  // An unknown house system gives equal houses and an unknown ayanamsa Lahiri; the text is
  // kept as given.
  auto r = run_cli("call calculate_natal_chart '[51.5,-0.1,2000,1,1,12,0,0,\"whole-sign\",true,\"nonsense\"]'");
  ASSERT_EQ(r.status, 0) << r.err;
  Json j = Json::parse(r.out);
  EXPECT_EQ(j["house_system"], "whole-sign");
  EXPECT_DOUBLE_EQ(j["ayanamsa"].get<double>(), 23.85309 + 1.39661 * (j["julian_date"].get<double>() - 2451545.0) / 36525 +
                                                     0.000433 * std::pow((j["julian_date"].get<double>() - 2451545.0) / 36525, 2));
  const double asc = j["ascendant"];
  for (int i = 0; i < 12; ++i)
    EXPECT_NEAR(std::fmod(j["house_cusps"][i].get<double>() - asc + 720, 360), 30.0 * i, 1e-9) << i;

  auto rel = run_cli("call calculate_relocation_chart '[51.5,-0.1,95,0,2000,1,1,12,0,0,\"Placidus\",false,\"\"]'");
  EXPECT_EQ(rel.status, 0) << rel.err;  // a latitude of 95 is not the engine's to refuse

  struct Case { const char* args; const char* out; };
  const Case cases[] = {
      {"call get_sign_name '[0]'", "\"Aries\"\n"},
      {"call get_sign_name '[12]'", "\"Unknown\"\n"},
      {"call calculate_ayanamsa '[2451545.0, \"FaganBradley\"]'", "24.74\n"},
  };
  for (const auto& c : cases) {
    auto o = run_cli(c.args);
    EXPECT_EQ(o.status, 0) << c.args << o.err;
    EXPECT_EQ(o.out, c.out) << c.args;
  }
  EXPECT_EQ(run_cli("call get_sign_name '[256]'").status, 2);
  EXPECT_EQ(run_cli("call calculate_natal_chart '[51.5,-0.1,2000,1,1,12,0,0,\"placidus\",\"yes\",\"\"]'").status, 2);
}

}  // namespace
