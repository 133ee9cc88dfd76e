// --place NAME: a city of the shipped list instead of --lat/--lng, found the way the studio's
// place fields find it (accents and case folded, whole names first), or refused with the
// candidates when several cities share the name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include <nlohmann/json.hpp>

#include "run.hpp"

using lineatlas::test::expect_refused;
using lineatlas::test::run_cli;
using Json = nlohmann::json;

namespace {

// The "moment" line that --verbose writes on standard error.
std::string moment_line(const std::string& err) {
  const auto at = err.find("moment ");
  return at == std::string::npos ? "" : err.substr(at, err.find('\n', at) - at);
}

TEST(PlaceOption, FindsCitiesAsPeopleTypeThem) {
  struct Case {
    const char* place;
    double lat, lng;
    const char* zone;
  } cases[] = {
      {"Sao Paulo", -23.5475, -46.63611, "America/Sao_Paulo"},
      {"SÃO PAULO", -23.5475, -46.63611, "America/Sao_Paulo"},
      {"zurich", 47.36667, 8.55, "Europe/Zurich"},
      {"Malmo", 55.60587, 13.00073, "Europe/Stockholm"},
      {"Koln", 50.93333, 6.95, "Europe/Berlin"},
      {"Bogota", 4.60971, -74.08175, "America/Bogota"},
      {"lodz", 51.75, 19.46667, "Europe/Warsaw"},
      // a shared name told apart by region (its start will do) or by country code
      {"Springfield, Illinois", 39.80172, -89.64371, "America/Chicago"},
      {"springfield, oh", 39.92423, -83.80882, "America/New_York"},
      {"Paris, FR", 48.85341, 2.3488, "Europe/Paris"},
      // no city of that whole name, one whose name starts with it
      {"New York", 40.71427, -74.00597, "America/New_York"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const auto r = run_cli(std::string("tz --date 2024-07-04 --place \"") + c.place + "\"");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_DOUBLE_EQ(j["lat"].get<double>(), c.lat);
    EXPECT_DOUBLE_EQ(j["lng"].get<double>(), c.lng);
    EXPECT_EQ(j["zone"], c.zone);
  }
}

TEST(PlaceOption, ReadsTheBirthAtTheCityLikeItsCoordinates) {
  for (const std::string cmd : {"chart", "lines --step 10", "transit --step 10", "localspace --max-km 100"}) {
    SCOPED_TRACE(cmd);
    const auto named = run_cli(cmd + " --date 2024-07-04 --time 12:00 --place \"Sao Paulo\" --verbose");
    const auto given = run_cli(cmd + " --date 2024-07-04 --time 12:00 --lat -23.5475 --lng -46.63611 --verbose");
    ASSERT_EQ(named.status, 0) << named.err;
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(moment_line(named.err), moment_line(given.err));
    EXPECT_NE(named.err.find("\"utc\":\"2024-07-04T15:00:00Z\",\"zone\":\"America/Sao_Paulo\""), std::string::npos) << named.err;
  }
}

TEST(PlaceOption, RefusesAmbiguousUnknownAndDoubledPlaces) {
  // all eight Springfields, each with its region, country and population
  expect_refused("tz --place Springfield", "matches 8 cities");
  const auto r = run_cli("chart --date 2024-07-04 --time 12:00 --place springfield");
  for (const char* candidate : {"Springfield, Missouri, US (population 159498)", "Springfield, Illinois, US (population 116250)",
                                "Springfield, Tennessee, US (population 16440)"})
    EXPECT_NE(r.err.find(candidate), std::string::npos) << r.err;
  expect_refused("tz --place Paris", "Paris, Texas, US");
  expect_refused("tz --place \"Springfield, Texas\"", "no city matches --place 'Springfield, Texas'");
  expect_refused("tz --place xyzzy", "no city matches");
  expect_refused("tz --place \" , \"", "--place needs a city name");
  expect_refused("tz --place Zurich --lat 1 --lng 2", "either with --place NAME or with --lat and --lng");
  expect_refused("chart --date 2024-07-04 --time 12:00 --place Zurich --lng 2", "either with --place NAME or with --lat and --lng");
  expect_refused("chart --chart x.csv --place Zurich", "either with --chart FILE or with --place");
}

// A command's second place (relocate's new place, local space's origin) takes a city name the
// same way: the same output as its coordinates, and the refusals name the option given.
TEST(PlaceOption, SecondPlacesByName) {
  const std::string birth = " --date 2024-07-04 --time 12:00 --place \"Sao Paulo\"";
  struct Case {
    std::string named, given;
  } cases[] = {
      {"relocate" + birth + " --to-place \"Paris, FR\"", "relocate" + birth + " --to-lat 48.85341 --to-lng 2.3488"},
      {"localspace --max-km 100" + birth + " --from-place Koln", "localspace --max-km 100" + birth + " --from-lat 50.93333 --from-lng 6.95"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const auto named = run_cli(c.named), given = run_cli(c.given);
    ASSERT_EQ(named.status, 0) << named.err;
    ASSERT_EQ(given.status, 0) << given.err;
    // The records carry their computation time; everything else is the same.
    Json a = Json::parse(named.out), b = Json::parse(given.out);
    a.erase("calculation_time");
    b.erase("calculation_time");
    EXPECT_EQ(a, b);
  }
  expect_refused("relocate" + birth + " --to-place Springfield", "add the region or country code after a comma (e.g. --to-place");
  expect_refused("relocate" + birth + " --to-place Zurich --to-lat 1", "either with --to-place NAME or with --to-lat and --to-lng");
  expect_refused("relocate" + birth, "give the new place with --to-place NAME or --to-lat DEG --to-lng DEG");
  expect_refused("localspace" + birth + " --from-place xyzzy", "no city matches --from-place 'xyzzy'");
  expect_refused("localspace" + birth + " --from-lat 1", "give --from-lat and --from-lng together");
}

}  // namespace
