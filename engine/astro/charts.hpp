// Natal and relocation charts: angles, house cusps and the thirteen bodies with their signs
// and houses, tropical or sidereal. Angles in records are degrees.
//
// The entry points take the birth moment as local wall-clock time at the birth place
// (converted by local_to_utc_julian_date of the time-zone service) or, in the *_utc
// variants, as a UTC Julian date.
// Nothing here reports an error: an unknown house system gives equal houses, an unknown
// ayanamsa Lahiri, angles that are not numbers 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "astro/houses.hpp"
#include "astro/planets.hpp"
#include "core/record.hpp"

namespace lineatlas {

// Each record's describe() gives its serialised keys in order (core/record.hpp).
struct NatalPlanetPosition {
  std::string planet;                        // "Sun" … "SouthNode"
  double longitude;                          // tropical apparent ecliptic longitude, [0, 360)
  std::optional<double> longitude_sidereal;  // longitude − ayanamsa, only in a sidereal chart
  std::uint8_t sign_index;                   // 0 = Aries … 11 = Pisces, of the working longitude
  std::string sign_name;
  double degree_in_sign;  // working longitude modulo 30
  bool retrograde;        // always false: apparent motion is not evaluated
  std::uint8_t house;     // 1 … 12
};
constexpr auto describe(RecordTag<NatalPlanetPosition>) {
  using R = NatalPlanetPosition;
  return record("NatalPlanetPosition", field("planet", &R::planet), field("longitude", &R::longitude),
                field("longitude_sidereal", &R::longitude_sidereal), field("sign_index", &R::sign_index),
                field("sign_name", &R::sign_name), field("degree_in_sign", &R::degree_in_sign),
                field("retrograde", &R::retrograde), field("house", &R::house));
}

struct NatalChartResult {
  double ascendant;
  double midheaven;
  double descendant;
  double imum_coeli;
  HouseCusps house_cusps;
  std::string house_system;  // as passed in
  std::vector<NatalPlanetPosition> planets;
  std::string zodiac_type;  // "tropical" or "sidereal"
  std::optional<double> ayanamsa;
  double julian_date;          // UTC
  double local_sidereal_time;  // RAMC, degrees
  double obliquity;            // true obliquity, degrees
  double calculation_time;     // milliseconds
};
constexpr auto describe(RecordTag<NatalChartResult>) {
  using R = NatalChartResult;
  return record("NatalChartResult", field("ascendant", &R::ascendant), field("midheaven", &R::midheaven),
                field("descendant", &R::descendant), field("imum_coeli", &R::imum_coeli),
                field("house_cusps", &R::house_cusps), field("house_system", &R::house_system),
                field("planets", &R::planets), field("zodiac_type", &R::zodiac_type), field("ayanamsa", &R::ayanamsa),
                field("julian_date", &R::julian_date), field("local_sidereal_time", &R::local_sidereal_time),
                field("obliquity", &R::obliquity), field("calculation_time", &R::calculation_time));
}

struct RelocationPlanetPosition {
  std::string planet;
  double longitude;  // tropical, also in a sidereal chart
  std::string sign_name;
  double degree_in_sign;
  std::uint8_t original_house;
  std::uint8_t relocated_house;
  bool house_changed;
};
constexpr auto describe(RecordTag<RelocationPlanetPosition>) {
  using R = RelocationPlanetPosition;
  return record("RelocationPlanetPosition", field("planet", &R::planet), field("longitude", &R::longitude),
                field("sign_name", &R::sign_name), field("degree_in_sign", &R::degree_in_sign),
                field("original_house", &R::original_house), field("relocated_house", &R::relocated_house),
                field("house_changed", &R::house_changed));
}

struct RelocationChartResult {
  double original_lat;
  double original_lng;
  double relocated_lat;
  double relocated_lng;
  double original_ascendant;
  double original_midheaven;
  double original_descendant;
  double original_ic;
  HouseCusps original_house_cusps;
  double relocated_ascendant;
  double relocated_midheaven;
  double relocated_descendant;
  double relocated_ic;
  HouseCusps relocated_house_cusps;
  double ascendant_shift;  // relocated − original, [−180, 180]
  double midheaven_shift;
  std::vector<RelocationPlanetPosition> planets;
  std::string house_system;
  std::string zodiac_type;
  std::optional<double> ayanamsa;
  double julian_date;
  double calculation_time;
};
constexpr auto describe(RecordTag<RelocationChartResult>) {
  using R = RelocationChartResult;
  return record("RelocationChartResult", field("original_lat", &R::original_lat),
                field("original_lng", &R::original_lng), field("relocated_lat", &R::relocated_lat),
                field("relocated_lng", &R::relocated_lng), field("original_ascendant", &R::original_ascendant),
                field("original_midheaven", &R::original_midheaven),
                field("original_descendant", &R::original_descendant), field("original_ic", &R::original_ic),
                field("original_house_cusps", &R::original_house_cusps),
                field("relocated_ascendant", &R::relocated_ascendant),
                field("relocated_midheaven", &R::relocated_midheaven),
                field("relocated_descendant", &R::relocated_descendant), field("relocated_ic", &R::relocated_ic),
                field("relocated_house_cusps", &R::relocated_house_cusps),
                field("ascendant_shift", &R::ascendant_shift), field("midheaven_shift", &R::midheaven_shift),
                field("planets", &R::planets), field("house_system", &R::house_system),
                field("zodiac_type", &R::zodiac_type), field("ayanamsa", &R::ayanamsa),
                field("julian_date", &R::julian_date), field("calculation_time", &R::calculation_time));
}

// ---- Entry points -------------------------------------------------------------------------

// Birth time as local wall-clock time at the birth place.
NatalChartResult calculate_natal_chart(double birth_lat, double birth_lng, std::int32_t year, std::uint32_t month,
                                       std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                       std::uint32_t second, std::string_view house_system, bool use_sidereal,
                                       std::string_view ayanamsa_system);
RelocationChartResult calculate_relocation_chart(double birth_lat, double birth_lng, double reloc_lat,
                                                 double reloc_lng, std::int32_t year, std::uint32_t month,
                                                 std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                                 std::uint32_t second, std::string_view house_system,
                                                 bool use_sidereal, std::string_view ayanamsa_system);

// Birth moment as a UTC Julian date.
NatalChartResult calculate_natal_chart_utc(double birth_lat, double birth_lng, double jd_utc,
                                           std::string_view house_system, bool use_sidereal,
                                           std::string_view ayanamsa_system);
RelocationChartResult calculate_relocation_chart_utc(double birth_lat, double birth_lng, double reloc_lat,
                                                     double reloc_lng, double jd_utc, std::string_view house_system,
                                                     bool use_sidereal, std::string_view ayanamsa_system);

// ---- Building blocks ----------------------------------------------------------------------

// The ayanamsa systems the engine knows: the name a caller passes, a display label and the
// value at J2000 (degrees). Aliases accepted as well: "chitrapaksha" (Lahiri),
// "fagan-bradley" and "faganbradley", "bv_raman", "kp" (Krishnamurti).
struct AyanamsaSystemInfo {
  const char* name;
  const char* label;
  double base;
};
std::span<const AyanamsaSystemInfo> ayanamsa_systems();

// Ayanamsa in degrees at a UTC Julian date: base + 1.39661·T + 0.000433·T², T in Julian
// centuries from J2000 of the UTC date. Names of ayanamsa_systems() and their aliases in any
// letter case; anything else is Lahiri.
double calculate_ayanamsa(double jd_utc, std::string_view system);
// True when the text names one of those systems (in any letter case).
bool is_ayanamsa_name(std::string_view system);

// "Aries" … "Pisces" for 0 … 11, "Unknown" otherwise.
const char* get_sign_name(std::uint8_t index);

// House 1 … 12 of longitude w: the first house i with cusp_i ≤ w < cusp_(i+1), the house
// that spans 0° taking w ≥ cusp_i or w < cusp_(i+1); 1 when none matches (w not a number).
std::uint8_t house_of_longitude(double w, const HouseCusps& cusps);

// Angles and cusps of one place at one instant.
struct ChartAngles {
  double ramc;       // rad, [0, 2π)
  double ascendant;  // degrees, sidereal when an ayanamsa is given
  double midheaven;
  HouseCusps cusps;
};
// sidereal_time: apparent sidereal time (rad); eps: true obliquity (rad); the latitude is
// clamped to ±89.9° for the ascendant only. With an ayanamsa (degrees) the cusps are the
// tropical ones (from the true sidereal time) less the ayanamsa, so cusp 1 is the sidereal
// ascendant and cusp 10 the sidereal midheaven in every quadrant system; whole-sign houses
// start at the sidereal ascendant's sign.
ChartAngles calculate_chart_angles(double sidereal_time, double lat_deg, double lng_deg, double eps,
                                   std::string_view house_system, std::optional<double> ayanamsa);

// The chart at an instant from the thirteen positions at that instant (Sun … SouthNode);
// calculation_time is left 0 for the caller.
NatalChartResult build_natal_chart(double birth_lat, double birth_lng, const InstantContext& ctx,
                                   const std::array<PlanetaryPosition, kPlanetCount>& positions,
                                   std::string_view house_system, bool use_sidereal,
                                   std::string_view ayanamsa_system);
RelocationChartResult build_relocation_chart(double birth_lat, double birth_lng, double reloc_lat, double reloc_lng,
                                             const InstantContext& ctx,
                                             const std::array<PlanetaryPosition, kPlanetCount>& positions,
                                             std::string_view house_system, bool use_sidereal,
                                             std::string_view ayanamsa_system);

// ---- JSON ---------------------------------------------------------------------------------

// Compact JSON, keys in field order; optional fields left out when empty.
std::string chart_to_json(const NatalChartResult& chart);
std::string chart_to_json(const RelocationChartResult& chart);

}  // namespace lineatlas
