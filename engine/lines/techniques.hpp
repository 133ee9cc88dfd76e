// Lines through time: the maps a birth chart takes on at a later moment. Each technique turns
// a birth instant and a moment of interest into the sky its lines are drawn from (positions,
// the Earth's orientation, obliquity) and returns ordinary line records marked with its name:
//   progressed         bodies at the progressed instant (birth + one day per tropical year of
//                      age); the birth's sidereal time advanced by the progressed solar arc in
//                      right ascension, or by the Naibod rate
//   directed           every natal body moved along the ecliptic by the solar arc (progressed
//                      Sun − natal Sun in longitude), natal ecliptic latitude kept; the birth's
//                      sidereal time
//   transits-on-natal  the bodies at the moment, drawn with the birth's sidereal time
//   solar-return,      the lines of the instant the Sun (Moon) comes back to its natal
//   lunar-return       longitude
// Times are UTC Julian dates; angles radians inside, degrees in the records.
#pragma once

#include <optional>
#include <string_view>

#include "lines/all_lines.hpp"

namespace lineatlas {

enum class Technique : std::uint8_t { Natal, Progressed, Directed, TransitsOnNatal, SolarReturn, LunarReturn };
inline constexpr int kTechniqueCount = 6;

// "natal", "progressed", "directed", "transits-on-natal", "solar-return", "lunar-return".
const char* technique_to_string(Technique t);
// Exact match of those names; anything else gives nothing.
std::optional<Technique> technique_from_string(std::string_view name);

// How progressed angles advance: by the progressed Sun's arc in right ascension, or by the
// Naibod rate of 0°59′08″ of right ascension per year of age.
enum class ProgressedAngles : std::uint8_t { SolarArc, Naibod };

inline constexpr double kTropicalYearDays = 365.24219;
inline constexpr double kNaibodDegPerYear = 59.0 / 60.0 + 8.0 / 3600.0;

// Age in tropical years of target_jd since birth_jd (negative before the birth).
double age_in_years(double birth_jd_utc, double target_jd_utc);
// The progressed instant: birth + one day per tropical year of age.
double progressed_instant(double birth_jd_utc, double target_jd_utc);

// The sky a technique draws at target_jd (the return techniques: at the return instant found
// from target_jd as below). jd_utc of the result is the technique's own instant.
LineInputs progressed_inputs(double birth_jd_utc, double target_jd_utc,
                             ProgressedAngles angles = ProgressedAngles::SolarArc);
LineInputs directed_inputs(double birth_jd_utc, double target_jd_utc);
LineInputs transits_on_natal_inputs(double birth_jd_utc, double target_jd_utc);

// The progressed solar arc at target_jd, degrees: in right ascension (progressions) and in
// ecliptic longitude (directions). Near age × 0.986° for any age.
double solar_arc_ra_deg(double birth_jd_utc, double target_jd_utc);
double solar_arc_longitude_deg(double birth_jd_utc, double target_jd_utc);

// The instant (UTC Julian date) the Sun's apparent longitude equals its natal value in the
// given year: the return nearest to the birthday's anniversary. Found to well under 1 s.
double solar_return_instant(double birth_jd_utc, int year);
// The Moon's first return to its natal longitude at or after 00:00 UTC on the 1st of the
// month (1–12).
double lunar_return_instant(double birth_jd_utc, int year, int month);

// Line sets of each technique, the birth place giving the zone fields (display only). Every
// planetary line carries the technique's name; julian_date is the technique's instant (the
// progressed instant for progressions and directions, the moment for transits, the return
// instant for returns) and gmst the sidereal time the lines were drawn with.
AstroResultLocal calculate_progressed_lines(double birth_lat, double birth_lng, double birth_jd_utc,
                                            double target_jd_utc, double longitude_step,
                                            ProgressedAngles angles = ProgressedAngles::SolarArc);
AstroResultLocal calculate_directed_lines(double birth_lat, double birth_lng, double birth_jd_utc,
                                          double target_jd_utc, double longitude_step);
AstroResultLocal calculate_transits_on_natal_lines(double birth_lat, double birth_lng, double birth_jd_utc,
                                                   double target_jd_utc, double longitude_step);
AstroResultLocal calculate_solar_return_lines(double birth_lat, double birth_lng, double birth_jd_utc, int year,
                                              double longitude_step);
AstroResultLocal calculate_lunar_return_lines(double birth_lat, double birth_lng, double birth_jd_utc, int year,
                                              int month, double longitude_step);

// The lines of a technique's sky, marked with its name (positions, lines, aspects, parans,
// zenith points). No zone fields; backend as the all-lines drivers name it.
AstroResultLocal technique_lines_from_inputs(const LineInputs& inputs, Technique technique, double longitude_step);

}  // namespace lineatlas
