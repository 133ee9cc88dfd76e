// Line result records: the contract between the line engine and its callers. Each struct's
// describe() lists its keys once, in encoding order (core/record.hpp): the JSON text, the
// WebAssembly tape and the interface's generated record types all follow it.
// Angles are degrees unless a field says radians; latitudes north-positive, longitudes
// east-positive in −180..180.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record.hpp"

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
constexpr auto describe(RecordTag<GlobePoint>) {
  return point_record("GlobePoint", field("lat", &GlobePoint::lat), field("lng", &GlobePoint::lng));
}

struct PlanetaryPositionResult {
  std::string planet;
  double right_ascension = 0.0;     // rad, [0, 2π)
  double declination = 0.0;         // rad
  double ecliptic_longitude = 0.0;  // degrees, [0, 360)
  bool operator==(const PlanetaryPositionResult&) const = default;
};
constexpr auto describe(RecordTag<PlanetaryPositionResult>) {
  using R = PlanetaryPositionResult;
  return record("PlanetaryPositionResult", field("planet", &R::planet), field("right_ascension", &R::right_ascension),
                field("declination", &R::declination), field("ecliptic_longitude", &R::ecliptic_longitude));
}

struct PlanetaryLineResult {
  std::string planet;
  std::string line_type;  // "MC", "IC", "ASC", "DSC"
  std::vector<GlobePoint> points;
  std::string color;
  std::optional<double> longitude;  // the meridian for MC and IC; absent for ASC and DSC
  // Which map the line belongs to: "natal" (the moment's own lines), "progressed",
  // "directed", "transits-on-natal", "solar-return", "lunar-return" (lines/techniques.hpp).
  std::string technique = "natal";
  // How the line was drawn (lines/line_options.hpp): "mundo" (the body's own position) or
  // "zodiacal" (its ecliptic longitude at ecliptic latitude 0); for ASC and DSC the horizon
  // "geometric", "topocentric" (the Moon's parallax), "apparent" (refraction, the upper limb of
  // the Sun and Moon) or "apparent-topocentric"; MC and IC lines say "geometric".
  std::string lines_of = "mundo";
  std::string horizon = "geometric";
  bool operator==(const PlanetaryLineResult&) const = default;
};
constexpr auto describe(RecordTag<PlanetaryLineResult>) {
  using R = PlanetaryLineResult;
  return record("PlanetaryLineResult", field("planet", &R::planet), field("line_type", &R::line_type),
                field("points", &R::points), field("color", &R::color), field("longitude", &R::longitude),
                defaulted_field("technique", &R::technique), defaulted_field("lines_of", &R::lines_of),
                defaulted_field("horizon", &R::horizon));
}

struct AspectLineResult {
  std::string planet;
  std::string angle;        // "MC", "IC", "ASC", "DSC"
  std::string aspect_type;  // e.g. "trine-", "sesquisquare+"
  bool is_harmonious = false;
  std::vector<GlobePoint> points;
  std::string color;  // body colour + "80" (harmonious) or "50"
  bool operator==(const AspectLineResult&) const = default;
};
constexpr auto describe(RecordTag<AspectLineResult>) {
  using R = AspectLineResult;
  return record("AspectLineResult", field("planet", &R::planet), field("angle", &R::angle),
                field("aspect_type", &R::aspect_type), field("is_harmonious", &R::is_harmonious),
                field("points", &R::points), field("color", &R::color));
}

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
constexpr auto describe(RecordTag<ParanLineResult>) {
  using R = ParanLineResult;
  return record("ParanLineResult", field("planet1", &R::planet1), field("angle1", &R::angle1),
                field("planet2", &R::planet2), field("angle2", &R::angle2), field("latitude", &R::latitude),
                field("longitude", &R::longitude), field("is_latitude_circle", &R::is_latitude_circle));
}

struct ZenithPointResult {
  std::string planet;
  double latitude = 0.0;  // = declination
  double longitude = 0.0;  // the body's MC longitude
  double declination = 0.0;
  double max_altitude = 90.0;
  bool operator==(const ZenithPointResult&) const = default;
};
constexpr auto describe(RecordTag<ZenithPointResult>) {
  using R = ZenithPointResult;
  return record("ZenithPointResult", field("planet", &R::planet), field("latitude", &R::latitude),
                field("longitude", &R::longitude), field("declination", &R::declination),
                field("max_altitude", &R::max_altitude));
}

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
constexpr auto describe(RecordTag<AstroResult>) {
  using R = AstroResult;
  return record("AstroResult", field("julian_date", &R::julian_date), field("gmst", &R::gmst),
                field("planetary_positions", &R::planetary_positions), field("planetary_lines", &R::planetary_lines),
                field("aspect_lines", &R::aspect_lines), field("paran_lines", &R::paran_lines),
                field("zenith_points", &R::zenith_points), field("calculation_time", &R::calculation_time),
                field("backend", &R::backend));
}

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
constexpr auto describe(RecordTag<AstroResultLocal>) {
  using R = AstroResultLocal;
  return record("AstroResultLocal", field("julian_date", &R::julian_date), field("gmst", &R::gmst),
                field("timezone", &R::timezone), field("timezone_offset_hours", &R::timezone_offset_hours),
                field("planetary_positions", &R::planetary_positions), field("planetary_lines", &R::planetary_lines),
                field("aspect_lines", &R::aspect_lines), field("paran_lines", &R::paran_lines),
                field("zenith_points", &R::zenith_points), field("calculation_time", &R::calculation_time),
                field("backend", &R::backend));
}

struct LocalSpaceLineResult {
  std::string planet;
  double azimuth = 0.0;   // degrees from north through east, [0, 360)
  double altitude = 0.0;  // degrees
  std::vector<GlobePoint> points;  // great-circle path starting at the observer
  std::string direction;  // "N", "NE", … "NW"
  std::string color;
  bool operator==(const LocalSpaceLineResult&) const = default;
};
constexpr auto describe(RecordTag<LocalSpaceLineResult>) {
  using R = LocalSpaceLineResult;
  return record("LocalSpaceLineResult", field("planet", &R::planet), field("azimuth", &R::azimuth),
                field("altitude", &R::altitude), field("points", &R::points), field("direction", &R::direction),
                field("color", &R::color));
}

struct LocalSpaceResultData {
  double birth_latitude = 0.0;
  double birth_longitude = 0.0;
  std::vector<LocalSpaceLineResult> lines;
  double julian_date = 0.0;
  double calculation_time = 0.0;
};
constexpr auto describe(RecordTag<LocalSpaceResultData>) {
  using R = LocalSpaceResultData;
  return record("LocalSpaceResultData", field("birth_latitude", &R::birth_latitude),
                field("birth_longitude", &R::birth_longitude), field("lines", &R::lines),
                field("julian_date", &R::julian_date), field("calculation_time", &R::calculation_time));
}

// Backend names.
inline constexpr const char* kBackendParallel = "engine-parallel";
inline constexpr const char* kBackendSequential = "engine";
inline constexpr const char* kBackendNative = "native";

}  // namespace lineatlas
