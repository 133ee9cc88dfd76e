// Local space lines: from one observer, the compass direction in which each body stands and
// the great-circle path in that direction. Observer coordinates and results in degrees;
// distances in kilometres on a sphere of radius 6371 km.
#pragma once

#include <span>

#include "astro/planets.hpp"
#include "lines/records.hpp"

namespace lineatlas {

inline constexpr double kEarthRadiusKm = 6371.0;
inline constexpr double kDefaultLocalSpaceStepKm = 200.0;
// A path never holds more points than this: it bounds the work of a tiny step over a long
// (or infinite) distance.
inline constexpr std::size_t kMaxLocalSpacePathPoints = 1'000'000;

// Eight-point compass name of an azimuth (degrees from north through east, any range).
const char* azimuth_to_direction(double azimuth);

// The step the path loop uses: zero, negative or non-finite steps become 200 km.
double effective_step_km(double step_km);

// The local space line of one body for an observer at (lat, lng), given the local sidereal
// time (rad, [0, 2π)).
LocalSpaceLineResult calculate_local_space_line(const PlanetaryPosition& position, double observer_lat,
                                                double observer_lng, double local_sidereal_time,
                                                double max_distance_km, double step_km);

// Lines of every given body (in the given order) from apparent sidereal time gmst (rad).
std::vector<LocalSpaceLineResult> calculate_local_space_lines_from_positions(
    std::span<const PlanetaryPosition> positions, double gmst, double observer_lat, double observer_lng,
    double max_distance_km, double step_km);

}  // namespace lineatlas
