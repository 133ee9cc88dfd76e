/*
 * Turns a line's body, angle and category into a signed rating, and that into what the line
 * contributes at a given place. line_rating picks the table, filter_for_category turns its result
 * into a weight, and calculate_influence_contribution takes that weight, or a fallback, as the
 * base. line_terms does the work that does not depend on the city and contribution_of then applies
 * distance and coordinates, so one LineTerms can serve many cities. calculate_zenith_belt_bonus
 * stands apart and needs only the city's latitude.
 */
#include "scout/ratings.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lineatlas::scout {

namespace {

// Bodies in Planet order and angles in LineType order; index of each name, or -1.
constexpr const char* kBodies[13] = {"Sun",    "Moon",   "Mercury", "Venus", "Mars",      "Jupiter",  "Saturn",
                                     "Uranus", "Neptune", "Pluto",  "Chiron", "NorthNode", "SouthNode"};
constexpr const char* kAngles[4] = {"MC", "IC", "ASC", "DSC"};

int body_index(const std::string& s) {
  for (int i = 0; i < 13; ++i)
    if (s == kBodies[i]) return i;
  return -1;
}
int angle_index(const std::string& s) {
  for (int i = 0; i < 4; ++i)
    if (s == kAngles[i]) return i;
  return -1;
}

// kRatings[category][body][angle], angles MC IC ASC DSC.
constexpr std::int8_t kRatings[6][13][4] = {
    // Career
    {{5, 0, 3, 1}, {-1, 2, 1, 1}, {4, 0, 2, 2}, {3, 1, 2, 3}, {4, -1, 3, 1}, {5, 2, 4, 3}, {3, -2, 1, -1},
     {1, -3, 0, -1}, {-2, -2, -2, -1}, {3, 0, 2, 1}, {-1, 0, -1, -1}, {4, 1, 3, 2}, {-3, -1, -2, -2}},
    // Love
    {{2, 2, 3, 4}, {2, 3, 3, 4}, {2, 1, 2, 3}, {3, 3, 4, 5}, {1, 0, 2, -2}, {3, 2, 3, 4}, {0, -1, -1, -3},
     {-1, -1, -1, -2}, {-1, 1, 1, -2}, {1, 0, 1, -2}, {-1, -1, -2, -3}, {2, 2, 3, 4}, {-2, -1, -1, -2}},
    // Health
    {{3, 4, 5, 2}, {1, 4, 3, 3}, {2, 1, 3, 2}, {2, 3, 4, 3}, {2, 3, 4, 1}, {3, 2, 3, 2}, {-2, -3, -3, -2},
     {-2, -2, -3, -1}, {-3, -3, -4, -2}, {-1, -1, -2, -2}, {-2, -2, -3, -2}, {2, 2, 3, 2}, {-2, -2, -2, -1}},
    // Home
    {{2, 3, 2, 2}, {3, 5, 3, 3}, {1, 2, 2, 2}, {3, 5, 3, 3}, {0, 1, 1, 0}, {3, 4, 3, 3}, {-1, -2, -2, -1},
     {-2, -2, -1, -1}, {-1, 1, 0, 0}, {0, 1, 0, -1}, {-1, -2, -1, -1}, {2, 3, 2, 2}, {-2, -2, -1, -1}},
    // Wellbeing
    {{3, 3, 4, 3}, {3, 5, 4, 5}, {3, 2, 3, 3}, {4, 4, 5, 5}, {1, 1, 2, 1}, {4, 3, 4, 4}, {-2, -2, -2, -3},
     {-1, -1, -1, -1}, {2, 3, 2, 2}, {-1, 0, -1, -2}, {-2, -3, -3, -2}, {2, 2, 3, 3}, {-2, -1, -2, -2}},
    // Wealth
    {{3, 2, 2, 1}, {1, 3, 1, 2}, {3, 1, 3, 2}, {4, 4, 3, 3}, {2, 1, 2, 1}, {5, 5, 4, 4}, {2, 1, 1, 0},
     {-1, -1, -1, -1}, {-3, -2, -2, -2}, {2, 2, 1, 1}, {-1, 0, -1, -1}, {3, 3, 2, 2}, {-2, -2, -1, -1}},
};

// kVedicNodes[category][0 = NorthNode, 1 = SouthNode][angle].
constexpr std::int8_t kVedicNodes[6][2][4] = {
    {{5, 2, 4, 3}, {-3, -1, -2, -1}},    // Career
    {{1, 1, 2, 3}, {-1, -1, -1, -3}},    // Love
    {{-1, -2, -3, -1}, {-1, -2, -3, -1}},  // Health
    {{0, 2, 1, 1}, {1, 3, 1, 1}},        // Home
    {{-1, 0, -2, -1}, {2, 4, 3, 3}},     // Wellbeing
    {{5, 4, 3, 3}, {-3, -3, -2, -2}},    // Wealth
};

// Aspect multipliers in AspectType order; own lines use the Conjunction row's values.
constexpr AspectMultipliers kAspectMultipliers[7] = {
    {1.0, 1.0, 0.0},   {0.7, 0.6, 0.0}, {0.7, 0.6, 0.0}, {0.35, 0.85, 0.8},
    {0.3, 0.4, 0.3},   {0.3, 0.8, 0.7}, {0.25, 0.7, 0.5},
};

// The limits sit evenly around 1, so the 2 - factor mirror in preference_scale stays within
// 0.7..1.3 as well.
double clamp_factor(double f) { return std::clamp(f, 0.7, 1.3); }

}  // namespace

