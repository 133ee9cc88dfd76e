#include "scout/chart_factors.hpp"

#include <algorithm>
#include <cmath>

#include "scout/ratings.hpp"

namespace lineatlas::scout {

namespace {

constexpr const char* kBodies[13] = {"Sun",    "Moon",    "Mercury", "Venus",  "Mars",      "Jupiter",  "Saturn",
                                     "Uranus", "Neptune", "Pluto",   "Chiron", "NorthNode", "SouthNode"};
enum Body { Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, Chiron, NorthNode, SouthNode };
enum Sign { Aries, Taurus, Gemini, Cancer, Leo, Virgo, Libra, Scorpio, Sagittarius, Capricorn, Aquarius, Pisces, None = -1 };

// Essential dignity (domicile and exaltation, detriment and fall).
//
//   body      domicile              exaltation   detriment               fall
//   Sun       Leo                   Aries        Aquarius                Libra
//   Moon      Cancer                Taurus       Capricorn               Scorpio
//   Mercury   Gemini, Virgo         Virgo        Sagittarius, Pisces     Pisces
//   Venus     Taurus, Libra         Pisces       Scorpio, Aries          Virgo
//   Mars      Aries, Scorpio        Capricorn    Libra, Taurus           Cancer
//   Jupiter   Sagittarius, Pisces   Cancer       Gemini, Virgo           Capricorn
//   Saturn    Capricorn, Aquarius   Libra        Cancer, Leo             Aries
//   Uranus    Aquarius              -            Leo                     -
//   Neptune   Pisces                -            Virgo                   -
//   Pluto     Scorpio               -            Taurus                  -
//
// The seven classical bodies follow Ptolemy's table (Tetrabiblos I.17-19: domiciles, their
// opposite signs as detriments, exaltations and the opposite signs as falls). The outer planets
// take their modern domiciles and the opposite signs as detriments; there is no agreed
// exaltation for them, so they have none. Chiron and the nodes have no dignity. A body in a
// strong sign (domicile or exaltation) weighs x 1.15, in a weak one (detriment or fall) x 0.85.
struct Dignity {
  Sign strong[3];
  Sign weak[3];
};
constexpr Dignity kDignity[10] = {
    {{Leo, Aries, None}, {Aquarius, Libra, None}},
    {{Cancer, Taurus, None}, {Capricorn, Scorpio, None}},
    {{Gemini, Virgo, None}, {Sagittarius, Pisces, None}},
    {{Taurus, Libra, Pisces}, {Scorpio, Aries, Virgo}},
    {{Aries, Scorpio, Capricorn}, {Libra, Taurus, Cancer}},
    {{Sagittarius, Pisces, Cancer}, {Gemini, Virgo, Capricorn}},
    {{Capricorn, Aquarius, Libra}, {Cancer, Leo, Aries}},
    {{Aquarius, None, None}, {Leo, None, None}},
    {{Pisces, None, None}, {Virgo, None, None}},
    {{Scorpio, None, None}, {Taurus, None, None}},
};
constexpr double kDignified = 1.15, kDebilitated = 0.85;

// House rulership. The chart ruler is the ruler of the ascendant's sign; the category's house is
// counted in whole signs from the ascendant's sign, and its ruler is that sign's ruler. Rulers are
// the classical ones (Aries Mars, Taurus Venus, Gemini Mercury, Cancer Moon, Leo Sun, Virgo
// Mercury, Libra Venus, Scorpio Mars, Sagittarius Jupiter, Capricorn Saturn, Aquarius Saturn,
// Pisces Jupiter), with the modern co-rulers Pluto (Scorpio), Uranus (Aquarius) and Neptune
// (Pisces) counting as well. The chart ruler's lines weigh x 1.2, the house ruler's x 1.1 (both
// when one body is both).
constexpr Body kRuler[12] = {Mars, Venus, Mercury, Moon, Sun, Mercury, Venus, Mars, Jupiter, Saturn, Saturn, Jupiter};
constexpr int kCoRuler[12] = {-1, -1, -1, -1, -1, -1, -1, Pluto, -1, -1, Uranus, Neptune};
constexpr double kChartRuler = 1.2, kHouseRuler = 1.1;

// Houses of the categories: Career the 10th (vocation, standing), Love the 7th (partners),
// Health the 6th (illness, daily care), Home the 4th (home, family), Wellbeing the 5th (joy,
// pleasure), Wealth the 2nd (possessions, income).
constexpr int kCategoryHouse[kCategoryCount] = {10, 7, 6, 4, 5, 2};

// Retrograde modifier: a planet that moves backwards at birth (speed below 0, or marked
// retrograde) weighs x 0.9. The nodes (whose mean motion is always backwards) are left alone.
constexpr double kRetrograde = 0.9;

// Natal aspects: for every other body of the chart (a node's opposite node excepted), a trine
// (120) or sextile (60) within 6 degrees adds 3 % to the line's benefit, a square (90) or
// opposition (180) within 6 degrees takes 3 % off; the sum is clamped to +-15 %. The shift moves
// the benefit, whatever its sign: base' = base + |base| x shift.
constexpr double kAspectOrb = 6.0, kAspectStep = 0.03, kAspectLimit = 0.15;

bool has(const Sign (&signs)[3], int s) {
  for (Sign x : signs)
    if (x == s) return true;
  return false;
}

const ChartBody* find_body(const std::vector<ChartBody>& bodies, const std::string& name) {
  for (const ChartBody& b : bodies)
    if (b.planet == name) return &b;
  return nullptr;
}

bool moves_back(const ChartBody& b) {
  if (b.retrograde) return *b.retrograde;
  return b.speed && *b.speed < 0.0;
}

bool is_node(const std::string& s) { return s == "NorthNode" || s == "SouthNode"; }

// Paran synergy: a paran latitude within the category's orb (degrees of latitude) of a place adds
// 0.6 x g x w, g = exp(-(d / (orb / 2))^2 / 2) for the distance d in latitude, w the mean of the two
// bodies' weights on their angles for the category (2 x rating / 5 x preference scale, as the
// lines' own weights); the sum is clamped to +-1.5 and added to the score with the zenith belt.
constexpr double kParanOrbDeg[kCategoryCount] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

}  // namespace

int chart_body_index(const std::string& body) {
  for (int i = 0; i < 13; ++i)
    if (body == kBodies[i]) return i;
  return -1;
}

int sign_of(double longitude_deg) {
  double l = std::fmod(longitude_deg, 360.0);
  if (l < 0.0) l += 360.0;
  return std::min(static_cast<int>(l / 30.0), 11);
}

double dignity_factor(const std::string& body, int sign) {
  int b = chart_body_index(body);
  if (b < 0 || b >= 10) return 1.0;
  if (has(kDignity[b].strong, sign)) return kDignified;
  if (has(kDignity[b].weak, sign)) return kDebilitated;
  return 1.0;
}

int category_house(LifeCategory category) { return kCategoryHouse[static_cast<int>(category)]; }

double natal_aspect_shift(const std::string& body, const std::vector<ChartBody>& bodies) {
  const ChartBody* self = find_body(bodies, body);
  if (!self) return 0.0;
  double shift = 0.0;
  for (const ChartBody& o : bodies) {
    if (&o == self || o.planet == body || chart_body_index(o.planet) < 0) continue;
    if (is_node(body) && is_node(o.planet)) continue;
    double sep = std::fabs(std::fmod(self->longitude - o.longitude, 360.0));
    if (sep > 180.0) sep = 360.0 - sep;
    if (std::fabs(sep - 120.0) <= kAspectOrb || std::fabs(sep - 60.0) <= kAspectOrb) shift += kAspectStep;
    else if (std::fabs(sep - 90.0) <= kAspectOrb || std::fabs(sep - 180.0) <= kAspectOrb) shift -= kAspectStep;
  }
  return std::clamp(shift, -kAspectLimit, kAspectLimit);
}

bool any_chart_module(const PipelineModules& m) {
  return m.essential_dignity || m.house_rulership || m.retrograde_modifier || m.natal_aspects || m.paran_synergy ||
         m.timing_factor;
}

std::vector<std::string> modules_applied(const ScoringConfig& config) {
  const PipelineModules& m = config.modules;
  const ChartContext& c = config.chart;
  const bool bodies = c.bodies && !c.bodies->empty();
  bool motion = false;
  if (c.bodies)
    for (const ChartBody& b : *c.bodies) motion = motion || b.speed || b.retrograde;
  std::vector<std::string> out;
  if (m.essential_dignity && bodies) out.push_back("essential_dignity");
  if (m.house_rulership && c.ascendant) out.push_back("house_rulership");
  if (m.retrograde_modifier && motion) out.push_back("retrograde_modifier");
  if (m.natal_aspects && c.bodies && c.bodies->size() >= 2) out.push_back("natal_aspects");
  if (m.paran_synergy && c.parans) out.push_back("paran_synergy");
  if (m.timing_factor && c.transit_lines) out.push_back("timing_factor");
  return out;
}

ChartWeights::ChartWeights(const ScoringConfig& config, LifeCategory category) {
  factor_.fill(1.0);
  shift_.fill(0.0);
  const PipelineModules& m = config.modules;
  const ChartContext& c = config.chart;
  if (c.bodies) {
    for (int i = 0; i < 13; ++i) {
      const ChartBody* b = find_body(*c.bodies, kBodies[i]);
      if (!b) continue;
      if (m.essential_dignity) factor_[i] *= dignity_factor(kBodies[i], sign_of(b->longitude));
      if (m.retrograde_modifier && i < NorthNode && moves_back(*b)) factor_[i] *= kRetrograde;
      if (m.natal_aspects) shift_[i] = natal_aspect_shift(kBodies[i], *c.bodies);
    }
  }
  if (m.house_rulership && c.ascendant) {
    const int asc = sign_of(*c.ascendant);
    const int house_sign = (asc + category_house(category) - 1) % 12;
    auto lift = [&](int sign, double f) {
      factor_[kRuler[sign]] *= f;
      if (kCoRuler[sign] >= 0) factor_[kCoRuler[sign]] *= f;
    };
    lift(asc, kChartRuler);
    lift(house_sign, kHouseRuler);
  }
  for (int i = 0; i < 13; ++i) active_ = active_ || factor_[i] != 1.0 || shift_[i] != 0.0;
}

double ChartWeights::apply(const std::string& body, double base) const {
  if (!active_) return base;
  int i = chart_body_index(body);
  if (i < 0) return base;
  double b = base * factor_[i];
  return b + std::fabs(b) * shift_[i];
}

// Timing factor: the sky's lines at the moment of interest (the request's moment) are the transit
// lines; a body with a transit line within the orb of a place (the configuration's reach,
// max_distance_km) has its natal lines there weigh x 1.1.
TransitReach::TransitReach(const ScoringConfig& config) : orb_km_(config.max_distance_km) {
  if (!config.modules.timing_factor || !config.chart.transit_lines) return;
  for (const LineData& l : *config.chart.transit_lines) {
    int b = chart_body_index(l.planet);
    if (b < 0 || l.points.empty()) continue;
    lines_.push_back(make_optimized_line(l, orb_km_));
    body_.push_back(b);
  }
}

std::uint32_t TransitReach::bodies_near(double lat, double lon) const {
  std::uint32_t bits = 0;
  if (lines_.empty()) return bits;
  Site p(lat, lon);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::uint32_t bit = 1u << body_[i];
    if (bits & bit) continue;
    if (box_line_distance(p, lines_[i], orb_km_)) bits |= bit;
  }
  return bits;
}

double calculate_paran_bonus(double city_lat, LifeCategory category, const ScoringConfig& config) {
  const PipelineModules& m = config.modules;
  if (!m.paran_synergy || !config.chart.parans) return 0.0;
  const double orb = kParanOrbDeg[static_cast<int>(category)];
  double sum = 0.0;
  for (const ParanData& p : *config.chart.parans) {
    if (m.is_excluded(p.planet1) || m.is_excluded(p.planet2)) continue;
    const double d = city_lat - p.latitude;
    if (!(std::fabs(d) <= orb)) continue;
    const double w1 = 2.0 * line_rating(p.planet1, p.angle1, category, m) / 5.0 * preference_scale(p.planet1, p.angle1, m);
    const double w2 = 2.0 * line_rating(p.planet2, p.angle2, category, m) / 5.0 * preference_scale(p.planet2, p.angle2, m);
    const double w = (w1 + w2) / 2.0;
    if (w == 0.0) continue;
    const double x = d / (orb / 2.0);
    sum += 0.6 * std::exp(-(x * x) / 2.0) * w;
  }
  return std::clamp(sum, -1.5, 1.5);
}

}  // namespace lineatlas::scout
