// lines --technique and timeline from the command line: the moment as the birth's clock reads
// it, the technique's instant in julian_date, the timeline's three formats, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/cli/run.hpp"

namespace lineatlas {
namespace {

using test::expect_refused;
using test::run_cli;

// 14:30 in New York on 1990-05-17 is 18:30 UTC (daylight time).
const std::string kBirth = "--date 1990-05-17 --time 14:30 --lat 40.7128 --lng -74.006";
// Julian days start at noon, so the fraction 0.2708333 is 6.5 hours after it: 18:30 UTC.
constexpr double kBirthJd = 2448029.2708333335;

// Runs the lines command for the shared birth and returns its parsed JSON. On failure it records
// the error and returns an empty object, so a caller's at() throws for the missing key and that
// test fails too. It uses EXPECT because gtest's ASSERT macros need a function that returns void.
nlohmann::json lines_json(const std::string& args) {
  const auto r = run_cli("lines " + kBirth + " " + args);
  EXPECT_EQ(r.status, 0) << args << ": " << r.err;
  return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
}

// A date alone is that date at the birth's clock time on the birth's clock (EDT in May, EST
// in January), whichever way the moment is written.
TEST(TechniqueCli, AtReadsTheMomentOnTheBirthsClock) {
  // The option text, and the UTC instant it must stand for.
  struct Case {
    const char* at;
    double utc_jd;
  };
  const Case cases[] = {
      {"--at 2020-05-17", 2458987.2708333335},          // 14:30 EDT = 18:30 UTC
      {"--at 2020-05-17T14:30", 2458987.2708333335},
      {"--at '2020-05-17 14:30:00'", 2458987.2708333335},
      {"--at 2020-05-17T18:30Z", 2458987.2708333335},
      {"--at 2021-01-10", 2459225.3125},                // 14:30 EST = 19:30 UTC
      {"--at-jd 2458987.2708333335", 2458987.2708333335},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // For this technique julian_date is the moment itself, so it shows directly how --at was read;
    // 1e-6 day is about 0.09 seconds.
    const auto t = lines_json(std::string("--technique transits-on-natal ") + c.at);
    EXPECT_NEAR(t.at("julian_date").get<double>(), c.utc_jd, 1e-6);
    const auto p = lines_json(std::string("--technique progressed ") + c.at);
    // One day after birth for each tropical year lived. For 2020-05-17 that is 10958 / 365.24219,
    // or about 30.002 days after birth. The division also shrinks errors in the moment, so the
    // transit check above is the sharper test of the clock.
    EXPECT_NEAR(p.at("julian_date").get<double>(), kBirthJd + (c.utc_jd - kBirthJd) / 365.24219, 1e-6);
    // Thirteen bodies with four angles each.
    EXPECT_EQ(p.at("planetary_lines").size(), 52u);
    for (const auto& l : p.at("planetary_lines")) EXPECT_EQ(l.at("technique"), "progressed");
  }
}

TEST(TechniqueCli, EachTechniqueIsTheEngineOperation) {
  const std::string jd = "2460676.5";
  // The same request in two forms: options for the lines command, and an engine operation with its
  // JSON arguments, written without the outer brackets.
  struct Case {
    std::string args, op, op_args;
  };
  // Latitude, longitude and birth instant, which open each operation's arguments. dump() writes
  // the double so that it reads back exactly; std::to_string would keep six decimals and shift the
  // instant.
  const std::string birth = "40.7128,-74.006," + nlohmann::json(kBirthJd).dump();
  const Case cases[] = {
      {"--technique progressed --at-jd " + jd + " --angles naibod", "calculate_progressed_lines",
       birth + "," + jd + ",1.0,\"naibod\""},
      {"--technique directed --at-jd " + jd, "calculate_directed_lines", birth + "," + jd + ",1.0"},
      {"--technique solar-return --at 2026", "calculate_solar_return_lines", birth + ",2026,1.0"},
      {"--technique lunar-return --at 2026-02", "calculate_lunar_return_lines", birth + ",2026,2,1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto cli = lines_json(c.args);
    // The single quotes keep the JSON together as one argument with its inner double quotes
    // intact.
    const auto call = run_cli("call " + c.op + " '[" + c.op_args + "]'");
    ASSERT_EQ(call.status, 0) << call.err;
    const auto op = nlohmann::json::parse(call.out);
    // Equality is exact, with no tolerance: the instant that the command derives from the birth's
    // date, time and place must be the very one in kBirthJd, and the options must reach the
    // operation unchanged.
    EXPECT_EQ(cli.at("julian_date"), op.at("julian_date"));
    EXPECT_EQ(cli.at("planetary_lines"), op.at("planetary_lines"));
  }
  // A return falls in its year or month.
  const double solar = lines_json("--technique solar-return --at 2026").at("julian_date");
  // Wide enough for the return's drift around the birthday, yet far too narrow for a return in a
  // neighbouring year to pass.
  EXPECT_NEAR(solar, 2461177.5, 3.0);  // about 2026-05-17
  const auto geo = run_cli("lines " + kBirth + " --technique directed --at 2030-01-01 --format geojson");
  ASSERT_EQ(geo.status, 0) << geo.err;
  EXPECT_EQ(nlohmann::json::parse(geo.out).at("type"), "FeatureCollection");
}

TEST(TechniqueCli, TimelineListsIntervalsAsTableJsonAndCsv) {
  // Everything but the format, so the JSON, CSV and table runs below answer one and the same
  // request and can be compared.
  const std::string base = "timeline " + kBirth +
                           " --at-place 'London, England' --from 2024-01-01 --to 2030-01-01 "
                           "--technique transits-on-natal --planet Jupiter --planet Saturn";
  const auto j = run_cli(base + " --format json");
  ASSERT_EQ(j.status, 0) << j.err;
  const auto r = nlohmann::json::parse(j.out);
  EXPECT_NEAR(r.at("latitude").get<double>(), 51.5, 0.1);
  // No --orb-km was given, so this is the default.
  EXPECT_EQ(r.at("orb_km"), 500.0);
  const auto& intervals = r.at("intervals");
  // The loop below would prove nothing on an empty list, and intervals[0] is used further down.
  ASSERT_GT(intervals.size(), 2u);
  for (const auto& i : intervals) {
    EXPECT_EQ(i.at("technique"), "transits-on-natal");
    EXPECT_TRUE(i.at("planet") == "Jupiter" || i.at("planet") == "Saturn") << i;
    // The closest moment lies within its interval; it may coincide with either end.
    EXPECT_LE(i.at("start_jd").get<double>(), i.at("exact_jd").get<double>());
    EXPECT_LE(i.at("exact_jd").get<double>(), i.at("end_jd").get<double>());
    // The length of a text such as 2024-01-01T00:00:00Z: ten for the date, eight for the time,
    // plus T and Z.
    EXPECT_EQ(i.at("exact_utc").get<std::string>().size(), 20u);
  }
  const auto csv = run_cli(base + " --format csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The whole header line is compared, so renaming, adding or moving a column fails here.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "technique,planet,line_type,start_jd,start_utc,end_jd,end_utc,exact_jd,exact_utc,closest_km");
  // One line break for the header and one per interval, which also requires the last row to end
  // with a line break.
  EXPECT_EQ(static_cast<std::size_t>(std::count(csv.out.begin(), csv.out.end(), '\n')), intervals.size() + 1);
  const auto table = run_cli(base);
  ASSERT_EQ(table.status, 0) << table.err;
  // rfind with position 0 can only match at the very start, so this means "begins with".
  EXPECT_EQ(table.out.rfind("technique", 0), 0u);
  EXPECT_NE(table.out.find(intervals[0].at("exact_utc").get<std::string>()), std::string::npos);
  // The place as coordinates gives the same intervals.
  const auto coords = run_cli("timeline " + kBirth + " --at-lat " + r.at("latitude").dump() + " --at-lng " +
                              r.at("longitude").dump() +
                              " --from 2024-01-01 --to 2030-01-01 --technique transits-on-natal --planet Jupiter "
                              "--planet Saturn --format json");
  ASSERT_EQ(coords.status, 0) << coords.err;
  // The coordinates come from the first run's own output, written to read back exactly, so the
  // intervals must be equal and not merely close.
  EXPECT_EQ(nlohmann::json::parse(coords.out).at("intervals"), intervals);
}

TEST(TechniqueCli, BadArgumentsAreRefusedWithTheReason) {
  // These two prefixes are valid so far as they go, so what each case adds or leaves out is the
  // reason for its refusal. When adding a case, keep the rest of the command acceptable, or
  // another check may answer first.
  const std::string lines = "lines " + kBirth + " ";
  const std::string tl = "timeline " + kBirth + " --at-lat 51.5 --at-lng 0 ";
  // The command to run and a fragment that the refusal must contain.
  struct Case {
    std::string args, says;
  };
  // The cases cover unknown values, options that do not go together, missing or half-given ones,
  // and ranges. Some sit close to a limit: February 30 in a leap year must be told of 29 days, and
  // 2000-01-01 to 2101-01-02 is about 101 years against a limit of 100. The last three go through
  // call, so the operations must refuse bad arguments themselves, naming the argument's position
  // where one is at fault.
  const Case cases[] = {
      {lines + "--technique sideways --at 2020-01-01", "--technique must be progressed"},
      {lines + "--technique natal --at 2020-01-01", "--technique must be progressed"},
      {lines + "--technique progressed", "give --at or --at-jd"},
      {lines + "--technique progressed --at 2020-01-01 --at-jd 2458849.5", "give --at or --at-jd"},
      {lines + "--at 2020-01-01", "--at goes with --technique"},
      {lines + "--technique progressed --at 2020-02-30", "February 2020 has 29 days"},
      {lines + "--technique progressed --at 2020-01-01T25:00", "Hours go from 0 to 23"},
      {lines + "--technique progressed --at 2020-01-01T", "YYYY-MM-DDTHH:MM"},
      {lines + "--technique directed --at 2020-01-01 --angles naibod", "--angles goes with --technique progressed"},
      {lines + "--technique progressed --at 2020-01-01 --angles fast", "--angles must be solar-arc or naibod"},
      {lines + "--technique progressed --at 2020-01-01 --uncertainty 15m", "--uncertainty goes with"},
      {lines + "--technique solar-return --at 2020-05", "a year YYYY"},
      {lines + "--technique lunar-return --at 2020", "a month YYYY-MM"},
      {lines + "--technique lunar-return --at 2020-13", "Months go from 1 to 12"},
      {lines + "--technique solar-return --at-jd 2458849.5", "takes --at YEAR"},
      {"timeline " + kBirth + " --from 2024-01-01 --to 2025-01-01", "give the place"},
      {"timeline " + kBirth + " --at-lat 51.5 --from 2024-01-01 --to 2025-01-01", "--at-lat and --at-lng together"},
      {"timeline " + kBirth + " --at-place Nowhereville --at-lat 1 --at-lng 2 --from 2024-01-01 --to 2025-01-01",
       "not both"},
      {"timeline " + kBirth + " --at-place London --from 2024-01-01 --to 2025-01-01", "--at-place 'London' matches"},
      {tl + "--to 2025-01-01", "give the period"},
      {tl + "--from 2025-01-01 --to 2024-01-01", "--to must come after --from"},
      {tl + "--from 2000-01-01 --to 2101-01-02", "at most 100 years"},
      {tl + "--from 2024-01-01 --to 2025-01-01 --orb-km 0", "--orb-km must be more than 0"},
      {tl + "--from 2024-01-01 --to 2025-01-01 --orb-km 20000", "--orb-km must be between"},
      {tl + "--from 2024-01-01 --to 2025-01-01 --technique solar-return", "--technique must be transits-on-natal"},
      {tl + "--from 2024-01-01 --to 2025-01-01 --planet Vulcan", "--planet must be a body name"},
      {tl + "--from 2024-01-01 --to 2025-01-01 --format xml", "--format must be table, json or csv"},
      {"call calculate_place_timeline '[2448029.27,0,0,2460000.5,2460100.5,500,[\"lunar-return\"],\"\"]'",
       "argument 7 (series)"},
      {"call calculate_place_timeline '[2448029.27,0,0,2460000.5,2500000.5,500,[],\"\"]'", "at most 100 years"},
      {"call calculate_lunar_return_lines '[0,0,2448029.27,2020,13,1.0]'", "argument 5 (month)"},
  };
  for (const Case& c : cases) expect_refused(c.args, c.says);
}

}  // namespace
}  // namespace lineatlas
