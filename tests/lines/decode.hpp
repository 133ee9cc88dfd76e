// Reads the engine's JSON text back into line records (nlohmann-json), for comparing the
// text with the records it encodes.
#pragma once

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "lines/records.hpp"

namespace lineatlas::test {

using OJson = nlohmann::ordered_json;

inline double num(const OJson& j) { return j.is_null() ? std::numeric_limits<double>::quiet_NaN() : j.get<double>(); }
inline std::optional<double> opt(const OJson& j) { return j.is_null() ? std::nullopt : std::optional<double>(j.get<double>()); }

inline std::vector<GlobePoint> points(const OJson& a) {
  std::vector<GlobePoint> v;
  for (const auto& p : a) v.emplace_back(num(p.at("lat")), num(p.at("lng")));
  return v;
}

template <class R>
void decode_lists(const OJson& j, R& r) {
  for (const auto& p : j.at("planetary_positions"))
    r.planetary_positions.push_back({p.at("planet"), num(p.at("right_ascension")), num(p.at("declination")),
                                     num(p.at("ecliptic_longitude"))});
  for (const auto& l : j.at("planetary_lines"))
    r.planetary_lines.push_back({l.at("planet"), l.at("line_type"), points(l.at("points")), l.at("color"),
                                 opt(l.at("longitude"))});
  for (const auto& l : j.at("aspect_lines"))
    r.aspect_lines.push_back({l.at("planet"), l.at("angle"), l.at("aspect_type"), l.at("is_harmonious"),
                              points(l.at("points")), l.at("color")});
  for (const auto& p : j.at("paran_lines"))
    r.paran_lines.push_back({p.at("planet1"), p.at("angle1"), p.at("planet2"), p.at("angle2"), num(p.at("latitude")),
                             opt(p.at("longitude")), p.at("is_latitude_circle")});
  for (const auto& z : j.at("zenith_points"))
    r.zenith_points.push_back({z.at("planet"), num(z.at("latitude")), num(z.at("longitude")),
                               num(z.at("declination")), num(z.at("max_altitude"))});
  r.julian_date = num(j.at("julian_date"));
  r.gmst = num(j.at("gmst"));
  r.calculation_time = num(j.at("calculation_time"));
  r.backend = j.at("backend");
}

inline AstroResultLocal decode_local(const OJson& j) {
  AstroResultLocal r;
  decode_lists(j, r);
  r.timezone = j.at("timezone");
  r.timezone_offset_hours = num(j.at("timezone_offset_hours"));
  return r;
}

inline AstroResult decode_result(const OJson& j) {
  AstroResult r;
  decode_lists(j, r);
  return r;
}

inline LocalSpaceResultData decode_local_space(const OJson& j) {
  LocalSpaceResultData r;
  r.birth_latitude = num(j.at("birth_latitude"));
  r.birth_longitude = num(j.at("birth_longitude"));
  for (const auto& l : j.at("lines"))
    r.lines.push_back({l.at("planet"), num(l.at("azimuth")), num(l.at("altitude")), points(l.at("points")),
                       l.at("direction"), l.at("color")});
  r.julian_date = num(j.at("julian_date"));
  r.calculation_time = num(j.at("calculation_time"));
  return r;
}

template <class A, class B>
void expect_same_lines(const A& a, const B& b) {
  EXPECT_EQ(a.julian_date, b.julian_date);
  EXPECT_EQ(a.gmst, b.gmst);
  EXPECT_EQ(a.planetary_positions, b.planetary_positions);
  EXPECT_EQ(a.planetary_lines, b.planetary_lines);
  EXPECT_EQ(a.aspect_lines, b.aspect_lines);
  EXPECT_EQ(a.paran_lines, b.paran_lines);
  EXPECT_EQ(a.zenith_points, b.zenith_points);
}

}  // namespace lineatlas::test
