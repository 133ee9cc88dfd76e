// Line operations: the all-lines drivers, transit and local space lines, and the single-line
// helpers, with results in the line engine's JSON encoding.
#include <cmath>
#include <optional>
#include <stdexcept>

#include "api/operations.hpp"
#include "lines/all_lines.hpp"
#include "lines/angle_lines.hpp"
#include "lines/aspect_lines.hpp"
#include "lines/json.hpp"
#include "lines/local_space.hpp"
#include "lines/parans.hpp"
#include "lines/uncertainty_bands.hpp"

namespace lineatlas::api {

namespace {

std::string number_text(double v) {
  std::string s;
  append_json_number(s, v);
  return s;
}

std::string optional_text(const std::optional<double>& v) { return v ? number_text(*v) : "null"; }

const char* bool_text(bool b) { return b ? "true" : "false"; }

// A body position given as {planet, right_ascension, declination, ecliptic_longitude}; the
// planet as its name or its code 0–12.
PlanetaryPosition position_arg(const Args& a, std::size_t i) {
  const Json& o = a.object(i);
  auto number = [&](const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number() || !std::isfinite(it->get<double>()))
      throw ArgumentError("argument " + std::to_string(i + 1) + " needs a finite number \"" + key + "\"");
    return it->get<double>();
  };
  auto planet = o.find("planet");
  if (planet == o.end()) throw ArgumentError("argument " + std::to_string(i + 1) + " needs \"planet\"");
  Planet p;
  if (planet->is_string()) {
    p = planet_from_string(planet->get<std::string>());
  } else if (planet->is_number_integer() && planet->get<std::int64_t>() >= 0 &&
             planet->get<std::int64_t>() < kPlanetCount) {
    p = static_cast<Planet>(planet->get<std::int64_t>());
  } else {
    throw ArgumentError("argument " + std::to_string(i + 1) + ": \"planet\" must be a body name or a code 0-12");
  }
  return {p, number("right_ascension"), number("declination"), number("ecliptic_longitude")};
}

AspectType aspect_arg(const Args& a, std::size_t i) {
  const Json& v = a.raw(i);
  if (v.is_string()) {
    for (const auto& d : kLineAspects)
      if (v.get<std::string>() == d.name) return d.type;
  } else if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 6) {
    return static_cast<AspectType>(v.get<std::int64_t>());
  }
  throw ArgumentError("argument " + std::to_string(i + 1) +
                      " (aspect) must be trine, sextile, square, quincunx, sesquisquare or an aspect code 0-6");
}

int side_arg(const Args& a, std::size_t i) {
  const std::int32_t s = a.i32(i);
  if (s != -1 && s != 1) throw ArgumentError("argument " + std::to_string(i + 1) + " (side) must be -1 or 1");
  return s;
}

[[maybe_unused]] LinesProgress forward(const Progress& progress) {
  return [&progress](double percent, std::string_view stage) {
    if (progress) progress(Json{{"percent", percent}, {"stage", std::string(stage)}});
  };
}

}  // namespace

void register_ops_lines(OperationRegistry& r) {
#ifdef LINEATLAS_HAVE_POSITIONS
  const std::vector<std::string> utc_params = {"birth_lat: f64", "birth_lng: f64", "julian_date_utc: f64",
                                               "longitude_step: f64"};
  r.add({"calculate_all_lines",
         {"year: i32", "month: i32", "day: i32", "hour: i32", "minute: i32", "second: i32", "longitude_step: f64"},
         "all lines (AstroResult) for a UTC calendar moment",
         [](const Args& a, const Progress&) {
           return to_json(calculate_all_lines(a.i32(0), a.i32(1), a.i32(2), a.i32(3), a.i32(4), a.i32(5), a.f64(6)));
         }});
  r.add({"calculate_all_lines_local",
         {"birth_lat: f64", "birth_lng: f64", "year: i32", "month: i32", "day: i32", "hour: i32", "minute: i32",
          "second: i32", "longitude_step: f64"},
         "all lines (AstroResultLocal) for a local wall time at the birth place",
         [](const Args& a, const Progress&) {
           return to_json(calculate_all_lines_local(a.f64(0), a.f64(1), a.i32(2), a.i32(3), a.i32(4), a.i32(5),
                                                    a.i32(6), a.i32(7), a.f64(8)));
         }});
  r.add({"calculate_all_lines_utc", utc_params, "all lines (AstroResultLocal) for a UTC Julian date",
         [](const Args& a, const Progress&) {
           return to_json(calculate_all_lines_utc(a.f64(0), a.f64(1), a.f64(2), a.f64(3)));
         }});
  r.add({"calculate_all_lines_utc_json", utc_params,
         "all lines as JSON text computed on the calling thread (backend native)",
         [](const Args& a, const Progress&) {
           return calculate_all_lines_utc_json(a.f64(0), a.f64(1), a.f64(2), a.f64(3));
         }});
  r.add({"calculate_all_lines_utc_with_progress", utc_params,
         "all lines for a UTC Julian date, reporting its six phases as progress",
         [](const Args& a, const Progress& progress) {
           return to_json(calculate_all_lines_utc_with_progress(a.f64(0), a.f64(1), a.f64(2), a.f64(3), forward(progress)));
         }});
  r.add({"calculate_transit_lines", {"jd: f64", "longitude_step: f64"},
         "the sky's lines (AstroResult) at a UTC Julian date",
         [](const Args& a, const Progress&) { return to_json(calculate_transit_lines(a.f64(0), a.f64(1))); }});
  r.add({"calculate_uncertainty_bands", {"julian_date_utc: f64", "uncertainty_minutes: f64"},
         "birth-time uncertainty bands of every angular line over the moment ± the minutes (0 < minutes <= 720)",
         [](const Args& a, const Progress&) {
           try {
             return to_json(calculate_uncertainty_bands(a.f64(0), a.f64(1)));
           } catch (const std::invalid_argument& e) {
             throw ArgumentError(e.what());
           }
         }});
  r.add({"calculate_local_space_lines",
         {"birth_lat: f64", "birth_lng: f64", "year: i32", "month: i32", "day: i32", "hour: i32", "minute: i32",
          "second: i32", "max_distance_km: f64", "step_km: f64"},
         "local space lines for a local wall time at the place",
         [](const Args& a, const Progress&) {
           return to_json(calculate_local_space_lines(a.f64(0), a.f64(1), a.i32(2), a.i32(3), a.i32(4), a.i32(5),
                                                      a.i32(6), a.i32(7), a.f64(8), a.f64(9)));
         }});
  r.add({"calculate_local_space_lines_utc",
         {"observer_lat: f64", "observer_lng: f64", "julian_date_utc: f64", "max_distance_km: f64", "step_km: f64"},
         "local space lines of an observer at a UTC Julian date",
         [](const Args& a, const Progress&) {
           return to_json(calculate_local_space_lines_utc(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4)));
         }});
  r.add({"calculate_local_space_lines_utc_json",
         {"observer_lat: f64", "observer_lng: f64", "julian_date_utc: f64", "max_distance_km: f64", "step_km: f64"},
         "local space lines of an observer at a UTC Julian date, as JSON text",
         [](const Args& a, const Progress&) {
           return calculate_local_space_lines_utc_json(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4));
         }});
