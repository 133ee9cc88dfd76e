// Scout: city scouting and ranking, the grid scout, country ranking, the kernel and
// line-distance helpers, and the ScoringConfig host class. Inputs are JavaScript values or
// JSON text; results come back as plain values. Failures reach the caller as message strings.
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include <emscripten/bind.h>

#include "scout/city_scout.hpp"
#include "scout/country_rank.hpp"
#include "scout/geometry.hpp"
#include "scout/grid_scout.hpp"
#include "scout/scout_run.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

namespace sc = lineatlas::scout;
using emscripten::val;

const char* kCities = "Failed to parse cities: ";
const char* kLines = "Failed to parse lines: ";
const char* kSerialize = "Failed to serialize result: ";

// A JavaScript argument as a scout host value: text is read as JSON, a ScoringConfig instance
// is taken as it is, anything else as JSON.stringify gives it. Throws sc::ReadError.
sc::Value host_value(const val& v) {
  if (v.isUndefined() || v.isNull()) return sc::Value::null();
  if (v.instanceof(val::module_property("ScoringConfig"))) return sc::to_value(v.as<sc::ScoringConfig>());
  std::string text = v.isString() ? v.as<std::string>() : val::global("JSON").call<std::string>("stringify", v);
  try {
    return sc::parse_json(text);
  } catch (const sc::JsonSyntaxError& e) {
    throw sc::ReadError(e.what());
  }
}

sc::Value list_arg(const val& v, const char* prefix) {
  try {
    return host_value(v);
  } catch (const sc::ReadError& e) {
    throw sc::ScoutError(std::string(prefix) + e.what());
  }
}

// Configuration and zenith lists are lenient: unreadable input is a value their reader rejects.
sc::Value lenient_arg(const val& v) {
  try {
    return host_value(v);
  } catch (const sc::ReadError&) {
    return sc::Value::string("unreadable");
  }
}

void put(Tape& t, const sc::Value& v) {
  using K = sc::Value::Kind;
  switch (v.kind()) {
    case K::Null: t.tag(Tape::kNull); break;
    case K::Bool: t.tag(v.as_bool() ? Tape::kTrue : Tape::kFalse); break;
    case K::Number:
    case K::Integer:
      t.tag(Tape::kNumber);
      t.num(v.as_number());
      break;
    case K::String:
      t.tag(Tape::kString);
      t.str(v.as_string());
      break;
    case K::Array:
      t.tag(Tape::kArray);
      t.count(v.items().size());
      for (const auto& item : v.items()) put(t, item);
      break;
    case K::Object:
      t.tag(Tape::kObject);
      t.count(v.members().size());
      for (const auto& [key, member] : v.members()) {
        t.str(key);
        put(t, member);
      }
      break;
  }
}

// Runs one operation: its result as a plain value, any failure raised as its message. In the
// pthreads build (Emscripten 3.1.6) exceptions thrown inside the engine libraries pass every
// typed catch here; the last clause recovers their message (see tape.hpp).
template <class F>
auto raising_message(F&& f) -> decltype(f()) {
  std::string message;
  try {
    return f();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = current_exception_message();
  }
  throw_message(message);
}

template <class F>
val run(F&& make_value, const char* serialize_prefix = kSerialize) {
  return raising_message([&] {
    sc::Value result;
    try {
      result = make_value();
    } catch (const std::bad_alloc& e) {
      throw std::runtime_error(std::string(serialize_prefix) + e.what());
    }
    Tape t;
    put(t, result);
    return t.finish_value();
  });
}

template <class F>
double run_number(F&& f) {
  return raising_message(std::forward<F>(f));
}

using ListCall = std::vector<sc::CityRanking> (*)(const sc::Value&, const sc::Value&, std::uint32_t, std::uint32_t,
                                                   const sc::Value&, const sc::Value&);

template <ListCall call>
val ranking(val cities, val lines, std::uint32_t category, std::uint32_t sort_mode, val config, val zenith) {
  return run([&] {
    auto c = list_arg(cities, kCities);
    auto l = list_arg(lines, kLines);
    return sc::to_value(call(c, l, category, sort_mode, lenient_arg(config), lenient_arg(zenith)));
  });
}

// A described record written straight onto the tape as the scout's host value would read
// (record_value): keys in description order, absent optionals left out, tuples as arrays.
// Skips building a value tree for every record of a long list.
template <DescribedRecord R>
void put_host(Tape& t, const R& r);

