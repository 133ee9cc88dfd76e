// libFuzzer target: the scout's JSON reader and record readers on arbitrary bytes, and, for
// inputs that read as lines, the indexed city scout against the definition on a few places.
// Built by the fuzz preset and run by tests/fuzz/run.sh (or tests/scout/fuzz/run.sh).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "scout/city_scout.hpp"
#include "scout/country_rank.hpp"
#include "scout/records.hpp"
#include "scout/value.hpp"

using namespace lineatlas::scout;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Value v;
  try {
    v = parse_json(text);
  } catch (const JsonSyntaxError&) {
    return 0;
  }
  // The writer's text reads back to the same text.
  std::string once = to_json(v);
  if (to_json(parse_json(once)) != once) std::abort();

  try { read_cities(v); } catch (const ReadError&) {}
  try { read_rankings(v); } catch (const ReadError&) {}
  read_config(v);
  read_zenith(v);
  std::vector<LineData> lines;
  try {
    lines = read_lines(v);
  } catch (const ReadError&) {
    return 0;
  }
  std::size_t points = 0;
  for (const auto& l : lines) points += l.points.size();
  if (lines.size() > 40 || points > 4000) return 0;

  std::vector<CityData> cities;
  for (const auto& l : lines)
    for (std::size_t i = 0; i < l.points.size() && cities.size() < 60; i += 3) {
      cities.push_back({"c", "x", l.points[i].lat + 0.7, l.points[i].lon - 0.4, std::nullopt});
      cities.push_back({"c", "x", l.points[i].lat, l.points[i].lon, std::nullopt});
    }
  cities.push_back({"p", "x", 90.0, 0.0, std::nullopt});
  ScoringConfig cfg;
  for (auto measure : {LineMeasure::Box, LineMeasure::Fast}) {
    ScoutOptions plain;
    plain.use_index = false;
    auto a = collect_influences(cities, lines, cfg, measure, plain);
    auto b = collect_influences(cities, lines, cfg, measure, {});
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].size() != b[i].size()) std::abort();
      for (std::size_t k = 0; k < a[i].size(); ++k)
        if (std::memcmp(&a[i][k].distance_km, &b[i][k].distance_km, sizeof(double)) != 0) std::abort();
    }
  }
  auto r = scout_cities(cities, lines, LifeCategory::Love, SortMode::BalancedBenefit, cfg, {}, LineMeasure::Box);
  rank_countries(r);
  return 0;
}
