// Category and node ratings, preference scale, filter and contributions.
#include <gtest/gtest.h>

#include "scout/ratings.hpp"

namespace lineatlas::scout {
namespace {

Influence inf(const std::string& planet, const std::string& angle, std::optional<AspectType> aspect, std::uint8_t rating,
              double d, std::optional<double> weight) {
  static std::vector<std::unique_ptr<std::string>> keep;  // names outlive the influences
  keep.push_back(std::make_unique<std::string>(planet));
  const std::string* p = keep.back().get();
  keep.push_back(std::make_unique<std::string>(angle));
  Influence i;
  i.planet = p;
  i.angle = keep.back().get();
  i.aspect = aspect;
  i.rating = rating;
  i.distance_km = d;
  i.weight = weight;
  return i;
}

TEST(Ratings, TablesSpotChecks) {
  struct Case {
    const char* body;
    const char* angle;
    LifeCategory cat;
    int want;
  } cases[] = {
      {"Sun", "MC", LifeCategory::Career, 5},      {"Sun", "IC", LifeCategory::Career, 0},
      {"Uranus", "IC", LifeCategory::Career, -3},  {"Venus", "DSC", LifeCategory::Love, 5},
      {"Chiron", "DSC", LifeCategory::Love, -3},   {"Neptune", "ASC", LifeCategory::Health, -4},
      {"Moon", "IC", LifeCategory::Home, 5},       {"Venus", "ASC", LifeCategory::Wellbeing, 5},
      {"Jupiter", "IC", LifeCategory::Wealth, 5},  {"SouthNode", "DSC", LifeCategory::Wealth, -1},
      {"Vulcan", "MC", LifeCategory::Career, 0},   {"Sun", "Zenith", LifeCategory::Career, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(category_rating(c.body, c.angle, c.cat), c.want) << c.body << " " << c.angle;
  EXPECT_FALSE(vedic_node_rating("Sun", "MC", LifeCategory::Home));
  EXPECT_EQ(*vedic_node_rating("SouthNode", "IC", LifeCategory::Wellbeing), 4);
  PipelineModules vedic;
  vedic.vedic_mode = true;
  // A node entry of 0 is a real rating: it does not fall back to the category table's 2.
  EXPECT_EQ(line_rating("NorthNode", "MC", LifeCategory::Home, vedic), 0);
  EXPECT_EQ(line_rating("NorthNode", "MC", LifeCategory::Home, PipelineModules{}), 2);
  EXPECT_EQ(line_rating("Sun", "MC", LifeCategory::Home, vedic), 2);
}

TEST(Ratings, PreferenceScaleAndFilter) {
  PipelineModules m;
  m.material_factor = 2.0;  // clamped to 1.3
  m.adventure_factor = 0.1; // clamped to 0.7
  EXPECT_DOUBLE_EQ(preference_scale("Venus", "MC", m), 1.3);
  EXPECT_DOUBLE_EQ(preference_scale("Jupiter", "IC", m), 0.7);
  EXPECT_DOUBLE_EQ(preference_scale("Neptune", "MC", m), 0.7 * 0.7);
  EXPECT_DOUBLE_EQ(preference_scale("Pluto", "MC", m), 0.7);
  EXPECT_DOUBLE_EQ(preference_scale("Mars", "MC", m), 1.0);
  auto venus = filter_for_category(inf("Venus", "DSC", std::nullopt, 3, 0, std::nullopt), LifeCategory::Love, m);
  ASSERT_TRUE(venus);
  EXPECT_DOUBLE_EQ(*venus->weight, 1.3 * 2.0);
  EXPECT_FALSE(filter_for_category(inf("Sun", "IC", std::nullopt, 5, 0, std::nullopt), LifeCategory::Career, m));
}

TEST(Contribution, TableOfCases) {
  ScoringConfig cfg;  // balanced: Gaussian 180
  struct Case {
    const char* name;
    Influence i;
    double lon;
    double benefit, intensity, volatility;
  } cases[] = {
      {"square, weight 2, at 0 km", inf("Mars", "MC", AspectType::Square, 3, 0, 2.0), 0, 0.7, 1.7, 1.6},
      {"own line base from rating", inf("Sun", "MC", std::nullopt, 4, 0, std::nullopt), 0, 1.0, 1.0, 0.0},
      {"North Node volatility floor", inf("NorthNode", "MC", std::nullopt, 4, 0, std::nullopt), 0, 1.0, 1.0, 0.3},
      {"Neptune floor", inf("Neptune", "MC", std::nullopt, 1, 0, std::nullopt), 0, -2.0, 2.0, 0.5},
      {"neutral rating", inf("NorthNode", "MC", std::nullopt, 3, 0, std::nullopt), 0, 0.0, 0.0, 0.0},
      {"kernel at p", inf("Sun", "MC", std::nullopt, 4, 180, std::nullopt), 0, std::exp(-0.5), std::exp(-0.5), 0.0},
      {"opposition", inf("Sun", "MC", AspectType::Opposition, 5, 0, -1.0), 0, -0.3, 0.8, 0.7},
  };
  for (const Case& c : cases) {
    Contribution r = calculate_influence_contribution(c.i, cfg, 10.0, c.lon, {});
    EXPECT_NEAR(r.benefit, c.benefit, 1e-12) << c.name;
    EXPECT_NEAR(r.intensity, c.intensity, 1e-12) << c.name;
    EXPECT_NEAR(r.volatility, c.volatility, 1e-12) << c.name;
  }
}

TEST(Contribution, SwitchesEastWestAndZenith) {
  ScoringConfig cfg;
  Influence asc = inf("Sun", "ASC", std::nullopt, 4, 0, std::nullopt);
  Influence dsc = inf("Sun", "DSC", std::nullopt, 4, 0, std::nullopt);
  cfg.modules.east_west_asymmetry = true;
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(asc, cfg, 0, 0.0, {}).benefit, 1.03);
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(asc, cfg, 0, -0.5, {}).benefit, 0.97);
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(dsc, cfg, 0, 0.0, {}).benefit, 0.97);
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(dsc, cfg, 0, -0.5, {}).benefit, 1.03);
  // Volatility carries no east-west factor.
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(inf("NorthNode", "ASC", std::nullopt, 4, 0, std::nullopt), cfg, 0, 1, {}).volatility, 0.3);

  ScoringConfig z;
  z.modules.zenith_amplification = true;
  std::vector<ZenithData> zen = {{"Sun", 20.0, 0.0}, {"Sun", 40.0, 0.0}};
  Influence mc = inf("Sun", "MC", std::nullopt, 4, 0, std::nullopt);
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(mc, z, 20.0, 0, zen).benefit, 1.5);
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(mc, z, 40.0, 0, zen).benefit, 1.0);  // first entry only
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(mc, z, 22.5, 0, zen).benefit, 1.0);
  Influence aspect_mc = inf("Sun", "MC", AspectType::Conjunction, 4, 0, std::nullopt);
  EXPECT_DOUBLE_EQ(calculate_influence_contribution(aspect_mc, z, 20.0, 0, zen).benefit, 1.0);

  ScoringConfig off;
  off.modules.aspect_lines_enabled = false;
  off.modules.excluded_planets = std::vector<std::string>{"Moon"};
  EXPECT_EQ(calculate_influence_contribution(aspect_mc, off, 0, 0, {}).intensity, 0.0);
  EXPECT_EQ(calculate_influence_contribution(inf("Moon", "MC", std::nullopt, 5, 0, std::nullopt), off, 0, 0, {}).intensity, 0.0);
}