template <class T>
void put_host_field(Tape& t, const T& v) {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (kind == FieldKind::Number || kind == FieldKind::Integer) {
    t.tag(Tape::kNumber);
    t.num(static_cast<double>(v));
  } else if constexpr (kind == FieldKind::Boolean) {
    t.tag(v ? Tape::kTrue : Tape::kFalse);
  } else if constexpr (kind == FieldKind::String) {
    t.tag(Tape::kString);
    t.str(v);
  } else if constexpr (kind == FieldKind::Numbers) {
    t.tag(Tape::kArray);
    t.count(v.size());
    for (double x : v) {
      t.tag(Tape::kNumber);
      t.num(x);
    }
  } else if constexpr (kind == FieldKind::Points || kind == FieldKind::Records) {
    t.tag(Tape::kArray);
    t.count(v.size());
    for (const auto& item : v) put_host(t, item);
  } else {
    static_assert(!kOptionalKind<T>, "optional fields are handled by put_host");
  }
}

template <DescribedRecord R>
void put_host(Tape& t, const R& r) {
  constexpr RecordForm form = kRecord<R>.form;
  std::size_t n = 0;
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    if constexpr (kOptionalKind<T>) n += (r.*f.member) ? 1 : 0;
    else ++n;
  });
  t.tag(form == RecordForm::HostTuple ? Tape::kArray : Tape::kObject);
  t.count(n);
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    const T& v = r.*f.member;
    if constexpr (kOptionalKind<T>) {
      if (v) {
        t.str(f.key);
        put_host_field(t, *v);
      }
    } else {
      if constexpr (form != RecordForm::HostTuple) t.str(f.key);
      put_host_field(t, v);
    }
  });
}

void put_key(Tape& t, const char* key) { t.str(key); }

void put_number(Tape& t, double v) {
  t.tag(Tape::kNumber);
  t.num(v);
}

// The cities of later runs, read once: the list is long and the same for every run.
std::vector<sc::CityData>& loaded_cities() {
  static std::vector<sc::CityData> cities;
  return cities;
}

double load_cities(val cities) {
  return run_number([&] {
    auto list = sc::parse_cities_arg(list_arg(cities, kCities));
    loaded_cities() = std::move(list);
    return static_cast<double>(loaded_cities().size());
  });
}

// A whole run on the loaded cities: {categories: [{rankings, total_beneficial,
// total_challenging}] (Career ... Wealth, each cut), cells: [city, then per category benefit,
// nature code (-1 not ranked, 0 beneficial, 1 challenging, 2 mixed), nearest km (-1 without
// influences)] flat, in order of first appearance}, and with any chart module switched on
// modules_applied: the names of those that had their chart data.
val run_loaded(val lines, std::uint32_t sort_mode, val config, val zenith, bool parallel) {
  return raising_message([&] {
    const auto l = sc::parse_lines_arg(list_arg(lines, kLines));
    sc::ScoutOptions opt;
    opt.parallel = parallel;
    sc::ScoutRun r = sc::scout_run(loaded_cities(), l, sc::sort_mode_from_code(sort_mode), sc::read_config(lenient_arg(config)),
                                   sc::read_zenith(lenient_arg(zenith)), opt);
    Tape t;
    t.tag(Tape::kObject);
    t.count(r.chart_modules ? 3 : 2);
    put_key(t, "categories");
    t.tag(Tape::kArray);
    t.count(r.categories.size());
    for (const sc::CategoryCut& c : r.categories) {
      t.tag(Tape::kObject);
      t.count(3);
      put_key(t, "rankings");
      t.tag(Tape::kArray);
      t.count(c.kept.size());
      for (const sc::CityRanking& k : c.kept) put_host(t, k);
      put_key(t, "total_beneficial");
      put_number(t, c.total_beneficial);
      put_key(t, "total_challenging");
      put_number(t, c.total_challenging);
    }
    put_key(t, "cells");
    t.tag(Tape::kArray);
    t.count(r.cells.size() * (1 + 3 * static_cast<std::size_t>(sc::kCategoryCount)));
    for (const sc::CityCells& cells : r.cells) {
      put_number(t, cells.city);
      for (std::size_t c = 0; c < static_cast<std::size_t>(sc::kCategoryCount); ++c) {
        put_number(t, cells.benefit[c]);
        put_number(t, cells.nature[c]);
        put_number(t, std::isfinite(cells.nearest_km[c]) ? cells.nearest_km[c] : -1.0);
      }
    }
    if (r.chart_modules) {
      // which of the chart switches that are on had the chart data they need
      put_key(t, "modules_applied");
      t.tag(Tape::kArray);
      t.count(r.modules_applied.size());
      for (const std::string& name : r.modules_applied) {
        t.tag(Tape::kString);
        t.str(name);
      }
    }
    return t.finish_value();
  });
}