// Callers treat 0 as no effect, so an unknown name drops the line instead of failing. The category
// indexes the table unchecked and must be one of its six rows.
std::int8_t category_rating(const std::string& body, const std::string& angle, LifeCategory category) {
  int b = body_index(body), a = angle_index(angle);
  if (b < 0 || a < 0) return 0;
  return kRatings[static_cast<int>(category)][b][a];
}

std::optional<std::int8_t> vedic_node_rating(const std::string& body, const std::string& angle, LifeCategory category) {
  int node = body == "NorthNode" ? 0 : body == "SouthNode" ? 1 : -1;
  int a = angle_index(angle);
  if (node < 0 || a < 0) return std::nullopt;
  return kVedicNodes[static_cast<int>(category)][node][a];
}

// A node rating of 0 is a real answer, distinct from nullopt: in vedic mode NorthNode on MC for
// Home gives 0 and does not fall back to the 2 in kRatings. Other bodies do fall back.
std::int8_t line_rating(const std::string& body, const std::string& angle, LifeCategory category, const PipelineModules& m) {
  if (m.vedic_mode)
    if (auto r = vedic_node_rating(body, angle, category)) return *r;
  return category_rating(body, angle, category);
}

double preference_scale(const std::string& body, const std::string& /*angle*/, const PipelineModules& m) {
  double mat = clamp_factor(m.material_factor);
  double adv = clamp_factor(m.adventure_factor);
  // A material factor of 1.5 is clamped to 1.3, so Venus gets 1.3 and Jupiter 0.7; with an
  // adventure factor of 1.2, Neptune gets 0.7 x 1.2 = 0.84.
  if (body == "Sun" || body == "Venus") return mat;
  if (body == "Jupiter" || body == "SouthNode") return 2.0 - mat;
  if (body == "Neptune") return (2.0 - mat) * adv;
  if (body == "Uranus" || body == "Pluto") return adv;
  return 1.0;
}

AspectMultipliers aspect_multipliers(const std::optional<AspectType>& aspect) {
  return aspect ? kAspectMultipliers[static_cast<int>(*aspect)] : AspectMultipliers{1.0, 1.0, 0.0};
}

// Returns a copy with only the weight replaced; the rating field keeps its old value. A rating of
// -3 at preference 1 gives 2 x -3 / 5 = -1.2, and 5 gives 2. planet and angle are dereferenced
// unchecked, so they must be set.
std::optional<Influence> filter_for_category(const Influence& inf, LifeCategory category, const PipelineModules& m) {
  std::int8_t r = line_rating(*inf.planet, *inf.angle, category, m);
  if (r == 0) return std::nullopt;
  Influence out = inf;
  out.weight = preference_scale(*inf.planet, *inf.angle, m) * (2.0 * r / 5.0);
  return out;
}

