// GeoJSON of line results: where paths are split, and a whole result as a valid collection.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "lines/geojson.hpp"
#include "lines/local_space.hpp"

namespace lineatlas {
namespace {

using lines_detail::split_path;
using Path = std::vector<GlobePoint>;

TEST(LineGeoJson, PathsSplitAtJumpsAndTheAntimeridian) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    Path in;
    bool horizon;
    std::vector<Path> out;
  };
  const Case cases[] = {
      {"meridian line stays whole", {{-89, 10}, {-87, 10}, {-85, 10}}, false, {{{-89, 10}, {-87, 10}, {-85, 10}}}},
      {"latitude jump over 60 on a horizon curve", {{10, 0}, {20, 1}, {-50, 2}, {-49, 3}}, true,
       {{{10, 0}, {20, 1}}, {{-50, 2}, {-49, 3}}}},
      {"the same jump on a local space path is kept", {{10, 0}, {-55, 1}}, false, {{{10, 0}, {-55, 1}}}},
      {"gap between the two longitude blocks", {{5, -180}, {6, -179}, {40, 10}, {41, 11}}, true,
       {{{5, -180}, {6, -179}}, {{40, 10}, {41, 11}}}},
      {"antimeridian crossing eastward", {{0, 178}, {2, 179}, {4, -179}, {6, -178}}, false,
       {{{0, 178}, {2, 179}, {3, 180}}, {{3, -180}, {4, -179}, {6, -178}}}},
      {"antimeridian crossing westward", {{0, -179}, {2, 179}}, false, {{{0, -179}, {1, -180}}, {{1, 180}, {2, 179}}}},
      {"lone points and non-finite values dropped", {{1, 1}, {nan, 2}, {80, 3}, {81, 4}}, true, {{{80, 3}, {81, 4}}}},
      {"empty", {}, true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_path(c.in, c.horizon), c.out) << c.what;
}

TEST(LineGeoJson, WholeResultIsAFeatureCollectionWithinRange) {
  const AstroResult r = calculate_all_lines_from_inputs(test::sample_sky(), 1.0, false);
  const auto j = nlohmann::json::parse(to_geojson(r));
  EXPECT_EQ(j.at("type"), "FeatureCollection");
  std::map<std::string, int> kinds;
  for (const auto& f : j.at("features")) {
    EXPECT_EQ(f.at("type"), "Feature");
    const auto& g = f.at("geometry");
    const auto& p = f.at("properties");
    ++kinds[p.at("kind")];
    EXPECT_TRUE(p.contains("planet") && p.contains("angle") && p.contains("aspect") && p.contains("color"));
    auto check = [](const nlohmann::json& pos) {
      EXPECT_GE(pos[0].get<double>(), -180.0);
      EXPECT_LE(pos[0].get<double>(), 180.0);
      EXPECT_GE(pos[1].get<double>(), -90.0);
      EXPECT_LE(pos[1].get<double>(), 90.0);
    };
    if (g.at("type") == "Point") {
      check(g.at("coordinates"));
    } else if (g.at("type") == "LineString") {
      EXPECT_GE(g.at("coordinates").size(), 2u);
      for (const auto& pos : g.at("coordinates")) check(pos);
    } else {
      ASSERT_EQ(g.at("type"), "MultiLineString");
      for (const auto& piece : g.at("coordinates"))
        for (const auto& pos : piece) check(pos);
    }
  }
  // 52 planetary lines minus the equatorial body's two empty horizon curves
  EXPECT_EQ(kinds["planetary"], 50);
  EXPECT_EQ(kinds["aspect"], static_cast<int>(r.aspect_lines.size()));
  EXPECT_EQ(kinds["paran"], static_cast<int>(r.paran_lines.size()));
  EXPECT_EQ(kinds["zenith"], 13);

  LocalSpaceResultData ls = calculate_local_space_from_inputs(test::sample_sky(), 0.0, 179.0, 500, 50);
  const auto lj = nlohmann::json::parse(to_geojson(ls));
  EXPECT_EQ(lj.at("features").size(), 14u);  // observer + 13 lines
  EXPECT_EQ(lj.at("features")[0].at("properties").at("kind"), "observer");
}

}  // namespace
}  // namespace lineatlas
