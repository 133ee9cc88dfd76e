// lineatlas lines | transit | localspace: a birth chart's lines, the sky's lines at a moment,
// and local space lines, as the engine's JSON or as GeoJSON.
#include <iostream>
#include <string>

#include "astro/time_scales.hpp"
#include "cli/commands.hpp"
#include "lines/all_lines.hpp"
#include "lines/geojson.hpp"
#include "lines/json.hpp"

#include "astro/timezone.hpp"
#include "astro/tzdb.hpp"

namespace lineatlas::cli {

#ifdef LINEATLAS_HAVE_POSITIONS
namespace {

enum class Format { Json, GeoJson };

Format format_option(const Options& o) {
  const std::string f = o.get("format").value_or("json");
  if (f == "json") return Format::Json;
  if (f == "geojson") return Format::GeoJson;
  throw UsageError("--format must be json or geojson, got '" + f + "'");
}

template <class R>
int print(const R& result, Format f) {
  std::cout << (f == Format::Json ? to_json(result) : to_geojson(result)) << "\n";
  return 0;
}

// The birth moment as a UTC Julian date: --utc takes the clock time as UTC; otherwise the
// wall clock at the place is converted with --tz or with the zone found at the coordinates.
double birth_moment(const Options& o, double lat, double lng) {
  const Date d = parse_date(o.require("date"));
  const Time t = parse_time(o.require("time"));
  if (o.has("utc")) {
    if (o.has("tz")) throw UsageError("give either --utc or --tz, not both");
    return to_julian_date(d.year, d.month, d.day, t.hour, t.minute, t.second);
  }
  if (auto tz = o.get("tz")) {
    // The engine falls back to the longitude for an unknown zone; a typing error on the
    // command line deserves a message instead.
    if (!TzDatabase::builtin().contains(*tz)) throw UsageError("unknown time-zone name '" + *tz + "'");
    return wallclock_to_julian_date_utc_with_tzid(*tz, d.year, d.month, d.day, t.hour, t.minute, t.second, lng);
  }
  return wallclock_to_julian_date_utc_from_coords(lat, lng, d.year, d.month, d.day, t.hour, t.minute, t.second);
}

double step_option(const Options& o) { return o.number_or("step", 1.0, 0.01, 30.0); }

int run_lines(const std::vector<std::string>& args) {
  const Options o(args, {"date", "time", "lat", "lng", "tz", "step", "format"}, {"utc"});
  const Format f = format_option(o);
  const double lat = o.number("lat", -90.0, 90.0), lng = o.number("lng", -180.0, 180.0);
  const double jd = birth_moment(o, lat, lng);
  return print(calculate_all_lines_utc(lat, lng, jd, step_option(o)), f);
}

int run_transit(const std::vector<std::string>& args) {
  const Options o(args, {"date", "time", "jd", "step", "format"}, {});
  const Format f = format_option(o);
  double jd;
  if (o.has("jd")) {
    if (o.has("date") || o.has("time")) throw UsageError("give either --jd or --date and --time, not both");
    jd = o.number("jd", 0.0, 1e7);
  } else {
    const Date d = parse_date(o.require("date"));
    const Time t = parse_time(o.require("time"));
    jd = to_julian_date(d.year, d.month, d.day, t.hour, t.minute, t.second);
  }
  return print(calculate_transit_lines(jd, step_option(o)), f);
}

int run_localspace(const std::vector<std::string>& args) {
  const Options o(args, {"date", "time", "lat", "lng", "tz", "from-lat", "from-lng", "max-km", "step-km", "format"},
                  {"utc"});
  const Format f = format_option(o);
  const double lat = o.number("lat", -90.0, 90.0), lng = o.number("lng", -180.0, 180.0);
  const double jd = birth_moment(o, lat, lng);
  if (o.has("from-lat") != o.has("from-lng")) throw UsageError("give --from-lat and --from-lng together");
  const double from_lat = o.number_or("from-lat", lat, -90.0, 90.0), from_lng = o.number_or("from-lng", lng, -180.0, 180.0);
  const double max_km = o.number_or("max-km", 240.0, 0.0, 20037.5);
  const double step_km = o.number_or("step-km", 20.0, 0.1, 20037.5);
  const std::string text = calculate_local_space_lines_utc_json(from_lat, from_lng, jd, max_km, step_km);
  if (f == Format::Json) {
    std::cout << text << "\n";
    return 0;
  }
  return print(calculate_local_space_from_inputs(compute_line_inputs(jd, false), from_lat, from_lng, max_km, step_km),
               f);
}

const char* kMomentHelp =
    "  --date YYYY-MM-DD   birth date\n"
    "  --time HH:MM[:SS]   birth time on the local wall clock (UTC with --utc)\n"
    "  --lat DEG --lng DEG birth place, north and east positive\n"
    "  --tz ZONE           IANA time zone of the wall clock (default: the zone at the place)\n"
    "  --utc               the time is UTC\n";

}  // namespace

void register_cmd_lines(CommandTable& t) {
  t.add({"lines", "a birth chart's planetary, aspect and paran lines and zenith points",
         std::string("usage: lineatlas lines --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG\n"
                     "                       [--tz ZONE | --utc] [--step DEG] [--format json|geojson]\n\n") +
             kMomentHelp +
             "  --step DEG          longitude step of the horizon curves, 0.01-30 (default 1)\n"
             "  --format FORMAT     json (the engine's record, default) or geojson (a FeatureCollection\n"
             "                      for GIS tools: lines split at the antimeridian and where ASC/DSC\n"
             "                      curves jump, zenith points as points)\n",
         run_lines});
  t.add({"transit", "the sky's lines at any UTC moment",
         "usage: lineatlas transit (--date YYYY-MM-DD --time HH:MM[:SS] | --jd JD) [--step DEG]\n"
         "                         [--format json|geojson]\n\n"
         "  --date, --time      the moment, UTC\n"
         "  --jd JD             the moment as a UTC Julian date\n"
         "  --step DEG          longitude step of the horizon curves, 0.01-30 (default 1)\n"
         "  --format FORMAT     json (default) or geojson\n",
         run_transit});
  t.add({"localspace", "local space lines radiating from a place",
         std::string("usage: lineatlas localspace --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG\n"
                     "                            [--tz ZONE | --utc] [--from-lat DEG --from-lng DEG]\n"
                     "                            [--max-km KM] [--step-km KM] [--format json|geojson]\n\n") +
             kMomentHelp +
             "  --from-lat, --from-lng  where the lines radiate from (default: the birth place)\n"
             "  --max-km KM         length of each line (default 240)\n"
             "  --step-km KM        spacing of its points, at least 0.1 (default 20)\n"
             "  --format FORMAT     json (default) or geojson\n",
         run_localspace});
}
#else
void register_cmd_lines(CommandTable&) {}  // needs the position pipeline
#endif

}  // namespace lineatlas::cli
