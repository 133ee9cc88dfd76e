// lineatlas lines | transit | localspace: a birth chart's lines, the sky's lines at a moment,
// and local space lines, as the engine's JSON or as GeoJSON.
#include <cctype>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/line_options.hpp"
#include "cli/moment.hpp"
#include "cli/places.hpp"
#include "lines/all_lines.hpp"
#include "lines/geojson.hpp"
#include "lines/json.hpp"
#include "lines/techniques.hpp"
#include "lines/uncertainty_bands.hpp"
#include "cli/time_options.hpp"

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

double step_option(const Options& o) { return o.number_or("step", 1.0, 0.01, 30.0); }

// The birth moment, the kernels, the verbose report.
Moment moment_of(const Options& o, bool place_required) {
  const Moment m = read_moment(o, place_required);
  apply_kernel_options(o);
  report_verbose(o, m);
  return m;
}

// Minutes of "90s", "15m", "15min", "1.5h" or a plain number of minutes.
double parse_uncertainty(const std::string& text) {
  const auto bad = [&] {
    return UsageError("--uncertainty takes a duration such as 90s, 15m, 1.5h (or plain minutes), more than 0 and "
                      "at most 12h; got '" + text + "'");
  };
  std::size_t unit = text.size();
  while (unit > 0 && std::isalpha(static_cast<unsigned char>(text[unit - 1]))) --unit;
  const std::string number = text.substr(0, unit), suffix = text.substr(unit);
  double scale;
  if (suffix.empty() || suffix == "m" || suffix == "min") scale = 1.0;
  else if (suffix == "h") scale = 60.0;
  else if (suffix == "s") scale = 1.0 / 60.0;
  else throw bad();
  if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos) throw bad();
  double minutes;
  try {
    std::size_t used = 0;
    minutes = std::stod(number, &used) * scale;
    if (used != number.size()) throw bad();
  } catch (const std::logic_error&) {
    throw bad();
  }
  if (!(minutes > 0.0 && minutes <= kMaxUncertaintyMinutes)) throw bad();
  return minutes;
}

// lines --technique: the birth's lines at a later moment (lines/techniques.hpp).
int run_technique_lines(const Options& o, Format f, double step) {
  const std::string name = *o.get("technique");
  const std::optional<Technique> t = technique_from_string(name);
  if (!t || *t == Technique::Natal)
    throw UsageError("--technique must be progressed, directed, transits-on-natal, solar-return or lunar-return, got '" +
                     name + "'");
  if (o.has("uncertainty")) throw UsageError("--uncertainty goes with a birth's own lines, not with --technique");
  if (o.has("angles") && *t != Technique::Progressed) throw UsageError("--angles goes with --technique progressed");
  const std::string angles = o.get("angles").value_or("solar-arc");
  if (angles != "solar-arc" && angles != "naibod")
    throw UsageError("--angles must be solar-arc or naibod, got '" + angles + "'");
  if (o.has("at") == o.has("at-jd")) throw UsageError("--technique " + name + " needs the moment: give --at or --at-jd");
  const Moment m = moment_of(o, true);
  const bool is_return = *t == Technique::SolarReturn || *t == Technique::LunarReturn;
  AstroResultLocal r;
  if (is_return) {
    if (o.has("at-jd"))
      throw UsageError(std::string("--technique ") + name + " takes --at " +
                       (*t == Technique::SolarReturn ? "YEAR" : "YEAR-MM"));
    if (*t == Technique::SolarReturn) {
      r = calculate_solar_return_lines(m.lat, m.lng, m.jd_utc, parse_year(*o.get("at"), "--at"), step);
    } else {
      int year = 0, month = 0;
      parse_year_month(*o.get("at"), "--at", year, month);
      r = calculate_lunar_return_lines(m.lat, m.lng, m.jd_utc, year, month, step);
    }
    return print(r, f);
  }
  const double at = o.has("at-jd") ? o.number("at-jd", 0.0, 1e7) : moment_on_birth_clock(m, *o.get("at"), "--at");
  if (*t == Technique::Progressed)
    r = calculate_progressed_lines(m.lat, m.lng, m.jd_utc, at, step,
                                   angles == "naibod" ? ProgressedAngles::Naibod : ProgressedAngles::SolarArc);
  else if (*t == Technique::Directed)
    r = calculate_directed_lines(m.lat, m.lng, m.jd_utc, at, step);
  else
    r = calculate_transits_on_natal_lines(m.lat, m.lng, m.jd_utc, at, step);
  return print(r, f);
}

