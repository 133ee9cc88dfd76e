/*
 * Places longitudes and latitudes on a page rectangle through PROJ. A table ties each projection
 * kind to its key, title and PROJ name. The constructor creates the PROJ objects, then measures
 * the world with raw() to fix scale and centre, which later projections reuse; outline() walks the
 * same path along the world's edge.
 */
#include "cli/map/projection.hpp"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lineatlas::map {

namespace {
struct KindInfo {
  ProjectionKind kind;
  std::string_view key, title, proj;
};
constexpr KindInfo kInfo[] = {
    {ProjectionKind::Equirectangular, "equirectangular", "Equirectangular", "eqc"},
    {ProjectionKind::Mercator, "mercator", "Mercator", "merc"},
    {ProjectionKind::Robinson, "robinson", "Robinson", "robin"},
    {ProjectionKind::NaturalEarth, "naturalearth", "Natural Earth", "natearth"},
    {ProjectionKind::EqualEarth, "equalearth", "Equal Earth", "eqearth"},
    {ProjectionKind::Mollweide, "mollweide", "Mollweide", "moll"},
};
const KindInfo& info(ProjectionKind k) {
  for (const auto& i : kInfo)
    if (i.kind == k) return i;
  // A kind without a row falls back to the first one, so the reference is valid for any value.
  return kInfo[0];
}
constexpr double kDeg = M_PI / 180.0;

// Longitude into [-180, 180], keeping +180 as given.
double wrap_lng(double lng) {
  if (lng >= -180.0 && lng <= 180.0) return lng;
  // 190 becomes 10 and then -170; -190 leaves a remainder of -10, is lifted to 350 and becomes
  // 170.
  double w = std::fmod(lng + 180.0, 360.0);
  if (w < 0) w += 360.0;
  return w - 180.0;
}
}  // namespace

std::string_view projection_key(ProjectionKind k) { return info(k).key; }
std::string_view projection_title(ProjectionKind k) { return info(k).title; }
std::optional<ProjectionKind> projection_from_key(std::string_view key) {
  for (const auto& i : kInfo)
    if (i.key == key) return i.kind;
  return std::nullopt;
}
std::string proj_definition(ProjectionKind k) { return "+proj=" + std::string(info(k).proj) + " +R=1"; }

struct MapProjection::Proj {
  PJ_CONTEXT* ctx = nullptr;
  PJ* pj = nullptr;
  // The transformation goes before the context it was created in. This also runs when the
  // constructor throws, since proj_ is complete by then.
  ~Proj() {
    if (pj) proj_destroy(pj);
    if (ctx) proj_context_destroy(ctx);
  }
};

MapProjection::MapProjection(ProjectionKind kind, double left, double top, double width, double height)
    : kind_(kind), proj_(std::make_unique<Proj>()) {
  proj_->ctx = proj_context_create();
  // Nothing here needs PROJ's database or grids; keep it from looking for them.
  proj_context_set_enable_network(proj_->ctx, 0);
  proj_->pj = proj_create(proj_->ctx, proj_definition(kind).c_str());
  if (!proj_->pj) throw std::runtime_error("PROJ cannot set up " + proj_definition(kind));
  // One half of each axis is enough because the maps are symmetric about their centre.
  // Equirectangular measures π by π/2, so a 1000 × 600 rectangle gives min(159.2, 191.0) and a map
  // 1000 wide and 500 high.
  const double half_w = raw(180.0, 0.0).x, half_h = raw(0.0, max_latitude()).y;
  scale_ = std::min(width / (2 * half_w), height / (2 * half_h));
  centre_ = {left + width / 2, top + height / 2};
}

// Defaulted here, where Proj is a complete type, as unique_ptr needs to delete it.
MapProjection::~MapProjection() = default;
MapProjection::MapProjection(MapProjection&&) noexcept = default;
MapProjection& MapProjection::operator=(MapProjection&&) noexcept = default;

double MapProjection::max_latitude() const { return kind_ == ProjectionKind::Mercator ? kMercatorMaxLatitude : 90.0; }

Xy MapProjection::raw(double lng_deg, double lat_deg) const {
  // PROJ's forward direction takes radians.
  PJ_COORD c = proj_coord(lng_deg * kDeg, lat_deg * kDeg, 0, 0);
  c = proj_trans(proj_->pj, PJ_FWD, c);
  return {c.xy.x, c.xy.y};
}

std::optional<Xy> MapProjection::project(double lng, double lat) const {
  if (!std::isfinite(lng) || !std::isfinite(lat) || std::abs(lat) > max_latitude()) return std::nullopt;
  return project_unclipped(lng, lat);
}

Xy MapProjection::project_unclipped(double lng, double lat) const {
  lat = std::clamp(lat, -90.0, 90.0);
  if (kind_ == ProjectionKind::Mercator) lat = std::clamp(lat, -89.9, 89.9);
  const Xy r = raw(wrap_lng(lng), lat);
  // PROJ's y grows upwards and the page's downwards, hence the minus.
  return {centre_.x + scale_ * r.x, centre_.y - scale_ * r.y};
}

std::vector<Xy> MapProjection::outline(int steps) const {
  steps = std::max(steps, 2);
  const double top = max_latitude();
  std::vector<Xy> out;
  // Down the +180 edge, then up the -180 edge; wrap_lng() leaves both values alone, so the sides
  // stay apart. 90 steps give 91 + 91 points and the closing one.
  for (int i = 0; i <= steps; ++i) out.push_back(project_unclipped(180.0, top - 2 * top * i / steps));
  for (int i = 0; i <= steps; ++i) out.push_back(project_unclipped(-180.0, -top + 2 * top * i / steps));
  out.push_back(out.front());
  return out;
}

}  // namespace lineatlas::map
