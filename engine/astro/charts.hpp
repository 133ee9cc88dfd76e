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
#include <string>
#include <string_view>
#include <vector>

#include "astro/houses.hpp"
#include "astro/planets.hpp"

namespace lineatlas {

// Field order is the serialised key order.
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

struct RelocationPlanetPosition {
  std::string planet;
  double longitude;  // tropical, also in a sidereal chart
  std::string sign_name;
  double degree_in_sign;
  std::uint8_t original_house;
  std::uint8_t relocated_house;
  bool house_changed;
};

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

// Ayanamsa in degrees at a UTC Julian date: base + 1.39661·T + 0.000433·T², T in Julian
// centuries from J2000 of the UTC date. System names in any letter case: "lahiri",
// "chitrapaksha", "fagan_bradley", "fagan-bradley", "faganbradley", "raman", "bv_raman",
// "krishnamurti", "kp", "yukteswar"; anything else is Lahiri.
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
// clamped to ±89.9° for the ascendant only; ayanamsa (degrees) is subtracted from ASC and MC
// before the houses are computed.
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
