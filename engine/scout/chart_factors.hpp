// The chart modules of the scout: how a body's place in the natal chart (its sign, its motion,
// its aspects, the houses it rules), the chart's paran latitudes and the sky's lines now change
// what its lines are worth for a category. Each module works from its part of the chart
// (ScoringConfig::chart) and changes nothing when its switch is off or its part is absent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scout/geometry.hpp"
#include "scout/records.hpp"

namespace lineatlas::scout {

// Sign of an ecliptic longitude: 0 Aries ... 11 Pisces.
int sign_of(double longitude_deg);

// Essential dignity factor of a body in a sign: 1.15 in domicile or exaltation, 0.85 in
// detriment or fall, else 1.
double dignity_factor(const std::string& body, int sign);

// The house a category is read from (whole-sign houses from the ascendant).
int category_house(LifeCategory category);

// Sum of the natal aspect steps of a body (+0.03 per trine or sextile, -0.03 per square or
// opposition within 6 degrees), clamped to [-0.15, 0.15].
double natal_aspect_shift(const std::string& body, const std::vector<ChartBody>& bodies);

// The switches among the six chart modules that are on and have the part of the chart they
// need, in switch order: "essential_dignity", "house_rulership", "retrograde_modifier",
// "natal_aspects", "paran_synergy", "timing_factor".
std::vector<std::string> modules_applied(const ScoringConfig& config);
// Whether any of the six chart switches is on.
bool any_chart_module(const PipelineModules& m);

// The chart modules' factor of each body's lines for one category, worked out once per run.
// Bodies are indexed as in the rating tables (Sun ... SouthNode); unknown names get 1.
class ChartWeights {
 public:
  ChartWeights(const ScoringConfig& config, LifeCategory category);
  // Multiplier of the base of a line of `body` (dignity, rulership, motion) and the shift of
  // natal aspects: base' = base * factor + |base * factor| * shift.
  double apply(const std::string& body, double base) const;
  // Whether apply changes anything.
  bool active() const { return active_; }

 private:
  std::array<double, 13> factor_{};
  std::array<double, 13> shift_{};
  bool active_ = false;
};

// Index of a body name in the rating tables' order, or -1.
int chart_body_index(const std::string& body);

// The transit lines prepared for the timing factor: for a place, the bodies (bit per body
// index) with a transit line within the orb (the configuration's reach).
class TransitReach {
 public:
  explicit TransitReach(const ScoringConfig& config);
  bool active() const { return !lines_.empty(); }
  std::uint32_t bodies_near(double lat, double lon) const;

 private:
  std::vector<OptimizedLine> lines_;
  std::vector<int> body_;
  double orb_km_ = 0.0;
};
inline constexpr double kTimingFactor = 1.1;

// Paran bonus of a place for a category, in [-1.5, 1.5]; 0 unless paran synergy is on and the
// chart's parans are given.
double calculate_paran_bonus(double city_lat, LifeCategory category, const ScoringConfig& config);

}  // namespace lineatlas::scout
