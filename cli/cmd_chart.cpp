// `lineatlas chart` (natal chart) and `lineatlas relocate` (the birth chart at another place).
#include <iostream>
#include <string>
#include <vector>

#include "astro/charts.hpp"
#include "cli/commands.hpp"
#include "cli/moment.hpp"
#include "cli/places.hpp"

namespace lineatlas::cli {

namespace {

const char* const kHouseSystems = "placidus, koch, regiomontanus, campanus, porphyry, morinus, equal, whole_sign";
// "lahiri, fagan_bradley, …": the engine's own list.
std::string ayanamsa_list() {
  std::string out;
  for (const auto& a : ayanamsa_systems()) out += (out.empty() ? "" : ", ") + std::string(a.name);
  return out;
}

const std::string kCommonHelp = moment_help("birth", true) + kChartHelp +
    "  --house-system NAME    placidus (default), koch, regiomontanus, campanus, porphyry,\n"
    "                         morinus, equal, whole_sign; any letter case\n"
    "  --sidereal             sidereal zodiac (Lahiri unless --ayanamsa says otherwise)\n"
    "  --ayanamsa NAME        " + ayanamsa_list() + ";\n"
    "                         implies --sidereal\n" + kEngineHelp;

// What both commands read: the birth moment and place and the chart settings.
struct ChartRequest {
  Moment moment;
  double lat, lng;
  std::string house_system;
  bool sidereal;
  std::string ayanamsa;

  double jd_utc() const { return moment.jd_utc; }
};

const std::vector<std::string> kValued = {"house-system", "ayanamsa"};
const std::vector<std::string> kFlags = {"sidereal"};

ChartRequest read_request(const Options& o) {
  ChartRequest r{};
  r.moment = read_moment(o, true);
  r.lat = r.moment.lat;
  r.lng = r.moment.lng;
  r.house_system = o.get("house-system").value_or("placidus");
  if (!is_house_system_name(r.house_system))
    throw UsageError("unknown house system '" + r.house_system + "' (one of: " + kHouseSystems + ")");
  r.sidereal = o.has("sidereal") || o.has("ayanamsa");
  r.ayanamsa = o.get("ayanamsa").value_or("lahiri");
  if (!is_ayanamsa_name(r.ayanamsa))
    throw UsageError("unknown ayanamsa '" + r.ayanamsa + "' (one of: " + ayanamsa_list() + ")");
  apply_kernel_options(o);
  report_verbose(o, r.moment);
  return r;
}

int run_chart(const std::vector<std::string>& args) {
  const Options o(args, {kMomentValued, kChartValued, kEngineValued, kValued}, {kMomentFlags, kEngineFlags, kFlags});
  const ChartRequest r = read_request(o);
  std::cout << chart_to_json(calculate_natal_chart_utc(r.lat, r.lng, r.jd_utc(), r.house_system, r.sidereal,
                                                       r.ayanamsa))
            << "\n";
  return 0;
}

int run_relocate(const std::vector<std::string>& args) {
  const Options o(args, {kMomentValued, kChartValued, kEngineValued, kValued, {"to-lat", "to-lng", "to-place"}},
                  {kMomentFlags, kEngineFlags, kFlags});
  const auto to = prefixed_place(o, "to");
  if (!to) throw UsageError("give the new place with --to-place NAME or --to-lat DEG --to-lng DEG");
  const auto [to_lat, to_lng] = *to;
  const ChartRequest r = read_request(o);
  std::cout << chart_to_json(calculate_relocation_chart_utc(r.lat, r.lng, to_lat, to_lng, r.jd_utc(),
                                                            r.house_system, r.sidereal, r.ayanamsa))
            << "\n";
  return 0;
}

}  // namespace

void register_cmd_chart(CommandTable& t) {
  t.add({"chart", "natal chart: angles, house cusps, the bodies' signs and houses (JSON)",
         std::string("usage: lineatlas chart --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG [options]\n"
                     "       lineatlas chart --chart FILE [--name NAME] [options]\n\n"
                     "Prints the natal chart as JSON: ascendant, midheaven, descendant, imum_coeli,\n"
                     "house_cusps (houses 1-12), house_system, planets (Sun ... SouthNode with longitude,\n"
                     "sign, degree in sign and house), zodiac_type, ayanamsa (sidereal only), julian_date\n"
                     "(UTC), local_sidereal_time, obliquity, calculation_time (ms). Angles in degrees.\n\n"
                     "options:\n") +
             kCommonHelp +
             "\nexamples:\n  lineatlas chart --date 1990-04-12 --time 14:30 --lat 48.85 --lng 2.35\n"
             "  lineatlas chart --date 1990-04-12 --time 12:30 --utc --lat 48.85 --lng 2.35 --house-system koch "
             "--sidereal\n",
         run_chart});
  t.add({"relocate", "the birth chart's angles and houses recomputed for another place (JSON)",
         std::string("usage: lineatlas relocate --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG\n"
                     "                          (--to-place NAME | --to-lat DEG --to-lng DEG) [options]\n"
                     "       lineatlas relocate --chart FILE [--name NAME] (--to-place NAME | --to-lat DEG --to-lng DEG)\n\n"
                     "Keeps the birth moment and the bodies, recomputes ascendant, midheaven and house cusps\n"
                     "at the new place, and prints both sets with the shifts and each body's original and\n"
                     "relocated house as JSON. Angles in degrees.\n\n"
                     "options:\n") +
             kCommonHelp +
             "  --to-place NAME        the new place, a city of the shipped list (as --place)\n"
             "  --to-lat DEG           latitude of the new place, -90 to 90\n"
             "  --to-lng DEG           longitude of the new place, -180 to 180\n"
             "\nexample:\n  lineatlas relocate --date 1990-04-12 --time 14:30 --lat 48.85 --lng 2.35 "
             "--to-lat 40.71 --to-lng -74.01\n",
         run_relocate});
}

}  // namespace lineatlas::cli
