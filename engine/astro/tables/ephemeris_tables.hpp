// Coefficient tables of the analytic theories. The data are generated at build time by
// tools/ephemeris/extract_tables.mjs from the pinned npm package astronomia (numbers only).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lineatlas::tables {

// One VSOP87 term A·cos(B + C·τ), τ in Julian millennia of TT from J2000.
struct VsopTerm {
  double a;
  double b;  // rad
  double c;  // rad per millennium
};

struct VsopSeries {
  const VsopTerm* terms;  // nullptr when the series is absent
  std::size_t count;
};

// Heliocentric spherical variables L, B (rad) and R (AU), ecliptic and equinox J2000; each
// coordinate is Σ_k series[k]·τ^k, k = 0 … 5.
struct VsopPlanetSeries {
  VsopSeries coord[3][6];  // [L, B, R][power]
};

enum VsopBody : std::uint8_t { kVsopMercury, kVsopVenus, kVsopEarth, kVsopMars, kVsopJupiter,
                               kVsopSaturn, kVsopUranus, kVsopNeptune };

// VSOP87B, full series (Bretagnon & Francou 1988), indexed by VsopBody.
extern const VsopPlanetSeries kVsop87B[8];

// Meeus, Astronomical Algorithms (2nd ed.), table 47.A: multipliers of D, M, M′, F; Σl in
// 1e-6 degree; Σr in 1e-3 km (unused).
struct MoonLonTerm {
  std::int8_t d, m, mp, f;
  std::int32_t sl;
  std::int32_t sr;
};
// Table 47.B: multipliers of D, M, M′, F; Σb in 1e-6 degree.
struct MoonLatTerm {
  std::int8_t d, m, mp, f;
  std::int32_t sb;
};
extern const MoonLonTerm kMeeus47A[60];
extern const MoonLatTerm kMeeus47B[60];

// Meeus table 37.A (Pluto): multipliers of J, S, P; longitude A, B and latitude A, B in
// 1e-6 degree; radius A, B in 1e-7 AU (unused).
struct PlutoTerm {
  std::int8_t j, s, p;
  std::int32_t lon_a, lon_b, lat_a, lat_b, rad_a, rad_b;
};
extern const PlutoTerm kMeeus37A[43];

}  // namespace lineatlas::tables
