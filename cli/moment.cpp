#include "cli/moment.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"
#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"
#include "astro/tzdb.hpp"
#include "cli/places.hpp"

namespace lineatlas::cli {

const std::vector<std::string> kMomentValued = {"date", "time", "lat", "lng", "place", "zone", "tz"};
const std::vector<std::string> kMomentFlags = {"utc"};

std::string moment_help(const std::string& what, bool place_required) {
  std::string h =
      "  --date YYYY-MM-DD      " + what + " date (proleptic Gregorian)\n"
      "  --time HH:MM[:SS]      " + what + " time on the local wall clock: in --zone, else in the\n"
      "                         IANA zone found at --lat/--lng (a repeated hour resolves to the\n"
      "                         earlier moment, a skipped one to the longitude offset)\n"
      "  --lat DEG --lng DEG    " + (place_required ? what + " place" : std::string("a place whose zone reads the clock")) +
      ", -90 to 90 and -180 to 180, north and east\n"
      "                         positive\n"
      "  --place NAME           the place as a city of the shipped list instead of --lat/--lng:\n"
      "                         \"Sao Paulo\" (accents and case need not match), \"Springfield,\n"
      "                         Illinois\" or \"Paris, FR\" when several cities share the name\n"
      "  --zone NAME            read the time in this IANA zone (e.g. America/New_York)\n"
      "  --utc                  the time is UTC\n";
  if (!place_required) h += "                         (one of --lat/--lng, --zone or --utc is needed)\n";
  return h;
}

const std::vector<std::string> kChartValued = {"chart", "name"};
const char* const kChartHelp =
    "  --chart FILE           the birth of a chart file (.lineatlas.json, .csv or .aaf) instead of\n"
    "                         --date, --time, --lat, --lng and --zone: the first chart, or\n"
    "  --name NAME            the chart of that name\n";

namespace {

// The zone option under the name the user typed, for messages.
std::string zone_option(const Options& o) { return o.has("zone") ? "--zone" : "--tz"; }

// A wall clock at a place, in the named zone or ("") the zone found there.
Moment wallclock_at_place(double lat, double lng, const Date& d, const Time& t, const std::string& zone) {
  Moment m;
  m.lat = lat;
  m.lng = lng;
  m.has_place = true;
  m.local_jd = to_julian_date(d.year, d.month, d.day, t.hour, t.minute, t.second);
  m.zone = zone.empty() ? get_timezone_from_coords(lat, lng) : zone;
  // The engine's one conversion from a wall clock to UTC (the zone by name, else the zone at
  // the place, else the longitude offset).
  m.jd_utc = local_wallclock_to_julian_date_utc(lat, lng, d.year, d.month, d.day, t.hour, t.minute, t.second, zone);
  return m;
}

}  // namespace

Moment moment_of_chart(const ChartEntry& c) {
  Moment m = wallclock_at_place(c.latitude, c.longitude, c.date, c.clock(), c.zone);
  if (c.jd_utc) m.jd_utc = *c.jd_utc;
  return m;
}

ChartFileContents read_chart_file(std::string_view text, ChartFormat format) {
  return read_chart_file(text, format, [](std::string_view z) { return TzDatabase::builtin().contains(z); });
}

std::string read_text_file(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw UsageError("cannot read '" + path + "'");
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw UsageError("cannot read '" + path + "'");
  return text;
}

ChartFileContents load_chart_file(const std::string& path) {
  const ChartFormat f = chart_format_of_path(path);
  ChartFileContents c = read_chart_file(read_text_file(path), f);
  if (c.refused) throw UsageError(path + ": " + *c.refused);
  return c;
}

ChartEntry chart_from_file(const std::string& path, const std::optional<std::string>& name) {
  ChartFileContents c = load_chart_file(path);
  if (c.charts.empty()) {
    std::string why = c.problems.empty() ? "" : " (" + c.problems[0].where + ": " + c.problems[0].reason + ")";
    throw UsageError("no chart could be read from '" + path + "'" + why);
  }
  if (!name) return c.charts.front();
  auto folded = [](std::string s) {
    const auto b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    s = b == std::string::npos ? "" : s.substr(b, e - b + 1);
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  for (const ChartEntry& e : c.charts)
    if (e.name == *name) return e;
  for (const ChartEntry& e : c.charts)
    if (folded(e.name) == folded(*name)) return e;
  std::string names;
  std::size_t shown = 0;
  for (const ChartEntry& e : c.charts) {
    if (shown == 20) {
      names += ", and " + std::to_string(c.charts.size() - shown) + " more";
      break;
    }
    names += (shown++ ? ", " : "") + e.name;
  }
  throw UsageError("no chart named '" + *name + "' in '" + path + "'; it holds: " + names);
}

std::string utc_text(double jd_utc) {
  const auto utc_seconds = static_cast<std::int64_t>(std::llround((jd_utc - 2440587.5) * 86400.0));
  const CivilTime u = civil_from_seconds(utc_seconds);
  char iso[48];
  std::snprintf(iso, sizeof iso, "%04lld-%02u-%02uT%02u:%02u:%02uZ", static_cast<long long>(u.year), u.month, u.day,
                u.hour, u.minute, u.second);
  return iso;
}

PlaceCity place_option(const Options& o) {
  const std::vector<PlaceCity> cities = read_place_file(shipped_city_file());
  return resolve_place(cities, o.require("place"));
}

Moment read_moment(const Options& o, bool place_required) {
  if (o.has("chart")) {
    for (const char* other : {"date", "time", "lat", "lng", "place", "zone", "tz", "utc"})
      if (o.has(other))
        throw UsageError(std::string("give the birth either with --chart FILE or with --") + other + " and the like, not both");
    return moment_of_chart(chart_from_file(*o.get("chart"), o.get("name")));
  }
  if (o.has("name")) throw UsageError("--name picks a chart of --chart FILE; give the file too");
  const Date d = parse_date(o.require("date"));
  const Time t = parse_time(o.require("time"));
  Moment m;
  if (o.has("zone") && o.has("tz")) throw UsageError("give the zone once, with --zone");
  if (o.has("place")) {
    if (o.has("lat") || o.has("lng")) throw UsageError("give the place either with --place NAME or with --lat and --lng, not both");
    const PlaceCity c = place_option(o);
    m.lat = c.lat;
    m.lng = c.lng;
    m.has_place = true;
  } else if (place_required || o.has("lat") || o.has("lng")) {
    m.lat = o.number("lat", -90, 90);
    m.lng = o.number("lng", -180, 180);
    m.has_place = true;
  }
  const auto zone = o.has("zone") ? o.get("zone") : o.get("tz");
  if (o.has("utc")) {
    if (zone) throw UsageError("give either --utc or " + zone_option(o) + ", not both");
    m.utc = true;
    m.jd_utc = to_julian_date(d.year, d.month, d.day, t.hour, t.minute, t.second);
    m.local_jd = m.jd_utc;
    return m;
  }
  if (zone) {
    // The engine falls back to the longitude for an unknown zone; a typing error on the command
    // line deserves a message instead.
    if (!TzDatabase::builtin().contains(*zone)) throw UsageError("unknown time-zone name '" + *zone + "'");
    // Without a place there is no longitude for a skipped local time to fall back on.
    if (!m.has_place && !resolve_wallclock(*zone, d.year, d.month, d.day, t.hour, t.minute, t.second))
      throw UsageError("the local time " + o.require("time") + " does not exist in " + *zone + " on " +
                       o.require("date") + " (the clocks skipped it); give --lat and --lng or another time");
  } else if (!m.has_place) {
    throw UsageError("say how to read --time: --lat and --lng or --place (the zone at that place), --zone NAME or --utc");
  }
  if (m.has_place) return wallclock_at_place(m.lat, m.lng, d, t, zone.value_or(""));
  m.zone = *zone;
  m.local_jd = to_julian_date(d.year, d.month, d.day, t.hour, t.minute, t.second);
  m.jd_utc = local_wallclock_to_julian_date_utc(m.lat, m.lng, d.year, d.month, d.day, t.hour, t.minute, t.second, *zone);
  return m;
}

const std::vector<std::string> kEngineValued = {"kernel"};
const std::vector<std::string> kEngineFlags = {"verbose"};
const char* const kEngineHelp =
    "  --kernel FILE          a JPL SPK ephemeris file (e.g. de440.bsp) to take positions from\n"
    "                         for the bodies and dates it covers; repeatable, the file given\n"
    "                         last is asked first; the engine's own kernels, then its theories,\n"
    "                         answer the rest\n"
    "  --verbose              print on standard error the moment as read and the source of each\n"
    "                         body's position (kernel:FILE, embedded or theory)\n";

void load_kernel_files(const std::vector<std::string>& paths) {
  std::vector<KernelFile> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw DataError("cannot read kernel file '" + path + "'");
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) throw DataError("cannot read kernel file '" + path + "'");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw DataError("cannot read kernel file '" + path + "'");
    files.push_back({path, std::move(bytes)});
  }
  if (files.empty()) return;
  if (auto refused = add_spk_kernels(std::move(files))) throw DataError(*refused);
}

void apply_kernel_options(const Options& o) { load_kernel_files(o.all("kernel")); }

std::string sources_json(double jd_utc) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (int p = 0; p < kPlanetCount; ++p)
    out[planet_to_string(static_cast<Planet>(p))] = position_source(static_cast<Planet>(p), jd_utc);
  return out.dump();
}

void report_verbose(const Options& o, const Moment& m) {
  if (!o.has("verbose")) return;
  nlohmann::ordered_json moment;
  moment["jd_utc"] = m.jd_utc;
  moment["utc"] = utc_text(m.jd_utc);
  moment["zone"] = m.utc ? "UTC" : m.zone;
  if (m.local_jd) moment["offset_hours"] = std::round((*m.local_jd - m.jd_utc) * 86400.0) / 3600.0;
  std::cerr << "moment " << moment.dump() << "\n" << "sources " << sources_json(m.jd_utc) << "\n";
}

}  // namespace lineatlas::cli
