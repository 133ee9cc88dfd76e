// Aspect lines: where the ecliptic point at a fixed aspect distance from a body is on an
// angle. Exact geometric lines, no orb. Conjunction and opposition coincide with the body's
// own angle lines and are not drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/planets.hpp"
#include "lines/records.hpp"

namespace lineatlas {

enum class AspectType : std::uint8_t {
  Conjunction = 0, Trine = 1, Sextile = 2, Square = 3, Quincunx = 4, Opposition = 5, Sesquisquare = 6,
};

struct AspectDefinition {
  AspectType type;
  const char* name;  // lower case, as in aspect_type
  double angle;      // degrees of ecliptic longitude
  bool harmonious;
};

// The drawn aspects in drawing order: trine, sextile, square, quincunx, sesquisquare.
extern const AspectDefinition kLineAspects[5];

// Every aspect line of one body: per aspect (table order) and side (−1, then +1) the MC line;
// then only the ASC line for aspects whose supplement is in the table (trine, sextile,
// square), else IC, ASC and DSC. Empty horizon curves are left out. obliquity is the true
// obliquity (rad) the body's position was computed with.
std::vector<AspectLineResult> calculate_planet_aspect_lines(const PlanetaryPosition& position, double gmst,
                                                            double longitude_step, double obliquity);

// The rising-side (ASC) line of one aspect and side (−1 or +1); nothing when it has no point
// or the aspect is not drawn (conjunction, opposition).
std::optional<AspectLineResult> calculate_aspect_to_asc(const PlanetaryPosition& position, AspectType aspect,
                                                        double gmst, double longitude_step, int side,
                                                        double obliquity);

}  // namespace lineatlas
