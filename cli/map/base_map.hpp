// The shipped world base map (build/data/world-50m.topo.json: Natural Earth 1:50m as TopoJSON
// with the objects "countries" and "land"), read into what a flat map draws: land polygons,
// the borders between countries (arcs two countries share, as the studio's globe draws them)
// and the coastlines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/map/cut.hpp"

namespace lineatlas::map {

using Ring = std::vector<GeoPoint>;

struct BaseMap {
  std::vector<std::vector<Ring>> land;  // polygons: outer ring, then holes
  std::vector<Ring> borders;            // open polylines
  std::vector<Ring> coast;              // open polylines
};

// Reads the TopoJSON text; a text that is not such a topology throws std::runtime_error with
// the reason.
BaseMap read_base_map(std::string_view topojson);

// world-50m.topo.json in the data folder beside the program's bin folder ("" when absent).
std::string shipped_base_map_file();

}  // namespace lineatlas::map
