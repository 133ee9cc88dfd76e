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
#include "lines/line_options.hpp"
#include "lines/local_space.hpp"
#include "lines/parans.hpp"
#include "lines/star_lines.hpp"
#include "lines/uncertainty_bands.hpp"

namespace lineatlas::api {

using K = Kind;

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

// Line options from their parameters at i (lines_of), i + 1 (moon_parallax), i + 2
// (refraction); the types are read before the value of lines_of is checked.
[[maybe_unused]] LineOptions options_args(const Args& a, std::size_t i, bool with_parallax = true) {
  const std::string lines_of = a.str(i);
  LineOptions o;
  o.moon_parallax = with_parallax ? a.boolean(i + 1) : false;
  o.refraction = a.boolean(with_parallax ? i + 2 : i + 1);
  const std::optional<LinesOf> l = lines_of_from_string(lines_of);
  if (!l) throw ArgumentError("argument " + std::to_string(i + 1) + " (lines_of) must be mundo or zodiacal");
  o.lines_of = *l;
  return o;
}

[[maybe_unused]] LinesProgress forward(const Progress& progress) {
  return [&progress](double percent, std::string_view stage) {
    if (progress) progress(Json{{"percent", percent}, {"stage", std::string(stage)}});
  };
}

}  // namespace

void register_ops_lines(OperationRegistry& r) {
#ifdef LINEATLAS_HAVE_POSITIONS
  const std::vector<Param> utc_params = {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"julian_date_utc", K::f64},
                                               {"longitude_step", K::f64}};
  r.add({"calculate_all_lines",
         {{"year", K::i32}, {"month", K::i32}, {"day", K::i32}, {"hour", K::i32}, {"minute", K::i32}, {"second", K::i32}, {"longitude_step", K::f64}}, "AstroResult",
         "all lines (AstroResult) for a UTC calendar moment",
         [](const Args& a, const Progress&) {
           return to_json(calculate_all_lines(a.i32(0), a.i32(1), a.i32(2), a.i32(3), a.i32(4), a.i32(5), a.f64(6)));
         }});
  r.add({"calculate_all_lines_local",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"year", K::i32}, {"month", K::i32}, {"day", K::i32}, {"hour", K::i32}, {"minute", K::i32},
          {"second", K::i32}, {"longitude_step", K::f64}}, "AstroResultLocal",
         "all lines (AstroResultLocal) for a local wall time at the birth place",
         [](const Args& a, const Progress&) {
           return to_json(calculate_all_lines_local(a.f64(0), a.f64(1), a.i32(2), a.i32(3), a.i32(4), a.i32(5),
                                                    a.i32(6), a.i32(7), a.f64(8)));
         }});
  r.add({"calculate_all_lines_utc", utc_params, "AstroResultLocal", "all lines (AstroResultLocal) for a UTC Julian date",
         [](const Args& a, const Progress&) {
           return to_json(calculate_all_lines_utc(a.f64(0), a.f64(1), a.f64(2), a.f64(3)));
         }});
  r.add({"calculate_all_lines_utc_json", utc_params, "json_text",
         "all lines as JSON text computed on the calling thread (backend native)",
         [](const Args& a, const Progress&) {
           return calculate_all_lines_utc_json(a.f64(0), a.f64(1), a.f64(2), a.f64(3));
         }});
  // The WebAssembly binding takes the listener as a fifth argument; a JSON call's reports go
  // to the caller's Progress.
  std::vector<Param> progress_params = utc_params;
  progress_params.push_back({"on_progress", K::callback, "", Host::wasm});
  r.add({"calculate_all_lines_utc_with_progress", progress_params, "AstroResultLocal",
         "all lines for a UTC Julian date, reporting its six phases as progress",
         [](const Args& a, const Progress& progress) {
           return to_json(calculate_all_lines_utc_with_progress(a.f64(0), a.f64(1), a.f64(2), a.f64(3), forward(progress)));
         },
         Host::both,
         {{"percent", K::f64}, {"stage", K::string}}});
  const std::vector<Param> option_params = {{"lines_of", K::string, "str"}, {"moon_parallax", K::boolean},
                                            {"refraction", K::boolean}};
  std::vector<Param> utc_option_params = utc_params;
  utc_option_params.insert(utc_option_params.end(), option_params.begin(), option_params.end());
  r.add({"calculate_all_lines_utc_with_options", utc_option_params, "AstroResultLocal",
         "all lines for a UTC Julian date drawn in mundo or zodiacal, with the Moon's parallax and refraction on or off",
         [](const Args& a, const Progress&) {
           const double lat = a.f64(0), lng = a.f64(1), jd = a.f64(2), step = a.f64(3);
           return to_json(calculate_all_lines_utc_with_options(lat, lng, jd, step, options_args(a, 4)));
         },
         Host::both});
  std::vector<Param> transit_option_params = {{"jd", K::f64}, {"longitude_step", K::f64}};
  transit_option_params.insert(transit_option_params.end(), option_params.begin(), option_params.end());
  r.add({"calculate_transit_lines_with_options", transit_option_params, "AstroResult",
         "the sky's lines at a UTC Julian date with line options",
         [](const Args& a, const Progress&) {
           const double jd = a.f64(0), step = a.f64(1);
           return to_json(calculate_transit_lines_with_options(jd, step, options_args(a, 2)));
         },
         Host::both});
  r.add({"calculate_star_lines",
         {{"julian_date_utc", K::f64}, {"stars", K::string, "str"}, {"longitude_step", K::f64},
          {"lines_of", K::string, "str"}, {"refraction", K::boolean}}, "StarLinesResult",
         "lines of fixed stars (names comma-separated) and their parans with the bodies at a UTC Julian date",
         [](const Args& a, const Progress&) {
           const double jd = a.f64(0);
           const std::string stars = a.str(1);
           const double step = a.f64(2);
           const LineOptions o = options_args(a, 3, false);
           try {
             return to_json(calculate_star_lines(jd, stars, step, o));
           } catch (const std::invalid_argument& e) {
             throw ArgumentError(std::string("argument 2 (stars): ") + e.what() + " (lineatlas stars --list names them)");
           }
         },
         Host::both});
  r.add({"calculate_local_space_lines_utc_with_options",
         {{"observer_lat", K::f64}, {"observer_lng", K::f64}, {"julian_date_utc", K::f64}, {"max_distance_km", K::f64},
          {"step_km", K::f64}, {"moon_parallax", K::boolean}}, "LocalSpaceResultData",
         "local space lines of an observer at a UTC Julian date, the Moon seen from the place when moon_parallax",
         [](const Args& a, const Progress&) {
           const double lat = a.f64(0), lng = a.f64(1), jd = a.f64(2), max_km = a.f64(3), step_km = a.f64(4);
           LineOptions o;
           o.moon_parallax = a.boolean(5);
           return to_json(calculate_local_space_with_options(compute_line_inputs(jd, false),
                                                             make_instant_context(jd).jd_tt, lat, lng, max_km,
                                                             step_km, o)
                              .bodies);
         },
         Host::both});
  r.add({"list_stars", {{"max_magnitude", K::f64}}, "[StarCatalogueEntry]",
         "the fixed-star catalogue, brightest first, down to a magnitude",
         [](const Args& a, const Progress&) { return to_json(list_stars(a.f64(0))); }, Host::both});
  r.add({"calculate_transit_lines", {{"jd", K::f64}, {"longitude_step", K::f64}}, "AstroResult",
         "the sky's lines (AstroResult) at a UTC Julian date",
         [](const Args& a, const Progress&) { return to_json(calculate_transit_lines(a.f64(0), a.f64(1))); }});
  r.add({"calculate_uncertainty_bands", {{"julian_date_utc", K::f64}, {"uncertainty_minutes", K::f64}}, "UncertaintyBandsResult",
         "birth-time uncertainty bands of every angular line over the moment ± the minutes (0 < minutes <= 720)",
         [](const Args& a, const Progress&) {
           try {
             return to_json(calculate_uncertainty_bands(a.f64(0), a.f64(1)));
           } catch (const std::invalid_argument& e) {
             throw ArgumentError(e.what());
           }
         }});
  r.add({"calculate_local_space_lines",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"year", K::i32}, {"month", K::i32}, {"day", K::i32}, {"hour", K::i32}, {"minute", K::i32},
          {"second", K::i32}, {"max_distance_km", K::f64}, {"step_km", K::f64}}, "LocalSpaceResultData",
         "local space lines for a local wall time at the place",
         [](const Args& a, const Progress&) {
           return to_json(calculate_local_space_lines(a.f64(0), a.f64(1), a.i32(2), a.i32(3), a.i32(4), a.i32(5),
                                                      a.i32(6), a.i32(7), a.f64(8), a.f64(9)));
         }});
  r.add({"calculate_local_space_lines_utc",
         {{"observer_lat", K::f64}, {"observer_lng", K::f64}, {"julian_date_utc", K::f64}, {"max_distance_km", K::f64}, {"step_km", K::f64}}, "LocalSpaceResultData",
         "local space lines of an observer at a UTC Julian date",
         [](const Args& a, const Progress&) {
           return to_json(calculate_local_space_lines_utc(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4)));
         }});
  r.add({"calculate_local_space_lines_utc_json",
         {{"observer_lat", K::f64}, {"observer_lng", K::f64}, {"julian_date_utc", K::f64}, {"max_distance_km", K::f64}, {"step_km", K::f64}}, "json_text",
         "local space lines of an observer at a UTC Julian date, as JSON text",
         [](const Args& a, const Progress&) {
           return calculate_local_space_lines_utc_json(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4));
         }});