#endif
  r.add({"calculate_mc_longitude", {"right_ascension: f64", "gmst: f64"}, "longitude where the body culminates",
         [](const Args& a, const Progress&) { return number_text(calculate_mc_longitude(a.f64(0), a.f64(1))); }});
  r.add({"calculate_ic_longitude", {"right_ascension: f64", "gmst: f64"}, "longitude where the body anti-culminates",
         [](const Args& a, const Progress&) { return number_text(calculate_ic_longitude(a.f64(0), a.f64(1))); }});
  r.add({"calculate_horizon_latitude", {"right_ascension: f64", "declination: f64", "gmst: f64", "longitude_deg: f64"},
         "latitude where the body is on the horizon at a longitude, or null",
         [](const Args& a, const Progress&) {
           return optional_text(calculate_horizon_latitude(a.f64(0), a.f64(1), a.f64(2), a.f64(3)));
         }});
  r.add({"is_all_latitudes_horizon", {"right_ascension: f64", "declination: f64", "gmst: f64", "longitude_deg: f64"},
         "true where every latitude of the meridian is on the horizon",
         [](const Args& a, const Progress&) {
           return std::string(bool_text(is_all_latitudes_horizon(a.f64(0), a.f64(1), a.f64(2), a.f64(3))));
         }});
  r.add({"is_rising", {"right_ascension: f64", "gmst: f64", "longitude_deg: f64"},
         "true on the rising (ASC) side at a longitude",
         [](const Args& a, const Progress&) { return std::string(bool_text(is_rising(a.f64(0), a.f64(1), a.f64(2)))); }});
  r.add({"get_longitude_for_angle_at_latitude",
         {"right_ascension: f64", "declination: f64", "gmst: f64", "latitude: f64", "angle: str"},
         "longitude where the body is on MC, IC, ASC or DSC at a latitude, or null",
         [](const Args& a, const Progress&) {
           return optional_text(get_longitude_for_angle_at_latitude(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.str(4)));
         }});
  r.add({"calculate_paran", {"body1: position", "body2: position", "angle1: str", "angle2: str", "gmst: f64"},
         "parans of two bodies on two angles; a position is {planet, right_ascension, declination, ecliptic_longitude}",
         [](const Args& a, const Progress&) {
           const PlanetaryPosition b1 = position_arg(a, 0), b2 = position_arg(a, 1);  // checked in order
           return to_json(calculate_paran(b1, b2, a.str(2), a.str(3), a.f64(4)));
         }});
  r.add({"calculate_planet_aspect_lines", {"position: position", "gmst: f64", "longitude_step: f64", "obliquity: f64"},
         "every aspect line of one body",
         [](const Args& a, const Progress&) {
           return to_json(calculate_planet_aspect_lines(position_arg(a, 0), a.f64(1), a.f64(2), a.f64(3)));
         }});
  r.add({"calculate_aspect_to_asc",
         {"position: position", "aspect: str|i32", "gmst: f64", "longitude_step: f64", "side: i32", "obliquity: f64"},
         "the rising-side line of one aspect and side, or null",
         [](const Args& a, const Progress&) {
           auto line = calculate_aspect_to_asc(position_arg(a, 0), aspect_arg(a, 1), a.f64(2), a.f64(3), side_arg(a, 4),
                                               a.f64(5));
           return line ? to_json(*line) : std::string("null");
         }});
  r.add({"azimuth_to_direction", {"azimuth: f64"}, "eight-point compass name of an azimuth in degrees",
         [](const Args& a, const Progress&) { return to_text(Json(azimuth_to_direction(a.f64(0)))); }});
}

}  // namespace lineatlas::api
