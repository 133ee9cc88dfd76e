// Real charts for the scout's tests and benchmarks: the lines the line engine computes for a
// birth moment and place (1-degree step, aspect lines included), converted to LineData as the
// interface sends them; and the shipped city list.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/time_scales.hpp"
#include "lines/all_lines.hpp"
#include "scout/records.hpp"
#include "scout/scout_lines.hpp"

namespace lineatlas::scout::real {

struct Birth {
  const char* label;
  double lat, lng;
  int year, month, day, hour, minute;  // UTC
};

// Three births on three continents and in three decades.
inline constexpr Birth kBirths[3] = {
    {"Paris 1990-05-17 12:30 UTC", 48.8566, 2.3522, 1990, 5, 17, 12, 30},
    {"New York 1975-11-02 06:10 UTC", 40.7128, -74.0060, 1975, 11, 2, 6, 10},
    {"Sydney 2001-08-09 22:45 UTC", -33.8688, 151.2093, 2001, 8, 9, 22, 45},
};

struct Chart {
  std::vector<LineData> lines;
  std::vector<ZenithData> zenith;
};

inline Chart chart(int which) {
  const Birth& b = kBirths[which];
  double jd = to_julian_date(b.year, static_cast<unsigned>(b.month), static_cast<unsigned>(b.day),
                             static_cast<unsigned>(b.hour), static_cast<unsigned>(b.minute), 0);
  AstroResultLocal r = calculate_all_lines_utc(b.lat, b.lng, jd, 1.0);
  return {scout_lines_from(r), scout_zenith_from(r)};
}

// The shipped city list of a build's data folder; empty when it cannot be read.
inline std::vector<CityData> shipped_cities(const std::string& data_dir) {
  std::ifstream in(data_dir + "/geonames-cities.json", std::ios::binary);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  std::vector<CityData> out;
  for (auto& c : read_shipped_cities(parse_json(text.str()))) out.push_back(std::move(c.city));
  return out;
}

}  // namespace lineatlas::scout::real
