// How a flat map draws a planetary line: the studio's angle styles (width and dash of MC, IC,
// ASC, DSC) and the bodies' glyphs; the colours are the engine's planet colours
// (planet_color), which the line records already carry. tests/map checks these against the
// interface's app/shared/bodies.ts and app/map/layers/paths.ts.
#pragma once

#include <string_view>

namespace lineatlas::map {

struct AngleStyle {
  std::string_view angle;    // "MC", "IC", "ASC", "DSC"
  double width;              // stroke width at unit scale
  double dash_length, dash_gap;  // 0, 0 for solid
  std::string_view meaning;  // as the layer panel says it
};

inline constexpr AngleStyle kAngleStyles[] = {
    {"MC", 2.0, 0, 0, "Career, recognition, authority"},
    {"IC", 1.5, 4, 2, "Home, family, foundations"},
    {"ASC", 2.0, 0, 0, "Vitality, health, presence"},
    {"DSC", 1.5, 2, 2, "Love, partnerships, others"},
};

// The style of an angle; MC's for an unknown name (as the globe does).
inline const AngleStyle& angle_style(std::string_view angle) {
  for (const AngleStyle& s : kAngleStyles)
    if (s.angle == angle) return s;
  return kAngleStyles[0];
}

struct BodyGlyph {
  std::string_view planet, glyph, display_name;
};

inline constexpr BodyGlyph kBodyGlyphs[] = {
    {"Sun", "☉", "Sun"},         {"Moon", "☽", "Moon"},       {"Mercury", "☿", "Mercury"},
    {"Venus", "♀", "Venus"},     {"Mars", "♂", "Mars"},       {"Jupiter", "♃", "Jupiter"},
    {"Saturn", "♄", "Saturn"},   {"Uranus", "♅", "Uranus"},   {"Neptune", "♆", "Neptune"},
    {"Pluto", "♇", "Pluto"},     {"Chiron", "⚷", "Chiron"},   {"NorthNode", "☊", "North Node"},
    {"SouthNode", "☋", "South Node"},
};

inline std::string_view body_glyph(std::string_view planet) {
  for (const BodyGlyph& b : kBodyGlyphs)
    if (b.planet == planet) return b.glyph;
  return "?";
}

}  // namespace lineatlas::map
