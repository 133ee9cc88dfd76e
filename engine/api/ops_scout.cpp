// Scout operations: city scouting and ranking, the grid scout, country ranking, the kernel and
// line-distance helpers, and the ScoringConfig presets.
#include <stdexcept>

#include "api/operations.hpp"
#include "api/scout_values.hpp"
#include "scout/city_scout.hpp"
#include "scout/country_rank.hpp"
#include "scout/geometry.hpp"
#include "scout/grid_scout.hpp"

namespace lineatlas::api {

using K = Kind;

namespace sc = lineatlas::scout;

namespace {

scout::Value convert(const Json& j) {
  using scout::Value;
  switch (j.type()) {
    case Json::value_t::boolean: return Value::boolean(j.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return Value::number(j.get<double>());
    case Json::value_t::string: return Value::string(j.get<std::string>());
    case Json::value_t::array: {
      Value a = Value::array();
      for (const Json& x : j) a.push(convert(x));
      return a;
    }
    case Json::value_t::object: {
      Value o = Value::object();
      for (auto it = j.begin(); it != j.end(); ++it) o.set(it.key(), convert(it.value()));
      return o;
    }
    default: return Value::null();
  }
}

}  // namespace

scout::Value scout_value(const Json& j) {
  if (!j.is_string()) return convert(j);
  try {
    return scout::parse_json(j.get_ref<const std::string&>());
  } catch (const scout::JsonSyntaxError& e) {
    // Text that is not JSON: the syntax message stands as the reader's message.
    throw scout::ReadError(e.what());
  }
}

namespace {

// Reads a list argument; JSON text that is not even JSON fails with the prefix of that list.
scout::Value list_arg(const Args& a, std::size_t i, const char* prefix) {
  try {
    return scout_value(a.raw(i));
  } catch (const scout::ReadError& e) {
    throw sc::ScoutError(std::string(prefix) + e.what());
  }
}
// Configuration and zenith lists are lenient: unreadable text is a value their reader rejects.
scout::Value lenient_arg(const Args& a, std::size_t i) {
  try {
    return scout_value(a.raw(i));
  } catch (const scout::ReadError&) {
    return scout::Value::string("unreadable");
  }
}

template <class F>
std::string encode(F&& make, const char* prefix) {
  try {
    return scout::to_json(make());
  } catch (const sc::ScoutError&) {
    throw;
  } catch (const sc::InvalidEnumError&) {
    throw;
  } catch (const std::bad_alloc& e) {
    throw std::runtime_error(std::string(prefix) + e.what());
  }
}

const char* kCities = "Failed to parse cities: ";
const char* kLines = "Failed to parse lines: ";

using ListCall = std::vector<sc::CityRanking> (*)(const scout::Value&, const scout::Value&, std::uint32_t, std::uint32_t,
                                                   const scout::Value&, const scout::Value&);

Operation ranking_op(const char* name, const char* summary, ListCall call) {
  return {name,
          {{"cities_json", K::json, "[CityData]"}, {"lines_json", K::json, "[LineData]"}, {"category", K::u8}, {"sort_mode", K::u8},
           {"config_json", K::json, "ScoringConfig"}, {"zenith_json", K::json, "[ZenithData]"}},
          "[CityRanking]",
          summary,
          [call](const Args& a, const Progress&) {
            auto cities = list_arg(a, 0, kCities);
            auto lines = list_arg(a, 1, kLines);
            auto cfg = lenient_arg(a, 4);
            auto zen = lenient_arg(a, 5);
            std::uint32_t cat = a.u32(2), sort = a.u32(3);
            auto r = call(cities, lines, cat, sort, cfg, zen);
            return encode([&] { return sc::to_value(r); }, "Failed to serialize result: ");
          }};
}

const char* kConfigResult = "{kernel_type: string, kernel_parameter: f64, max_distance_km: f64, volatility_penalty: f64}";

std::string config_text(const sc::ScoringConfig& c) {
  scout::Value o = scout::Value::object();
  o.set("kernel_type", scout::Value::string(sc::kernel_name(c.kernel_type)));
  o.set("kernel_parameter", scout::Value::number(c.kernel_parameter));
  o.set("max_distance_km", scout::Value::number(c.max_distance_km));
  o.set("volatility_penalty", scout::Value::number(c.volatility_penalty));
  return scout::to_json(o);
}

}  // namespace

void register_ops_scout(OperationRegistry& r) {
  r.add({"scout_city",
         {{"city_name", K::string, "str"}, {"country", K::string, "str"}, {"city_lat", K::f64}, {"city_lon", K::f64}, {"lines_json", K::json, "[LineData]"},
          {"config_json", K::json, "ScoringConfig"}, {"zenith_json", K::json, "[ZenithData]"}}, "CityScore",
         "score one place against every line, no category (CityScore)",
         [](const Args& a, const Progress&) {
           auto lines = list_arg(a, 4, kLines);
           sc::CityScore s = sc::scout_city(a.str(0), a.str(1), a.f64(2), a.f64(3), lines, lenient_arg(a, 5),
                                            lenient_arg(a, 6));
           return encode([&] { return sc::to_value(s); }, "Failed to serialize result: ");
         }});
  r.add(ranking_op("scout_cities_fast", "rank cities for a category, simplified lines with fast rejects",
                   &sc::scout_cities_fast));
  r.add(ranking_op("scout_cities_fast_parallel", "scout_cities_fast with cities on the thread pool",
                   &sc::scout_cities_fast_parallel));
  r.add(ranking_op("scout_cities_for_category", "rank cities for a category (full line detail)",
                   &sc::scout_cities_for_category));
  r.add(ranking_op("scout_cities_for_category_parallel", "scout_cities_for_category with cities on the thread pool",
                   &sc::scout_cities_for_category_parallel));
  r.add({"scout_cities_for_category_with_progress",
         {{"cities_json", K::json, "[CityData]"}, {"lines_json", K::json, "[LineData]"}, {"category", K::u8}, {"sort_mode", K::u8},
          {"config_json", K::json, "ScoringConfig"}, {"progress_callback", K::callback, "null"}, {"zenith_json", K::json, "[ZenithData]"}}, "[CityRanking]",
         "scout_cities_for_category reporting [percent, phase, detail] as progress",
         [](const Args& a, const Progress& progress) {
           auto cities = list_arg(a, 0, kCities);
           auto lines = list_arg(a, 1, kLines);
           sc::ScoutProgress cb = [&](unsigned pct, const std::string& phase, const std::string& detail) {
             if (progress) progress(Json::array({pct, phase, detail}));
           };
           auto res = sc::scout_cities_for_category_with_progress(cities, lines, a.u32(2), a.u32(3), lenient_arg(a, 4),
                                                                  cb, lenient_arg(a, 6));
           return encode([&] { return sc::to_value(res); }, "Failed to serialize result: ");
         },
         Host::both,
         {{"percent", K::u32}, {"phase", K::string}, {"detail", K::string}}});
  r.add({"scout_grid_optimized",
         {{"lines_json", K::json, "[LineData]"}, {"category", K::u8}, {"config_json", K::json, "ScoringConfig"}}, "GridResult",
         "hierarchical grid scout: points of the finest level and their hot zones (GridResult)",
         [](const Args& a, const Progress&) {
           auto lines = list_arg(a, 0, kLines);
           sc::GridResult g = sc::scout_grid_optimized(lines, a.u32(1), lenient_arg(a, 2));
           return encode([&] { return sc::to_value(g); }, "Serialization error: ");
         }});
  r.add({"rank_countries_from_cities",
         {{"rankings_json", K::json, "[CityRanking]"}}, "[RankedCountry]",
         "group a city ranking by country (RankedCountry list)",
         [](const Args& a, const Progress&) {
           auto in = list_arg(a, 0, "Failed to parse rankings: ");
           auto out = sc::rank_countries_from_cities(in);
           return encode([&] { return sc::to_value(out); }, "Failed to serialize result: ");
         }});
  r.add({"get_influence_strength",
         {{"distance_km", K::f64}, {"kernel_type", K::u8}, {"kernel_param", K::f64}}, "f64",
         "distance-decay kernel value (0 Linear, 1 Gaussian, 2 Exponential)",
         [](const Args& a, const Progress&) {
           return to_text(sc::apply_kernel(a.f64(0), sc::kernel_from_code(a.u32(1)), a.f64(2)));
         }});
  r.add({"calculate_line_distance",
         {{"city_lat", K::f64}, {"city_lon", K::f64}, {"line_points_json", K::json, "[[lat, lon]]"}}, "f64",
         "distance in km from a place to a polyline",
         [](const Args& a, const Progress&) {
           std::vector<sc::LatLon> pts;
           try {
             pts = sc::read_points(scout_value(a.raw(2)));
           } catch (const scout::ReadError& e) {
             throw sc::ScoutError(std::string("Failed to parse points: ") + e.what());
           }
           return to_text(sc::polyline_distance_km(a.f64(0), a.f64(1), pts));
         }});
  // The host class's constructor and presets; in WebAssembly they are ScoringConfig's own.
  r.add({"ScoringConfig.new", {}, kConfigResult, "the scoring configuration's constructor (balanced)",
         [](const Args&, const Progress&) { return config_text(sc::ScoringConfig{}); }});
  r.add({"ScoringConfig.balanced", {}, kConfigResult, "balanced preset: Gaussian 180 km, reach 500 km, volatility 0.3",
         [](const Args&, const Progress&) { return config_text(sc::ScoringConfig::balanced()); }});
  r.add({"ScoringConfig.relaxed", {}, kConfigResult, "relaxed preset: Linear 500 km, reach 500 km, volatility 0.2",
         [](const Args&, const Progress&) { return config_text(sc::ScoringConfig::relaxed()); }});
  r.add({"ScoringConfig.high_precision", {}, kConfigResult, "high-precision preset: Gaussian 120 km, reach 600 km, volatility 0.4",
         [](const Args&, const Progress&) { return config_text(sc::ScoringConfig::high_precision()); }});
}

}  // namespace lineatlas::api