int run_lines(const std::vector<std::string>& args) {
  const Options o(args,
                  {kMomentValued, kChartValued, kEngineValued, {"step", "format", "uncertainty"},
                   {"technique", "at", "at-jd", "angles"}, kLineOptionValued, {"stars"}},
                  {kMomentFlags, kEngineFlags});
  const Format f = format_option(o);
  const double step = step_option(o);
  if (o.has("technique")) {
    if (has_line_options(o) || o.has("stars"))
      throw UsageError("--lines-of, --moon-parallax, --refraction and --stars go with a birth's own lines, not with --technique");
    return run_technique_lines(o, f, step);
  }
  const LineOptions options = line_options(o);
  const bool with_stars = o.has("stars");
  if (with_stars && o.has("uncertainty")) throw UsageError("--stars and --uncertainty cannot be combined");
  const std::vector<const CatalogueStar*> stars = with_stars ? stars_option(o) : std::vector<const CatalogueStar*>{};
  for (const char* opt : {"at", "at-jd", "angles"})
    if (o.has(opt)) throw UsageError(std::string("--") + opt + " goes with --technique");
  const std::optional<double> minutes =
      o.has("uncertainty") ? std::optional(parse_uncertainty(*o.get("uncertainty"))) : std::nullopt;
  const Moment m = moment_of(o, true);
  const AstroResultLocal lines = options == kClassicalLines ? calculate_all_lines_utc(m.lat, m.lng, m.jd_utc, step)
                                                          : calculate_all_lines_utc_with_options(m.lat, m.lng, m.jd_utc, step, options);
  if (with_stars) {
    const LineInputs in = compute_line_inputs(m.jd_utc, true);
    const StarLinesResult s = calculate_star_lines_from_inputs(in, make_instant_context(m.jd_utc).jd_tt, stars, step, options);
    std::cout << (f == Format::GeoJson ? to_geojson(lines, s) : with_star_keys(to_json(lines), s)) << "\n";
    return 0;
  }
  if (!minutes) return print(lines, f);
  const UncertaintyBandsResult bands = calculate_uncertainty_bands(m.jd_utc, *minutes);
  if (f == Format::GeoJson) {
    std::cout << to_geojson(lines, bands) << "\n";
    return 0;
  }
  // The engine's record with the bands as one more key at its end.
  std::string text = to_json(lines);
  text.pop_back();
  text += ",\"uncertainty_bands\":" + to_json(bands) + "}";
  std::cout << text << "\n";
  return 0;
}

