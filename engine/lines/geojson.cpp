#include "lines/geojson.hpp"

#include "core/json_writer.hpp"

#include <cmath>

#include "lines/json.hpp"

namespace lineatlas {

namespace lines_detail {

std::vector<std::vector<GlobePoint>> split_path(const std::vector<GlobePoint>& points, bool horizon_curve) {
  std::vector<std::vector<GlobePoint>> pieces(1);
  auto close_piece = [&] {
    if (pieces.back().size() < 2) pieces.back().clear();
    else pieces.emplace_back();
  };
  const GlobePoint* prev = nullptr;
  for (const GlobePoint& p : points) {
    if (!std::isfinite(p.lat) || !std::isfinite(p.lng)) continue;
    if (prev) {
      const double dlng = p.lng - prev->lng;
      if (horizon_curve && (std::fabs(p.lat - prev->lat) > 60.0 || std::fabs(dlng) > 90.0)) {
        close_piece();
      } else if (std::fabs(dlng) > 180.0) {
        // Crossing the antimeridian: end on one edge, continue from the other.
        const double edge = dlng < 0.0 ? 180.0 : -180.0;  // the side prev leaves through
        const double unwrapped = p.lng + (dlng < 0.0 ? 360.0 : -360.0);
        const double t = (edge - prev->lng) / (unwrapped - prev->lng);
        const double lat = prev->lat + t * (p.lat - prev->lat);
        pieces.back().emplace_back(lat, edge);
        close_piece();
        pieces.back().emplace_back(lat, -edge);
      }
    }
    pieces.back().push_back(p);
    prev = &p;
  }
  if (pieces.back().size() < 2) pieces.pop_back();
  return pieces;
}

}  // namespace lines_detail

namespace {

using lines_detail::split_path;

void append_position(std::string& out, double lat, double lng) {
  out += '[';
  append_json_number(out, lng);
  out += ',';
  append_json_number(out, lat);
  out += ']';
}

// "geometry":{…} of the pieces; false (nothing written) when there is no piece.
bool append_line_geometry(std::string& out, const std::vector<std::vector<GlobePoint>>& pieces) {
  if (pieces.empty()) return false;
  auto append_piece = [&](const std::vector<GlobePoint>& piece) {
    out += '[';
    for (std::size_t i = 0; i < piece.size(); ++i) {
      if (i) out += ',';
      append_position(out, piece[i].lat, piece[i].lng);
    }
    out += ']';
  };
  if (pieces.size() == 1) {
    out += "\"geometry\":{\"type\":\"LineString\",\"coordinates\":";
    append_piece(pieces[0]);
  } else {
    out += "\"geometry\":{\"type\":\"MultiLineString\",\"coordinates\":[";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i) out += ',';
      append_piece(pieces[i]);
    }
    out += ']';
  }
  out += '}';
  return true;
}

// Features are written one after another; the collection adds the commas.
class Collection {
 public:
  Collection() { out_ = "{\"type\":\"FeatureCollection\",\"features\":["; }
  // Starts a feature; returns the text to add geometry and properties to.
  std::string& begin() {
    mark_ = out_.size();
    if (count_) out_ += ',';
    out_ += "{\"type\":\"Feature\",";
    return out_;
  }
  void end() {
    out_ += "}}";
    ++count_;
  }
  void cancel() { out_.resize(mark_); }
  std::string finish() {
    out_ += "]}";
    return std::move(out_);
  }

 private:
  std::string out_;
  std::size_t mark_ = 0;
  std::size_t count_ = 0;
};

void add_line(Collection& c, const std::vector<GlobePoint>& points, bool horizon_curve, const char* kind,
              const std::string& planet, const std::string& angle, const std::string* aspect,
              const std::string& color, const PlanetaryLineResult* drawn = nullptr) {
  std::string& out = c.begin();
  if (!append_line_geometry(out, split_path(points, horizon_curve))) {
    c.cancel();
    return;
  }
  out += ",\"properties\":{\"kind\":";
  json_append_string(out, kind);
  out += ",\"planet\":";
  json_append_string(out, planet);
  out += ",\"angle\":";
  json_append_string(out, angle);
  out += ",\"aspect\":";
  if (aspect) json_append_string(out, *aspect);
  else out += "null";
  out += ",\"color\":";
  json_append_string(out, color);
  if (drawn) {  // how an angle line was drawn (its line options)
    out += ",\"lines_of\":";
    json_append_string(out, drawn->lines_of);
    out += ",\"horizon\":";
    json_append_string(out, drawn->horizon);
  }
  c.end();
}

const std::string* find_color(const std::vector<PlanetaryLineResult>& lines, const std::string& planet) {
  for (const auto& l : lines)
    if (l.planet == planet) return &l.color;
  return nullptr;
}

// Rings as GeoJSON polygons: counter-clockwise exterior rings (the right-hand rule), so
// the band's own ring order is reversed.
bool append_polygon_geometry(std::string& out, const std::vector<BandRing>& rings) {
  std::size_t drawn = 0;
  for (const auto& r : rings) drawn += r.points.size() >= 4;
  if (!drawn) return false;
  out += drawn == 1 ? "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":"
                    : "\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[";
  bool first = true;
  for (const auto& r : rings) {
    if (r.points.size() < 4) continue;
    if (!first) out += ',';
    first = false;
    out += "[[";
    for (std::size_t i = r.points.size(); i-- > 0;) {
      if (i + 1 != r.points.size()) out += ',';
      append_position(out, r.points[i].lat, r.points[i].lng);
    }
    out += "]]";
  }
  if (drawn > 1) out += ']';
  out += '}';
  return true;
}

