// A chart's lines on a flat world map: ocean, graticule, land and country borders from the base
// map, the planetary and aspect lines in the studio's styles (cut at the antimeridian, at polar
// jumps and at the map's latitude limit), the parans' latitudes and the lines' labels. Written as
// SVG (vector, text as text), PNG and a one-page PDF (both through cairo); each as a sheet with a
// title block and a legend when given the sheet's text.
#pragma once

#include <string>
#include <vector>

#include "cli/map/base_map.hpp"
#include "cli/map/projection.hpp"

namespace lineatlas::map {

struct MapLine {
  std::string planet, line_type, color;  // as the line record has them
  std::vector<GeoPoint> points;
};

// An aspect line: a body's angle at an aspect's distance along the ecliptic.
struct MapAspectLine {
  std::string planet, angle, aspect_type, color;  // colour with its alpha, as the record has it
  std::vector<GeoPoint> points;
};

// A paran, drawn as its latitude across the map in its first body's colour.
struct MapParan {
  std::string planet1, angle1, planet2, angle2;
  double latitude = 0;
};

// The title block of a sheet: the chart's name, then lines of birth data, layers, projection.
struct SheetText {
  std::string name;
  std::vector<std::string> details;
};

struct MapContent {
  ProjectionKind projection = ProjectionKind::Equirectangular;
  std::vector<MapLine> lines;
  std::vector<MapAspectLine> aspects;
  std::vector<MapParan> parans;
  const BaseMap* base = nullptr;  // none: ocean and graticule only
  bool labels = true;
  // SVG and PNG: with it, the whole sheet (title block, map, legend) as the PDF draws it; without
  // it, the map alone
  const SheetText* sheet = nullptr;
};

enum class Paper { A4, A3 };
// Landscape size in PostScript points.
struct PageSize {
  double width, height;
};
PageSize paper_size(Paper p);

// The map (or the sheet, with content.sheet), width × height pixels.
std::string map_svg(const MapContent& content, double width, double height);
// The same as a PNG file; a file that cannot be written throws std::runtime_error.
void write_map_png(const MapContent& content, int width, int height, const std::string& path);
// One landscape page: title block, map, legend.
void write_map_pdf(const MapContent& content, const SheetText& text, Paper paper, const std::string& path);

// Frees cairo's and fontconfig's caches (the fonts found for text); call once no drawing is under
// way, before the program ends, so that leak checkers see only real leaks.
void release_font_caches();

// The pieces of a line as the map draws them, in page coordinates.
std::vector<std::vector<Xy>> line_pieces(const MapLine& line, const MapProjection& projection);

}  // namespace lineatlas::map
