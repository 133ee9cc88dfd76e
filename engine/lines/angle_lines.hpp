// Planetary angle lines: for one body at one moment, the meridians where it culminates (MC)
// and anti-culminates (IC), the horizon curves where it rises (ASC) and sets (DSC), and its
// zenith point. Right ascension, declination and sidereal time in radians; longitudes and
// latitudes in degrees.
#pragma once

#include <array>
#include <optional>

#include "astro/planets.hpp"
#include "lines/records.hpp"

namespace lineatlas {

// Meridian longitude where the body culminates: wrap180(deg(mod2π(α − θ))).
double calculate_mc_longitude(double right_ascension, double gmst);
// Meridian longitude where the body anti-culminates: wrap180(deg(mod2π(α + π − θ))).
double calculate_ic_longitude(double right_ascension, double gmst);

// Latitude (degrees) on the meridian longitude_deg where the body is on the horizon, from
// the hour angle folded into (−π, π]; nothing when |sin δ| < 1e-9 (an equatorial body has no
// single solution).
std::optional<double> calculate_horizon_latitude(double right_ascension, double declination, double gmst,
                                                 double longitude_deg);
// True when every latitude of the meridian is on the horizon: an equatorial body at the
// meridian 90° from its hour circle (|sin δ| < 1e-9 and |cos H| < 1e-9).
bool is_all_latitudes_horizon(double right_ascension, double declination, double gmst, double longitude_deg);
// True on the rising side of the sky at that meridian (sin H < 0).
bool is_rising(double right_ascension, double gmst, double longitude_deg);

// The longitude step the samplers use: a step of zero, below zero, not finite, or too small
// for the ±180° sweep to finish (below 1e-4°, more than 3.6 million samples) becomes the
// default of 1°.
inline constexpr double kDefaultLongitudeStep = 1.0;
inline constexpr double kMinLongitudeStep = 1e-4;
double effective_longitude_step(double longitude_step);

// The lines of one body, in the order the results list them.
struct PlanetLines {
  PlanetaryPositionResult position;
  std::array<PlanetaryLineResult, 4> lines;  // MC, IC, ASC, DSC
  ZenithPointResult zenith;
};

// Angle lines of a body from its apparent position. Horizon curves are sampled every
// longitude_step degrees from −180 to 180, every 0.5° instead when |declination| < 10°.
PlanetLines calculate_planet_lines(const PlanetaryPosition& position, double gmst, double longitude_step);
// The same, with the position computed by the position pipeline at TT.
PlanetLines calculate_planet_lines(Planet planet, double jd_tt, double gmst, double obliquity,
                                   const Nutation& nutation, double longitude_step);

namespace lines_detail {
// Samples the horizon curve of (ra, dec) at λ = −180, −180 + step, … ≤ 180 (repeated
// addition) and appends each point to the rising or setting list. With vertical_runs, an
// equatorial body at its east or west meridian adds the 179-point run −89…89 there; without,
// such meridians add nothing. A null list skips that side.
void sample_horizon(double ra, double dec, double gmst, double step, bool vertical_runs,
                    std::vector<GlobePoint>* rising, std::vector<GlobePoint>* setting);
// The 90 points −89, −87, …, 89 at one longitude.
std::vector<GlobePoint> meridian_points(double longitude);
}  // namespace lines_detail

}  // namespace lineatlas
