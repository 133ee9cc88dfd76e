// The position pipeline's analytic path on its own (tests and benchmarks compare it with the
// kernel path; the engine itself calls calculate_planetary_position_tt of planets.hpp).
#pragma once

#include "astro/planets.hpp"

namespace lineatlas {

// Apparent place from the analytic theories only, as calculate_planetary_position_tt gives it
// where the kernels do not cover the instant.
PlanetaryPosition calculate_planetary_position_analytic_tt(Planet planet, double jd_tt, double eps,
                                                           const Nutation& nut);

}  // namespace lineatlas
