/*
 * Measures how far a place lies from a polyline on a spherical Earth, with coordinates in degrees
 * and distances in kilometres. Lines are prepared once into sites, segments and pieces, so that
 * bearings, lengths and latitude sines and cosines are not recomputed for each place. A line can
 * then be measured in two ways: simplified with cheap rejects first, or with all its points behind
 * a box test. Both end in the same exact point-to-polyline distance.
 */
#include "scout/geometry.hpp"

#include <algorithm>
#include <utility>

namespace lineatlas::scout {

// Linear reaches 0 at d = p and is clamped beyond it, while the other two only decay towards 0.
// With d = 50 and p = 100 they give 0.5, about 0.88 (Gaussian) and about 0.61 (Exponential). p is
// a divisor, so it must not be 0.
double apply_kernel(double d, KernelType kernel, double p) {
  switch (kernel) {
    case KernelType::Linear: return std::max(1.0 - d / p, 0.0);
    case KernelType::Gaussian: {
      double x = d / p;
      return std::exp(-0.5 * (x * x));
    }
    case KernelType::Exponential: return std::exp(-d / p);
  }
  return 0.0;
}

// Central angle in radians. The longitude difference needs no wrapping, because the squared sine
// of its half repeats every 360 degrees.
double haversine_angle(const Site& a, const Site& b) {
  double s_phi = std::sin((b.lat - a.lat) * kDegToRad / 2.0);
  double s_lam = std::sin((b.lon - a.lon) * kDegToRad / 2.0);
  double h = s_phi * s_phi + a.cos_phi * b.cos_phi * (s_lam * s_lam);
  return 2.0 * std::atan2(std::sqrt(h), std::sqrt(1.0 - h));
}

double haversine_km(const Site& a, const Site& b) { return haversine_angle(a, b) * kEarthRadiusKm; }

double haversine_km(double lat1, double lon1, double lat2, double lon2) {
  return haversine_km(Site(lat1, lon1), Site(lat2, lon2));
}

// Radians clockwise from north, between -pi and pi.
double initial_bearing(const Site& a, const Site& b) {
  double dl = (b.lon - a.lon) * kDegToRad;
  return std::atan2(std::sin(dl) * b.cos_phi, a.cos_phi * b.sin_phi - a.sin_phi * b.cos_phi * std::cos(dl));
}

namespace {

// Cross-track and along-track of P against A-B, with theta12 given; also returns delta13.
TrackDistances track(const Site& p, const Site& a, double theta12, double& delta13) {
  delta13 = haversine_angle(a, p);
  double theta13 = initial_bearing(a, p);
  double dtheta = theta13 - theta12;
  // Rounding can push the product just past 1, where asin would give NaN; the clamps here and on
  // acos prevent that.
  double xt = std::asin(std::clamp(std::sin(delta13) * std::sin(dtheta), -1.0, 1.0));
  double c = std::cos(xt);
  // A cosine near 0 means P is about a quarter circle away from the great circle; the floor keeps
  // the division below finite.
  if (std::fabs(c) < 1e-10) c = c >= 0.0 ? 1e-10 : -1e-10;
  double at = std::acos(std::clamp(std::cos(delta13) / c, -1.0, 1.0));
  // acos loses the sign, so the bearing difference restores it: more than 90 degrees off the
  // direction to B puts P behind A, and the distance turns negative.
  double along = (std::cos(dtheta) >= 0.0 ? at : -at) * kEarthRadiusKm;
  if (std::isnan(along)) along = 0.0;
  return {std::fabs(xt) * kEarthRadiusKm, along};
}

}  // namespace

TrackDistances cross_along_track(const Site& p, const Site& a, const Site& b) {
  double delta13 = 0.0;
  return track(p, a, initial_bearing(a, b), delta13);
}

Piece make_piece(const Site& a, const Site& b) { return Piece{a, b, initial_bearing(a, b), haversine_km(a, b)}; }

// The cross-track distance holds only when the foot of the perpendicular falls between A and B. On
// a 100 km piece, 40 km along uses it, 130 km along measures to B, and a negative value measures
// to A, reusing the angle track has already computed.
double piece_distance_km(const Site& p, const Piece& s) {
  double delta13 = 0.0;
  TrackDistances t = track(p, s.a, s.bearing_ab, delta13);
  if (t.along_km < 0.0) return delta13 * kEarthRadiusKm;  // haversine(P, A)
  if (t.along_km > s.length_km) return haversine_km(p, s.b);
  return t.cross_km;
}

Segment make_segment(const Site& a, const Site& b) {
  Segment s;
  if (std::fabs(b.lon - a.lon) <= 180.0) {
    s.piece[0] = make_piece(a, b);
    s.pieces = 1;
    return s;
  }
  // Across the antimeridian: split at the boundary longitude, crossing latitude by linear
  // interpolation in the unwrapped longitude.
  double dl = b.lon - a.lon;
  // One turn is enough for longitudes within -180..180. From 170 to -170, dl goes from -340 to 20,
  // b_lon becomes 190 and the boundary 180, so the crossing latitude lies halfway between the
  // ends.
  if (dl > 180.0) dl -= 360.0;
  else if (dl < -180.0) dl += 360.0;
  double b_lon = a.lon + dl;
  double boundary = b_lon > a.lon ? 180.0 : -180.0;
  double cross_lat = a.lat + (b.lat - a.lat) * (boundary - a.lon) / (b_lon - a.lon);
  s.piece[0] = make_piece(a, Site(cross_lat, boundary));
  // The same crossing point seen from the other side, so that neither piece spans the boundary.
  s.piece[1] = make_piece(Site(cross_lat, -boundary), b);
  s.pieces = 2;
  return s;
}

double segment_distance_km(const Site& p, const Segment& s) {
  double d = piece_distance_km(p, s.piece[0]);
  if (s.pieces == 2) {
    double d2 = piece_distance_km(p, s.piece[1]);
    if (d2 < d) d = d2;
  }
  return d;
}

double segment_distance_km(double plat, double plon, double alat, double alon, double blat, double blon) {
  return segment_distance_km(Site(plat, plon), make_segment(Site(alat, alon), Site(blat, blon)));
}

PreparedPolyline prepare_polyline(const std::vector<LatLon>& points) {
  PreparedPolyline out;
  out.vertices.reserve(points.size());
  for (const LatLon& q : points) out.vertices.emplace_back(q.lat, q.lon);
  // The guard also keeps size() - 1 from wrapping around on an empty list. A single point yields a
  // vertex without segments, which polyline_distance_km handles separately.
  if (points.size() >= 2) {
    out.segments.reserve(points.size() - 1);
    for (std::size_t i = 0; i + 1 < out.vertices.size(); ++i)
      out.segments.push_back(make_segment(out.vertices[i], out.vertices[i + 1]));
  }
  return out;
}

// An empty line is infinitely far away, so it fails any finite distance limit.
double polyline_distance_km(const Site& p, const PreparedPolyline& line) {
  if (line.vertices.empty()) return kInfinity;
  if (line.vertices.size() == 1) return haversine_km(p, line.vertices[0]);
  double best = kInfinity;
  for (const Segment& s : line.segments) {
    double d = segment_distance_km(p, s);
    // Returns the first distance under the threshold, which need not be the smallest; segment
    // order can therefore affect results this close to the line.
    if (d < kPolylineEarlyExitKm) return d;
    if (d < best) best = d;
  }
  return best;
}

double polyline_distance_km(double lat, double lon, const std::vector<LatLon>& points) {
  return polyline_distance_km(Site(lat, lon), prepare_polyline(points));
}

// Flat estimate that shrinks the longitude difference by the cosine of the mean latitude; used for
// rejecting lines, not for reported distances.
double equirect_km(double lat1, double lon1, double lat2, double lon2) {
  double dphi = lat2 - lat1;
  double dlam = (lon2 - lon1) * std::cos((lat1 + lat2) / 2.0 * kDegToRad);
  return std::sqrt(dphi * dphi + dlam * dlam) * kKmPerDegree;
}

// Keeps both ends and, recursively, the interior point farthest from the chord when it is more
// than tol away, treating degrees as plane coordinates. For (0,0), (1,5), (0,10) the middle point
// is 1 off the chord, so it survives a tol of 0.5.
std::vector<LatLon> simplify_polyline(const std::vector<LatLon>& pts, double tol) {
  const std::size_t n = pts.size();
  if (n < 3) return pts;
  // Same result as the recursive split-and-join, with an explicit stack (no deep recursion on
  // long inputs).
  std::vector<char> keep(n, 0);
  keep[0] = keep[n - 1] = 1;
  std::vector<std::pair<std::size_t, std::size_t>> work{{0, n - 1}};
  while (!work.empty()) {
    auto [first, last] = work.back();
    work.pop_back();
    if (last - first < 2) continue;
    const LatLon& a = pts[first];
    const LatLon& b = pts[last];
    double dx = b.lat - a.lat, dy = b.lon - a.lon;
    double len = std::sqrt(dx * dx + dy * dy);
    double best = -1.0;
    std::size_t split = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      double d;
      // When both ends coincide there is no chord to measure against and len would divide by 0, so
      // the distance to that shared point is used.
      if (len == 0.0) {
        double ex = pts[i].lat - a.lat, ey = pts[i].lon - a.lon;
        d = std::sqrt(ex * ex + ey * ey);
      } else {
        d = std::fabs(dx * (a.lon - pts[i].lon) - (a.lat - pts[i].lat) * dy) / len;
      }
      if (d > best) {
        best = d;
        split = i;
      }
    }
    // split lies strictly inside the range, so both halves are shorter and the loop ends. Their
    // order on the stack is irrelevant, because the output is read from keep in point order.
    if (split != first && best > tol) {
      keep[split] = 1;
      work.emplace_back(split, last);
      work.emplace_back(first, split);
    }
  }
  std::vector<LatLon> out;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(pts[i]);
  return out;
}

