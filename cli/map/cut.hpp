// Cutting a line into the pieces a flat map draws: never a stroke across the map where a line
// leaves one edge and comes back at the other (the antimeridian), where a horizon curve jumps
// across a pole, or past the map's latitude limit. The interface cuts the same way
// (app/map/flat/cut.ts); both are tested on the cases of app/map/flat/fixtures/cut-cases.json.
#pragma once

#include <vector>

namespace lineatlas::map {

struct GeoPoint {
  double lat = 0, lng = 0;  // degrees
  bool operator==(const GeoPoint&) const = default;
};

struct CutOptions {
  // Neighbouring points more than this far apart in latitude are not joined (the jump of an ASC
  // or DSC curve across a pole); 0 joins every pair (MC and IC lines).
  double max_latitude_jump = 0;
  // Parts beyond ±max_latitude are left out, cut where they cross it (Mercator: 80).
  double max_latitude = 90;
};

// The latitude jump that splits an ASC or DSC line, as on the globe.
inline constexpr double kMaxLatitudeJump = 60.0;

// Pieces in drawing order. Points that are not finite are dropped and longitudes wrapped into
// [-180, 180]; a step of more than 180° in longitude crosses the antimeridian and ends one piece
// on the edge and starts the next on the other (the latitude there interpolated); a point at
// exactly ±180° lies on the edge its neighbours are on. Pieces of fewer than two points are
// dropped.
std::vector<std::vector<GeoPoint>> cut_line(const std::vector<GeoPoint>& points, const CutOptions& options);

}  // namespace lineatlas::map
