// The lines a chart hands to the scout, as the interface converts them: every planetary line
// and aspect line becomes a LineData with the interface's 1..5 rating (planetary table, 3 for
// anything not listed; an aspect line takes its angle's rating plus 1, at most 5, when
// harmonious, else minus 1, at least 1), and every zenith point a ZenithData.
//
// A template over the line engine's result records, so the scout library needs no link to the
// line engine.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "scout/records.hpp"

namespace lineatlas::scout {

inline int interface_line_rating(const std::string& planet, const std::string& angle) {
  static const char* const bodies[13] = {"Sun",    "Moon",    "Mercury", "Venus", "Mars",   "Jupiter",  "Saturn",
                                         "Uranus", "Neptune", "Pluto",   "NorthNode", "SouthNode", "Chiron"};
  static const int table[13][4] = {{5, 4, 5, 4}, {3, 5, 4, 4}, {4, 3, 3, 3}, {4, 5, 5, 5}, {4, 2, 3, 2},
                                   {5, 5, 5, 5}, {3, 2, 2, 2}, {2, 1, 2, 2}, {2, 2, 3, 3}, {3, 1, 2, 2},
                                   {4, 4, 4, 4}, {2, 2, 2, 2}, {3, 3, 3, 3}};
  static const char* const angles[4] = {"MC", "IC", "ASC", "DSC"};
  for (int b = 0; b < 13; ++b)
    if (planet == bodies[b])
      for (int a = 0; a < 4; ++a)
        if (angle == angles[a]) return table[b][a];
  return 3;
}

// "trine-" -> Trine; unknown names become Conjunction.
inline AspectType aspect_from_engine_name(const std::string& aspect_type) {
  std::string name = aspect_type;
  if (!name.empty() && (name.back() == '+' || name.back() == '-')) name.pop_back();
  static const char* const names[7] = {"conjunction", "trine", "sextile", "square", "quincunx", "opposition", "sesquisquare"};
  for (int i = 0; i < 7; ++i)
    if (name == names[i]) return static_cast<AspectType>(i);
  return AspectType::Conjunction;
}

template <class AstroResultT>
std::vector<LineData> scout_lines_from(const AstroResultT& r) {
  std::vector<LineData> out;
  auto points = [](const auto& pts) {
    std::vector<LatLon> v;
    v.reserve(pts.size());
    for (const auto& p : pts) v.push_back({p.lat, p.lng});
    return v;
  };
  for (const auto& l : r.planetary_lines) {
    out.push_back(LineData{l.planet, l.line_type, static_cast<std::uint8_t>(interface_line_rating(l.planet, l.line_type)),
                           std::nullopt, points(l.points)});
  }
  for (const auto& l : r.aspect_lines) {
    int base = interface_line_rating(l.planet, l.angle);
    int rating = l.is_harmonious ? std::min(base + 1, 5) : std::max(base - 1, 1);
    out.push_back(LineData{l.planet, l.angle, static_cast<std::uint8_t>(rating), aspect_from_engine_name(l.aspect_type),
                           points(l.points)});
  }
  return out;
}

template <class AstroResultT>
std::vector<ZenithData> scout_zenith_from(const AstroResultT& r) {
  std::vector<ZenithData> out;
  for (const auto& z : r.zenith_points) out.push_back(ZenithData{z.planet, z.declination, z.longitude});
  return out;
}

}  // namespace lineatlas::scout
