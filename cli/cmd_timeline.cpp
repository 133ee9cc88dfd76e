// lineatlas timeline: when the moving lines of a birth chart (transits on the birth map,
// progressions, directions) pass over a place, as a table, JSON or CSV.
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/moment.hpp"
#include "cli/places.hpp"
#include "cli/time_options.hpp"
#include "lines/timeline.hpp"

namespace lineatlas::cli {

#ifdef LINEATLAS_HAVE_POSITIONS
namespace {

enum class Format { Table, Json, Csv };

// One decimal place, shared by the table and the CSV so both show the same figure: 12.34 gives
// 12.3.
std::string km_text(double km) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", km);
  return buf;
}

// Six decimals of a day are steps of 0.0864 seconds, fine enough to keep a moment exact to the
// second.
std::string jd_text(double jd) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", jd);
  return buf;
}

// The column widths are minimums, so a longer name pushes its row to the right. A row longer than
// the buffer is cut off by snprintf instead of overrunning it.
void print_table(const TimelineResult& r) {
  char line[256];
  std::snprintf(line, sizeof line, "%-18s %-9s %-4s %-10s %-10s %-20s %9s\n", "technique", "planet", "line", "start",
                "end", "exact (UTC)", "closest");
  std::cout << line;
  for (const TimelineInterval& i : r.intervals) {
    // The first ten characters of the ISO text are the date, YYYY-MM-DD for a four-digit year. The
    // temporary strings behind the c_str() pointers live until the end of this statement, so they
    // outlast the call. The distance takes 6 characters plus " km", which matches the 9 of the
    // header's last column.
    std::snprintf(line, sizeof line, "%-18s %-9s %-4s %-10s %-10s %-20s %6s km\n", i.technique.c_str(),
                  i.planet.c_str(), i.line_type.c_str(), iso_utc_text(i.start_jd).substr(0, 10).c_str(),
                  iso_utc_text(i.end_jd).substr(0, 10).c_str(), i.exact_utc.c_str(), km_text(i.closest_km).c_str());
    std::cout << line;
  }
  if (r.intervals.empty()) std::cout << "(no line comes within " << km_text(r.orb_km) << " km in the period)\n";
}

// The header and the row below list the same ten columns in the same order, so a new column has to
// go into both. With no intervals the header is still printed.
void print_csv(const TimelineResult& r) {
  std::cout << "technique,planet,line_type,start_jd,start_utc,end_jd,end_utc,exact_jd,exact_utc,closest_km\n";
  for (const TimelineInterval& i : r.intervals)
    std::cout << i.technique << ',' << i.planet << ',' << i.line_type << ',' << jd_text(i.start_jd) << ','
              << iso_utc_text(i.start_jd) << ',' << jd_text(i.end_jd) << ',' << iso_utc_text(i.end_jd) << ','
              << jd_text(i.exact_jd) << ',' << i.exact_utc << ',' << km_text(i.closest_km) << '\n';
}

