#include "scout/segment_index.hpp"

#include <algorithm>

namespace lineatlas::scout {

namespace {


constexpr double kCellDeg = 2.0;
constexpr int kRows = 90, kCols = 180;
constexpr double kMaxReachKm = 2500.0;
constexpr double kPi = 3.14159265358979323846;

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

double SegmentIndex::lower_bound_key(const double p[3], std::uint32_t line, std::uint32_t k) const {
  std::uint32_t s = line_seg_[line] + k;
  double best = 2.0;
  for (std::uint32_t i = seg_arc_[s]; i < seg_arc_[s + 1]; ++i) {
    const Arc& a = arcs_[i];
    double pa = p[0] * a.ax + p[1] * a.ay + p[2] * a.az;
    double pb = p[0] * a.bx + p[1] * a.by + p[2] * a.bz;
    double key;
    if (pb - a.ab * pa >= 0.0 && pa - a.ab * pb >= 0.0) {
      double sn = p[0] * a.nx + p[1] * a.ny + p[2] * a.nz;
      key = 1.0 - std::sqrt(std::max(0.0, 1.0 - sn * sn));
    } else {
      key = 1.0 - std::max(pa, pb);
    }
    best = std::min(best, key);
  }
  return best;
}

void SegmentIndex::register_cap(const double c[3], double rho, std::vector<std::uint32_t>& cells) const {
  const double pad = 0.01;  // degrees, against rounding
  double lat_c = std::asin(std::clamp(c[2], -1.0, 1.0)) / kDegToRad;
  double rho_deg = rho / kDegToRad;
  double r0 = lat_c - rho_deg - pad, r1 = lat_c + rho_deg + pad;
  int row0 = std::clamp(static_cast<int>(std::floor((r0 + 90.0) / kCellDeg)), 0, kRows - 1);
  int row1 = std::clamp(static_cast<int>(std::floor((r1 + 90.0) / kCellDeg)), 0, kRows - 1);
  int col0 = 0, ncols = kCols;
  if (rho < 3.0 && r0 > -90.0 && r1 < 90.0) {
    double ratio = std::sin(rho) / std::cos(lat_c * kDegToRad);
    if (ratio < 1.0) {
      double spread = std::asin(ratio) / kDegToRad + pad;
      double lon_c = std::atan2(c[1], c[0]) / kDegToRad;
      col0 = static_cast<int>(std::floor((lon_c - spread + 180.0) / kCellDeg));
      int col1 = static_cast<int>(std::floor((lon_c + spread + 180.0) / kCellDeg));
      ncols = std::min(col1 - col0 + 1, kCols);
    }
  }
  // Only occupied cells: the columns [col0, col0 + ncols) of each row, split where they wrap.
  col0 %= kCols;
  if (col0 < 0) col0 += kCols;
  int first_end = std::min(col0 + ncols, kCols), wrapped = col0 + ncols - first_end;
  for (int r = row0; r <= row1; ++r) {
    const auto& cols = row_cols_[static_cast<std::size_t>(r)];
    if (cols.empty()) continue;
    auto take = [&](int lo, int hi) {
      for (auto it = std::lower_bound(cols.begin(), cols.end(), lo); it != cols.end() && *it < hi; ++it)
        cells.push_back(static_cast<std::uint32_t>(r * kCols + *it));
    };
    take(0, wrapped);
    take(col0, first_end);
  }
}

void SegmentIndex::add_arc(const Site& sa, const Site& sb) {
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
}

std::vector<std::uint32_t> SegmentIndex::cells_near_arcs(std::uint32_t first_arc, std::uint32_t end_arc,
                                                         double reach_rad) {
  if (cell_centre_.empty()) {
    // Centre and angular radius (largest angle to a corner, which is the farthest point of a
    // latitude-longitude cell) of every occupied cell.
    for (int r = 0; r < kRows; ++r)
      for (std::uint16_t c : row_cols_[static_cast<std::size_t>(r)]) {
        double lat0 = -90.0 + r * kCellDeg, lon0 = -180.0 + c * kCellDeg;
        Vec3 m = unit(Site(lat0 + kCellDeg / 2, lon0 + kCellDeg / 2));
        double min_dot = 1.0;
        for (double dlat : {0.0, kCellDeg})
          for (double dlon : {0.0, kCellDeg}) min_dot = std::min(min_dot, dot(m, unit(Site(lat0 + dlat, lon0 + dlon))));
        double radius = std::acos(std::clamp(min_dot, -1.0, 1.0));
        double reach = std::min(radius + reach_rad + 1e-6, kPi / 2);
        cell_centre_.push_back({static_cast<std::uint32_t>(r * kCols + c), m.x, m.y, m.z, radius, std::cos(reach),
                                std::sin(reach)});
      }
  }
  // A cell is kept unless every arc lies farther than reach from its centre by more than the
  // cell's radius (plus a hair against rounding): in the interior of an arc the sine of the
  // angle is |centre . normal|, beyond its ends the cosine is the larger end dot product.
  std::vector<std::uint32_t> out;
  for (const CellCentre& cc : cell_centre_) {
    const double p[3] = {cc.x, cc.y, cc.z};
    bool near = false;
    for (std::uint32_t i = first_arc; i < end_arc && !near; ++i) {
      const Arc& a = arcs_[i];
      double pa = p[0] * a.ax + p[1] * a.ay + p[2] * a.az;
      double pb = p[0] * a.bx + p[1] * a.by + p[2] * a.bz;
      if (pb - a.ab * pa >= 0.0 && pa - a.ab * pb >= 0.0)
        near = std::fabs(p[0] * a.nx + p[1] * a.ny + p[2] * a.nz) <= cc.sin_r;
      else
        near = std::max(pa, pb) >= cc.cos_r;
    }
    if (near) out.push_back(cc.cell);
  }
  return out;
}

SegmentIndex::SegmentIndex(const std::vector<const PreparedPolyline*>& lines, double max_km,
                           const std::vector<LatLon>* places)
    : lines_(lines), max_km_(max_km) {
  key_reach_ = key_of(std::max(max_km, kPolylineEarlyExitKm) + kMarginKm);
  key_early_ = key_of(kPolylineEarlyExitKm + kMarginKm);
  reach_km_ = std::max(max_km, kPolylineEarlyExitKm) + kMarginKm;
  const double reach_rad = (std::max(max_km, kPolylineEarlyExitKm) + kMarginKm) / kEarthRadiusKm;

  occupied_.assign(static_cast<std::size_t>(kRows) * kCols, places ? 0 : 1);
  if (places)
    for (const LatLon& q : *places)
      if (std::fabs(q.lat) <= 90.0 && std::fabs(q.lon) <= 360.0) occupied_[cell_of(q.lat, q.lon)] = 1;
  row_cols_.resize(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (occupied_[static_cast<std::size_t>(r * kCols + c)]) row_cols_[static_cast<std::size_t>(r)].push_back(static_cast<std::uint16_t>(c));

  whole_line_.assign(lines_.size(), 0);
  odd_segments_.resize(lines_.size());
  line_seg_.assign(lines_.size() + 1, 0);
  auto arc_ok = [](const Site& a, const Site& b) {
    return std::fabs(b.lon - a.lon) <= 180.0 && dot(unit(a), unit(b)) > -0.9999;
  };
  std::vector<std::uint32_t> cell_of_pair, entry_of_pair, cells;
  // A run's cap: centre = normalised sum of its arcs' ends, radius = the largest angle from the
  // centre to an end. Arcs between points of a cap narrower than a hemisphere stay inside it.
  auto close_run = [&](std::uint32_t l, std::uint32_t first, std::uint32_t count, const std::vector<Vec3>& ends) {
    Vec3 m{0.0, 0.0, 0.0};
    for (const Vec3& v : ends) m = {m.x + v.x, m.y + v.y, m.z + v.z};
    double mn = std::sqrt(dot(m, m));
    Entry e{l, first, count, 0.0, 0.0, 0.0, -2.0};
    double radius = 4.0;
    if (mn > 1e-9) {
      m = {m.x / mn, m.y / mn, m.z / mn};
      double min_dot = 1.0;
      for (const Vec3& v : ends) min_dot = std::min(min_dot, dot(v, m));
      radius = std::acos(std::clamp(min_dot, -1.0, 1.0)) + 1e-9;
    }
    const double c[3] = {m.x, m.y, m.z};
    if (radius < 89.0 * kDegToRad) {
      e.cx = m.x;
      e.cy = m.y;
      e.cz = m.z;
      double r = radius + reach_rad;
      e.min_dot = r >= 3.14 ? -2.0 : std::cos(r) - 1e-12;
      register_cap(c, r + 1e-9, cells);
    } else {
      const double up[3] = {0.0, 0.0, 1.0};
      register_cap(up, 4.0, cells);  // everywhere
    }
    std::uint32_t id = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(e);
    for (std::uint32_t cell : cells) {
      cell_of_pair.push_back(cell);
      entry_of_pair.push_back(id);
    }
    cells.clear();
  };

  constexpr std::uint32_t kRunSegments = 8;
  constexpr double kRunLengthKm = 600.0;
  constexpr double kLoneKm = 1000.0;
  for (std::uint32_t l = 0; l < lines_.size(); ++l) {
    line_seg_[l] = static_cast<std::uint32_t>(seg_arc_.size());
    const PreparedPolyline* pl = lines_[l];
    if (!pl || pl->vertices.empty()) continue;
    // Coordinates the grid cannot place: the whole line is measured for every place.
    bool placeable = true;
    for (const Site& v : pl->vertices) placeable = placeable && ordinary(v);
    for (const Segment& s : pl->segments)
      for (int k = 0; k < s.pieces; ++k) placeable = placeable && ordinary(s.piece[k].a) && ordinary(s.piece[k].b);
    if (!placeable) {
      whole_line_[l] = 1;
      always_.push_back(l);
      continue;
    }
    if (pl->vertices.size() == 1) {
      close_run(l, kSingle, 0, {unit(pl->vertices[0])});
      continue;
    }
    std::vector<Vec3> ends;
    std::uint32_t first = 0, count = 0;
    double length = 0.0;
    for (std::uint32_t k = 0; k < pl->segments.size(); ++k) {
      const Segment& s = pl->segments[k];
      seg_arc_.push_back(static_cast<std::uint32_t>(arcs_.size()));
      // The segment's cap (around the midpoint of a single arc, or around both pieces of one
      // across the antimeridian): a place can be nearer than t to it only if dot(place,
      // centre) >= cos(t + radius), the radius widened by a hair against rounding.
      SegCap sc{1.0, 0.0, 0.0, -2.0};
      {
        Vec3 m{0.0, 0.0, 0.0};
        std::vector<Vec3> seg_ends;
        for (int q = 0; q < s.pieces; ++q) {
          seg_ends.push_back(unit(s.piece[q].a));
          seg_ends.push_back(unit(s.piece[q].b));
        }
        for (const Vec3& v : seg_ends) m = {m.x + v.x, m.y + v.y, m.z + v.z};
        double mn = std::sqrt(dot(m, m));
        if (mn > 1e-9) {
          m = {m.x / mn, m.y / mn, m.z / mn};
          double min_dot = 1.0;
          for (const Vec3& v : seg_ends) min_dot = std::min(min_dot, dot(v, m));
          double radius = std::acos(std::clamp(min_dot, -1.0, 1.0)) + 1e-9;
          double r = radius + reach_rad;
          if (radius < 89.0 * kDegToRad && r < 3.14)
            sc = {m.x, m.y, m.z, std::cos(r) - 1e-12};
        }
      }
      seg_cap_.push_back(sc);
      bool ok = true;
      for (int q = 0; q < s.pieces; ++q) ok = ok && arc_ok(s.piece[q].a, s.piece[q].b);
      double seg_len = s.piece[0].length_km + (s.pieces > 1 ? s.piece[1].length_km : 0.0);
      const bool lone = ok && seg_len > kLoneKm;
      if (count > 0 && (!ok || lone || count == kRunSegments || length + seg_len > kRunLengthKm)) {
        close_run(l, first, count, ends);
        ends.clear();
        count = 0;
        length = 0.0;
      }
      if (!ok) {
        odd_segments_[l].push_back(k);
        continue;
      }
      if (lone) {
        // A long segment (the jump where a horizon line wraps around the globe): an entry of its
        // own, in the cells near its arcs only, instead of a cap that would span the globe.
        std::uint32_t first_arc = static_cast<std::uint32_t>(arcs_.size());
        for (int q = 0; q < s.pieces; ++q) add_arc(s.piece[q].a, s.piece[q].b);
        std::uint32_t id = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(Entry{l, k, 1, 0.0, 0.0, 0.0, -2.0});
        for (std::uint32_t cell : cells_near_arcs(first_arc, static_cast<std::uint32_t>(arcs_.size()), reach_rad)) {
          cell_of_pair.push_back(cell);
          entry_of_pair.push_back(id);
        }
        continue;
      }
      if (count == 0) first = k;
      for (int q = 0; q < s.pieces; ++q) {
        add_arc(s.piece[q].a, s.piece[q].b);
        ends.push_back(unit(s.piece[q].a));
        ends.push_back(unit(s.piece[q].b));
      }
      ++count;
      length += seg_len;
    }
    if (count > 0) close_run(l, first, count, ends);
    if (!odd_segments_[l].empty()) always_.push_back(l);
  }
  line_seg_[lines_.size()] = static_cast<std::uint32_t>(seg_arc_.size());
  seg_arc_.push_back(static_cast<std::uint32_t>(arcs_.size()));

  cell_start_.assign(static_cast<std::size_t>(kRows) * kCols + 1, 0);
  for (std::uint32_t c : cell_of_pair) ++cell_start_[c + 1];
  for (std::size_t i = 1; i < cell_start_.size(); ++i) cell_start_[i] += cell_start_[i - 1];
  cell_entries_.resize(cell_of_pair.size());
  std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
  for (std::size_t i = 0; i < cell_of_pair.size(); ++i) cell_entries_[fill[cell_of_pair[i]]++] = entry_of_pair[i];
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
  // best distance found plus the margin (1 - cos y <= y^2 / 2 keeps that stop conservative).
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
      double y = (best + kMarginKm) / kEarthRadiusKm;
      stop_key = 0.5 * y * y;
    }
  }
  return best;
}

}  // namespace lineatlas::scout
