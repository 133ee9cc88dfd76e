// House systems: the twelve cusps of a chart from its ascendant, midheaven, geographic
// latitude and obliquity. Pure geometry, degrees throughout unless a name says otherwise.
//
// Quadrant systems (Placidus, Koch, Regiomontanus, Campanus) are built on the classical
// ascendant for a given pole height (swe_asc1 / swe_asc2, the Asc1/Asc2 formulation). Placidus and Koch do not exist inside the polar circles
// (|φ| ≥ 90° − ε); their wrappers fall back to Porphyry there.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lineatlas {

// Cusps of houses 1 … 12 (index 0 = house 1), degrees in [0, 360).
using HouseCusps = std::array<double, 12>;

// Either the twelve cusps or the reason they cannot be computed.
struct HouseComputation {
  HouseCusps cusps{};
  std::string failure;  // empty on success
  bool ok() const { return failure.empty(); }
};

enum class HouseSystem { Equal, WholeSign, Placidus, Koch, Campanus, Regiomontanus, Porphyry, Morinus };

// The system named by a chart's house_system text, compared in lower case: "placidus", "koch",
// "campanus", "regiomontanus", "porphyry", "morinus", "whole_sign" or "wholesign", "equal";
// any other text is Equal.
HouseSystem house_system_from_name(std::string_view name);
// True when the text names a system (in any letter case) rather than defaulting to Equal.
bool is_house_system_name(std::string_view name);

// Cusps for the named system. asc, mc in degrees [0, 360) (sidereal in a sidereal chart);
// lat_deg the geographic latitude (not clamped); eps_rad the true obliquity in radians.
// Never fails: an unknown name gives equal houses, Placidus/Koch in polar latitudes Porphyry.
HouseCusps calculate_house_cusps(std::string_view house_system, double asc, double mc, double lat_deg,
                                 double eps_rad);
HouseCusps calculate_house_cusps(HouseSystem system, double asc, double mc, double lat_deg, double eps_rad);

// ---- Systems by name. Quadrant wrappers take (ASC, MC, φ degrees, ε radians) and derive
// ARMC from MC; only the Porphyry fallback uses ASC.
HouseCusps calculate_placidus_houses(double asc, double mc, double lat_deg, double eps_rad);
HouseCusps calculate_koch_houses(double asc, double mc, double lat_deg, double eps_rad);
HouseCusps calculate_regiomontanus_houses(double asc, double mc, double lat_deg, double eps_rad);
HouseCusps calculate_campanus_houses(double asc, double mc, double lat_deg, double eps_rad);
HouseCusps calculate_morinus_houses(double asc, double mc, double lat_deg, double eps_rad);
HouseCusps calculate_porphyry_houses(double asc, double mc);
HouseCusps calculate_equal_houses(double asc);
HouseCusps calculate_whole_sign_houses(double asc);

// ---- Inner operations from ARMC (degrees), latitude (degrees) and obliquity (degrees).
// Placidus and Koch fail within the polar circles with "within polar circle, … not available".
HouseComputation calculate_placidus_houses_swe(double armc, double lat_deg, double eps_deg);
HouseComputation calculate_koch_houses_swe(double armc, double lat_deg, double eps_deg);
HouseCusps calculate_regiomontanus_houses_swe(double armc, double lat_deg, double eps_deg);
HouseCusps calculate_campanus_houses_swe(double armc, double lat_deg, double eps_deg);
// Morinus: cusp i + 1 is the ecliptic longitude of the equator point ARMC + 90° + 30°·i.
HouseCusps calculate_morinus_houses_swe(double armc, double eps_deg);

// ---- Helpers.
// Right ascension of the midheaven (degrees [0, 360)) from the midheaven longitude.
double mc_to_armc(double mc, double eps_deg);
// Midheaven longitude (degrees [0, 360)) from ARMC.
double armc_to_mc(double armc, double eps_deg);
// Ecliptic longitude of the ascendant for the equator point x (degrees, any value) at pole
// height f (degrees); 180 for f = 90, 0 for f = −90.
double swe_asc1(double x, double f, double sin_eps, double cos_eps);
// First-quadrant core of swe_asc1: x in [0, 90], result in [0, 180).
double swe_asc2(double x, double f, double sin_eps, double cos_eps);
// Ascendant of a quadrant chart from ARMC and MC: swe_asc1(ARMC + 90, φ), turned to the
// eastern side of the MC when it came out on the western one.
double ascendant_from_armc(double armc, double mc, double lat_deg, double sin_eps, double cos_eps);

// x reduced into [0, 360).
double normalize_degrees(double x);

}  // namespace lineatlas
