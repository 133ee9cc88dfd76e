// VSOP87B: heliocentric spherical coordinates of the planets (Bretagnon & Francou 1988),
// referred to the dynamical ecliptic and equinox J2000. Full series.
#pragma once

#include "astro/tables/ephemeris_tables.hpp"

namespace lineatlas {

struct SphericalLBR {
  double l;  // ecliptic longitude, rad, in (0, 2π]
  double b;  // ecliptic latitude, rad
  double r;  // distance, AU
};

struct Vec3 {
  double x, y, z;
};

// Evaluates every term of the body's L, B, R series at a TT Julian date.
SphericalLBR vsop87b_lbr(tables::VsopBody body, double jd_tt);

// The same as a rectangular heliocentric vector (AU), ecliptic and equinox J2000.
Vec3 vsop87b_xyz(tables::VsopBody body, double jd_tt);

// J2000 ecliptic (VSOP87 dynamical frame) → J2000 equator (FK5/ICRF), rectangular, as given
// with VSOP87 (Bretagnon & Francou 1988).
Vec3 vsop_ecliptic_to_equatorial(const Vec3& v);
// Its inverse (the transpose).
Vec3 vsop_equatorial_to_ecliptic(const Vec3& v);

}  // namespace lineatlas