LineTerms line_terms(const std::string& planet, const std::string& angle, const std::optional<AspectType>& aspect,
                     double base, const ScoringConfig& config, const std::vector<ZenithData>& zenith) {
  const PipelineModules& m = config.modules;
  LineTerms t;
  t.silent = m.is_excluded(planet) || (aspect && !m.aspect_lines_enabled);
  t.base = base;
  // Encoding the angle as a number spares contribution_of a string comparison for each city.
  if (m.east_west_asymmetry) t.east_west = angle == "ASC" ? 1 : angle == "DSC" ? 2 : 0;
  if (m.zenith_amplification && !aspect && angle == "MC") {
    for (const ZenithData& z : zenith) {
      if (z.planet != planet) continue;
      // This points into the caller's vector, which must stay alive and unchanged for as long as
      // the LineTerms is used.
      t.zenith = &z;
      break;  // only the body's first zenith entry counts
    }
  }
  t.multipliers = aspect_multipliers(aspect);
  if (planet == "NorthNode") t.volatility_floor = 0.3;
  else if (planet == "Neptune" || planet == "Pluto") t.volatility_floor = 0.25;
  return t;
}

Contribution contribution_of(const LineTerms& t, double distance_km, const ScoringConfig& config, double city_lat,
                             double city_lon) {
  if (t.silent) return {};
  double k = apply_kernel(distance_km, config.kernel_type, config.kernel_parameter);
  const double base = t.base;

  double east_west = 1.0;
  // Longitude 0 counts as east: it raises an ASC line and lowers a DSC line.
  if (t.east_west == 1) east_west = city_lon >= 0.0 ? 1.03 : 0.97;
  else if (t.east_west == 2) east_west = city_lon < 0.0 ? 1.03 : 0.97;
  double mod = std::clamp(east_west, 0.4, 1.8);

  double zf = 1.0;
  if (t.zenith) {
    double diff = std::fabs(city_lat - t.zenith->declination);
    // The boost is 1.5 at the declination itself, about 1.30 at 0.7 degrees and under 1.01 at 2
    // degrees, so the cutoff causes only a small step.
    if (diff <= 2.0) {
      double x = diff / 0.7;
      zf = 1.0 + 0.5 * std::exp(-(x * x) / 2.0);
    }
  }

  const AspectMultipliers& am = t.multipliers;
  Contribution c;
  c.benefit = k * base * am.benefit * mod * zf;
  c.intensity = k * std::fabs(base) * am.intensity * mod * zf;
  if (base != 0.0) {
    // Volatility leaves out the east-west and zenith factors. With a multiplier of 0, base -1.2
    // and k = 0.5 the first value is 0, and the NorthNode floor lifts it to 0.3 x 0.5 x 1.2 =
    // 0.18.
    double v = am.volatility > 0.0 ? k * std::fabs(base) * am.volatility : 0.0;
    if (t.volatility_floor > 0.0) v = std::max(v, t.volatility_floor * k * std::fabs(base));
    c.volatility = v;
  }
  return c;
}

Contribution calculate_influence_contribution(const Influence& inf, const ScoringConfig& config, double city_lat,
                                              double city_lon, const std::vector<ZenithData>& zenith) {
  // Without a weight the rating is centred on 3: 5 gives 2, 3 gives 0 and 1 gives -2.
  double base = inf.weight ? *inf.weight : static_cast<double>(inf.rating) - 3.0;
  return contribution_of(line_terms(*inf.planet, *inf.angle, inf.aspect, base, config, zenith), inf.distance_km, config,
                         city_lat, city_lon);
}

double calculate_zenith_belt_bonus(double city_lat, const std::vector<ZenithData>& zenith, LifeCategory category,
                                   const ScoringConfig& config) {
  const PipelineModules& m = config.modules;
  double sum = 0.0;
  // Repeated entries for one body all add up here, whereas line_terms stops at the first.
  for (const ZenithData& z : zenith) {
    if (std::fabs(z.declination) > 85.0) continue;
    if (m.is_excluded(z.planet)) continue;
    double d = city_lat - z.declination;
    if (std::fabs(d) > 3.0) continue;
    static const std::string mc = "MC";
    std::int8_t r = line_rating(z.planet, mc, category, m);
    if (r == 0) continue;
    double w = 2.0 * r / 5.0 * preference_scale(z.planet, mc, m);
    double g = std::exp(-(d * d) / 2.0);
    bool harsh = z.planet == "Saturn" || z.planet == "Mars" || z.planet == "Pluto" || z.planet == "SouthNode";
    // Only a negative weight is made heavier. Saturn rates -2 on MC for Health, so w = -0.8, and a
    // city right at the declination gets 0.6 x 1 x -0.8 x 1.3 = -0.624.
    double f = (w < 0.0 && harsh) ? 1.3 : 1.0;
    sum += 0.6 * g * w * f;
  }
  return std::clamp(sum, -1.5, 1.5);
}

}  // namespace lineatlas::scout
