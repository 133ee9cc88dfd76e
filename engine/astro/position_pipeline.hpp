// The position pipeline's analytic path on its own (tests and benchmarks compare it with the
// kernel path; the engine itself calls calculate_planetary_position_tt of planets.hpp), and the
// source the pipeline answers each body from.
#pragma once

#include <string>

#include "astro/planets.hpp"

namespace lineatlas {

// Apparent place from the analytic theories only, as calculate_planetary_position_tt gives it
// where the kernels do not cover the instant.
PlanetaryPosition calculate_planetary_position_analytic_tt(Planet planet, double jd_tt, double eps,
                                                           const Nutation& nut);

// Which source the pipeline takes a body's position from at an instant: "kernel:<name>" for a
// kernel added at run time, "embedded" for the engine's own kernels, "theory" for the analytic
// theories (for the nodes: the source of the Moon's state vector, or "theory" for the analytic
// node). Leaves the Chiron counters alone.
std::string position_source_tt(Planet planet, double jd_tt);
std::string position_source(Planet planet, double jd_utc);

}  // namespace lineatlas
