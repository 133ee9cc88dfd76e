// All-lines drivers: from one moment (and, for most, the birth place) the angle lines,
// positions and zenith points of the thirteen bodies, their aspect lines and every paran;
// transit lines; local space lines. Each call recomputes everything from its inputs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "astro/planets.hpp"
#include "lines/records.hpp"

namespace lineatlas {

// What the line geometry needs of one instant. Splitting it from its computation lets
// callers (and tests) supply hand-made positions.
struct LineInputs {
  double jd_utc = 0.0;
  double gmst = 0.0;       // apparent sidereal time, rad
  double obliquity = 0.0;  // true obliquity, rad
  std::array<PlanetaryPosition, kPlanetCount> positions{};  // Planet order
};

// Sidereal time, obliquity and the thirteen positions of a UTC instant (position pipeline),
// the positions as a parallel map when `parallel`.
LineInputs compute_line_inputs(double jd_utc, bool parallel = true);

// The lines of an instant from its inputs: julian_date, gmst, positions, angle lines, aspect
// lines, parans and zenith points. calculation_time stays 0; backend names the path taken
// ("engine-parallel" on the pool, "engine" sequentially).
AstroResult calculate_all_lines_from_inputs(const LineInputs& inputs, double longitude_step, bool parallel = true);

// Local space lines of an observer from an instant's inputs (calculation_time 0).
LocalSpaceResultData calculate_local_space_from_inputs(const LineInputs& inputs, double observer_lat,
                                                       double observer_lng, double max_distance_km, double step_km);

// Progress callback: percent and stage text. An exception it throws is ignored.
using LinesProgress = std::function<void(double percent, std::string_view stage)>;

// Moment from UTC calendar fields.
AstroResult calculate_all_lines(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                std::int32_t minute, std::int32_t second, double longitude_step);
// Moment from the local wall time at the birth place.
AstroResultLocal calculate_all_lines_local(double birth_lat, double birth_lng, std::int32_t year, std::int32_t month,
                                           std::int32_t day, std::int32_t hour, std::int32_t minute,
                                           std::int32_t second, double longitude_step);
// Moment given as a UTC Julian date; the preferred entry point.
AstroResultLocal calculate_all_lines_utc(double birth_lat, double birth_lng, double julian_date_utc,
                                         double longitude_step);
// The same as compact JSON text, computed on the calling thread: backend "native",
// calculation_time 0; "{}" when encoding fails.
std::string calculate_all_lines_utc_json(double birth_lat, double birth_lng, double julian_date_utc,
                                         double longitude_step);
// calculate_all_lines_utc reporting its six phases (32, 45, 60, 68, 82, 96) to on_progress
// from the calling thread.
AstroResultLocal calculate_all_lines_utc_with_progress(double birth_lat, double birth_lng, double julian_date_utc,
                                                       double longitude_step, const LinesProgress& on_progress);
// The sky's lines at any UTC Julian date (no place, no zone).
AstroResult calculate_transit_lines(double jd, double longitude_step);

// Local space lines of an observer at a local wall time there.
LocalSpaceResultData calculate_local_space_lines(double birth_lat, double birth_lng, std::int32_t year,
                                                 std::int32_t month, std::int32_t day, std::int32_t hour,
                                                 std::int32_t minute, std::int32_t second, double max_distance_km,
                                                 double step_km);
// Local space lines of an observer at a UTC Julian date.
LocalSpaceResultData calculate_local_space_lines_utc(double observer_lat, double observer_lng,
                                                     double julian_date_utc, double max_distance_km, double step_km);
// Local space lines of an observer at a UTC Julian date, as JSON text (calculation_time 0);
// an empty text when encoding fails.
std::string calculate_local_space_lines_utc_json(double observer_lat, double observer_lng, double julian_date_utc,
                                                 double max_distance_km, double step_km);

}  // namespace lineatlas
