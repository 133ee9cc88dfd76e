// Line results: all-lines drivers, transit lines, local space lines and the single-line
// helpers. Results go through the tape (see tape.hpp): a full result holds tens of
// thousands of points.
#include <cmath>
#include <string>

#include <emscripten/bind.h>

#include "lines/all_lines.hpp"
#include "lines/angle_lines.hpp"
#include "lines/line_options.hpp"
#include "lines/records.hpp"
#include "lines/star_lines.hpp"
#include "lines/uncertainty_bands.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

const int kAstroResult = define_record_schema<AstroResult>();
const int kAstroResultLocal = define_record_schema<AstroResultLocal>();
const int kLocalSpace = define_record_schema<LocalSpaceResultData>();
const int kBands = define_record_schema<UncertaintyBandsResult>();
const int kStarLines = define_record_schema<StarLinesResult>();
const int kStarEntry = define_record_schema<StarCatalogueEntry>();

val encode(const AstroResult& r) { return encode_record(r, kAstroResult); }
val encode(const AstroResultLocal& r) { return encode_record(r, kAstroResultLocal); }
val encode(const LocalSpaceResultData& r) { return encode_record(r, kLocalSpace); }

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

// Bad input reaches JavaScript as a thrown message, checked here: typed catches of engine
// exceptions are unreliable in the pthreads build.
val uncertainty_bands(double jd, double minutes) {
  if (!std::isfinite(jd)) throw_message("the moment must be a finite Julian date");
  if (!(minutes > 0.0 && minutes <= kMaxUncertaintyMinutes))
    throw_message("the uncertainty must be more than 0 and at most 720 minutes");
  return encode_record(calculate_uncertainty_bands(jd, minutes), kBands);
}

val local_space_lines(double lat, double lng, std::int32_t year, std::int32_t month, std::int32_t day,
                      std::int32_t hour, std::int32_t minute, std::int32_t second, double max_distance_km,
                      double step_km) {
  return encode(
      calculate_local_space_lines(lat, lng, year, month, day, hour, minute, second, max_distance_km, step_km));
}

val local_space_lines_utc(double lat, double lng, double jd, double max_distance_km, double step_km) {
  return encode(calculate_local_space_lines_utc(lat, lng, jd, max_distance_km, step_km));
}

LineOptions options_of(const std::string& lines_of, bool moon_parallax, bool refraction) {
  const std::optional<LinesOf> l = lines_of_from_string(lines_of);
  if (!l) throw_message("lines_of must be mundo or zodiacal");
  return {*l, moon_parallax, refraction};
}

val all_lines_utc_with_options(double lat, double lng, double jd, double step, std::string lines_of,
                               bool moon_parallax, bool refraction) {
  return encode(
      calculate_all_lines_utc_with_options(lat, lng, jd, step, options_of(lines_of, moon_parallax, refraction)));
}

val transit_lines_with_options(double jd, double step, std::string lines_of, bool moon_parallax, bool refraction) {
  return encode(calculate_transit_lines_with_options(jd, step, options_of(lines_of, moon_parallax, refraction)));
}

val local_space_lines_utc_with_options(double lat, double lng, double jd, double max_distance_km, double step_km,
                                       bool moon_parallax) {
  LineOptions o;
  o.moon_parallax = moon_parallax;
  return encode(calculate_local_space_with_options(compute_line_inputs(jd, false), make_instant_context(jd).jd_tt, lat,
                                                   lng, max_distance_km, step_km, o)
                    .bodies);
}

// An unknown star name is refused before anything is computed.
val star_lines(double jd, std::string stars, double step, std::string lines_of, bool refraction) {
  const LineOptions o = options_of(lines_of, false, refraction);
  std::string error;
  const std::vector<const CatalogueStar*> chosen = stars_from_list(stars, &error);
  if (chosen.empty()) throw_message(error + " (list_stars names them)");
  return encode_record(calculate_star_lines_from_inputs(compute_line_inputs(jd, true), make_instant_context(jd).jd_tt,
                                                        chosen, step, o),
                       kStarLines);
}

val stars_list(double max_magnitude) {
  val out = val::array();
  for (const StarCatalogueEntry& s : list_stars(max_magnitude)) out.call<void>("push", encode_record(s, kStarEntry));
  return out;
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
  function("calculate_all_lines_utc_with_options", &all_lines_utc_with_options);
  function("calculate_transit_lines_with_options", &transit_lines_with_options);
  function("calculate_local_space_lines_utc_with_options", &local_space_lines_utc_with_options);
  function("calculate_star_lines", &star_lines);
  function("list_stars", &stars_list);
  function("calculate_uncertainty_bands", &uncertainty_bands);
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
