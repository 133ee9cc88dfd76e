// Chiron's fallback orbit: Keplerian mean elements, linear in time, with four perturbation
// terms (Saturn, Jupiter, Uranus). Heliocentric part only; no kernel needed.
#pragma once

namespace lineatlas {

// Elements as value + rate per Julian century of TT from J2000.
struct ChironElements {
  double a0, a1;          // semi-major axis, AU
  double e0, e1;          // eccentricity
  double i0, i1;          // inclination, degrees (ecliptic J2000)
  double node0, node1;    // longitude of the ascending node, degrees
  double peri0, peri1;    // argument of perihelion, degrees
  double m0;              // mean anomaly at J2000, rad
};

// The engine's elements for a date (fitted to its integrated orbit; see chiron_orbit.cpp).
const ChironElements& chiron_elements_for(double jd_tt);

struct ChironHelio {
  double lon;  // heliocentric ecliptic longitude J2000, rad, [0, 2π), perturbations applied
  double lat;  // rad
  double r;    // AU
};

ChironHelio chiron_heliocentric(double jd_tt, const ChironElements& el);
inline ChironHelio chiron_heliocentric(double jd_tt) { return chiron_heliocentric(jd_tt, chiron_elements_for(jd_tt)); }

}  // namespace lineatlas
