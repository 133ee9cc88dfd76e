// Line results as GeoJSON (RFC 7946) for GIS tools: a FeatureCollection with one LineString
// or MultiLineString per line, Point features for zenith points and observers. Coordinates
// are [longitude, latitude] in −180..180; paths are split where they cross the antimeridian,
// and horizon curves also where they jump (more than 60° of latitude, as the globe breaks
// them, or across the gap between their two longitude blocks).
#pragma once

#include <string>
#include <vector>

#include "lines/records.hpp"
#include "lines/star_lines.hpp"
#include "lines/uncertainty_bands.hpp"

namespace lineatlas {

std::string to_geojson(const AstroResult& r);
std::string to_geojson(const AstroResultLocal& r);
std::string to_geojson(const LocalSpaceResultData& r);
// The lines with their birth-time uncertainty bands: one Polygon or MultiPolygon feature per
// band (kind "band"), before the lines so that GIS tools draw them underneath.
std::string to_geojson(const AstroResultLocal& r, const UncertaintyBandsResult& bands);
std::string to_geojson(const UncertaintyBandsResult& bands);
// The lines with fixed stars' lines (kind "star", the star's name as "planet") and the stars'
// parans with the bodies (kind "star_paran", latitude circles like the planets' parans).
std::string to_geojson(const AstroResultLocal& r, const StarLinesResult& stars);

namespace lines_detail {
// The drawable pieces of a path: non-finite points dropped; a break where consecutive points
// cross the antimeridian (both pieces end on ±180 at the interpolated latitude) and, for
// horizon curves, where they jump; pieces of fewer than two points dropped.
std::vector<std::vector<GlobePoint>> split_path(const std::vector<GlobePoint>& points, bool horizon_curve);
}  // namespace lines_detail

}  // namespace lineatlas
