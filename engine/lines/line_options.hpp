// How angle lines are drawn. The defaults are the body's own position (in mundo) on the
// geometric horizon, the Moon's seen from the surface (its parallax); kClassicalLines are
// astrocartography's classical geocentric lines. Options:
//   lines_of      Mundo, or Zodiacal: the body's ecliptic longitude taken at ecliptic latitude
//                 0 (right ascension and declination of that ecliptic point), which moves the
//                 lines of bodies off the ecliptic (Pluto, the Moon) and leaves the nodes alone.
//   moon_parallax the Moon's ASC and DSC lines where its topocentric altitude is 0 (seen
//                 from the WGS 84 surface at sea level, not from the Earth's centre).
//   refraction    ASC and DSC lines on the apparent horizon: the centre's true altitude is
//                 −34′, and for the Sun and the Moon −34′ minus the semi-diameter (the upper
//                 limb rises), as almanacs time rising and setting.
// MC and IC lines do not depend on the horizon; parans are drawn from the positions used
// for the lines (zodiacal ones with Zodiacal) on the geometric horizon.
#pragma once

#include <optional>
#include <string_view>

#include "lines/all_lines.hpp"
#include "lines/angle_lines.hpp"

namespace lineatlas {

enum class LinesOf : std::uint8_t { Mundo, Zodiacal };

struct LineOptions {
  LinesOf lines_of = LinesOf::Mundo;
  bool moon_parallax = true;
  bool refraction = false;
  bool operator==(const LineOptions&) const = default;
};

// In mundo, geocentric, on the geometric horizon: what calculate_all_lines_utc draws.
inline constexpr LineOptions kClassicalLines{LinesOf::Mundo, false, false};

// "mundo", "zodiacal" and back (exact names; anything else gives nothing).
const char* lines_of_to_string(LinesOf l);
std::optional<LinesOf> lines_of_from_string(std::string_view name);

inline constexpr double kRefractionAtHorizonDeg = 34.0 / 60.0;
inline constexpr double kSunRadiusKm = 695700.0;   // IAU nominal
inline constexpr double kMoonRadiusKm = 1737.4;
inline constexpr double kEarthEquatorialRadiusKm = 6378.137;  // WGS 84
inline constexpr double kEarthFlattening = 1.0 / 298.257223563;

// The horizon an ASC/DSC line of one body is drawn on: the true altitude of the body's centre
// (degrees, 0 for the geometric horizon) and, for a topocentric line, the body's geocentric
// distance in km (0: seen from the Earth's centre).
struct HorizonTarget {
  double altitude_deg = 0.0;
  double topocentric_distance_km = 0.0;
  bool geometric() const { return altitude_deg == 0.0 && topocentric_distance_km == 0.0; }
};

// Distances of the Sun and the Moon at an instant (km), from the kernels where they cover
// it; mean distances otherwise.
struct BodyDistances {
  double sun_km = 149597870.7;
  double moon_km = 385000.56;
};
BodyDistances body_distances(double jd_tt);

// The horizon of a body's ASC and DSC lines under the options, and its record name.
HorizonTarget horizon_target(Planet planet, const LineOptions& options, const BodyDistances& d);
const char* horizon_name(const LineOptions& options, Planet planet);

// Geodetic latitude (degrees) on the meridian longitude_deg where (ra, dec) stands at the
// target altitude (topocentric when target.topocentric_distance_km > 0), on the branch that
// meets the geometric horizon latitude; nothing where the body never reaches that altitude
// on the meridian.
std::optional<double> horizon_latitude_at_altitude(double ra, double dec, double gmst, double longitude_deg,
                                                   const HorizonTarget& target);

// The position an option set draws a body from: itself, or its zodiacal point.
PlanetaryPosition line_position(const PlanetaryPosition& p, double obliquity, LinesOf lines_of);

// Topocentric altitude (degrees, no refraction) of a body at geocentric (ra, dec, distance
// km) seen from a place (geodetic latitude, east longitude, degrees; sea level on WGS 84)
// at sidereal time gmst. With distance_km 0 the geocentric altitude.
double topocentric_altitude_deg(double ra, double dec, double distance_km, double gmst, double lat_deg,
                                double lng_deg);

// The lines of one body under the options: as calculate_planet_lines from its line position,
// ASC and DSC on the option's horizon, every record naming lines_of and horizon.
PlanetLines calculate_planet_lines_with_options(const PlanetaryPosition& position, double gmst, double obliquity,
                                                double longitude_step, const LineOptions& options,
                                                const BodyDistances& distances);

// The all-lines results with options. With kClassicalLines these equal calculate_all_lines_utc
// and calculate_transit_lines.
AstroResultLocal calculate_all_lines_utc_with_options(double birth_lat, double birth_lng, double julian_date_utc,
                                                      double longitude_step, const LineOptions& options);
AstroResult calculate_transit_lines_with_options(double jd, double longitude_step, const LineOptions& options);

// The same from given inputs (tests, techniques); distances from the inputs' instant.
AstroResult calculate_all_lines_from_inputs_with_options(const LineInputs& inputs, double longitude_step,
                                                         const LineOptions& options, bool parallel = true);

}  // namespace lineatlas
