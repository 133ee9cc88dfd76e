// Parans: latitudes where two bodies are on angles at the same moment (one culminating while
// the other rises, both on the horizon, …), scanned from −80° to 80° in 0.5° steps and refined
// by bisection. Zenith points are made with the angle lines.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "astro/planets.hpp"
#include "lines/records.hpp"

namespace lineatlas {

// Longitude (degrees) at which the body is on the angle ("MC", "IC", "ASC", "DSC") at the
// latitude; nothing where it never rises or sets there, or for any other angle name.
std::optional<double> get_longitude_for_angle_at_latitude(double right_ascension, double declination,
                                                          double gmst, double latitude, std::string_view angle);

// Parans of body1 on angle1 with body2 on angle2, in ascending latitude. Names and angles in
// the records follow the argument order.
std::vector<ParanLineResult> calculate_paran(const PlanetaryPosition& body1, const PlanetaryPosition& body2,
                                             std::string_view angle1, std::string_view angle2, double gmst);

// Every paran of a calculation: for each pair of bodies (i < j, code order) and each angle
// pair (MC-ASC, MC-DSC, MC-IC, IC-ASC, IC-DSC, ASC-DSC), the parans of (i, j) then of (j, i).
// Same records as calling calculate_paran 936 times; each body's horizon longitudes at the
// scan latitudes are computed once.
std::vector<ParanLineResult> calculate_all_parans(std::span<const PlanetaryPosition> positions, double gmst);

// Parans of one more point (a fixed star: any position, named `name` in the records) with
// each of `others`, in their order: every angle pair above with the point first, then with
// it second, then both rising and both setting (the point first).
std::vector<ParanLineResult> calculate_parans_with(const PlanetaryPosition& point, std::string_view name,
                                                   std::span<const PlanetaryPosition> others, double gmst);

}  // namespace lineatlas