// Checks whatever can be checked from the text alone before it reads the birth and applies the
// kernel options, so a mistyped format or planet is reported before any calculation. Nothing is
// printed to standard output by this function until the result is complete.
int run_timeline(const std::vector<std::string>& args) {
  const Options o(args,
                  {kMomentValued, kChartValued, kEngineValued,
                   {"at-place", "at-lat", "at-lng", "from", "to", "orb-km", "technique", "planet", "angles", "format"}},
                  {kMomentFlags, kEngineFlags});
  const std::string format = o.get("format").value_or("table");
  Format f;
  if (format == "table") f = Format::Table;
  else if (format == "json") f = Format::Json;
  else if (format == "csv") f = Format::Csv;
  else throw UsageError("--format must be table, json or csv, got '" + format + "'");

  TimelineRequest q;
  if (o.has("at-place")) {
    if (o.has("at-lat") || o.has("at-lng"))
      throw UsageError("give the place either with --at-place NAME or with --at-lat and --at-lng, not both");
    // The city list is read just for --at-place; coordinates do not need the file.
    const std::vector<PlaceCity> cities = read_place_file(shipped_city_file());
    try {
      const PlaceCity& c = resolve_place(cities, *o.get("at-place"));
      q.lat = c.lat;
      q.lng = c.lng;
    } catch (const UsageError& e) {
      // The search speaks of --place; here the option is --at-place.
      std::string why = e.what();
      // The replacement is 10 characters long, so the search resumes right after it. The new text
      // does not itself contain "--place", since "at" stands between the dashes and the word.
      for (auto at = why.find("--place"); at != std::string::npos; at = why.find("--place", at + 10))
        why.replace(at, 7, "--at-place");
      throw UsageError(why);
    }
  } else if (o.has("at-lat") || o.has("at-lng")) {
    // True when exactly one of the two is given. Without this test, number() would complain about
    // a single missing option and not say that they belong together.
    if (o.has("at-lat") != o.has("at-lng")) throw UsageError("give --at-lat and --at-lng together");
    q.lat = o.number("at-lat", -90, 90);
    q.lng = o.number("at-lng", -180, 180);
  } else {
    throw UsageError("give the place to follow with --at-place NAME or --at-lat DEG --at-lng DEG");
  }
  if (!o.has("from") || !o.has("to")) throw UsageError("give the period with --from DATE and --to DATE");
  // The range check includes 0, which the next line then refuses, so the accepted orbs are above 0
  // and up to 10000.
  q.orb_km = o.number_or("orb-km", kDefaultTimelineOrbKm, 0.0, 10000.0);
  // The default is positive, so a value that fails here was typed by the user and o.get() has
  // something to dereference.
  if (!(q.orb_km > 0)) throw UsageError("--orb-km must be more than 0, got " + *o.get("orb-km"));
  const std::string angles = o.get("angles").value_or("solar-arc");
  if (angles != "solar-arc" && angles != "naibod")
    throw UsageError("--angles must be solar-arc or naibod, got '" + angles + "'");
  q.angles = angles == "naibod" ? ProgressedAngles::Naibod : ProgressedAngles::SolarArc;

  std::vector<Planet> bodies;
  for (const std::string& name : o.all("planet")) {
    const Planet p = planet_from_string(name);
    // Sun is accepted just for the exact text "Sun". Any other text that converts to Sun, "sun"
    // included, is refused as not being a body name.
    if (p == Planet::Sun && name != "Sun")
      throw UsageError("--planet must be a body name such as Jupiter or NorthNode, got '" + name + "'");
    bodies.push_back(p);
  }
  // Each series takes its own copy of bodies, so the --planet loop has to run first. An empty list
  // means no --planet was given. A technique named twice is added twice.
  for (const std::string& name : o.all("technique")) {
    const std::optional<Technique> t = technique_from_string(name);
    // A name can be a valid technique and still be refused, because the timeline follows just
    // these three.
    if (!t || (*t != Technique::TransitsOnNatal && *t != Technique::Progressed && *t != Technique::Directed))
      throw UsageError("--technique must be transits-on-natal, progressed or directed, got '" + name + "'");
    q.series.push_back({*t, bodies});
  }
  // Bodies can be passed on only inside a series, so --planet without --technique needs all three
  // spelled out: --planet Saturn gives three series, each with Saturn. With neither option the
  // series stay empty and calculate_timeline gets the request that way.
  if (q.series.empty() && !bodies.empty())
    for (Technique t : {Technique::TransitsOnNatal, Technique::Progressed, Technique::Directed})
      q.series.push_back({t, bodies});

  const Moment m = read_moment(o, true);
  apply_kernel_options(o);
  report_verbose(o, m);
  q.birth_jd_utc = m.jd_utc;
  // Both ends are read on the birth's clock, so m must be known by now. A date without a time
  // takes the birth's clock time.
  q.from_jd = moment_on_birth_clock(m, *o.get("from"), "--from");
  q.to_jd = moment_on_birth_clock(m, *o.get("to"), "--to");
  // Written as a negated comparison, so equal moments are refused as well as reversed ones.
  if (!(q.to_jd > q.from_jd)) throw UsageError("--to must come after --from");
  // The extra day lets a full calendar century through: 1950-01-01 to 2050-01-01 is 36525 days,
  // while 100 tropical years are about 36524.2.
  if (q.to_jd - q.from_jd > kMaxTimelineYears * kTropicalYearDays + 1.0)
    throw UsageError("the period from --from to --to is at most 100 years");

  TimelineResult r;
  try {
    // A request the engine refuses is turned into a usage error, so main ends with status 2 and
    // not with the status for data errors.
    r = calculate_timeline(q);
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  if (f == Format::Json) std::cout << to_json(r) << "\n";
  else if (f == Format::Csv) print_csv(r);
  else print_table(r);
  return 0;
}

}  // namespace

// The limits and defaults in this text (100 years, 10000 and 500 km, solar-arc) are written by
// hand and have to follow the checks in run_timeline and the constants it uses.
void register_cmd_timeline(CommandTable& t) {
  t.add({"timeline", "when a birth chart's moving lines pass over a place",
         "usage: lineatlas timeline BIRTH (--at-place NAME | --at-lat DEG --at-lng DEG)\n"
         "                          --from WHEN --to WHEN [--orb-km KM] [--technique NAME]...\n"
         "                          [--planet NAME]... [--angles solar-arc|naibod]\n"
         "                          [--format table|json|csv] [--kernel FILE]... [--verbose]\n\n"
         "Every interval in which a line of the chart's transits on the birth map, progressions or\n"
         "directions lies within the orb of the place, with the moment it crosses the place (or\n"
         "comes closest) and that distance. A line passing over and back (a retrograde loop) gives\n"
         "an interval per crossing.\n\n"
         "The birth is given as for `lineatlas lines`:\n" +
             moment_help("birth", true) + kChartHelp +
             "  --at-place NAME        the place to follow, a city of the shipped list (as --place)\n"
             "  --at-lat, --at-lng     the place as coordinates, degrees\n"
             "  --from, --to WHEN      the period (at most 100 years): YYYY-MM-DD (at the birth's clock\n"
             "                         time in the birth's zone) or YYYY-MM-DDTHH:MM[:SS] on that clock\n"
             "                         (a final Z: UTC)\n"
             "  --orb-km KM            how near a line counts, more than 0 and at most 10000 (default 500)\n"
             "  --technique NAME       transits-on-natal, progressed or directed; repeatable (default all\n"
             "                         three)\n"
             "  --planet NAME          the bodies to follow (repeatable; default Jupiter to Pluto and\n"
             "                         Chiron for transits, every body for progressions and directions)\n"
             "  --angles RATE          progressed angles by the solar arc (default) or naibod\n"
             "  --format FORMAT        table (default), json (the engine's record: intervals with\n"
             "                         technique, planet, line_type, start_jd, end_jd, exact_jd, exact_utc,\n"
             "                         closest_km) or csv (the same with start_utc and end_utc)\n" +
             kEngineHelp,
         run_timeline});
}
#else
// Defined in this build too, so that a call to it still links; the table then simply has no
// timeline command.
void register_cmd_timeline(CommandTable&) {}  // needs the position pipeline
#endif

}  // namespace lineatlas::cli