// The six category rankings at once (Career ... Wealth): one reading of the cities and lines,
// each city measured once.
val all_categories(val cities, val lines, std::uint32_t sort_mode, val config, val zenith, bool parallel) {
  return run([&] {
    auto c = list_arg(cities, kCities);
    auto l = list_arg(lines, kLines);
    sc::Value out = sc::Value::array();
    for (const auto& list : sc::scout_cities_all_categories(c, l, sort_mode, lenient_arg(config), lenient_arg(zenith), parallel))
      out.push(sc::to_value(list));
    return out;
  });
}

val scout_city(const std::string& name, const std::string& country, double lat, double lon, val lines, val config,
               val zenith) {
  return run([&] {
    auto l = list_arg(lines, kLines);
    return sc::to_value(sc::scout_city(name, country, lat, lon, l, lenient_arg(config), lenient_arg(zenith)));
  });
}

val with_progress(val cities, val lines, std::uint32_t category, std::uint32_t sort_mode, val config, val callback,
                  val zenith) {
  return run([&] {
    auto c = list_arg(cities, kCities);
    auto l = list_arg(lines, kLines);
    sc::ScoutProgress progress;
    if (callback.typeOf().as<std::string>() == "function")
      progress = [&callback](unsigned percent, const std::string& phase, const std::string& detail) {
        call_ignoring_errors(callback, percent, phase, detail);
      };
    return sc::to_value(sc::scout_cities_for_category_with_progress(c, l, category, sort_mode, lenient_arg(config),
                                                                    progress, lenient_arg(zenith)));
  });
}

val grid(val lines, std::uint32_t category, val config) {
  return run(
      [&] {
        auto l = list_arg(lines, kLines);
        return sc::to_value(sc::scout_grid_optimized(l, category, lenient_arg(config)));
      },
      "Serialization error: ");
}

val countries(val rankings) {
  return run([&] { return sc::to_value(sc::rank_countries_from_cities(list_arg(rankings, "Failed to parse rankings: "))); });
}

double influence(double distance_km, std::uint32_t kernel_type, double kernel_param) {
  return run_number([&] { return sc::apply_kernel(distance_km, sc::kernel_from_code(kernel_type), kernel_param); });
}

double line_distance(double lat, double lon, val points) {
  return run_number([&] {
    std::vector<sc::LatLon> pts;
    try {
      pts = sc::read_points(host_value(points));
    } catch (const sc::ReadError& e) {
      throw sc::ScoutError(std::string("Failed to parse points: ") + e.what());
    }
    return sc::polyline_distance_km(lat, lon, pts);
  });
}

std::uint32_t kernel_code(const sc::ScoringConfig& c) { return static_cast<std::uint32_t>(c.kernel_type); }
void set_kernel_code(sc::ScoringConfig& c, std::uint32_t code) {
  raising_message([&] { c.kernel_type = sc::kernel_from_code(code); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_scout) {
  using namespace emscripten;
  function("scout_city", &scout_city);
  function("scout_cities_fast", &ranking<&sc::scout_cities_fast>);
  function("scout_cities_fast_parallel", &ranking<&sc::scout_cities_fast_parallel>);
  function("scout_cities_for_category", &ranking<&sc::scout_cities_for_category>);
  function("scout_cities_for_category_parallel", &ranking<&sc::scout_cities_for_category_parallel>);
  function("scout_cities_for_category_with_progress", &with_progress);
  function("scout_cities_all_categories", &all_categories);
  function("scout_load_cities", &load_cities);
  function("scout_run_loaded", &run_loaded);
  function("scout_grid_optimized", &grid);
  function("rank_countries_from_cities", &countries);
  function("get_influence_strength", &influence);
  function("calculate_line_distance", &line_distance);
  class_<sc::ScoringConfig>("ScoringConfig")
      .constructor<>()
      .class_function("balanced", &sc::ScoringConfig::balanced)
      .class_function("relaxed", &sc::ScoringConfig::relaxed)
      .class_function("high_precision", &sc::ScoringConfig::high_precision)
      .property("kernel_type", &kernel_code, &set_kernel_code)
      .property("kernel_parameter", &sc::ScoringConfig::kernel_parameter)
      .property("max_distance_km", &sc::ScoringConfig::max_distance_km)
      .property("volatility_penalty", &sc::ScoringConfig::volatility_penalty);
}

}  // namespace lineatlas::api::wasm
