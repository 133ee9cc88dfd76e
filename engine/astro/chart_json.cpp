// JSON encoding of the chart records: keys in field order, optional fields left out.
#include "astro/charts.hpp"
#include "core/json_writer.hpp"

namespace lineatlas {

std::string chart_to_json(const NatalChartResult& c) {
  JsonWriter w;
  w.begin_object()
      .field("ascendant", c.ascendant)
      .field("midheaven", c.midheaven)
      .field("descendant", c.descendant)
      .field("imum_coeli", c.imum_coeli)
      .array("house_cusps", c.house_cusps)
      .field("house_system", c.house_system)
      .key("planets")
      .begin_array();
  for (const auto& p : c.planets)
    w.begin_object()
        .field("planet", p.planet)
        .field("longitude", p.longitude)
        .field("longitude_sidereal", p.longitude_sidereal)
        .field("sign_index", p.sign_index)
        .field("sign_name", p.sign_name)
        .field("degree_in_sign", p.degree_in_sign)
        .field("retrograde", p.retrograde)
        .field("house", p.house)
        .end_object();
  w.end_array()
      .field("zodiac_type", c.zodiac_type)
      .field("ayanamsa", c.ayanamsa)
      .field("julian_date", c.julian_date)
      .field("local_sidereal_time", c.local_sidereal_time)
      .field("obliquity", c.obliquity)
      .field("calculation_time", c.calculation_time)
      .end_object();
  return std::move(w).str();
}

std::string chart_to_json(const RelocationChartResult& c) {
  JsonWriter w;
  w.begin_object()
      .field("original_lat", c.original_lat)
      .field("original_lng", c.original_lng)
      .field("relocated_lat", c.relocated_lat)
      .field("relocated_lng", c.relocated_lng)
      .field("original_ascendant", c.original_ascendant)
      .field("original_midheaven", c.original_midheaven)
      .field("original_descendant", c.original_descendant)
      .field("original_ic", c.original_ic)
      .array("original_house_cusps", c.original_house_cusps)
      .field("relocated_ascendant", c.relocated_ascendant)
      .field("relocated_midheaven", c.relocated_midheaven)
      .field("relocated_descendant", c.relocated_descendant)
      .field("relocated_ic", c.relocated_ic)
      .array("relocated_house_cusps", c.relocated_house_cusps)
      .field("ascendant_shift", c.ascendant_shift)
      .field("midheaven_shift", c.midheaven_shift)
      .key("planets")
      .begin_array();
  for (const auto& p : c.planets)
    w.begin_object()
        .field("planet", p.planet)
        .field("longitude", p.longitude)
        .field("sign_name", p.sign_name)
        .field("degree_in_sign", p.degree_in_sign)
        .field("original_house", p.original_house)
        .field("relocated_house", p.relocated_house)
        .field("house_changed", p.house_changed)
        .end_object();
  w.end_array()
      .field("house_system", c.house_system)
      .field("zodiac_type", c.zodiac_type)
      .field("ayanamsa", c.ayanamsa)
      .field("julian_date", c.julian_date)
      .field("calculation_time", c.calculation_time)
      .end_object();
  return std::move(w).str();
}

}  // namespace lineatlas