TEST(ZenithBelt, BonusRules) {
  ScoringConfig cfg;
  // Career Sun MC = 5 -> w = 2; at 0 degrees g = 1 -> 1.2.
  EXPECT_DOUBLE_EQ(calculate_zenith_belt_bonus(10.0, {{"Sun", 10.0, 0.0}}, LifeCategory::Career, cfg), 1.2);
  EXPECT_NEAR(calculate_zenith_belt_bonus(13.0, {{"Sun", 10.0, 0.0}}, LifeCategory::Career, cfg), 1.2 * std::exp(-4.5), 1e-15);
  EXPECT_EQ(calculate_zenith_belt_bonus(13.01, {{"Sun", 10.0, 0.0}}, LifeCategory::Career, cfg), 0.0);
  EXPECT_EQ(calculate_zenith_belt_bonus(86.0, {{"Sun", 86.0, 0.0}}, LifeCategory::Career, cfg), 0.0);
  // Saturn negative: 1.3 harsher; the sum clamps at -1.5.
  EXPECT_DOUBLE_EQ(calculate_zenith_belt_bonus(0.0, {{"Saturn", 0.0, 0.0}}, LifeCategory::Health, cfg), 0.6 * -0.8 * 1.3);
  std::vector<ZenithData> many(5, ZenithData{"Saturn", 0.0, 0.0});
  EXPECT_EQ(calculate_zenith_belt_bonus(0.0, many, LifeCategory::Health, cfg), -1.5);
  cfg.modules.excluded_planets = std::vector<std::string>{"Sun"};
  EXPECT_EQ(calculate_zenith_belt_bonus(10.0, {{"Sun", 10.0, 0.0}}, LifeCategory::Career, cfg), 0.0);
}

}  // namespace
}  // namespace lineatlas::scout
