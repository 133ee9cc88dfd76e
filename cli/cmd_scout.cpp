// lineatlas scout: rank the cities of the shipped list (or a given one) for the lines of a
// chart -- read from a lines file, or computed from a birth date, time and place.
#include <array>
#include <filesystem>
#include <map>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/commands.hpp"
#include "cli/csv_cell.hpp"
#include "cli/moment.hpp"
#ifdef LINEATLAS_SCOUT_CHARTS
#include "lines/all_lines.hpp"
#endif
#include "scout/city_scout.hpp"
#include "scout/scout_lines.hpp"
#include "scout/value.hpp"

namespace lineatlas::cli {

namespace {

namespace sc = lineatlas::scout;

const std::string kHelp = std::string(
    "usage: lineatlas scout (--lines FILE | --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG\n"
    "                       [--zone NAME | --utc] [--kernel FILE]... [--verbose]\n"
    "                       | --chart FILE [--name NAME] [--kernel FILE]... [--verbose])\n"
    "                       [--cities FILE] [--category NAME|all] [--sort benefit|intensity|balanced]\n"
    "                       [--min-population N] [--limit N] [--format json|csv|geojson]\n"
    "                       [--config balanced|relaxed|high_precision|FILE] [--zenith FILE] [--fast]\n"
    "\n"
    "Ranks cities by how close they lie to a chart's lines, for one life category or all six.\n"
    "\n"
    "  --lines FILE       a JSON list of lines: {planet, angle, rating (1-5), aspect (or null),\n"
    "                     points: [[lat, lon], ...]}\n"
    "or a birth moment and place, whose chart's planetary and aspect lines are computed and rated\n"
    "as the studio does:\n") + moment_help("birth", true) + kChartHelp + kEngineHelp + "\n" +
    "  --cities FILE      a JSON list of {name, country, lat, lon, admin1?} or the shipped city list\n"
    "                     format; default: the shipped list (build/data/geonames-cities.json)\n"
    "  --category NAME    career, love, health, home, wellbeing, wealth or all (default all)\n"
    "  --sort MODE        benefit, intensity or balanced (benefit - penalty x volatility; default)\n"
    "  --min-population N only cities with at least N inhabitants (needs the shipped list format)\n"
    "  --limit N          the N best cities of each category (default 20; 0 = all)\n"
    "  --format F         json (default), csv, or geojson (one point feature per ranked city)\n"
    "  --config C         a preset or a JSON scoring configuration file (default balanced)\n"
    "  --zenith FILE      a JSON list of {planet, declination, longitude} (computed with --date)\n"
    "  --fast             use the fast scout (simplified lines) instead of full line detail\n"
    "\n"
    "example: lineatlas scout --date 1990-05-17 --time 14:30 --lat 48.85 --lng 2.35 --category love\n";

const char* kCategories[6] = {"career", "love", "health", "home", "wellbeing", "wealth"};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read '" + path + "'");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses a file as JSON; a syntax error gets the list's prefix like any reader message.
sc::Value read_json_file(const std::string& path, const std::string& prefix) {
  std::string text = read_file(path);
  try {
    return sc::parse_json(text);
  } catch (const sc::JsonSyntaxError& e) {
    throw std::runtime_error(prefix + e.what());
  }
}

struct City {
  sc::CityData data;
  std::optional<double> population;
};

// The shipped list's compact records, or CityData records.
std::vector<City> read_city_file(const std::string& path) {
  const std::string prefix = "Failed to parse cities: ";
  sc::Value v = read_json_file(path, prefix);
  std::vector<City> out;
  try {
    if (sc::is_shipped_city_list(v)) {
      for (auto& c : sc::read_shipped_cities(v)) out.push_back({std::move(c.city), c.population});
    } else {
      for (auto& c : sc::read_cities(v)) out.push_back({std::move(c), std::nullopt});
    }
  } catch (const sc::ReadError& e) {
    throw std::runtime_error(prefix + e.what());
  }
  return out;
}

sc::ScoringConfig read_config_option(const std::optional<std::string>& c) {
  if (!c || *c == "balanced") return sc::ScoringConfig::balanced();
  if (*c == "relaxed") return sc::ScoringConfig::relaxed();
  if (*c == "high_precision") return sc::ScoringConfig::high_precision();
  // A configuration file is read like any configuration: unreadable means balanced.
  std::string text = read_file(*c);
  try {
    return sc::read_config(sc::parse_json(text));
  } catch (const sc::JsonSyntaxError&) {
    return sc::ScoringConfig::balanced();
  }
}

std::string csv_field(const std::string& text) {
  const std::string s = csv_neutral(text);
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char ch : s) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return q + "\"";
}

std::string num(double d) {
  std::string s;
  sc::write_number(s, d);
  return s;
}

int run(const std::vector<std::string>& args) {
  Options o(args,
            {kMomentValued, kChartValued, kEngineValued,
             {"lines", "cities", "category", "sort", "min-population", "limit", "format", "config", "zenith"}},
            {kMomentFlags, kEngineFlags, {"fast"}});

  // Categories, sort mode, format.
  std::vector<int> cats;
  std::string cat = o.get("category").value_or("all");
  for (int i = 0; i < 6; ++i)
    if (cat == kCategories[i] || cat == "all") cats.push_back(i);
  if (cats.empty()) throw UsageError("--category must be career, love, health, home, wellbeing, wealth or all, got '" + cat + "'");
  std::string sort_name = o.get("sort").value_or("balanced");
  sc::SortMode sort = sort_name == "benefit"     ? sc::SortMode::BenefitFirst
                      : sort_name == "intensity" ? sc::SortMode::IntensityFirst
                      : sort_name == "balanced"  ? sc::SortMode::BalancedBenefit
                                                 : throw UsageError("--sort must be benefit, intensity or balanced, got '" + sort_name + "'");
  std::string format = o.get("format").value_or("json");
  if (format != "json" && format != "csv" && format != "geojson")
    throw UsageError("--format must be json, csv or geojson, got '" + format + "'");
  const double min_pop = o.number_or("min-population", 0, 0, 1e10);
  const auto limit = static_cast<std::size_t>(o.number_or("limit", 20, 0, 1e9));
  sc::ScoringConfig config = read_config_option(o.get("config"));

  // Lines (and zenith points): a file, or the chart of a birth moment.
  std::vector<sc::LineData> lines;
  std::vector<sc::ZenithData> zenith;
  if (o.has("lines")) {
    for (const char* other : {"date", "time", "lat", "lng", "place", "zone", "tz", "utc", "chart", "name", "kernel", "verbose"})
      if (o.has(other))
        throw UsageError(std::string("--") + other + " belongs to a chart computed from --date; with --lines FILE the lines are given");
    sc::Value v = read_json_file(*o.get("lines"), "Failed to parse lines: ");
    lines = sc::parse_lines_arg(v);
  } else if (o.has("date") || o.has("chart") || o.has("name")) {
    const Moment m = read_moment(o, true);
    apply_kernel_options(o);
    report_verbose(o, m);
#ifndef LINEATLAS_SCOUT_CHARTS
    throw UsageError("this build has no planetary position pipeline to compute a chart; give the lines with --lines FILE");
#else
    AstroResultLocal chart = calculate_all_lines_utc(m.lat, m.lng, m.jd_utc, 1.0);
    lines = sc::scout_lines_from(chart);
    zenith = sc::scout_zenith_from(chart);
#endif
  } else {
    throw UsageError("give the lines with --lines FILE or a birth moment with --date, --time, --lat and --lng (or --chart FILE)");
  }
  if (auto z = o.get("zenith")) zenith = sc::read_zenith(read_json_file(*z, "Failed to parse zenith points: "));

  std::vector<City> all = read_city_file(o.has("cities") ? *o.get("cities") : shipped_city_file());
  std::vector<sc::CityData> cities;
  std::vector<std::optional<double>> population;
  for (auto& c : all) {
    if (min_pop > 0 && !(c.population && *c.population >= min_pop)) continue;
    cities.push_back(c.data);
    population.push_back(c.population);
  }
  // Population by city, for the output (rankings carry name and country only).
  std::map<std::pair<std::string, std::string>, double> pop_of;
  for (std::size_t i = 0; i < cities.size(); ++i)
    if (population[i]) pop_of.emplace(std::make_pair(cities[i].name, cities[i].country), *population[i]);

  sc::Value json = sc::Value::object();
  sc::Value features = sc::Value::array();
  std::string csv = "category,rank,city_name,country,admin1,latitude,longitude,population,benefit_score,intensity_score,"
                    "volatility_score,mixed_flag,nature,top_influences\n";
  const sc::LineMeasure measure = o.has("fast") ? sc::LineMeasure::Fast : sc::LineMeasure::Box;
  // All six categories share one measuring of the lines.
  std::array<std::vector<sc::CityRanking>, sc::kCategoryCount> all_ranked;
  if (cats.size() == static_cast<std::size_t>(sc::kCategoryCount))
    all_ranked = sc::scout_cities_all_categories(cities, lines, sort, config, zenith, measure);
  for (int c : cats) {
    auto ranked = cats.size() == all_ranked.size()
                      ? std::move(all_ranked[static_cast<std::size_t>(c)])
                      : sc::scout_cities(cities, lines, static_cast<sc::LifeCategory>(c), sort, config, zenith, measure);
    if (limit > 0 && ranked.size() > limit) ranked.resize(limit);
    sc::Value list = sc::Value::array();
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      const sc::CityRanking& r = ranked[i];
      auto pop = pop_of.find({r.city_name, r.country});
      sc::Value rec = sc::to_value(r);
      if (pop != pop_of.end()) rec.set("population", sc::Value::integer(static_cast<std::uint64_t>(pop->second)));
      if (format == "geojson") {
        sc::Value f = sc::Value::object();
        f.set("type", sc::Value::string("Feature"));
        sc::Value geom = sc::Value::object();
        geom.set("type", sc::Value::string("Point"));
        sc::Value coords = sc::Value::array();
        coords.push(sc::Value::number(r.longitude));
        coords.push(sc::Value::number(r.latitude));
        geom.set("coordinates", std::move(coords));
        f.set("geometry", std::move(geom));
        rec.set("category", sc::Value::string(kCategories[c]));
        rec.set("rank", sc::Value::integer(i + 1));
        f.set("properties", std::move(rec));
        features.push(std::move(f));
      } else if (format == "csv") {
        std::string top;
        for (const auto& t : r.top_influences)
          top += (top.empty() ? "" : " ") + t.planet + "/" + t.angle + "/" + num(t.distance_km);
        csv += std::string(kCategories[c]) + "," + std::to_string(i + 1) + "," + csv_field(r.city_name) + "," +
               csv_field(r.country) + "," + csv_field(r.admin1.value_or("")) + "," + num(r.latitude) + "," +
               num(r.longitude) + "," + (pop != pop_of.end() ? std::to_string(static_cast<long long>(pop->second)) : "") +
               "," + num(r.benefit_score) + "," + num(r.intensity_score) + "," + num(r.volatility_score) + "," +
               (r.mixed_flag ? "true" : "false") + "," + r.nature + "," + csv_field(top) + "\n";
      } else {
        list.push(std::move(rec));
      }
    }
    if (format == "json") json.set(kCategories[c], std::move(list));
  }
  if (format == "csv") {
    std::cout << csv;
  } else if (format == "geojson") {
    sc::Value fc = sc::Value::object();
    fc.set("type", sc::Value::string("FeatureCollection"));
    fc.set("features", std::move(features));
    std::cout << sc::to_json(fc) << "\n";
  } else {
    std::cout << sc::to_json(json) << "\n";
  }
  return 0;
}

}  // namespace

void register_cmd_scout(CommandTable& t) {
  t.add({"scout", "rank cities for a chart's lines by life category (JSON, CSV or GeoJSON)", kHelp, run});
}

}  // namespace lineatlas::cli