int run_transit(const std::vector<std::string>& args) {
  const Options o(args, {kMomentValued, kEngineValued, {"jd", "step", "format"}, kLineOptionValued, {"stars"}},
                  {kMomentFlags, kEngineFlags});
  const Format f = format_option(o);
  const double step = step_option(o);
  const LineOptions options = line_options(o);
  if (o.has("stars") && f == Format::GeoJson) throw UsageError("--stars writes json only");
  const std::vector<const CatalogueStar*> stars = o.has("stars") ? stars_option(o) : std::vector<const CatalogueStar*>{};
  Moment m;
  if (o.has("jd")) {
    for (const char* other : {"date", "time", "lat", "lng", "place", "zone", "tz", "utc"})
      if (o.has(other)) throw UsageError("give either --jd or --date and --time, not both (--jd is UTC)");
    m.jd_utc = o.number("jd", 0.0, 1e7);
    m.utc = true;
    apply_kernel_options(o);
    report_verbose(o, m);
  } else {
    m = moment_of(o, false);
  }
  const AstroResult r = options == kClassicalLines ? calculate_transit_lines(m.jd_utc, step)
                                                 : calculate_transit_lines_with_options(m.jd_utc, step, options);
  if (stars.empty()) return print(r, f);
  std::cout << with_star_keys(to_json(r), calculate_star_lines_from_inputs(compute_line_inputs(m.jd_utc, true),
                                                                           make_instant_context(m.jd_utc).jd_tt,
                                                                           stars, step, options))
            << "\n";
  return 0;
}

int run_localspace(const std::vector<std::string>& args) {
  const Options o(args,
                  {kMomentValued, kEngineValued, {"from-lat", "from-lng", "from-place", "max-km", "step-km", "format"},
                   kLineOptionValued, {"stars"}},
                  {kMomentFlags, kEngineFlags});
  for (const char* opt : {"lines-of", "refraction"})
    if (o.has(opt)) throw UsageError(std::string("--") + opt + " goes with lines and transit, not with localspace");
  const Format f = format_option(o);
  const LineOptions options = line_options(o);
  if (f == Format::GeoJson && o.has("stars")) throw UsageError("--stars writes json only");
  const std::vector<const CatalogueStar*> stars = o.has("stars") ? stars_option(o) : std::vector<const CatalogueStar*>{};
  const Moment m = moment_of(o, true);
  const double lat = m.lat, lng = m.lng, jd = m.jd_utc;
  const auto from = prefixed_place(o, "from");
  const double from_lat = from ? from->first : lat, from_lng = from ? from->second : lng;
  const double max_km = o.number_or("max-km", 240.0, 0.0, 20037.5);
  const double step_km = o.number_or("step-km", 20.0, 0.1, 20037.5);
  if (options.moon_parallax || !stars.empty()) {
    const LocalSpaceWithStars r = calculate_local_space_with_options(
        compute_line_inputs(jd, false), make_instant_context(jd).jd_tt, from_lat, from_lng, max_km, step_km, options, stars);
    if (f == Format::GeoJson) return print(r.bodies, f);
    std::string text = to_json(r.bodies);
    if (!stars.empty()) {
      text.pop_back();
      text += ",\"star_lines\":" + to_json(r.star_lines) + "}";
    }
    std::cout << text << "\n";
    return 0;
  }
  const std::string text = calculate_local_space_lines_utc_json(from_lat, from_lng, jd, max_km, step_km);
  if (f == Format::Json) {
    std::cout << text << "\n";
    return 0;
  }
  return print(calculate_local_space_from_inputs(compute_line_inputs(jd, false), from_lat, from_lng, max_km, step_km),
               f);
}


}  // namespace

