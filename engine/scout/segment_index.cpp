#include "scout/segment_index.hpp"

#include <algorithm>

namespace lineatlas::scout {

namespace {

constexpr double kMarginKm = 2.0;     // far above the rounding of the segment distance
constexpr double kCellDeg = 2.0;
constexpr int kRows = 90, kCols = 180;
constexpr double kMaxReachKm = 2500.0;

double key_of(double km) { return 1.0 - std::cos(km / kEarthRadiusKm); }

struct Vec3 {
  double x, y, z;
};
Vec3 unit(const Site& s) {
  double lam = s.lon * kDegToRad;
  return {s.cos_phi * std::cos(lam), s.cos_phi * std::sin(lam), s.sin_phi};
}
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

bool ordinary(const Site& s) { return std::fabs(s.lat) <= 90.0 && std::fabs(s.lon) <= 360.0; }

}  // namespace

bool SegmentIndex::supports(double max_km) { return max_km >= 0.0 && max_km <= kMaxReachKm; }

std::size_t SegmentIndex::cell_of(double lat, double lon) const {
  int row = static_cast<int>(std::floor((lat + 90.0) / kCellDeg));
  row = std::clamp(row, 0, kRows - 1);
  int col = static_cast<int>(std::floor((lon + 180.0) / kCellDeg)) % kCols;
  if (col < 0) col += kCols;
  return static_cast<std::size_t>(row) * kCols + static_cast<std::size_t>(col);
}

double SegmentIndex::lower_bound_key(const double p[3], const Entry& e) const {
  std::uint32_t first = entry_arc_[&e - entries_.data()];
  std::uint32_t last = entry_arc_[&e - entries_.data() + 1];
  double best = 2.0;
  for (std::uint32_t i = first; i < last; ++i) {
    const Arc& a = arcs_[i];
    double pa = p[0] * a.ax + p[1] * a.ay + p[2] * a.az;
    double pb = p[0] * a.bx + p[1] * a.by + p[2] * a.bz;
    double key;
    if (pb - a.ab * pa >= 0.0 && pa - a.ab * pb >= 0.0) {
      double s = p[0] * a.nx + p[1] * a.ny + p[2] * a.nz;
      key = 1.0 - std::sqrt(std::max(0.0, 1.0 - s * s));
    } else {
      key = 1.0 - std::max(pa, pb);
    }
    best = std::min(best, key);
  }
  return best;
}

void SegmentIndex::register_arc(std::uint32_t /*entry*/, const Site& sa, const Site& sb,
                                std::vector<std::uint32_t>& cells) const {
  Vec3 va = unit(sa), vb = unit(sb);
  Vec3 n = cross(va, vb);
  double nn = std::sqrt(dot(n, n));
  // Latitude extremes: the ends, or the great circle's highest or lowest point inside the arc.
  double lat_lo = std::min(sa.lat, sb.lat), lat_hi = std::max(sa.lat, sb.lat);
  if (nn > 1e-12) {
    Vec3 u{n.x / nn, n.y / nn, n.z / nn};
    Vec3 top{-u.z * u.x, -u.z * u.y, 1.0 - u.z * u.z};
    double tn = std::sqrt(dot(top, top));
    if (tn > 1e-12) {
      top = {top.x / tn, top.y / tn, top.z / tn};
      double ab = dot(va, vb);
      auto inside = [&](const Vec3& q) {
        double qa = dot(q, va), qb = dot(q, vb);
        return qb - ab * qa >= 0.0 && qa - ab * qb >= 0.0;
      };
      double top_lat = std::asin(std::clamp(top.z, -1.0, 1.0)) / kDegToRad;
      if (inside(top)) lat_hi = std::max(lat_hi, top_lat);
      if (inside(Vec3{-top.x, -top.y, -top.z})) lat_lo = std::min(lat_lo, -top_lat);
    }
  }
  double reach_rad = (std::max(max_km_, kPolylineEarlyExitKm) + kMarginKm) / kEarthRadiusKm;
  double reach_deg = reach_rad / kDegToRad;
  double r0 = lat_lo - reach_deg - 0.01, r1 = lat_hi + reach_deg + 0.01;
  int row0 = std::clamp(static_cast<int>(std::floor((r0 + 90.0) / kCellDeg)), 0, kRows - 1);
  int row1 = std::clamp(static_cast<int>(std::floor((r1 + 90.0) / kCellDeg)), 0, kRows - 1);

  bool all_cols = r0 <= -90.0 || r1 >= 90.0;
  double lon_lo = 0.0, lon_hi = 0.0;
  if (!all_cols) {
    double polar = std::max(std::fabs(lat_lo), std::fabs(lat_hi));
    double ratio = std::sin(reach_rad) / std::cos(polar * kDegToRad);
    if (polar >= 89.99 || ratio >= 1.0) {
      all_cols = true;
    } else {
      double spread = std::asin(ratio) / kDegToRad + 0.01;
      lon_lo = std::min(sa.lon, sb.lon) - spread;
      lon_hi = std::max(sa.lon, sb.lon) + spread;
      if (lon_hi - lon_lo >= 360.0 - kCellDeg) all_cols = true;
    }
  }
  int col0 = 0, ncols = kCols;
  if (!all_cols) {
    col0 = static_cast<int>(std::floor((lon_lo + 180.0) / kCellDeg));
    int col1 = static_cast<int>(std::floor((lon_hi + 180.0) / kCellDeg));
    ncols = std::min(col1 - col0 + 1, kCols);
  }
  for (int r = row0; r <= row1; ++r)
    for (int k = 0; k < ncols; ++k) {
      int c = (col0 + k) % kCols;
      if (c < 0) c += kCols;
      cells.push_back(static_cast<std::uint32_t>(r * kCols + c));
    }
}

SegmentIndex::SegmentIndex(const std::vector<const PreparedPolyline*>& lines, double max_km)
    : lines_(lines), max_km_(max_km) {
  key_reach_ = key_of(std::max(max_km, kPolylineEarlyExitKm) + kMarginKm);
  key_early_ = key_of(kPolylineEarlyExitKm + kMarginKm);

  // Lines with coordinates the grid cannot place, or with arcs too close to a half circle to
  // have a well-defined side, are measured in full for every place.
  auto arc_ok = [](const Site& a, const Site& b) {
    if (!ordinary(a) || !ordinary(b) || std::fabs(b.lon - a.lon) > 180.0) return false;
    return dot(unit(a), unit(b)) > -0.9999;
  };
  for (std::uint32_t l = 0; l < lines_.size(); ++l) {
    const PreparedPolyline* pl = lines_[l];
    if (!pl || pl->vertices.empty()) continue;
    bool ok = true;
    if (pl->vertices.size() == 1) {
      ok = ordinary(pl->vertices[0]);
    } else {
      for (const Segment& s : pl->segments)
        for (int k = 0; k < s.pieces && ok; ++k) ok = arc_ok(s.piece[k].a, s.piece[k].b);
    }
    if (!ok) {
      always_.push_back(l);
      continue;
    }
    auto add_arc = [&](const Site& sa, const Site& sb) {
      Vec3 va = unit(sa), vb = unit(sb);
      Vec3 n = cross(va, vb);
      double nn = std::sqrt(dot(n, n));
      Arc a{va.x, va.y, va.z, vb.x, vb.y, vb.z, 0.0, 0.0, 0.0, dot(va, vb)};
      if (nn > 1e-12) {
        a.nx = n.x / nn;
        a.ny = n.y / nn;
        a.nz = n.z / nn;
      } else {
        a.ab = 1.0;  // a point: only the ends count
      }
      arcs_.push_back(a);
    };
    if (pl->vertices.size() == 1) {
      entry_arc_.push_back(static_cast<std::uint32_t>(arcs_.size()));
      entries_.push_back({l, kSingle});
      add_arc(pl->vertices[0], pl->vertices[0]);
      continue;
    }
    for (std::uint32_t k = 0; k < pl->segments.size(); ++k) {
      entry_arc_.push_back(static_cast<std::uint32_t>(arcs_.size()));
      entries_.push_back({l, k});
      const Segment& s = pl->segments[k];
      for (int q = 0; q < s.pieces; ++q) add_arc(s.piece[q].a, s.piece[q].b);
    }
  }
  entry_arc_.push_back(static_cast<std::uint32_t>(arcs_.size()));

  // Register every entry in the cells within reach of its arcs (counting sort keeps each cell's
  // entries in entry order, that is line by line and segment by segment).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // (cell, entry)
  std::vector<std::uint32_t> cells;
  for (std::uint32_t e = 0; e < entries_.size(); ++e) {
    cells.clear();
    const Entry& en = entries_[e];
    const PreparedPolyline& pl = *lines_[en.line];
    if (en.segment == kSingle) {
      register_arc(e, pl.vertices[0], pl.vertices[0], cells);
    } else {
      const Segment& s = pl.segments[en.segment];
      for (int q = 0; q < s.pieces; ++q) register_arc(e, s.piece[q].a, s.piece[q].b, cells);
      if (s.pieces > 1) {
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
      }
    }
    for (std::uint32_t c : cells) pairs.emplace_back(c, e);
  }
  cell_start_.assign(static_cast<std::size_t>(kRows) * kCols + 1, 0);
  for (const auto& pr : pairs) ++cell_start_[pr.first + 1];
  for (std::size_t i = 1; i < cell_start_.size(); ++i) cell_start_[i] += cell_start_[i - 1];
  cell_entries_.resize(pairs.size());
  std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
  for (const auto& pr : pairs) cell_entries_[fill[pr.first]++] = pr.second;
}

double SegmentIndex::exact_distance(const Site& p, std::uint32_t line,
                                    std::vector<std::pair<double, std::uint32_t>>& cand) const {
  const std::vector<Segment>& segs = lines_[line]->segments;
  // The first segment under 10 km ends the search: every such segment is a candidate with a
  // bound under 10 km + margin, so the first of them in line order is found here.
  thread_local std::vector<double> measured;
  measured.assign(cand.size(), -1.0);
  for (std::size_t i = 0; i < cand.size(); ++i) {
    if (cand[i].first >= key_early_) continue;
    double d = segment_distance_km(p, segs[cand[i].second]);
    measured[i] = d;
    if (d < kPolylineEarlyExitKm) return d;
  }
  // Otherwise the minimum: measure candidates nearest bound first until the bound passes the
  // best distance found (plus the margin).
  thread_local std::vector<std::uint32_t> order;
  order.resize(cand.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return cand[x].first < cand[y].first; });
  double best = kInfinity, stop_key = 2.0;
  for (std::uint32_t i : order) {
    if (cand[i].first > stop_key) break;
    double d = measured[i] >= 0.0 ? measured[i] : segment_distance_km(p, segs[cand[i].second]);
    if (d < best) {
      best = d;
      stop_key = key_of(best + kMarginKm);
    }
  }
  return best;
}

}  // namespace lineatlas::scout
