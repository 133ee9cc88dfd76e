// The scout's astrological judgement: the rating of every body on every angle for each life
// category, the Vedic rating of the lunar nodes, the user's preference scaling, and the turning
// of one nearby line into a signed contribution (benefit, intensity, volatility), with the
// zenith amplification and the zenith belt bonus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scout/geometry.hpp"
#include "scout/records.hpp"

namespace lineatlas::scout {

// Rating -4..5 of a body on an angle for a category; 0 for unknown names (and for lines that do
// not matter to the category).
std::int8_t category_rating(const std::string& body, const std::string& angle, LifeCategory category);
// Vedic node table: present only for "NorthNode" and "SouthNode" on a known angle.
std::optional<std::int8_t> vedic_node_rating(const std::string& body, const std::string& angle, LifeCategory category);
// The rating used for scoring: the node table in Vedic mode where it has an entry, else the
// category table.
std::int8_t line_rating(const std::string& body, const std::string& angle, LifeCategory category, const PipelineModules& m);

// Preference factor of a body: material factor m and adventure factor a (each clamped to
// [0.7, 1.3]); Sun, Venus m; Jupiter, SouthNode 2 - m; Neptune (2 - m) a; Uranus, Pluto a.
double preference_scale(const std::string& body, const std::string& angle, const PipelineModules& m);

struct AspectMultipliers {
  double benefit, intensity, volatility;
};
AspectMultipliers aspect_multipliers(const std::optional<AspectType>& aspect);

// One line near one place.
struct Influence {
  const std::string* planet = nullptr;  // points into the LineData
  const std::string* angle = nullptr;
  std::optional<AspectType> aspect;
  std::uint8_t rating = 3;
  double distance_km = 0.0;
  std::optional<double> weight;  // set by the category filter
};

struct Contribution {
  double benefit = 0.0, intensity = 0.0, volatility = 0.0;
};

// Category filter: drops an influence whose line rates 0; otherwise sets its weight to
// preference scale x 2 x rating / 5.
std::optional<Influence> filter_for_category(const Influence& inf, LifeCategory category, const PipelineModules& m);

// What a contribution needs of its line besides the distance, worked out once per line: the
// whole contribution is zero (excluded body, aspect line with aspect lines off), the base, the
// east-west rule (0 none, 1 ASC, 2 DSC), the zenith entry that amplifies an own MC line, the
// aspect multipliers and the volatility floor of the body (0 for none).
struct LineTerms {
  bool silent = false;
  double base = 0.0;
  int east_west = 0;
  const ZenithData* zenith = nullptr;
  AspectMultipliers multipliers{1.0, 1.0, 0.0};
  double volatility_floor = 0.0;
};
LineTerms line_terms(const std::string& planet, const std::string& angle, const std::optional<AspectType>& aspect,
                     double base, const ScoringConfig& config, const std::vector<ZenithData>& zenith);
Contribution contribution_of(const LineTerms& terms, double distance_km, const ScoringConfig& config, double city_lat,
                             double city_lon);

Contribution calculate_influence_contribution(const Influence& inf, const ScoringConfig& config, double city_lat,
                                              double city_lon, const std::vector<ZenithData>& zenith);

// Bonus in [-1.5, 1.5] for lying near the zenith latitudes of bodies rated on the MC.
double calculate_zenith_belt_bonus(double city_lat, const std::vector<ZenithData>& zenith, LifeCategory category,
                                   const ScoringConfig& config);

}  // namespace lineatlas::scout