void register_cmd_lines(CommandTable& t) {
  t.add({"lines", "a birth chart's planetary, aspect and paran lines and zenith points",
         "usage: lineatlas lines --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG\n"
         "                       [--zone NAME | --utc] [--step DEG] [--uncertainty DURATION]\n"
         "                       [--format json|geojson] [--lines-of KIND] [--moon-parallax on|off]\n"
         "                       [--refraction on|off] [--stars NAME,NAME]\n"
         "                       [--kernel FILE]... [--verbose]\n"
         "       lineatlas lines --chart FILE [--name NAME] [options]\n"
         "       lineatlas lines BIRTH --technique NAME (--at WHEN | --at-jd JD) [options]\n\n" +
             moment_help("birth", true) + kChartHelp +
             "  --step DEG             longitude step of the horizon curves, 0.01-30 (default 1)\n"
             "  --uncertainty DURATION the birth time is known to ± this much (90s, 15m, 1h, 1.5h; a plain\n"
             "                         number is minutes; at most 12h): adds a band per angular line covering\n"
             "                         all its places over the interval (key uncertainty_bands in json, a\n"
             "                         Polygon/MultiPolygon feature of kind band per line in geojson)\n"
             "  --format FORMAT        json (the engine's record, default) or geojson (a FeatureCollection\n"
             "                         for GIS tools: lines split at the antimeridian and where ASC/DSC\n"
             "                         curves jump, zenith points as points)\n"
             "  --technique NAME       the birth's lines at a later moment instead of its own:\n"
             "                           progressed         bodies at birth + one day per year of age,\n"
             "                                              angles advanced by the solar arc (--angles)\n"
             "                           directed           natal bodies moved by the solar arc\n"
             "                           transits-on-natal  the bodies at --at on the birth's map\n"
             "                           solar-return       the lines of the Sun's return in --at YEAR\n"
             "                           lunar-return       the Moon's first return from --at YEAR-MM\n"
             "                         every line record says its technique; julian_date is the\n"
             "                         technique's instant (progressed instant, moment, return)\n"
             "  --at DATE[THH:MM[:SS]] the moment: a date alone is that date at the birth's clock time\n"
             "                         in the birth's zone; a time is read on that clock (a final Z:\n"
             "                         UTC); for returns --at YEAR or --at YEAR-MM\n"
             "  --at-jd JD             the moment as a UTC Julian date\n"
             "  --angles RATE          progressed angles: solar-arc (default, the progressed Sun's arc\n"
             "                         in right ascension) or naibod (0\u00b059'08\" a year)\n" +
             kLineOptionHelp + kStarsHelp + kEngineHelp,
         run_lines});
  t.add({"transit", "the sky's lines at any moment",
         "usage: lineatlas transit --date YYYY-MM-DD --time HH:MM[:SS] (--lat DEG --lng DEG | --zone NAME | --utc)\n"
         "                         [--step DEG] [--format json|geojson] [--lines-of KIND]\n"
         "                         [--moon-parallax on|off] [--refraction on|off] [--stars NAME,NAME]\n"
         "                         [--kernel FILE]... [--verbose]\n"
         "       lineatlas transit --jd JD [options]\n\n" +
             moment_help("transit", false) +
             "  --jd JD                the moment as a UTC Julian date\n"
             "  --step DEG             longitude step of the horizon curves, 0.01-30 (default 1)\n"
             "  --format FORMAT        json (default) or geojson\n" +
             kLineOptionHelp + kStarsHelp + kEngineHelp,
         run_transit});
  t.add({"localspace", "local space lines radiating from a place",
         "usage: lineatlas localspace --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG\n"
         "                            [--zone NAME | --utc] [--from-place NAME | --from-lat DEG --from-lng DEG]\n"
         "                            [--max-km KM] [--step-km KM] [--format json|geojson]\n"
         "                            [--moon-parallax on|off] [--stars NAME,NAME]\n"
         "                            [--kernel FILE]... [--verbose]\n\n" +
             moment_help("birth", true) +
             "  --from-lat, --from-lng where the lines radiate from (default: the birth place)\n"
             "  --from-place NAME      the same as a city of the shipped list (as --place)\n"
             "  --max-km KM            length of each line (default 240)\n"
             "  --step-km KM           spacing of its points, at least 0.1 (default 20)\n"
             "  --format FORMAT        json (default) or geojson\n"
             "  --moon-parallax on|off the Moon's direction seen from the place, not the Earth's centre\n"
             "                         (default on)\n"
             "  --stars NAME,NAME      fixed stars' lines too (key star_lines; lineatlas stars --list)\n" +
             kEngineHelp,
         run_localspace});
}
#else
void register_cmd_lines(CommandTable&) {}  // needs the position pipeline
#endif

}  // namespace lineatlas::cli
