// Earth orientation: obliquity, IAU 2000B nutation, IAU 2006 precession, annual aberration,
// solar light deflection, the apparent-place reduction, and sidereal time.
// Angles are radians unless a name ends in _deg. Everything takes a TT Julian date except
// calculate_gmst, which takes a UTC Julian date.
#pragma once

namespace lineatlas {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr double kRadToDeg = 180.0 / kPi;
inline constexpr double kArcsecToRad = 4.84813681109536e-06;

struct Nutation {
  double delta_psi;      // nutation in longitude, rad
  double delta_epsilon;  // nutation in obliquity, rad
};

struct RaDec {
  double ra;   // rad
  double dec;  // rad
};

struct ApparentPlace {
  double ra;                  // apparent right ascension, rad, [0, 2π)
  double dec;                 // apparent declination, rad
  double ecliptic_longitude;  // apparent ecliptic longitude of date, rad, [0, 2π)
};

// x reduced into [0, 2π).
double normalize_radians(double x);

// Mean obliquity of the ecliptic ε_A (IAU 2006), rad.
double calculate_obliquity(double jd_tt);

// IAU 2000B nutation (77 luni-solar terms plus the fixed planetary offsets).
Nutation calculate_nutation(double jd_tt);

// Precession of a J2000 mean place to the mean equator and equinox of date (IAU 2006 ζ, z, θ).
RaDec precess_j2000_to_date(double ra, double dec, double jd_tt);

// Annual aberration (Meeus 23.3 with the e-terms); eps is the true obliquity. Returns (Δα, Δδ).
RaDec calculate_aberration(double ra, double dec, double jd_tt, double eps);

// Geocentric J2000 direction → apparent place of date: precession, nutation, then (when
// apply_light) solar light deflection and annual aberration, and the ecliptic longitude.
// eps is the true obliquity; nut the nutation at jd_tt.
ApparentPlace precess_and_compute_ecliptic(double ra, double dec, double jd_tt, double eps,
                                           const Nutation& nut, bool apply_light);

// Greenwich mean sidereal time (IAU 2006, from the Earth rotation angle), rad, at a UTC
// Julian date through the standard time chain.
double calculate_gmst_mean(double jd_utc);

// Greenwich apparent sidereal time, rad in [0, 2π), at a UTC Julian date (the value every
// line and chart angle uses, despite the name).
double calculate_gmst(double jd_utc);

// Local sidereal time from a sidereal time (rad) and an east-positive longitude (degrees).
double calculate_lst(double sidereal_time, double longitude_deg);

}  // namespace lineatlas
