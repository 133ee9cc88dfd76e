#include "astro/tz_finder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "astro/embedded_data.hpp"

namespace lineatlas {

namespace {

class Reader {
 public:
  explicit Reader(std::span<const unsigned char> b) : b_(b) {}
  const unsigned char* take(std::size_t n) {
    if (b_.size() - at_ < n) throw std::runtime_error("time-zone boundary table is truncated");
    const unsigned char* p = b_.data() + at_;
    at_ += n;
    return p;
  }
  std::uint32_t u32() {
    auto p = take(4);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::string str8() {
    std::size_t n = *take(1);
    return std::string(reinterpret_cast<const char*>(take(n)), n);
  }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = *take(1);
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    throw std::runtime_error("time-zone boundary table: bad varint");
  }
  std::int64_t zigzag() {
    std::uint64_t v = varint();
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::size_t pos() const { return at_; }
  void seek(std::size_t p) { at_ = p; }
  std::size_t size() const { return b_.size(); }

 private:
  std::span<const unsigned char> b_;
  std::size_t at_ = 0;
};

constexpr std::uint32_t kSea = 0, kZone = 1, kNode = 2, kTile = 3;

// Distance squared from (px, py) to the segment a-b.
double segment_dist2(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return ex * ex + ey * ey;
}

}  // namespace

TzFinder::TzFinder(std::span<const unsigned char> bytes) {
  Reader r(bytes);
  if (std::memcmp(r.take(4), "LTZB", 4) != 0 || r.u32() != 1) throw std::runtime_error("not a time-zone boundary table");
  zones_.resize(r.u32());
  for (auto& z : zones_) z = r.str8();
  units_ = r.u32();
  bridge_ = 1.5 * r.u32();
  const std::uint32_t node_count = r.u32();
  nodes_.resize(std::size_t{node_count} * 4);
  for (auto& n : nodes_) n = r.u32();
  tiles_.resize(r.u32());
  std::vector<std::uint32_t> offsets(tiles_.size() + 1);
  for (auto& o : offsets) o = r.u32();
  const std::size_t base = r.pos();
  for (std::uint32_t ref : nodes_) {
    const std::uint32_t kind = ref >> 30, index = ref & 0x3fffffffu;
    if ((kind == kZone && index >= zones_.size()) || (kind == kNode && index >= node_count) ||
        (kind == kTile && index >= tiles_.size()))
      throw std::runtime_error("time-zone boundary table: bad reference");
  }
  for (std::size_t t = 0; t < tiles_.size(); ++t) {
    if (base + offsets[t + 1] > r.size()) throw std::runtime_error("time-zone boundary table: bad tile offset");
    r.seek(base + offsets[t]);
    tiles_[t].feature_begin = static_cast<std::uint32_t>(features_.size());
    tiles_[t].feature_count = static_cast<std::uint32_t>(r.varint());
    for (std::uint32_t f = 0; f < tiles_[t].feature_count; ++f) {
      Feature feat{};
      feat.zone = static_cast<std::uint32_t>(r.varint());
      if (feat.zone >= zones_.size()) throw std::runtime_error("time-zone boundary table: bad zone");
      feat.ring_begin = static_cast<std::uint32_t>(rings_.size());
      feat.ring_count = static_cast<std::uint32_t>(r.varint());
      feat.x0 = feat.y0 = std::numeric_limits<std::int32_t>::max();
      feat.x1 = feat.y1 = std::numeric_limits<std::int32_t>::min();
      for (std::uint32_t k = 0; k < feat.ring_count; ++k) {
        Ring ring{static_cast<std::uint32_t>(points_.size() / 2), static_cast<std::uint32_t>(r.varint()),
                  std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
                  std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
        if (ring.count > r.size()) throw std::runtime_error("time-zone boundary table: bad ring");
        std::int64_t x = 0, y = 0;
        for (std::uint32_t i = 0; i < ring.count; ++i) {
          x += r.zigzag();
          y += r.zigzag();
          if (std::abs(x) > 1800 * units_ || std::abs(y) > 900 * units_)
            throw std::runtime_error("time-zone boundary table: point out of range");
          const auto xi = static_cast<std::int32_t>(x), yi = static_cast<std::int32_t>(y);
          points_.push_back(xi);
          points_.push_back(yi);
          ring.x0 = std::min(ring.x0, xi), ring.x1 = std::max(ring.x1, xi);
          ring.y0 = std::min(ring.y0, yi), ring.y1 = std::max(ring.y1, yi);
        }
        feat.x0 = std::min(feat.x0, ring.x0), feat.x1 = std::max(feat.x1, ring.x1);
        feat.y0 = std::min(feat.y0, ring.y0), feat.y1 = std::max(feat.y1, ring.y1);
        rings_.push_back(ring);
      }
      features_.push_back(feat);
    }
    if (r.pos() != base + offsets[t + 1]) throw std::runtime_error("time-zone boundary table: bad tile length");
  }
}

const TzFinder& TzFinder::builtin() {
  static const TzFinder finder(embedded::tz_boundaries_bytes());
  return finder;
}

std::string_view TzFinder::sea_zone(double lng) {
  // Bands of 15 degrees centred on whole hours, searched from the east; a longitude on a band
  // edge belongs to the eastern band, and +-180 to Etc/GMT+12.
  static constexpr std::string_view kNames[] = {
      "Etc/GMT-12", "Etc/GMT-11", "Etc/GMT-10", "Etc/GMT-9", "Etc/GMT-8", "Etc/GMT-7", "Etc/GMT-6",
      "Etc/GMT-5",  "Etc/GMT-4",  "Etc/GMT-3",  "Etc/GMT-2", "Etc/GMT-1", "Etc/GMT",   "Etc/GMT+1",
      "Etc/GMT+2",  "Etc/GMT+3",  "Etc/GMT+4",  "Etc/GMT+5", "Etc/GMT+6", "Etc/GMT+7", "Etc/GMT+8",
      "Etc/GMT+9",  "Etc/GMT+10", "Etc/GMT+11", "Etc/GMT+12"};
  if (!(lng > -180 && lng < 180)) return kNames[24];
  for (int i = 0; i < 25; ++i) {
    const double right = i == 0 ? 180.0 : 187.5 - 15.0 * i;
    const double left = i == 24 ? -180.0 : (i == 0 ? 172.5 : right - 15.0);
    if (left <= lng && lng <= right) return kNames[i];
  }
  return kNames[24];
}

std::string_view TzFinder::in_tile(const Tile& t, double x, double y, double lng) const {
  for (std::uint32_t f = t.feature_begin; f < t.feature_begin + t.feature_count; ++f) {
    const Feature& feat = features_[f];
    if (x < feat.x0 || x > feat.x1 || y < feat.y0 || y > feat.y1) continue;
    bool inside = false;  // even-odd over all rings: outer rings, holes and parts alike
    for (std::uint32_t k = feat.ring_begin; k < feat.ring_begin + feat.ring_count; ++k) {
      const Ring& ring = rings_[k];
      if (y < ring.y0 || y > ring.y1 || x < ring.x0 || x > ring.x1) continue;
      const std::int32_t* p = &points_[std::size_t{ring.begin} * 2];
      for (std::uint32_t i = 0, j = ring.count - 1; i < ring.count; j = i++) {
        const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
      }
    }
    if (inside) return zones_[feat.zone];
  }
  // Outside every polygon: within the simplification seam of a zone border, the nearest zone;
  // otherwise open sea.
  double best = bridge_ * bridge_;
  std::int64_t best_zone = -1;
  for (std::uint32_t f = t.feature_begin; f < t.feature_begin + t.feature_count; ++f) {
    const Feature& feat = features_[f];
    if (x < feat.x0 - bridge_ || x > feat.x1 + bridge_ || y < feat.y0 - bridge_ || y > feat.y1 + bridge_) continue;
    for (std::uint32_t k = feat.ring_begin; k < feat.ring_begin + feat.ring_count; ++k) {
      const Ring& ring = rings_[k];
      if (x < ring.x0 - bridge_ || x > ring.x1 + bridge_ || y < ring.y0 - bridge_ || y > ring.y1 + bridge_) continue;
      const std::int32_t* p = &points_[std::size_t{ring.begin} * 2];
      for (std::uint32_t i = 1; i < ring.count; ++i) {
        const double d = segment_dist2(x, y, p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1]);
        if (d < best) best = d, best_zone = feat.zone;
      }
    }
  }
  return best_zone >= 0 ? std::string_view(zones_[static_cast<std::size_t>(best_zone)]) : sea_zone(lng);
}

std::string_view TzFinder::find(double lng, double lat) const {
  if (!std::isfinite(lng) || !std::isfinite(lat) || std::abs(lat) > 90 || std::abs(lng) > 180) return {};
  const double original_lng = lng;
  // The quadtree's outer box and halving, exactly as the tiles were cut.
  lat = std::clamp(lat, -89.9999, 89.9999);
  lng = std::clamp(lng, -179.9999, 179.9999);
  double top = 89.9999, bottom = -89.9999, left = -179.9999, right = 179.9999;
  double mid_lat = 0, mid_lng = 0;
  std::uint32_t node = 0;
  for (;;) {
    int q;
    if (lat >= mid_lat && lng >= mid_lng) q = 0, bottom = mid_lat, left = mid_lng;
    else if (lat >= mid_lat) q = 1, bottom = mid_lat, right = mid_lng;
    else if (lng < mid_lng) q = 2, top = mid_lat, right = mid_lng;
    else q = 3, top = mid_lat, left = mid_lng;
    const std::uint32_t ref = nodes_[std::size_t{node} * 4 + q];
    const std::uint32_t kind = ref >> 30, index = ref & 0x3fffffffu;
    if (kind == kSea) return sea_zone(original_lng);
    if (kind == kZone) return zones_[index];
    if (kind == kTile) return in_tile(tiles_[index], lng * units_, lat * units_, original_lng);
    node = index;
    mid_lat = (top + bottom) / 2;
    mid_lng = (left + right) / 2;
  }
}

}  // namespace lineatlas
