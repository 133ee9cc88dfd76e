#include "scout/scout_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "scout/chart_factors.hpp"

namespace lineatlas::scout {

namespace {

// Rounding as the interface rounds (half up), so cuts agree with its own.
double rounded(double v) { return std::floor(v + 0.5); }

std::int8_t nature_code(const std::string& nature) {
  if (nature == "challenging") return 1;
  if (nature == "mixed") return 2;
  return 0;
}

std::string place_key(const std::string& name, const std::string& country, double lat, double lon) {
  std::string k = name;
  k.push_back('\0');
  k += country;
  k.push_back('\0');
  char bits[2 * sizeof(double)];
  std::memcpy(bits, &lat, sizeof lat);
  std::memcpy(bits + sizeof lat, &lon, sizeof lon);
  k.append(bits, sizeof bits);
  return k;
}

}  // namespace

std::size_t kept_size(std::size_t n) {
  if (n <= 200) return n;
  // the interface's arithmetic, to the last floating-point step
  return std::max<std::size_t>(200, static_cast<std::size_t>(std::ceil(static_cast<double>(n) * 0.05)));
}

CategoryCut cut_rankings(const std::vector<CityRanking>& ranked) {
  std::vector<const CityRanking*> good, bad;
  for (const CityRanking& r : ranked) (r.nature == "challenging" ? bad : good).push_back(&r);
  std::stable_sort(good.begin(), good.end(), [](const CityRanking* a, const CityRanking* b) {
    return rounded(a->benefit_score) > rounded(b->benefit_score);
  });
  std::stable_sort(bad.begin(), bad.end(), [](const CityRanking* a, const CityRanking* b) {
    return rounded(a->benefit_score) < rounded(b->benefit_score);
  });
  CategoryCut out;
  out.total_beneficial = static_cast<std::uint32_t>(good.size());
  out.total_challenging = static_cast<std::uint32_t>(bad.size());
  const std::size_t g = kept_size(good.size()), b = kept_size(bad.size());
  out.kept.reserve(g + b);
  for (std::size_t i = 0; i < g; ++i) out.kept.push_back(*good[i]);
  for (std::size_t i = 0; i < b; ++i) out.kept.push_back(*bad[i]);
  return out;
}

ScoutRun scout_run(const std::vector<CityData>& cities, const std::vector<LineData>& lines, SortMode sort_mode,
                   const ScoringConfig& config, const std::vector<ZenithData>& zenith, const ScoutOptions& options) {
  auto all = scout_cities_all_categories(cities, lines, sort_mode, config, zenith, LineMeasure::Box, options);
  ScoutRun run;
  run.chart_modules = any_chart_module(config.modules);
  run.modules_applied = modules_applied(config);
  // Rankings carry the city's name and place, not its index.
  std::unordered_map<std::string, std::uint32_t> index;
  index.reserve(cities.size());
  for (std::size_t i = 0; i < cities.size(); ++i)
    index.emplace(place_key(cities[i].name, cities[i].country, cities[i].lat, cities[i].lon), static_cast<std::uint32_t>(i));
  std::vector<std::int64_t> row(cities.size(), -1);
  for (int c = 0; c < kCategoryCount; ++c) {
    const auto& ranked = all[static_cast<std::size_t>(c)];
    for (const CityRanking& r : ranked) {
      auto it = index.find(place_key(r.city_name, r.country, r.latitude, r.longitude));
      if (it == index.end()) continue;
      std::int64_t& at = row[it->second];
      if (at < 0) {
        at = static_cast<std::int64_t>(run.cells.size());
        CityCells cells;
        cells.city = it->second;
        cells.nature.fill(-1);
        cells.nearest_km.fill(kInfinity);
        run.cells.push_back(cells);
      }
      CityCells& cells = run.cells[static_cast<std::size_t>(at)];
      cells.benefit[static_cast<std::size_t>(c)] = r.benefit_score;
      cells.nature[static_cast<std::size_t>(c)] = nature_code(r.nature);
      for (const TopInfluence& t : r.top_influences)
        cells.nearest_km[static_cast<std::size_t>(c)] = std::min(cells.nearest_km[static_cast<std::size_t>(c)], t.distance_km);
    }
    run.categories[static_cast<std::size_t>(c)] = cut_rankings(ranked);
  }
  return run;
}

}  // namespace lineatlas::scout
