// Scout inputs and configuration: the records the interface passes in (cities, lines, zenith
// points), the scoring configuration with its presets and pipeline switches, and their
// readers from host values.
//
// Readers follow one rule set: keys are exact, unknown keys are ignored, a missing required
// key fails with "missing field `key`", a key given twice with "duplicate field `key`", a
// wrong type with "invalid type: <what was given>, expected <what was wanted>".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scout/value.hpp"

namespace lineatlas::scout {

enum class KernelType : std::uint8_t { Linear = 0, Gaussian = 1, Exponential = 2 };
enum class AspectType : std::uint8_t { Conjunction = 0, Trine, Sextile, Square, Quincunx, Opposition, Sesquisquare };
enum class LifeCategory : std::uint8_t { Career = 0, Love, Health, Home, Wellbeing, Wealth };
enum class SortMode : std::uint8_t { BenefitFirst = 0, IntensityFirst = 1, BalancedBenefit = 2 };

inline constexpr int kCategoryCount = 6;
const char* aspect_name(AspectType a);
const char* kernel_name(KernelType k);
const char* category_name(LifeCategory c);  // "Career" ... "Wealth"

// A value passed for an enum code that has no member (a kernel type, category or sort mode).
struct InvalidEnumError : std::runtime_error {
  InvalidEnumError() : std::runtime_error("invalid enum value passed") {}
};
KernelType kernel_from_code(std::uint32_t code);
LifeCategory category_from_code(std::uint32_t code);
SortMode sort_mode_from_code(std::uint32_t code);

// A record or list that cannot be read; the message is the reader's.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LatLon {
  double lat = 0.0;  // degrees
  double lon = 0.0;  // degrees
};

struct CityData {
  std::string name;
  std::string country;
  double lat = 0.0;
  double lon = 0.0;
  std::optional<std::string> admin1;
};

struct LineData {
  std::string planet;                 // "Sun" ... "SouthNode"
  std::string angle;                  // "MC", "IC", "ASC", "DSC"
  std::uint8_t rating = 3;            // 1..5, 3 neutral
  std::optional<AspectType> aspect;   // none for a body's own line
  std::vector<LatLon> points;
};

struct ZenithData {
  std::string planet;
  double declination = 0.0;  // degrees, equal to the zenith latitude
  double longitude = 0.0;    // degrees
};

enum class AyanamsaSystem : std::uint8_t { Lahiri, Raman, Kp };
enum class NodeDrishtiScheme : std::uint8_t { None, Parasari, Extended };

struct PipelineModules {
  bool aspect_lines_enabled = true;
  bool east_west_asymmetry = false;
  bool zenith_belt = false;
  bool zenith_amplification = false;
  bool vedic_mode = false;
  std::optional<std::vector<std::string>> excluded_planets;
  double adventure_factor = 1.0;
  double material_factor = 1.0;
  // Chart modules: each reads its part of ScoringConfig::chart and changes nothing without it
  // (see chart_factors.hpp for the rules).
  bool essential_dignity = false;
  bool house_rulership = false;
  bool retrograde_modifier = false;
  bool natal_aspects = false;
  bool paran_synergy = false;
  bool timing_factor = false;
  AyanamsaSystem ayanamsa_system = AyanamsaSystem::Lahiri;
  NodeDrishtiScheme node_drishti_scheme = NodeDrishtiScheme::Parasari;
  std::optional<std::array<double, 6>> category_weights;

  bool is_excluded(const std::string& planet) const;
};

// A body of the natal chart: ecliptic longitude in degrees (in the zodiac the chart is shown
// in), and its motion when known (degrees per day, or only whether it is retrograde).
struct ChartBody {
  std::string planet;
  double longitude = 0.0;
  std::optional<double> speed;
  std::optional<bool> retrograde;
};

// A paran latitude circle of two bodies on two angles.
struct ParanData {
  std::string planet1, angle1, planet2, angle2;
  double latitude = 0.0;
};

// What the chart modules need of the chart, each part optional ("chart" in the configuration:
// {bodies: [{planet, longitude, speed?, retrograde?}], ascendant, parans: [{planet1, angle1,
// planet2, angle2, latitude}], transit_lines: [{planet, angle, points}]}). A part that cannot be
// read is left absent, so that its module reports itself not applied.
struct ChartContext {
  std::optional<std::vector<ChartBody>> bodies;
  std::optional<double> ascendant;  // ecliptic longitude, degrees
  std::optional<std::vector<ParanData>> parans;
  std::optional<std::vector<LineData>> transit_lines;  // the sky's lines at the moment of interest
};

struct ScoringConfig {
  KernelType kernel_type = KernelType::Gaussian;
  double kernel_parameter = 180.0;   // km
  double max_distance_km = 500.0;
  double volatility_penalty = 0.3;
  PipelineModules modules;
  ChartContext chart;

  static ScoringConfig balanced() { return {}; }
  static ScoringConfig high_precision() { return {KernelType::Gaussian, 120.0, 600.0, 0.4, {}, {}}; }
  static ScoringConfig relaxed() { return {KernelType::Linear, 500.0, 500.0, 0.2, {}, {}}; }
};

// List readers; each throws ReadError with the reader's message.
std::vector<CityData> read_cities(const Value& v);
std::vector<LineData> read_lines(const Value& v);
std::vector<LatLon> read_points(const Value& v);
ScoringConfig read_config_strict(const Value& v);  // throws ReadError
ChartContext read_chart(const Value& v);           // never throws: unreadable parts are absent
PipelineModules read_modules(const Value& v);      // throws ReadError

// The shipped city list's compact records {id, n, a, o, p, c, z, r} as cities with their
// population (an empty region reads as none). Throws ReadError.
struct ListedCity {
  CityData city;
  double population = 0.0;
};
std::vector<ListedCity> read_shipped_cities(const Value& v);
// Whether a parsed list looks like the shipped list (its first record starts with "id").
bool is_shipped_city_list(const Value& v);

// The scout's own substitutions: an unreadable configuration is the balanced preset, an
// unreadable zenith list is empty.
ScoringConfig read_config(const Value& v);
std::vector<ZenithData> read_zenith(const Value& v);
std::vector<ZenithData> read_zenith_strict(const Value& v);  // throws ReadError

// Host-value encodings of the input records (used by tools and tests to write inputs).
Value to_value(const LineData& l);
Value to_value(const CityData& c);
Value to_value(const ScoringConfig& c);

}  // namespace lineatlas::scout
