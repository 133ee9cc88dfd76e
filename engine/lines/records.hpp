// Line result records: the contract between the line engine and its callers. Fields are in
// encoding order, which is also the key order of both encodings (host object and JSON text).
// Angles are degrees unless a field says radians; latitudes north-positive, longitudes
// east-positive in −180..180. Plain structs on purpose: the WebAssembly layer copies them
// field by field into JavaScript objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lineatlas {

enum class LineType : std::uint8_t { MC = 0, IC = 1, ASC = 2, DSC = 3 };

// "MC", "IC", "ASC", "DSC".
const char* line_type_to_string(LineType t);
// Exact match of the four names; anything else gives nothing.
std::optional<LineType> line_type_from_string(std::string_view name);
inline bool is_meridian(LineType t) { return t == LineType::MC || t == LineType::IC; }

struct GlobePoint {
  double lat = 0.0;  // degrees
  double lng = 0.0;  // degrees
  GlobePoint() = default;
  GlobePoint(double lat_deg, double lng_deg) : lat(lat_deg), lng(lng_deg) {}
  bool operator==(const GlobePoint&) const = default;
};

struct PlanetaryPositionResult {
  std::string planet;
  double right_ascension = 0.0;     // rad, [0, 2π)
  double declination = 0.0;         // rad
  double ecliptic_longitude = 0.0;  // degrees, [0, 360)
  bool operator==(const PlanetaryPositionResult&) const = default;
};

struct PlanetaryLineResult {
  std::string planet;
  std::string line_type;  // "MC", "IC", "ASC", "DSC"
  std::vector<GlobePoint> points;
  std::string color;
  std::optional<double> longitude;  // the meridian for MC and IC; absent for ASC and DSC
  bool operator==(const PlanetaryLineResult&) const = default;
};

struct AspectLineResult {
  std::string planet;
  std::string angle;        // "MC", "IC", "ASC", "DSC"
  std::string aspect_type;  // e.g. "trine-", "sesquisquare+"
  bool is_harmonious = false;
  std::vector<GlobePoint> points;
  std::string color;  // body colour + "80" (harmonious) or "50"
  bool operator==(const AspectLineResult&) const = default;
};

struct ParanLineResult {
  std::string planet1;
  std::string angle1;
  std::string planet2;
  std::string angle2;
  double latitude = 0.0;
  std::optional<double> longitude;  // where the crossing was found
  bool is_latitude_circle = true;
  bool operator==(const ParanLineResult&) const = default;
};

struct ZenithPointResult {
  std::string planet;
  double latitude = 0.0;  // = declination
  double longitude = 0.0;  // the body's MC longitude
  double declination = 0.0;
  double max_altitude = 90.0;
  bool operator==(const ZenithPointResult&) const = default;
};

struct AstroResult {
  double julian_date = 0.0;  // UTC
  double gmst = 0.0;         // apparent sidereal time used, rad
  std::vector<PlanetaryPositionResult> planetary_positions;
  std::vector<PlanetaryLineResult> planetary_lines;
  std::vector<AspectLineResult> aspect_lines;
  std::vector<ParanLineResult> paran_lines;
  std::vector<ZenithPointResult> zenith_points;
  double calculation_time = 0.0;  // ms
  std::string backend;
};

struct AstroResultLocal {
  double julian_date = 0.0;
  double gmst = 0.0;
  std::string timezone;  // IANA name of the birth place (display only)
  double timezone_offset_hours = 0.0;
  std::vector<PlanetaryPositionResult> planetary_positions;
  std::vector<PlanetaryLineResult> planetary_lines;
  std::vector<AspectLineResult> aspect_lines;
  std::vector<ParanLineResult> paran_lines;
  std::vector<ZenithPointResult> zenith_points;
  double calculation_time = 0.0;
  std::string backend;
};

struct LocalSpaceLineResult {
  std::string planet;
  double azimuth = 0.0;   // degrees from north through east, [0, 360)
  double altitude = 0.0;  // degrees
  std::vector<GlobePoint> points;  // great-circle path starting at the observer
  std::string direction;  // "N", "NE", … "NW"
  std::string color;
  bool operator==(const LocalSpaceLineResult&) const = default;
};

struct LocalSpaceResultData {
  double birth_latitude = 0.0;
  double birth_longitude = 0.0;
  std::vector<LocalSpaceLineResult> lines;
  double julian_date = 0.0;
  double calculation_time = 0.0;
};

// Backend names.
inline constexpr const char* kBackendParallel = "engine-parallel";
inline constexpr const char* kBackendSequential = "engine";
inline constexpr const char* kBackendNative = "native";

}  // namespace lineatlas