#endif
  r.add({"calculate_mc_longitude", {{"right_ascension", K::f64}, {"gmst", K::f64}}, "f64", "longitude where the body culminates",
         [](const Args& a, const Progress&) { return number_text(calculate_mc_longitude(a.f64(0), a.f64(1))); }});
  r.add({"calculate_ic_longitude", {{"right_ascension", K::f64}, {"gmst", K::f64}}, "f64", "longitude where the body anti-culminates",
         [](const Args& a, const Progress&) { return number_text(calculate_ic_longitude(a.f64(0), a.f64(1))); }});
  r.add({"calculate_horizon_latitude", {{"right_ascension", K::f64}, {"declination", K::f64}, {"gmst", K::f64}, {"longitude_deg", K::f64}}, "f64?",
         "latitude where the body is on the horizon at a longitude, or null",
         [](const Args& a, const Progress&) {
           return optional_text(calculate_horizon_latitude(a.f64(0), a.f64(1), a.f64(2), a.f64(3)));
         }});
  r.add({"is_all_latitudes_horizon", {{"right_ascension", K::f64}, {"declination", K::f64}, {"gmst", K::f64}, {"longitude_deg", K::f64}}, "bool",
         "true where every latitude of the meridian is on the horizon",
         [](const Args& a, const Progress&) {
           return std::string(bool_text(is_all_latitudes_horizon(a.f64(0), a.f64(1), a.f64(2), a.f64(3))));
         }});
  r.add({"is_rising", {{"right_ascension", K::f64}, {"gmst", K::f64}, {"longitude_deg", K::f64}}, "bool",
         "true on the rising (ASC) side at a longitude",
         [](const Args& a, const Progress&) { return std::string(bool_text(is_rising(a.f64(0), a.f64(1), a.f64(2)))); }});
  r.add({"get_longitude_for_angle_at_latitude",
         {{"right_ascension", K::f64}, {"declination", K::f64}, {"gmst", K::f64}, {"latitude", K::f64}, {"angle", K::string, "str"}}, "f64?",
         "longitude where the body is on MC, IC, ASC or DSC at a latitude, or null",
         [](const Args& a, const Progress&) {
           return optional_text(get_longitude_for_angle_at_latitude(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.str(4)));
         },
         Host::native});
  r.add({"calculate_paran", {{"body1", K::object, "position"}, {"body2", K::object, "position"}, {"angle1", K::string, "str"}, {"angle2", K::string, "str"}, {"gmst", K::f64}}, "[ParanLineResult]",
         "parans of two bodies on two angles; a position is {planet, right_ascension, declination, ecliptic_longitude}",
         [](const Args& a, const Progress&) {
           const PlanetaryPosition b1 = position_arg(a, 0), b2 = position_arg(a, 1);  // checked in order
           return to_json(calculate_paran(b1, b2, a.str(2), a.str(3), a.f64(4)));
         },
         Host::native});
  r.add({"calculate_planet_aspect_lines", {{"position", K::object, "position"}, {"gmst", K::f64}, {"longitude_step", K::f64}, {"obliquity", K::f64}}, "[AspectLineResult]",
         "every aspect line of one body",
         [](const Args& a, const Progress&) {
           return to_json(calculate_planet_aspect_lines(position_arg(a, 0), a.f64(1), a.f64(2), a.f64(3)));
         },
         Host::native});
  r.add({"calculate_aspect_to_asc",
         {{"position", K::object, "position"}, {"aspect", K::aspect, "str|i32"}, {"gmst", K::f64}, {"longitude_step", K::f64}, {"side", K::i32}, {"obliquity", K::f64}}, "AspectLineResult?",
         "the rising-side line of one aspect and side, or null",
         [](const Args& a, const Progress&) {
           auto line = calculate_aspect_to_asc(position_arg(a, 0), aspect_arg(a, 1), a.f64(2), a.f64(3), side_arg(a, 4),
                                               a.f64(5));
           return line ? to_json(*line) : std::string("null");
         },
         Host::native});
  r.add({"azimuth_to_direction", {{"azimuth", K::f64}}, "string", "eight-point compass name of an azimuth in degrees",
         [](const Args& a, const Progress&) { return to_text(Json(azimuth_to_direction(a.f64(0)))); },
         Host::native});
}

}  // namespace lineatlas::api
