// Line results: all-lines drivers, transit lines, local space lines and the single-line
// helpers. Results go through the tape (see tape.hpp): a full result holds tens of
// thousands of points.
#include <string>

#include <emscripten/bind.h>

#include "lines/all_lines.hpp"
#include "lines/angle_lines.hpp"
#include "lines/records.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

const int kPosition = define_schema({"PlanetaryPositionResult",
                                     {{"planet", "s"}, {"right_ascension", "n"}, {"declination", "n"},
                                      {"ecliptic_longitude", "n"}}});
const int kPlanetaryLine = define_schema({"PlanetaryLineResult",
                                          {{"planet", "s"}, {"line_type", "s"}, {"points", "p"}, {"color", "s"},
                                           {"longitude", "o"}}});
const int kAspectLine = define_schema({"AspectLineResult",
                                       {{"planet", "s"}, {"angle", "s"}, {"aspect_type", "s"}, {"is_harmonious", "b"},
                                        {"points", "p"}, {"color", "s"}}});
const int kParan = define_schema({"ParanLineResult",
                                  {{"planet1", "s"}, {"angle1", "s"}, {"planet2", "s"}, {"angle2", "s"},
                                   {"latitude", "n"}, {"longitude", "o"}, {"is_latitude_circle", "b"}}});
const int kZenith = define_schema({"ZenithPointResult",
                                   {{"planet", "s"}, {"latitude", "n"}, {"longitude", "n"}, {"declination", "n"},
                                    {"max_altitude", "n"}}});
const int kAstroResult = define_schema({"AstroResult",
                                        {{"julian_date", "n"}, {"gmst", "n"},
                                         {"planetary_positions", "[PlanetaryPositionResult"},
                                         {"planetary_lines", "[PlanetaryLineResult"},
                                         {"aspect_lines", "[AspectLineResult"},
                                         {"paran_lines", "[ParanLineResult"},
                                         {"zenith_points", "[ZenithPointResult"},
                                         {"calculation_time", "n"}, {"backend", "s"}}});
const int kAstroResultLocal = define_schema({"AstroResultLocal",
                                             {{"julian_date", "n"}, {"gmst", "n"}, {"timezone", "s"},
                                              {"timezone_offset_hours", "n"},
                                              {"planetary_positions", "[PlanetaryPositionResult"},
                                              {"planetary_lines", "[PlanetaryLineResult"},
                                              {"aspect_lines", "[AspectLineResult"},
                                              {"paran_lines", "[ParanLineResult"},
                                              {"zenith_points", "[ZenithPointResult"},
                                              {"calculation_time", "n"}, {"backend", "s"}}});
const int kLocalSpaceLine = define_schema({"LocalSpaceLineResult",
                                           {{"planet", "s"}, {"azimuth", "n"}, {"altitude", "n"}, {"points", "p"},
                                            {"direction", "s"}, {"color", "s"}}});
const int kLocalSpace = define_schema({"LocalSpaceResultData",
                                       {{"birth_latitude", "n"}, {"birth_longitude", "n"},
                                        {"lines", "[LocalSpaceLineResult"}, {"julian_date", "n"},
                                        {"calculation_time", "n"}}});

void put(Tape& t, const PlanetaryPositionResult& r) {
  t.str(r.planet);
  t.num(r.right_ascension);
  t.num(r.declination);
  t.num(r.ecliptic_longitude);
}
void put(Tape& t, const PlanetaryLineResult& r) {
  t.str(r.planet);
  t.str(r.line_type);
  t.points(r.points);
  t.str(r.color);
  t.opt(r.longitude);
}
void put(Tape& t, const AspectLineResult& r) {
  t.str(r.planet);
  t.str(r.angle);
  t.str(r.aspect_type);
  t.boolean(r.is_harmonious);
  t.points(r.points);
  t.str(r.color);
}
void put(Tape& t, const ParanLineResult& r) {
  t.str(r.planet1);
  t.str(r.angle1);
  t.str(r.planet2);
  t.str(r.angle2);
  t.num(r.latitude);
  t.opt(r.longitude);
  t.boolean(r.is_latitude_circle);
}
void put(Tape& t, const ZenithPointResult& r) {
  t.str(r.planet);
  t.num(r.latitude);
  t.num(r.longitude);
  t.num(r.declination);
  t.num(r.max_altitude);
}
void put(Tape& t, const LocalSpaceLineResult& r) {
  t.str(r.planet);
  t.num(r.azimuth);
  t.num(r.altitude);
  t.points(r.points);
  t.str(r.direction);
  t.str(r.color);
}

