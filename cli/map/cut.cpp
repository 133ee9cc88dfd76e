#include "cli/map/cut.hpp"

#include <cmath>

namespace lineatlas::map {

namespace {

using Piece = std::vector<GeoPoint>;

double wrap_lng(double lng) {
  if (lng >= -180.0 && lng <= 180.0) return lng;
  double w = std::fmod(lng + 180.0, 360.0);
  if (w < 0) w += 360.0;
  return w - 180.0;
}

void add(Piece& p, GeoPoint g) {
  if (p.empty() || !(p.back() == g)) p.push_back(g);
}

void flush(std::vector<Piece>& out, Piece& p) {
  if (p.size() >= 2) out.push_back(std::move(p));
  p.clear();
}

// Finite points, longitudes wrapped; a point on ±180 takes the side of its nearest neighbour
// off the edge (the previous one first), so a line along the antimeridian stays on one edge.
Piece clean(const std::vector<GeoPoint>& points) {
  Piece pts;
  for (const GeoPoint& g : points)
    if (std::isfinite(g.lat) && std::isfinite(g.lng) && std::abs(g.lat) <= 90.0) pts.push_back({g.lat, wrap_lng(g.lng)});
  const auto on_edge = [](const GeoPoint& g) { return std::abs(g.lng) == 180.0; };
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (!on_edge(pts[i])) continue;
    // The previous point (off the edge, or on it and settled), else the next point off the
    // edge; a line wholly on the edge lies on +180.
    double side = 180.0;
    if (i > 0) {
      side = pts[i - 1].lng;
    } else {
      for (std::size_t j = 1; j < pts.size(); ++j)
        if (!on_edge(pts[j])) {
          side = pts[j].lng;
          break;
        }
    }
    pts[i].lng = side < 0 ? -180.0 : 180.0;
  }
  return pts;
}

// One piece clipped to |lat| <= limit, linearly in latitude and longitude.
void clip_latitude(const Piece& p, double limit, std::vector<Piece>& out) {
  Piece cur;
  const auto inside = [&](const GeoPoint& g) { return std::abs(g.lat) <= limit; };
  const auto cross = [](const GeoPoint& a, const GeoPoint& b, double lat) {
    const double t = (lat - a.lat) / (b.lat - a.lat);
    return GeoPoint{lat, a.lng + t * (b.lng - a.lng)};
  };
  if (inside(p[0])) cur.push_back(p[0]);
  for (std::size_t i = 1; i < p.size(); ++i) {
    const GeoPoint a = p[i - 1], b = p[i];
    const bool ia = inside(a), ib = inside(b);
    if (ia && ib) {
      add(cur, b);
    } else if (ia) {
      add(cur, cross(a, b, b.lat > 0 ? limit : -limit));
      flush(out, cur);
    } else if (ib) {
      cur.push_back(cross(a, b, a.lat > 0 ? limit : -limit));
      add(cur, b);
    } else if ((a.lat > 0) != (b.lat > 0)) {  // through the whole band in one step
      cur.push_back(cross(a, b, a.lat > 0 ? limit : -limit));
      add(cur, cross(a, b, b.lat > 0 ? limit : -limit));
      flush(out, cur);
    }
  }
  flush(out, cur);
}

}  // namespace

std::vector<Piece> cut_line(const std::vector<GeoPoint>& points, const CutOptions& options) {
  const Piece pts = clean(points);
  std::vector<Piece> pieces;
  Piece cur;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const GeoPoint b = pts[i];
    if (i == 0) {
      cur.push_back(b);
      continue;
    }
    const GeoPoint a = pts[i - 1];
    if (options.max_latitude_jump > 0 && std::abs(b.lat - a.lat) > options.max_latitude_jump) {
      flush(pieces, cur);
      cur.push_back(b);
    } else if (std::abs(b.lng - a.lng) > 180.0) {
      const double edge = a.lng > 0 ? 180.0 : -180.0;
      const double b_lng = b.lng + 2 * edge;  // b unwrapped onto a's side
      const double t = (edge - a.lng) / (b_lng - a.lng);
      const double lat = a.lat + t * (b.lat - a.lat);
      add(cur, {lat, edge});
      flush(pieces, cur);
      cur.push_back({lat, -edge});
      add(cur, b);
    } else {
      add(cur, b);
    }
  }
  flush(pieces, cur);
  if (options.max_latitude >= 90.0) return pieces;
  std::vector<Piece> clipped;
  for (const Piece& p : pieces) clip_latitude(p, options.max_latitude, clipped);
  return clipped;
}

}  // namespace lineatlas::map
