// Grid scout levels and hot zones; country ranking.
#include <gtest/gtest.h>

#include "scout/country_rank.hpp"
#include "scout/grid_scout.hpp"
#include "scout/synthetic.hpp"

namespace lineatlas::scout {
namespace {

TEST(Grid, CoarseLevel) {
  auto g = generate_grid(5.0);
  ASSERT_EQ(g.size(), 1944u);
  EXPECT_EQ(g[0].lat, -60.0);
  EXPECT_EQ(g[0].lon, -180.0);
  EXPECT_EQ(g[71].lon, 175.0);
  EXPECT_EQ(g[72].lat, -55.0);
  EXPECT_EQ(g.back().lat, 70.0);
}

TEST(Grid, EmptyOrFarLinesGiveTheCoarseGrid) {
  for (const char* lines : {"[]", R"([{"planet":"Sun","angle":"MC","rating":5,"points":[[-89,0],[-88,0]]}])"}) {
    GridResult r = scout_grid_optimized(parse_json(lines), 0, Value::null());
    ASSERT_EQ(r.points.size(), 1944u) << lines;
    EXPECT_TRUE(r.hot_zones.empty());
    for (const GridPoint& p : r.points) {
      EXPECT_EQ(p.score, 50.0);
      EXPECT_EQ(p.influence_count, 0u);
    }
  }
  try {
    scout_grid_optimized(parse_json("[1]"), 0, Value::null());
    ADD_FAILURE();
  } catch (const ScoutError& e) {
    EXPECT_STREQ(e.what(), "Failed to parse lines: invalid type: integer `1`, expected struct LineData");
  }
  EXPECT_THROW(scout_grid_optimized(parse_json("[]"), 9, Value::null()), InvalidEnumError);
}

TEST(Grid, HotZoneThreshold) {
  // 100 scored points with distinct scores: the threshold is the 21st best, so 21 zones; an
  // unscored point never becomes one.
  std::vector<GridPoint> pts;
  for (int i = 0; i < 100; ++i) pts.push_back({static_cast<double>(i), 0.0, static_cast<double>(i), 1});
  pts.push_back({200.0, 0.0, 100.0, 0});
  auto z = identify_hot_zones(pts, 0.2);
  ASSERT_EQ(z.size(), 21u);
  EXPECT_EQ(z.front().lat, 79.0);
  EXPECT_EQ(z.front().radius, 5.0);
  // Ties at the threshold all count.
  for (auto& p : pts) p.score = 60.0;
  EXPECT_EQ(identify_hot_zones(pts, 0.2).size(), 100u);
  EXPECT_TRUE(identify_hot_zones({{0, 0, 70, 0}}, 0.2).empty());
}

TEST(Grid, RefinedLevels) {
  auto one = generate_regional_grid({{10.0, 20.0, 5.0}});
  EXPECT_EQ(one.size(), 121u);
  auto fine = generate_fine_grid({{10.0, 20.0, 5.0}});
  EXPECT_EQ(fine.size(), 1681u);
  // Overlapping squares: shared points appear once.
  auto two = generate_regional_grid({{10.0, 20.0, 5.0}, {10.0, 22.0, 5.0}});
  EXPECT_EQ(two.size(), 121u + 11u * 2u);
  // Wrap at 178: longitudes 173..180 and -179..-177, sorted by value.
  auto wrap = generate_regional_grid({{0.0, 178.0, 5.0}});
  std::vector<double> lons;
  for (const LatLon& p : wrap)
    if (p.lat == -5.0) lons.push_back(p.lon);
  std::vector<double> want = {-179, -178, -177, 173, 174, 175, 176, 177, 178, 179, 180};
  EXPECT_EQ(lons, want);
  // Latitudes are not clamped.
  auto north = generate_regional_grid({{70.0, 0.0, 5.0}});
  EXPECT_EQ(north.back().lat, 75.0);
}

TEST(Grid, RealChartRefinesTwice) {
  auto lines = synthetic::chart_lines(5, false);
  GridResult r = scout_grid(lines, LifeCategory::Love, ScoringConfig::balanced());
  EXPECT_FALSE(r.hot_zones.empty());
  EXPECT_GT(r.points.size(), 1944u);
  // Fine level: 0.25-degree spacing around 5-degree zones.
  EXPECT_EQ(std::fmod(r.points[0].lat - r.hot_zones[0].lat, 0.25), 0.0);
  std::string j = to_json(to_value(r));
  EXPECT_EQ(j.substr(0, 18), R"({"points":[{"lat":)");
  EXPECT_NE(j.find(R"(,5.0]])"), std::string::npos);
}

CityRanking city(const char* name, const char* country, double benefit, const char* nature) {
  CityRanking r;
  r.city_name = name;
  r.country = country;
  r.benefit_score = benefit;
  r.nature = nature;
  return r;
}

TEST(Countries, GroupsOrderAndCounts) {
  auto out = rank_countries({city("Lyon", "France", 55, "beneficial"), city("Oslo", "Norway", 80, "beneficial"),
                             city("Nice", "france", 60, "mixed"), city("Paris", "France", 70, "beneficial"),
                             city("Brest", "France", 70, "challenging"), city("Bergen", "Norway", 40, "challenging")});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].country, "Norway");  // holds the best city of the input
  EXPECT_EQ(out[1].country, "France");
  EXPECT_EQ(out[2].country, "france");  // exact strings
  EXPECT_EQ(out[1].cities[0].city_name, "Paris");  // equal benefit keeps input order
  EXPECT_EQ(out[1].cities[1].city_name, "Brest");
  EXPECT_EQ(out[1].beneficial_count, 2u);
  EXPECT_EQ(out[1].challenging_count, 1u);
  EXPECT_EQ(out[2].beneficial_count + out[2].challenging_count, 0u);
  EXPECT_TRUE(rank_countries({}).empty());
}

TEST(Countries, HostValues) {
  Value in = parse_json(R"([{"city_name":"A","country":"X","latitude":1,"longitude":2,"benefit_score":60,
    "intensity_score":1,"volatility_score":0,"mixed_flag":false,"top_influences":[["Sun","MC",12.5]],"nature":"beneficial"}])");
  auto out = rank_countries_from_cities(in);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(to_json(to_value(out)),
            R"([{"country":"X","cities":[{"city_name":"A","country":"X","latitude":1.0,"longitude":2.0,"benefit_score":60.0,)"
            R"("intensity_score":1.0,"volatility_score":0.0,"mixed_flag":false,"top_influences":[["Sun","MC",12.5]],)"
            R"("nature":"beneficial"}],"beneficial_count":1,"challenging_count":0}])");
  try {
    rank_countries_from_cities(parse_json(R"([{"city_name":"A"}])"));
    ADD_FAILURE();
  } catch (const ScoutError& e) {
    EXPECT_STREQ(e.what(), "Failed to parse rankings: missing field `country`");
  }
}

}  // namespace
}  // namespace lineatlas::scout