BoundingBox bounds_of(const std::vector<LatLon>& points) {
  if (points.empty()) return BoundingBox{};
  // Inverted infinities let the first point set all four sides.
  BoundingBox b{kInfinity, -kInfinity, kInfinity, -kInfinity};
  for (const LatLon& p : points) {
    if (p.lat < b.min_lat) b.min_lat = p.lat;
    if (p.lat > b.max_lat) b.max_lat = p.lat;
    if (p.lon < b.min_lon) b.min_lon = p.lon;
    if (p.lon > b.max_lon) b.max_lon = p.lon;
  }
  return b;
}

bool box_contains(const BoundingBox& box, double buffer, double lat, double lon) {
  if (!(lat >= box.min_lat - buffer && lat <= box.max_lat + buffer)) return false;
  // A box whose minimum exceeds its maximum spans the antimeridian: 170 to -170 with a buffer of 5
  // accepts longitudes from 165 up or from -165 down.
  if (box.min_lon > box.max_lon) return lon >= box.min_lon - buffer || lon <= box.max_lon + buffer;
  return lon >= box.min_lon - buffer && lon <= box.max_lon + buffer;
}

SimplifiedLine make_simplified_line(const LineData& line, double max_distance_km) {
  SimplifiedLine s;
  // Only a pointer is kept, so the LineData must outlive the result.
  s.source = &line;
  std::vector<LatLon> pts = simplify_polyline(line.points, kSimplifyToleranceDeg);
  if (!pts.empty()) {
    double slat = 0.0, slon = 0.0;
    for (const LatLon& p : pts) {
      slat += p.lat;
      slon += p.lon;
    }
    s.centroid = {slat / static_cast<double>(pts.size()), slon / static_cast<double>(pts.size())};
    s.buffer_deg = max_distance_km / kKmPerDegree;
  }
  s.box = bounds_of(pts);
  s.polyline = prepare_polyline(pts);
  return s;
}

