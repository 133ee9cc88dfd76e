// Scout geometry, in one place: distance-decay kernels, distances on a sphere of radius
// 6371 km (haversine, cross-track and along-track, point to segment, point to polyline), the
// fast polyline distance with its rejects, Ramer-Douglas-Peucker simplification, and the two
// forms of prepared lines. Angles in degrees at the interface, radians inside.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "scout/records.hpp"

namespace lineatlas::scout {

inline constexpr double kEarthRadiusKm = 6371.0;
inline constexpr double kKmPerDegree = 111.32;   // equirectangular estimate and buffers
inline constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Kernel value for distance d (km) and scale p (km): Linear max(1 - d/p, 0), Gaussian
// exp(-0.5 (d/p)^2), Exponential exp(-d/p).
double apply_kernel(double distance_km, KernelType kernel, double parameter_km);

// A place with its latitude's trigonometry, computed once and reused by every distance from
// it (the values are exactly those the formulas would compute inline).
struct Site {
  double lat = 0.0, lon = 0.0;   // degrees
  double phi = 0.0;              // latitude, radians
  double sin_phi = 0.0, cos_phi = 1.0;
  Site() = default;
  Site(double lat_deg, double lon_deg)
      : lat(lat_deg), lon(lon_deg), phi(lat_deg * kDegToRad), sin_phi(std::sin(phi)), cos_phi(std::cos(phi)) {}
};

// Central angle (radians) and distance (km) by the haversine formula.
double haversine_angle(const Site& a, const Site& b);
double haversine_km(const Site& a, const Site& b);
double haversine_km(double lat1, double lon1, double lat2, double lon2);
// Initial bearing from a to b, radians.
double initial_bearing(const Site& a, const Site& b);

struct TrackDistances {
  double cross_km;  // |cross-track| distance from the great circle through A and B
  double along_km;  // signed along-track distance from A (0 when it cannot be computed)
};
TrackDistances cross_along_track(const Site& p, const Site& a, const Site& b);

// One great-circle piece A-B measured without the antimeridian rule, with the bearing and
// length of A-B computed once.
struct Piece {
  Site a, b;
  double bearing_ab = 0.0;  // radians
  double length_km = 0.0;   // haversine(A, B)
};
Piece make_piece(const Site& a, const Site& b);
double piece_distance_km(const Site& p, const Piece& s);

// A polyline segment prepared for distance queries: one piece, or two when A-B crosses the
// antimeridian (A to the crossing, and the crossing on the other side to B).
struct Segment {
  std::array<Piece, 2> piece;
  int pieces = 1;
};
Segment make_segment(const Site& a, const Site& b);
double segment_distance_km(const Site& p, const Segment& s);
double segment_distance_km(double plat, double plon, double alat, double alon, double blat, double blon);

// A polyline prepared for distance queries.
struct PreparedPolyline {
  std::vector<Site> vertices;
  std::vector<Segment> segments;  // vertices.size() - 1 of them (none for 0 or 1 vertex)
};
PreparedPolyline prepare_polyline(const std::vector<LatLon>& points);

// Distance to a polyline: infinity for no points, haversine for one, otherwise the minimum
// over the segments, except that the first segment closer than 10 km ends the search.
double polyline_distance_km(const Site& p, const PreparedPolyline& line);
double polyline_distance_km(double lat, double lon, const std::vector<LatLon>& points);
inline constexpr double kPolylineEarlyExitKm = 10.0;

// Equirectangular estimate in km between two points in degrees.
double equirect_km(double lat1, double lon1, double lat2, double lon2);

// Ramer-Douglas-Peucker in plain degree coordinates (latitude as x, longitude as y).
std::vector<LatLon> simplify_polyline(const std::vector<LatLon>& points, double tolerance_deg);
inline constexpr double kSimplifyToleranceDeg = 0.1;

struct BoundingBox {
  double min_lat = -90.0, max_lat = 90.0, min_lon = -180.0, max_lon = 180.0;
};
// Bounds of the points (NaN coordinates are skipped); the whole globe for no points.
BoundingBox bounds_of(const std::vector<LatLon>& points);
// Whether (lat, lon) lies in the box widened by buffer degrees; a box whose minimum longitude
// exceeds its maximum wraps across the antimeridian.
bool box_contains(const BoundingBox& box, double buffer_deg, double lat, double lon);

// Line prepared for the fast scouts and the grid: simplified points, their centroid, bounds and
// buffer, and the line's identity.
struct SimplifiedLine {
  const LineData* source = nullptr;
  PreparedPolyline polyline;
  LatLon centroid;
  BoundingBox box;
  double buffer_deg = 0.0;
};
SimplifiedLine make_simplified_line(const LineData& line, double max_distance_km);

// Line prepared for the category scouts: all points, their bounds and buffer.
struct OptimizedLine {
  const LineData* source = nullptr;
  PreparedPolyline polyline;
  BoundingBox box;
  double buffer_deg = 0.0;
};
OptimizedLine make_optimized_line(const LineData& line, double max_distance_km);

// The centroid, box and vertex rejects of the fast distance: true when the line is too far.
// The answer does not depend on the order the vertices are tried in: first_vertex (and the one
// after it) is tried first.
bool fast_line_rejected(const Site& p, const SimplifiedLine& line, double max_km, std::size_t first_vertex = 0);
// Fast distance to a simplified line: the rejects, then the exact distance; none means farther
// than max_km (or rejected).
std::optional<double> fast_line_distance(const Site& p, const SimplifiedLine& line, double max_km);
// Box test, then exact distance; none when outside the box or farther than max_km.
std::optional<double> box_line_distance(const Site& p, const OptimizedLine& line, double max_km);

}  // namespace lineatlas::scout