void add_bands(Collection& c, const UncertaintyBandsResult& bands) {
  for (const auto& b : bands.bands) {
    std::string& out = c.begin();
    if (!append_polygon_geometry(out, b.rings)) {
      c.cancel();
      continue;
    }
    out += ",\"properties\":{\"kind\":\"band\",\"planet\":";
    json_append_string(out, b.planet);
    out += ",\"angle\":";
    json_append_string(out, b.line_type);
    out += ",\"aspect\":null,\"uncertainty_minutes\":";
    append_json_number(out, bands.uncertainty_minutes);
    out += ",\"color\":";
    json_append_string(out, b.color);
    c.end();
  }
}

// A paran as the whole circle of its latitude, every 5°.
void add_paran(Collection& c, const ParanLineResult& p, const char* kind, const std::string& color) {
  std::vector<GlobePoint> circle;
  for (int i = 0; i <= 72; ++i) circle.emplace_back(p.latitude, -180.0 + 5.0 * i);
  std::string& out = c.begin();
  if (!append_line_geometry(out, split_path(circle, false))) {
    c.cancel();
    return;
  }
  out += ",\"properties\":{\"kind\":";
  json_append_string(out, kind);
  out += ",\"planet\":";
  json_append_string(out, p.planet1);
  out += ",\"angle\":";
  json_append_string(out, p.angle1);
  out += ",\"planet2\":";
  json_append_string(out, p.planet2);
  out += ",\"angle2\":";
  json_append_string(out, p.angle2);
  out += ",\"aspect\":null,\"latitude\":";
  append_json_number(out, p.latitude);
  out += ",\"longitude\":";
  if (p.longitude) append_json_number(out, *p.longitude);
  else out += "null";
  out += ",\"color\":";
  json_append_string(out, color);
  c.end();
}

template <class R>
std::string lines_geojson(const R& r, const UncertaintyBandsResult* bands = nullptr, const StarLinesResult* stars = nullptr) {
  Collection c;
  if (bands) add_bands(c, *bands);
  for (const auto& l : r.planetary_lines) {
    const bool horizon = l.line_type == "ASC" || l.line_type == "DSC";
    add_line(c, l.points, horizon, "planetary", l.planet, l.line_type, nullptr, l.color, &l);
  }
  for (const auto& l : r.aspect_lines) {
    const bool horizon = l.angle == "ASC" || l.angle == "DSC";
    add_line(c, l.points, horizon, "aspect", l.planet, l.angle, &l.aspect_type, l.color);
  }
  for (const auto& p : r.paran_lines) {
    const std::string* color = find_color(r.planetary_lines, p.planet1);
    add_paran(c, p, "paran", color ? *color : std::string());
  }
  for (const auto& z : r.zenith_points) {
    if (!std::isfinite(z.latitude) || !std::isfinite(z.longitude)) continue;
    std::string& out = c.begin();
    out += "\"geometry\":{\"type\":\"Point\",\"coordinates\":";
    append_position(out, z.latitude, z.longitude);
    out += "},\"properties\":{\"kind\":\"zenith\",\"planet\":";
    json_append_string(out, z.planet);
    out += ",\"angle\":\"MC\",\"aspect\":null,\"declination\":";
    append_json_number(out, z.declination);
    const std::string* color = find_color(r.planetary_lines, z.planet);
    out += ",\"color\":";
    json_append_string(out, color ? *color : std::string());
    c.end();
  }
  if (stars) {
    for (const auto& l : stars->star_lines) {
      const bool horizon = l.line_type == "ASC" || l.line_type == "DSC";
      add_line(c, l.points, horizon, "star", l.planet, l.line_type, nullptr, l.color, &l);
    }
    for (const auto& p : stars->star_parans) {
      // in the star's colour, whichever side the star is on
      const std::string* color = find_color(stars->star_lines, p.planet1);
      if (!color) color = find_color(stars->star_lines, p.planet2);
      add_paran(c, p, "star_paran", color ? *color : std::string());
    }
  }
  return c.finish();
}

}  // namespace

std::string to_geojson(const AstroResult& r) { return lines_geojson(r); }
std::string to_geojson(const AstroResultLocal& r) { return lines_geojson(r); }
std::string to_geojson(const AstroResultLocal& r, const UncertaintyBandsResult& bands) {
  return lines_geojson(r, &bands);
}
std::string to_geojson(const AstroResultLocal& r, const StarLinesResult& stars) {
  return lines_geojson(r, nullptr, &stars);
}
std::string to_geojson(const UncertaintyBandsResult& bands) {
  Collection c;
  add_bands(c, bands);
  return c.finish();
}

std::string to_geojson(const LocalSpaceResultData& r) {
  Collection c;
  {
    std::string& out = c.begin();
    out += "\"geometry\":{\"type\":\"Point\",\"coordinates\":";
    append_position(out, r.birth_latitude, r.birth_longitude);
    out += "},\"properties\":{\"kind\":\"observer\"";
    c.end();
  }
  for (const auto& l : r.lines) {
    std::string& out = c.begin();
    if (!append_line_geometry(out, split_path(l.points, false))) {
      c.cancel();
      continue;
    }
    out += ",\"properties\":{\"kind\":\"localspace\",\"planet\":";
    json_append_string(out, l.planet);
    out += ",\"azimuth\":";
    append_json_number(out, l.azimuth);
    out += ",\"altitude\":";
    append_json_number(out, l.altitude);
    out += ",\"direction\":";
    json_append_string(out, l.direction);
    out += ",\"color\":";
    json_append_string(out, l.color);
    c.end();
  }
  return c.finish();
}

}  // namespace lineatlas
