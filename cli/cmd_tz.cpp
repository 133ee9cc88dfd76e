// lineatlas tz: the time-zone of a place and the UTC moment of a local date and time there.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"
#include "astro/tz_finder.hpp"
#include "astro/tzdb.hpp"
#include "cli/commands.hpp"
#include "cli/moment.hpp"

namespace lineatlas::cli {

namespace {

const char* kHelp =
    "usage: lineatlas tz (--lat DEG --lng DEG | --place NAME) [--date YYYY-MM-DD] [--time HH:MM[:SS]]\n"
    "                    [--zone NAME]\n"
    "\n"
    "The IANA time zone containing a place, its UTC offset at a local date and time, and the UTC\n"
    "moment of that local time. The date defaults to today (UTC) and the time to 12:00.\n"
    "\n"
    "  --lat, --lng   the place in degrees, north and east positive\n"
    "  --place NAME   the place as a city of the shipped list (\"Zurich\", \"Springfield, Ohio\")\n"
    "  --date, --time the local wall-clock date and time at the place\n"
    "  --zone NAME    use this IANA zone instead of the one found from the coordinates\n"
    "\n"
    "Prints one JSON object: lat, lng, zone (\"\" when none), date, time, offset_hours, jd_utc,\n"
    "utc (ISO 8601) and fallback (true when the local time could not be resolved in the zone --\n"
    "a skipped hour, or no zone -- and the longitude offset was used). A repeated local time\n"
    "resolves to the earlier moment.\n"
    "\n"
    "example: lineatlas tz --lat 40.71 --lng -74.01 --date 2024-11-03 --time 01:30\n";

std::string two(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02u", v);
  return b;
}

std::string iso_date(std::int64_t y, unsigned m, unsigned d) {
  char b[32];
  std::snprintf(b, sizeof b, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return b;
}

int run(const std::vector<std::string>& args) {
  Options o(args, {"lat", "lng", "place", "date", "time", "zone"}, {});
  double lat = 0, lng = 0;
  if (o.has("place")) {
    if (o.has("lat") || o.has("lng")) throw UsageError("give the place either with --place NAME or with --lat and --lng, not both");
    const PlaceCity c = place_option(o);
    lat = c.lat;
    lng = c.lng;
  } else {
    lat = o.number("lat", -90, 90);
    lng = o.number("lng", -180, 180);
  }
  Date date{};
  if (auto d = o.get("date")) {
    date = parse_date(*d);
  } else {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    const CivilTime c = civil_from_seconds(now);
    date = {static_cast<int>(c.year), c.month, c.day};
  }
  const Time time = o.has("time") ? parse_time(*o.get("time")) : Time{12, 0, 0};
  std::string zone;
  if (auto z = o.get("zone")) {
    if (!TzDatabase::builtin().contains(*z)) throw UsageError("unknown time-zone name '" + *z + "'");
    zone = *z;
  } else {
    zone = get_timezone_from_coords(lat, lng);
  }

  const auto resolved = resolve_wallclock(zone, date.year, date.month, date.day, time.hour, time.minute, time.second);
  const double jd = wallclock_to_julian_date_utc_with_tzid(zone, date.year, date.month, date.day, time.hour,
                                                           time.minute, time.second, lng);
  const double offset = resolved ? resolved->offset_seconds / 3600.0 : longitude_offset_hours(lng);
  const std::int64_t utc_seconds =
      resolved ? resolved->utc_seconds
               : static_cast<std::int64_t>(std::llround((jd - 2440587.5) * 86400.0));
  const CivilTime u = civil_from_seconds(utc_seconds);

  nlohmann::ordered_json out;
  out["lat"] = lat;
  out["lng"] = lng;
  out["zone"] = zone;
  out["date"] = iso_date(date.year, date.month, date.day);
  out["time"] = two(time.hour) + ":" + two(time.minute) + ":" + two(time.second);
  out["offset_hours"] = offset;
  out["jd_utc"] = jd;
  out["utc"] = iso_date(u.year, u.month, u.day) + "T" + two(u.hour) + ":" + two(u.minute) + ":" + two(u.second) + "Z";
  out["fallback"] = !resolved.has_value();
  std::cout << out.dump() << "\n";
  return 0;
}

}  // namespace

void register_cmd_tz(CommandTable& t) {
  t.add({"tz", "time zone and UTC offset of a place; UTC moment of a local time", kHelp, run});
}

}  // namespace lineatlas::cli