template <class T>
void put_list(Tape& t, const std::vector<T>& items) {
  t.list(items, [](Tape& tape, const T& item) { put(tape, item); });
}

// The line lists shared by AstroResult and AstroResultLocal.
template <class R>
void put_lines(Tape& t, const R& r) {
  put_list(t, r.planetary_positions);
  put_list(t, r.planetary_lines);
  put_list(t, r.aspect_lines);
  put_list(t, r.paran_lines);
  put_list(t, r.zenith_points);
  t.num(r.calculation_time);
  t.str(r.backend);
}

val encode(const AstroResult& r) {
  Tape t;
  t.num(r.julian_date);
  t.num(r.gmst);
  put_lines(t, r);
  return t.finish(kAstroResult);
}

val encode(const AstroResultLocal& r) {
  Tape t;
  t.num(r.julian_date);
  t.num(r.gmst);
  t.str(r.timezone);
  t.num(r.timezone_offset_hours);
  put_lines(t, r);
  return t.finish(kAstroResultLocal);
}

val encode(const LocalSpaceResultData& r) {
  Tape t;
  t.num(r.birth_latitude);
  t.num(r.birth_longitude);
  put_list(t, r.lines);
  t.num(r.julian_date);
  t.num(r.calculation_time);
  return t.finish(kLocalSpace);
}

val all_lines(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
              std::int32_t second, double step) {
  return encode(calculate_all_lines(year, month, day, hour, minute, second, step));
}

val all_lines_local(double lat, double lng, std::int32_t year, std::int32_t month, std::int32_t day,
                    std::int32_t hour, std::int32_t minute, std::int32_t second, double step) {
  return encode(calculate_all_lines_local(lat, lng, year, month, day, hour, minute, second, step));
}

val all_lines_utc(double lat, double lng, double jd, double step) {
  return encode(calculate_all_lines_utc(lat, lng, jd, step));
}

val all_lines_utc_with_progress(double lat, double lng, double jd, double step, val callback) {
  LinesProgress progress;
  if (callback.typeOf().as<std::string>() == "function")
    progress = [&callback](double percent, std::string_view stage) {
      call_ignoring_errors(callback, percent, stage);
    };
  return encode(calculate_all_lines_utc_with_progress(lat, lng, jd, step, progress));
}

val transit_lines(double jd, double step) { return encode(calculate_transit_lines(jd, step)); }

val local_space_lines(double lat, double lng, std::int32_t year, std::int32_t month, std::int32_t day,
                      std::int32_t hour, std::int32_t minute, std::int32_t second, double max_distance_km,
                      double step_km) {
  return encode(
      calculate_local_space_lines(lat, lng, year, month, day, hour, minute, second, max_distance_km, step_km));
}

val local_space_lines_utc(double lat, double lng, double jd, double max_distance_km, double step_km) {
  return encode(calculate_local_space_lines_utc(lat, lng, jd, max_distance_km, step_km));
}

val horizon_latitude(double ra, double dec, double gmst, double longitude_deg) {
  auto lat = calculate_horizon_latitude(ra, dec, gmst, longitude_deg);
  return lat ? val(*lat) : val::undefined();
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_lines) {
  using namespace emscripten;
  function("calculate_all_lines", &all_lines);
  function("calculate_all_lines_local", &all_lines_local);
  function("calculate_all_lines_utc", &all_lines_utc);
  function("calculate_all_lines_utc_json", &calculate_all_lines_utc_json);
  function("calculate_all_lines_utc_with_progress", &all_lines_utc_with_progress);
  function("calculate_transit_lines", &transit_lines);
  function("calculate_local_space_lines", &local_space_lines);
  function("calculate_local_space_lines_utc", &local_space_lines_utc);
  function("calculate_local_space_lines_utc_json", &calculate_local_space_lines_utc_json);
  function("calculate_mc_longitude", &calculate_mc_longitude);
  function("calculate_ic_longitude", &calculate_ic_longitude);
  function("calculate_horizon_latitude", &horizon_latitude);
  function("is_all_latitudes_horizon", &is_all_latitudes_horizon);
  function("is_rising", &is_rising);
}

}  // namespace lineatlas::api::wasm
