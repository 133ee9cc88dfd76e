// A whole scout run as the studio shows it: the six category rankings from one measuring of the
// cities, each cut to the best beneficial (and mixed) cities and the worst challenging ones, and
// every ranked city's per-category scores in a compact table for the overall list. Handing over
// full rankings of every city costs far more than computing them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scout/city_scout.hpp"

namespace lineatlas::scout {

// A list's kept size: all of it up to 200 entries, else max(200, ceil(size * 0.05)).
std::size_t kept_size(std::size_t n);

struct CategoryCut {
  // beneficial and mixed cities by rounded benefit descending, then challenging ones ascending;
  // ties keep the ranking's order
  std::vector<CityRanking> kept;
  std::uint32_t total_beneficial = 0;
  std::uint32_t total_challenging = 0;
};

CategoryCut cut_rankings(const std::vector<CityRanking>& ranked);

// One row per city that is ranked in any category, in order of first appearance (the first
// category's ranking, then the next ...).
struct CityCells {
  std::uint32_t city = 0;                                   // index into the run's cities
  std::array<double, kCategoryCount> benefit{};             // the engine's benefit score
  std::array<std::int8_t, kCategoryCount> nature{};         // -1 not ranked, 0 beneficial, 1 challenging, 2 mixed
  std::array<double, kCategoryCount> nearest_km{};          // nearest of the top influences (infinity without)
};

struct ScoutRun {
  std::array<CategoryCut, kCategoryCount> categories;
  std::vector<CityCells> cells;
  // With any chart module switched on: those that had what they need (modules_applied).
  bool chart_modules = false;
  std::vector<std::string> modules_applied;
};

ScoutRun scout_run(const std::vector<CityData>& cities, const std::vector<LineData>& lines, SortMode sort_mode,
                   const ScoringConfig& config, const std::vector<ZenithData>& zenith, const ScoutOptions& options = {});

}  // namespace lineatlas::scout
