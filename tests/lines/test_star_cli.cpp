// The line options and fixed stars on the command line: lines, transit, parans, stars.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "tests/cli/run.hpp"

namespace lineatlas {
namespace {

using test::run_cli;

// Runs the program through run_cli and judges it by exit status, output text and error text. Most
// tests append options to the birth below, assert the status first so that a failure prints the
// program's own message, and then read the output as JSON. Several tests run the same birth with
// and without an option and compare the two, which shows both what the option adds and what it
// must leave alone.
const std::string kBirth = "--date 1990-05-17 --time 14:30 --lat 40.7128 --lng -74.006";

TEST(StarCli, StarsListNamesTheCatalogue) {
  auto table = run_cli("stars --list");
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Regulus"), std::string::npos);
  EXPECT_NE(table.out.find("Alcyone"), std::string::npos);
  // Magnitude runs backwards, so a ceiling of 1.5 keeps the brighter stars: Sirius at -1.46 stays,
  // Alcyone at 2.87 goes.
  auto j = run_cli("stars --list --format json --max-mag 1.5");
  ASSERT_EQ(j.status, 0) << j.err;
  const auto stars = nlohmann::json::parse(j.out);
  // The floor keeps the loop below from passing on an empty list and makes stars[0] valid.
  ASSERT_GE(stars.size(), 20u);
  EXPECT_EQ(stars[0].at("name"), "Sirius");
  for (const auto& s : stars) EXPECT_LE(s.at("magnitude").get<double>(), 1.5);
}

TEST(StarCli, LinesWithStarsAndOptionsNameWhatWasUsed) {
  // One name is in lower case on purpose: the output must carry the catalogue's spelling, Spica,
  // and keep the order asked for.
  auto r = run_cli("lines " + kBirth + " --stars Regulus,spica --lines-of zodiacal --moon-parallax on --refraction on");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j.at("stars").size(), 2u);
  EXPECT_EQ(j.at("stars")[1].at("name"), "Spica");
  // Two stars with four angles each make 8 records, in the order MC, IC, ASC, DSC, so index 2 is
  // the first star's ASC, a line that refraction affects.
  ASSERT_EQ(j.at("star_lines").size(), 8u);
  EXPECT_EQ(j.at("star_lines")[2].at("planet"), "Regulus");
  EXPECT_EQ(j.at("star_lines")[2].at("horizon"), "apparent");
  EXPECT_FALSE(j.at("star_parans").empty());
  // Planet lines come in fours as well: the second body's ASC is at 1 * 4 + 2 = 6.
  const auto& moon_asc = j.at("planetary_lines")[6];
  EXPECT_EQ(moon_asc.at("lines_of"), "zodiacal");
  // Refraction gives "apparent" and the Moon's parallax gives "topocentric"; with both on, the
  // label must name both.
  EXPECT_EQ(moon_asc.at("horizon"), "apparent-topocentric");
  // Without options the Moon's horizon lines are topocentric; with its parallax off they are
  // the classical geocentric ones.
  auto plain = run_cli("lines " + kBirth);
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(nlohmann::json::parse(plain.out).at("planetary_lines")[6].at("horizon"), "topocentric");
  auto geocentric = run_cli("lines " + kBirth + " --moon-parallax off");
  ASSERT_EQ(geocentric.status, 0);
  EXPECT_EQ(nlohmann::json::parse(geocentric.out).at("planetary_lines")[6].at("horizon"), "geometric");
  auto ls = run_cli("localspace " + kBirth + " --stars Algol --moon-parallax on");
  ASSERT_EQ(ls.status, 0) << ls.err;
  const auto lsj = nlohmann::json::parse(ls.out);
  EXPECT_EQ(lsj.at("star_lines")[0].at("planet"), "Algol");
  // The star stays out of "lines", which still holds one entry for each of the 13 bodies.
  EXPECT_EQ(lsj.at("lines").size(), 13u);
  auto t = run_cli("transit --jd 2451545.0 --stars Algol --lines-of zodiacal");
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_EQ(nlohmann::json::parse(t.out).at("star_lines")[0].at("lines_of"), "zodiacal");
}

// The GeoJSON export holds the planets' features unchanged and adds each star line and star
// paran as its own kind, the star's name where the body's stands.
TEST(StarCli, GeoJsonCarriesStarLinesAndStarParans) {
  auto g = run_cli("lines " + kBirth + " --stars Regulus,Spica --format geojson");
  ASSERT_EQ(g.status, 0) << g.err;
  const auto features = nlohmann::json::parse(g.out).at("features");
  auto plain = run_cli("lines " + kBirth + " --format geojson");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto base = nlohmann::json::parse(plain.out).at("features");
  // The counter others is also the index of the next planet feature expected from the plain
  // export, so the check covers order as well as content.
  std::size_t others = 0, star_parans = 0;
  // A set, because the question is which star and angle pairs occur, not how many features carry
  // them.
  std::set<std::string> star_lines;
  for (const auto& f : features) {
    const auto& props = f.at("properties");
    const std::string kind = props.at("kind");
    if (kind == "star") {
      star_lines.insert(props.at("planet").get<std::string>() + " " + props.at("angle").get<std::string>());
      EXPECT_EQ(props.at("horizon"), "geometric");
      // A LineString's coordinates are one level shallower than a MultiLineString's, so they are
      // wrapped in an array of one and the same two loops serve both. Element 0 of a GeoJSON
      // position is the longitude.
      for (const auto& c : f.at("geometry").at("type") == "LineString" ? nlohmann::json::array({f.at("geometry").at("coordinates")})
                                                                        : f.at("geometry").at("coordinates"))
        for (const auto& pos : c) EXPECT_LE(std::abs(pos.at(0).get<double>()), 180.0);
    } else if (kind == "star_paran") {
      ++star_parans;
      const bool star_first = props.at("planet") == "Regulus" || props.at("planet") == "Spica";
      const bool star_second = props.at("planet2") == "Regulus" || props.at("planet2") == "Spica";
      // Unequal flags mean exactly one side is a star: a paran of two stars or of two bodies
      // fails.
      EXPECT_NE(star_first, star_second) << props.dump();
      EXPECT_FALSE(props.at("color").get<std::string>().empty());
    } else {
      EXPECT_EQ(f, base.at(others)) << "the planets' features are those of the plain export";
      ++others;
    }
  }
  // The loop cannot notice planet features missing from the end; this count does.
  EXPECT_EQ(others, base.size());
  EXPECT_EQ(star_lines, (std::set<std::string>{"Regulus ASC", "Regulus DSC", "Regulus IC", "Regulus MC", "Spica ASC",
                                               "Spica DSC", "Spica IC", "Spica MC"}));
  auto json = run_cli("lines " + kBirth + " --stars Regulus,Spica");
  ASSERT_EQ(json.status, 0) << json.err;
  // One feature per paran: the GeoJSON count must match the records of the JSON format.
  EXPECT_EQ(star_parans, nlohmann::json::parse(json.out).at("star_parans").size());
}

TEST(StarCli, ParansOfStarsOrOfTheBodies) {
  auto s = run_cli("parans " + kBirth + " --stars Antares");
  ASSERT_EQ(s.status, 0) << s.err;
  const auto j = nlohmann::json::parse(s.out);
  ASSERT_FALSE(j.at("star_parans").empty());
  for (const auto& p : j.at("star_parans"))
    EXPECT_TRUE(p.at("planet1") == "Antares" || p.at("planet2") == "Antares");
  auto b = run_cli("parans " + kBirth);
  ASSERT_EQ(b.status, 0) << b.err;
  auto lines = run_cli("lines " + kBirth);
  // Without --stars, parans must give the same records as the lines command does for this birth.
  EXPECT_EQ(nlohmann::json::parse(b.out).at("paran_lines"), nlohmann::json::parse(lines.out).at("paran_lines"));
}

TEST(StarCli, BadOptionsAreRefusedWithExitStatus2) {
  struct Case {
    std::string args, message;
  };
  // Each message is only a fragment of the error text, so the wording around it may change. One
  // unknown name refuses the whole list, as in Regulus,Vulcan.
  for (const Case& c : {
           Case{"lines " + kBirth + " --stars Regulus,Vulcan", "lineatlas stars --list"},
           Case{"parans " + kBirth + " --stars Vulcan", "unknown star 'Vulcan'"},
           Case{"lines " + kBirth + " --stars ,", "no star named"},
           Case{"lines " + kBirth + " --lines-of ecliptic", "--lines-of must be mundo or zodiacal"},
           Case{"lines " + kBirth + " --moon-parallax yes", "--moon-parallax must be on or off"},
           Case{"transit --jd 2451545 --refraction 1", "--refraction must be on or off"},
           Case{"lines " + kBirth + " --technique progressed --at 2020-01-01 --stars Regulus", "not with --technique"},
           Case{"stars", "needs --list"},
           Case{"localspace " + kBirth + " --refraction on", "not with localspace"},
           Case{"call calculate_star_lines '[2451545.0,\"Vulcan\",1.0,\"mundo\",false]'", "stars --list"},
           Case{"call calculate_all_lines_utc_with_options '[0,0,2451545.0,1.0,\"sidereal\",true,false]'",
                "must be mundo or zodiacal"},
       }) {
    SCOPED_TRACE(c.args);
    auto r = run_cli(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refused command leaves standard output empty, so a program reading it never gets a partial
    // result.
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace
}  // namespace lineatlas
