// Analytic planetary theories: the slow path, used where the kernels do not cover a date.
// All take a TT Julian date and return a geocentric (or, where named, heliocentric) ecliptic
// direction in radians; longitudes in [0, 2π).
#pragma once

#include <optional>

#include "astro/earth_orientation.hpp"
#include "astro/vsop87b.hpp"

namespace lineatlas {

struct EclipticDirection {
  double lon;  // rad, [0, 2π)
  double lat;  // rad
};

// Sun: VSOP87B Earth reversed; geometric, ecliptic and equinox J2000.
EclipticDirection sun_vsop87b(double jd_tt);

// Mercury … Neptune: VSOP87B planet minus VSOP87B Earth with light time (tolerance 1e-9 day,
// at most four recomputations; the Earth stays at jd_tt); ecliptic and equinox J2000.
EclipticDirection planet_vsop87b(tables::VsopBody body, double jd_tt);

// Moon: Meeus chapter 47 (tables 47.A, 47.B); mean ecliptic and equinox of date.
EclipticDirection moon_meeus(double jd_tt);

// Pluto: Meeus chapter 37 (table 37.A); heliocentric, ecliptic and equinox J2000.
EclipticDirection pluto_meeus_heliocentric(double jd_tt);

// Pluto, geocentric ecliptic J2000 with light time: the heliocentric Pluto barycentre of the
// small-body kernel where it covers the date, else the Meeus series with its radius-vector
// columns; minus VSOP87B Earth.
EclipticDirection pluto_geocentric(double jd_tt);

// Chiron: Keplerian mean elements with four perturbation terms, minus VSOP87B Earth;
// geometric, ecliptic J2000.
EclipticDirection chiron_orbit(double jd_tt);

// Chiron, geocentric ecliptic J2000 outside the planets kernel: the small-body kernel's
// heliocentric Chiron with light time minus VSOP87B Earth where that kernel covers the date,
// else chiron_orbit.
EclipticDirection chiron_geocentric_fallback(double jd_tt);

// Osculating lunar node from the kernel Moon state (true ecliptic and equinox of date), rad
// in [0, 2π); eps is the true obliquity. nullopt when the kernel cannot give the state.
std::optional<double> calculate_lunar_node_state_vector(double jd_tt, bool south, double eps, const Nutation& nut);
// The same from a given Moon − Earth state (km, km/s, J2000).
double lunar_node_from_state(const Vec3& r, const Vec3& v, double jd_tt, bool south, double eps,
                             const Nutation& nut);

// Analytic true ascending node (Meeus mean node plus periodic terms), mean ecliptic and
// equinox of date; latitude 0.
EclipticDirection calculate_north_node_position(double jd_tt);

}  // namespace lineatlas