OptimizedLine make_optimized_line(const LineData& line, double max_distance_km) {
  OptimizedLine o;
  o.source = &line;
  o.box = bounds_of(line.points);
  o.buffer_deg = line.points.empty() ? 0.0 : max_distance_km / kKmPerDegree;
  o.polyline = prepare_polyline(line.points);
  return o;
}

bool fast_line_rejected(const Site& p, const SimplifiedLine& line, double max_km, std::size_t first_vertex) {
  const BoundingBox& b = line.box;
  double dlat = b.max_lat - b.min_lat, dlon = b.max_lon - b.min_lon;
  // The box diagonal is added because the centroid may lie that far from the line's nearest part.
  double reach = max_km + std::sqrt(dlat * dlat + dlon * dlon) * kKmPerDegree + 200.0;
  if (equirect_km(p.lat, p.lon, line.centroid.lat, line.centroid.lon) > reach) return true;
  if (!box_contains(b, line.buffer_deg, p.lat, p.lon)) return true;
  const auto& v = line.polyline.vertices;
  if (v.size() < 2) return true;
  // Rejected when the nearest vertex estimate exceeds 1.2 x max: stop at the first vertex within
  // it (the hinted ones first), and skip vertices whose latitude difference alone (a lower
  // bound of the estimate, with a hair of slack for rounding) already exceeds it, or whose
  // longitude difference does, times the smallest cosine the mean latitude can then have.
  const double limit = 1.2 * max_km;
  // The hint only saves time: the full scan follows if it fails, and an index past the end skips
  // this loop.
  for (std::size_t i = first_vertex; i < first_vertex + 2 && i < v.size(); ++i)
    if (equirect_km(p.lat, p.lon, v[i].lat, v[i].lon) <= limit) return false;
  const double lat_limit = limit * (1.0 + 1e-9) / kKmPerDegree;
  // A vertex that passes the latitude test has a mean latitude within half of lat_limit of the
  // place, so that test must come first. At latitude 60 with a lat_limit of 5, max_mid is about
  // 62.5 and its cosine 0.46, so longitude differences above roughly 10.8 degrees are skipped. At
  // 90 or more the cosine becomes 0, which turns the longitude test off.
  const double max_mid = std::fabs(p.lat) + lat_limit / 2.0 + 1e-9;
  const double cos_min = max_mid >= 90.0 ? 0.0 : std::cos(max_mid * kDegToRad) * (1.0 - 1e-12);
  for (const Site& q : v) {
    if (std::fabs(q.lat - p.lat) > lat_limit) continue;
    if (std::fabs(q.lon - p.lon) * cos_min > lat_limit) continue;
    if (equirect_km(p.lat, p.lon, q.lat, q.lon) <= limit) return false;
  }
  return true;
}

std::optional<double> fast_line_distance(const Site& p, const SimplifiedLine& line, double max_km) {
  if (fast_line_rejected(p, line, max_km)) return std::nullopt;
  // Passing the rejects is only an estimate, so the measured distance still decides; one exactly
  // at max_km is accepted.
  double d = polyline_distance_km(p, line.polyline);
  if (d <= max_km) return d;
  return std::nullopt;
}

// Unlike the fast variant, this also measures a line of a single point.
std::optional<double> box_line_distance(const Site& p, const OptimizedLine& line, double max_km) {
  if (!box_contains(line.box, line.buffer_deg, p.lat, p.lon)) return std::nullopt;
  double d = polyline_distance_km(p, line.polyline);
  if (d <= max_km) return d;
  return std::nullopt;
}

}  // namespace lineatlas::scout
