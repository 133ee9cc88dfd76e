// City scouting and ranking: the lines within reach of each city become contributions, which
// aggregate into benefit, intensity and volatility scores (0..100); cities are ranked for a
// life category. scout_city scores one place against all lines without a category.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/record.hpp"
#include "scout/geometry.hpp"
#include "scout/ratings.hpp"
#include "scout/records.hpp"
#include "scout/value.hpp"

namespace lineatlas::scout {

// An entry point's failure, with its fixed prefix ("Failed to parse cities: " ...).
struct ScoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CityScore {
  std::string city_name;
  std::string country;
  double latitude = 0.0;
  double longitude = 0.0;
  double benefit_score = 50.0;
  double intensity_score = 0.0;
  double volatility_score = 0.0;
  bool mixed_flag = false;
  std::uint32_t influence_count = 0;
  double min_distance_km = kInfinity;
  std::optional<std::string> admin1;
};
constexpr auto describe(RecordTag<CityScore>) {
  using R = CityScore;
  return host_record("CityScore", field("city_name", &R::city_name), field("country", &R::country),
                     field("latitude", &R::latitude), field("longitude", &R::longitude),
                     field("benefit_score", &R::benefit_score), field("intensity_score", &R::intensity_score),
                     field("volatility_score", &R::volatility_score), field("mixed_flag", &R::mixed_flag),
                     field("influence_count", &R::influence_count), field("min_distance_km", &R::min_distance_km),
                     field("admin1", &R::admin1));
}

struct TopInfluence {
  std::string planet;
  std::string angle;
  double distance_km = 0.0;
};
constexpr auto describe(RecordTag<TopInfluence>) {
  using R = TopInfluence;
  return host_tuple("TopInfluence", field("planet", &R::planet), field("angle", &R::angle),
                    field("distance_km", &R::distance_km));
}

struct CityRanking {
  std::string city_name;
  std::string country;
  double latitude = 0.0;
  double longitude = 0.0;
  double benefit_score = 50.0;
  double intensity_score = 0.0;
  double volatility_score = 0.0;
  bool mixed_flag = false;
  std::vector<TopInfluence> top_influences;  // up to three, nearest first
  std::string nature;                        // "beneficial", "challenging" or "mixed"
  std::optional<std::string> admin1;
};
constexpr auto describe(RecordTag<CityRanking>) {
  using R = CityRanking;
  return host_record("CityRanking", field("city_name", &R::city_name), field("country", &R::country),
                     field("latitude", &R::latitude), field("longitude", &R::longitude),
                     field("benefit_score", &R::benefit_score), field("intensity_score", &R::intensity_score),
                     field("volatility_score", &R::volatility_score), field("mixed_flag", &R::mixed_flag),
                     field("top_influences", &R::top_influences), field("nature", &R::nature),
                     field("admin1", &R::admin1));
}

// Scores of one place from its influences (aggregation over the seven strongest
// contributions). With a category, the influences must have passed the category filter.
struct ScoreResult {
  double benefit_score = 50.0, intensity_score = 0.0, volatility_score = 0.0;
  bool mixed_flag = false;
  std::uint32_t influence_count = 0;
  double min_distance_km = kInfinity;
};
ScoreResult calculate_city_score(const std::vector<Influence>& influences, const ScoringConfig& config,
                                 std::optional<LifeCategory> category, const std::vector<ZenithData>& zenith,
                                 double city_lat, double city_lon);

// "mixed" when mixed, else "beneficial" above 52, "challenging" below 48, else "mixed".
const char* city_nature(bool mixed_flag, double benefit_score);

// How the lines are measured when collecting a city's influences.
enum class LineMeasure {
  Fast,  // simplified lines, centroid/box/vertex rejects, exact distance
  Box,   // all points, box test, exact distance
};

struct ScoutOptions {
  bool parallel = false;     // collect on the engine's thread pool
  // Measure through the spatial index and rank with per-line terms (same output); false runs
  // the definition step by step: every line and segment, then the plain ranking.
  bool use_index = true;
};

// (percent, phase, detail); exceptions thrown by it are ignored.
using ScoutProgress = std::function<void(unsigned percent, const std::string& phase, const std::string& detail)>;

// Influences of every city, in city order; each city's influences in line order. Lines that
// rate 0 for `skip_zero_for` (when given) are not measured: the category filter would drop
// them anyway.
std::vector<std::vector<Influence>> collect_influences(const std::vector<CityData>& cities,
                                                       const std::vector<LineData>& lines, const ScoringConfig& config,
                                                       LineMeasure measure, const ScoutOptions& options,
                                                       std::optional<LifeCategory> skip_zero_for = std::nullopt,
                                                       const ScoutProgress* progress = nullptr);

// Ranking of cities from their influences (filter, top three, score, nature, stable sort).
std::vector<CityRanking> rank_cities_by_category(const std::vector<CityData>& cities,
                                                 std::vector<std::vector<Influence>>& influences,
                                                 LifeCategory category, SortMode sort_mode, const ScoringConfig& config,
                                                 const std::vector<ZenithData>& zenith);

// Typed entry points.
CityScore scout_city(const std::string& name, const std::string& country, double lat, double lon,
                     const std::vector<LineData>& lines, const ScoringConfig& config, const std::vector<ZenithData>& zenith);
std::vector<CityRanking> scout_cities(const std::vector<CityData>& cities, const std::vector<LineData>& lines,
                                      LifeCategory category, SortMode sort_mode, const ScoringConfig& config,
                                      const std::vector<ZenithData>& zenith, LineMeasure measure,
                                      const ScoutOptions& options = {}, const ScoutProgress* progress = nullptr);
// All six categories at once (Career ... Wealth), each equal to its scout_cities call: the
// lines are measured once for every city.
std::array<std::vector<CityRanking>, kCategoryCount> scout_cities_all_categories(
    const std::vector<CityData>& cities, const std::vector<LineData>& lines, SortMode sort_mode,
    const ScoringConfig& config, const std::vector<ZenithData>& zenith, LineMeasure measure,
    const ScoutOptions& options = {});

// Entry points on host values, as the interface calls them. Lists that cannot be read raise
// ScoutError with the prefix; the configuration and zenith list are read leniently; an enum
// code out of range raises InvalidEnumError.
CityScore scout_city(const std::string& name, const std::string& country, double lat, double lon, const Value& lines_json,
                     const Value& config_json, const Value& zenith_json);
// All six categories (Career ... Wealth) on host values, the lines measured once for every city;
// each list equal to its scout_cities_for_category (or _parallel) call.
std::array<std::vector<CityRanking>, kCategoryCount> scout_cities_all_categories(
    const Value& cities_json, const Value& lines_json, std::uint32_t sort_mode, const Value& config_json,
    const Value& zenith_json, bool parallel);
std::vector<CityRanking> scout_cities_fast(const Value& cities_json, const Value& lines_json, std::uint32_t category,
                                           std::uint32_t sort_mode, const Value& config_json, const Value& zenith_json);
std::vector<CityRanking> scout_cities_fast_parallel(const Value& cities_json, const Value& lines_json,
                                                    std::uint32_t category, std::uint32_t sort_mode,
                                                    const Value& config_json, const Value& zenith_json);
std::vector<CityRanking> scout_cities_for_category(const Value& cities_json, const Value& lines_json,
                                                   std::uint32_t category, std::uint32_t sort_mode,
                                                   const Value& config_json, const Value& zenith_json);
std::vector<CityRanking> scout_cities_for_category_parallel(const Value& cities_json, const Value& lines_json,
                                                            std::uint32_t category, std::uint32_t sort_mode,
                                                            const Value& config_json, const Value& zenith_json);
std::vector<CityRanking> scout_cities_for_category_with_progress(const Value& cities_json, const Value& lines_json,
                                                                 std::uint32_t category, std::uint32_t sort_mode,
                                                                 const Value& config_json,
                                                                 const ScoutProgress& progress_callback,
                                                                 const Value& zenith_json);

// Readers with the entry points' prefixes.
std::vector<CityData> parse_cities_arg(const Value& v);  // "Failed to parse cities: "
std::vector<LineData> parse_lines_arg(const Value& v);   // "Failed to parse lines: "

// Host-value encodings, keys in record order.
Value to_value(const CityScore& s);
Value to_value(const CityRanking& r);
Value to_value(const std::vector<CityRanking>& list);

}  // namespace lineatlas::scout
