// World map projections through PROJ, fitted into a rectangle of the page: the same six the
// studio's flat map offers, on a unit sphere, scaled so the whole world (Mercator to ±80°) fits
// the rectangle and centred in it. The interface fits its projections the same way
// (app/map/flat/projection.ts), so both place a point on the same pixel.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lineatlas::map {

enum class ProjectionKind { Equirectangular, Mercator, Robinson, NaturalEarth, EqualEarth, Mollweide };

inline constexpr ProjectionKind kProjectionKinds[] = {
    ProjectionKind::Equirectangular, ProjectionKind::Mercator,   ProjectionKind::Robinson,
    ProjectionKind::NaturalEarth,    ProjectionKind::EqualEarth, ProjectionKind::Mollweide};

// Mercator is cut at this latitude (the poles lie at infinity).
inline constexpr double kMercatorMaxLatitude = 80.0;

// "equirectangular", "mercator", "robinson", "naturalearth", "equalearth", "mollweide".
std::string_view projection_key(ProjectionKind k);
// "Equirectangular", "Mercator", "Robinson", "Natural Earth", "Equal Earth", "Mollweide".
std::string_view projection_title(ProjectionKind k);
std::optional<ProjectionKind> projection_from_key(std::string_view key);
// The PROJ definition on a unit sphere ("+proj=robin +R=1").
std::string proj_definition(ProjectionKind k);

struct Xy {
  double x = 0, y = 0;
};

class MapProjection {
 public:
  // Fits the world into the rectangle (left, top, width, height) in page units, y down.
  MapProjection(ProjectionKind kind, double left, double top, double width, double height);
  ~MapProjection();
  MapProjection(MapProjection&&) noexcept;
  MapProjection& operator=(MapProjection&&) noexcept;

  ProjectionKind kind() const { return kind_; }
  // The latitude limit of the map: 80 for Mercator, 90 otherwise.
  double max_latitude() const;
  // Page position of a point (degrees; longitude taken modulo 360); nothing for a non-finite
  // point or one beyond the map's latitude limit.
  std::optional<Xy> project(double lng, double lat) const;
  // The same without the latitude limit (finite latitudes are clamped to ±89.9 for Mercator):
  // for outlines and fills that the page clips.
  Xy project_unclipped(double lng, double lat) const;
  // Page units per unit of the sphere's radius, and the centre of the map on the page.
  double scale() const { return scale_; }
  Xy centre() const { return centre_; }
  // The world's edge on the page, closed: the meridians ±180° between the latitude limits
  // (and the limit parallels for Mercator), `steps` points per side.
  std::vector<Xy> outline(int steps = 90) const;

 private:
  Xy raw(double lng_deg, double lat_deg) const;  // PROJ's forward, sphere units, y up
  ProjectionKind kind_;
  struct Proj;
  std::unique_ptr<Proj> proj_;
  double scale_ = 1;
  Xy centre_;
};

}  // namespace lineatlas::map
