// Data tables embedded into the engine at build time (generated sources, see generated.cmake).
#pragma once

#include <span>

namespace lineatlas::embedded {

// Time-zone boundary polygons with their tile index (tools/data/tz-boundaries.mjs).
std::span<const unsigned char> tz_boundaries_bytes();
// The compiled IANA time-zone database (tools/data/tzdb.mjs).
std::span<const unsigned char> tzdb_bytes();

}  // namespace lineatlas::embedded
