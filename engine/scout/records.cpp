#include "scout/records.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace lineatlas::scout {

namespace {

constexpr const char* kAspectNames[] = {"Conjunction", "Trine", "Sextile", "Square", "Quincunx", "Opposition", "Sesquisquare"};
constexpr const char* kKernelNames[] = {"Linear", "Gaussian", "Exponential"};
constexpr const char* kCategoryNames[] = {"Career", "Love", "Health", "Home", "Wellbeing", "Wealth"};

[[noreturn]] void invalid_type(const Value& got, std::string_view expected) {
  throw ReadError("invalid type: " + got.describe() + ", expected " + std::string(expected));
}

// Unknown variant of a string enum, listing the accepted names.
[[noreturn]] void unknown_variant(const std::string& got, std::initializer_list<const char*> names) {
  std::string msg = "unknown variant `" + got + "`, expected one of ";
  bool first = true;
  for (const char* n : names) {
    if (!first) msg += ", ";
    msg += '`';
    msg += n;
    msg += '`';
    first = false;
  }
  throw ReadError(msg);
}

std::string get_string(const Value& v) {
  if (!v.is_string()) invalid_type(v, "a string");
  return v.as_string();
}

double get_f64(const Value& v) {
  if (!v.is_number()) invalid_type(v, "f64");
  return v.as_number();
}

bool get_bool(const Value& v) {
  if (!v.is_bool()) invalid_type(v, "a boolean");
  return v.as_bool();
}

std::uint8_t get_u8(const Value& v) {
  if (!v.is_number()) invalid_type(v, "u8");
  double d = v.as_number();
  if (!std::isfinite(d) || d != std::floor(d)) invalid_type(v, "u8");
  if (d < 0.0 || d > 255.0) throw ReadError("invalid value: " + v.describe() + ", expected u8");
  return static_cast<std::uint8_t>(d);
}

const Value& get_array(const Value& v, std::string_view expected = "a sequence") {
  if (!v.is_array()) invalid_type(v, expected);
  return v;
}

// One record's fields: known keys with their handlers and whether they are required.
struct Field {
  const char* key;
  bool required;
  std::function<void(const Value&)> read;
};

// Reads an object field by field in the order given: a key given twice fails with "duplicate
// field", unknown keys are skipped, and afterwards the first required key that never came
// fails with "missing field".
void read_record(const Value& v, std::string_view type_name, std::initializer_list<Field> fields) {
  if (!v.is_object()) invalid_type(v, "struct " + std::string(type_name));
  std::vector<bool> seen(fields.size(), false);
  for (const auto& [key, value] : v.members()) {
    std::size_t i = 0;
    for (const Field& f : fields) {
      if (key == f.key) {
        if (seen[i]) throw ReadError("duplicate field `" + key + "`");
        seen[i] = true;
        f.read(value);
        break;
      }
      ++i;
    }
  }
  std::size_t i = 0;
  for (const Field& f : fields) {
    if (f.required && !seen[i]) throw ReadError("missing field `" + std::string(f.key) + "`");
    ++i;
  }
}

template <class T, class F>
std::vector<T> read_list(const Value& v, F&& read_one) {
  const Value& a = get_array(v);
  std::vector<T> out;
  out.reserve(a.items().size());
  for (const Value& item : a.items()) out.push_back(read_one(item));
  return out;
}

LatLon read_pair(const Value& v) {
  const Value& a = get_array(v, "an array of length 2");
  if (a.items().size() != 2)
    throw ReadError("invalid length " + std::to_string(a.items().size()) + ", expected an array of length 2");
  return {get_f64(a.items()[0]), get_f64(a.items()[1])};
}

AspectType read_aspect(const Value& v) {
  if (!v.is_string()) invalid_type(v, "enum AspectType");
  for (int i = 0; i < 7; ++i)
    if (v.as_string() == kAspectNames[i]) return static_cast<AspectType>(i);
  unknown_variant(v.as_string(), {"Conjunction", "Trine", "Sextile", "Square", "Quincunx", "Opposition", "Sesquisquare"});
}

KernelType read_kernel(const Value& v) {
  if (!v.is_string()) invalid_type(v, "enum KernelType");
  for (int i = 0; i < 3; ++i)
    if (v.as_string() == kKernelNames[i]) return static_cast<KernelType>(i);
  unknown_variant(v.as_string(), {"Linear", "Gaussian", "Exponential"});
}

CityData read_city(const Value& v) {
  CityData c;
  read_record(v, "CityData",
              {{"name", true, [&](const Value& x) { c.name = get_string(x); }},
               {"country", true, [&](const Value& x) { c.country = get_string(x); }},
               {"lat", true, [&](const Value& x) { c.lat = get_f64(x); }},
               {"lon", true, [&](const Value& x) { c.lon = get_f64(x); }},
               {"admin1", false, [&](const Value& x) {
                  if (x.is_null()) c.admin1.reset();
                  else c.admin1 = get_string(x);
                }}});
  return c;
}

LineData read_line(const Value& v) {
  LineData l;
  read_record(v, "LineData",
              {{"planet", true, [&](const Value& x) { l.planet = get_string(x); }},
               {"angle", true, [&](const Value& x) { l.angle = get_string(x); }},
               {"rating", true, [&](const Value& x) { l.rating = get_u8(x); }},
               {"aspect", false, [&](const Value& x) {
                  if (x.is_null()) l.aspect.reset();
                  else l.aspect = read_aspect(x);
                }},
               {"points", true, [&](const Value& x) { l.points = read_points(x); }}});
  return l;
}

ZenithData read_zenith_one(const Value& v) {
  ZenithData z;
  read_record(v, "ZenithData",
              {{"planet", true, [&](const Value& x) { z.planet = get_string(x); }},
               {"declination", true, [&](const Value& x) { z.declination = get_f64(x); }},
               {"longitude", true, [&](const Value& x) { z.longitude = get_f64(x); }}});
  return z;
}

}  // namespace

const char* aspect_name(AspectType a) { return kAspectNames[static_cast<int>(a)]; }
const char* kernel_name(KernelType k) { return kKernelNames[static_cast<int>(k)]; }
const char* category_name(LifeCategory c) { return kCategoryNames[static_cast<int>(c)]; }

KernelType kernel_from_code(std::uint32_t code) {
  if (code > 2) throw InvalidEnumError();
  return static_cast<KernelType>(code);
}
LifeCategory category_from_code(std::uint32_t code) {
  if (code > 5) throw InvalidEnumError();
  return static_cast<LifeCategory>(code);
}
SortMode sort_mode_from_code(std::uint32_t code) {
  if (code > 2) throw InvalidEnumError();
  return static_cast<SortMode>(code);
}

bool PipelineModules::is_excluded(const std::string& planet) const {
  return excluded_planets && std::find(excluded_planets->begin(), excluded_planets->end(), planet) != excluded_planets->end();
}

std::vector<CityData> read_cities(const Value& v) { return read_list<CityData>(v, read_city); }
std::vector<LineData> read_lines(const Value& v) { return read_list<LineData>(v, read_line); }
std::vector<LatLon> read_points(const Value& v) { return read_list<LatLon>(v, read_pair); }
std::vector<ZenithData> read_zenith_strict(const Value& v) { return read_list<ZenithData>(v, read_zenith_one); }

bool is_shipped_city_list(const Value& v) {
  return v.is_array() && !v.items().empty() && v.items()[0].is_object() && !v.items()[0].members().empty() &&
         v.items()[0].members()[0].first == "id";
}

std::vector<ListedCity> read_shipped_cities(const Value& v) {
  return read_list<ListedCity>(v, [](const Value& rec) {
    ListedCity c;
    read_record(rec, "City",
                {{"id", true, [](const Value& x) { get_f64(x); }},
                 {"n", true, [&](const Value& x) { c.city.name = get_string(x); }},
                 {"a", true, [&](const Value& x) { c.city.lat = get_f64(x); }},
                 {"o", true, [&](const Value& x) { c.city.lon = get_f64(x); }},
                 {"p", true, [&](const Value& x) { c.population = get_f64(x); }},
                 {"c", true, [&](const Value& x) { c.city.country = get_string(x); }},
                 {"z", false, [](const Value& x) { get_string(x); }},
                 {"r", false, [&](const Value& x) {
                    std::string r = get_string(x);
                    if (!r.empty()) c.city.admin1 = r;
                  }}});
    return c;
  });
}

std::vector<ZenithData> read_zenith(const Value& v) {
  try {
    return read_zenith_strict(v);
  } catch (const ReadError&) {
    return {};
  }
}

PipelineModules read_modules(const Value& v) {
  PipelineModules m;
  auto flag = [](bool& target) { return [&target](const Value& x) { target = get_bool(x); }; };
  read_record(
      v, "PipelineModules",
      {{"aspect_lines_enabled", false, flag(m.aspect_lines_enabled)},
       {"east_west_asymmetry", false, flag(m.east_west_asymmetry)},
       {"zenith_belt", false, flag(m.zenith_belt)},
       {"zenith_amplification", false, flag(m.zenith_amplification)},
       {"vedic_mode", false, flag(m.vedic_mode)},
       {"excluded_planets", false, [&](const Value& x) {
          if (x.is_null()) {
            m.excluded_planets.reset();
            return;
          }
          m.excluded_planets = read_list<std::string>(x, get_string);
        }},
       {"adventure_factor", false, [&](const Value& x) { m.adventure_factor = get_f64(x); }},
       {"material_factor", false, [&](const Value& x) { m.material_factor = get_f64(x); }},
       {"essential_dignity", false, flag(m.essential_dignity)},
       {"house_rulership", false, flag(m.house_rulership)},
       {"retrograde_modifier", false, flag(m.retrograde_modifier)},
       {"natal_aspects", false, flag(m.natal_aspects)},
       {"paran_synergy", false, flag(m.paran_synergy)},
       {"timing_factor", false, flag(m.timing_factor)},
       {"ayanamsa_system", false, [&](const Value& x) {
          std::string s = get_string(x);
          if (s == "lahiri") m.ayanamsa_system = AyanamsaSystem::Lahiri;
          else if (s == "raman") m.ayanamsa_system = AyanamsaSystem::Raman;
          else if (s == "kp") m.ayanamsa_system = AyanamsaSystem::Kp;
          else unknown_variant(s, {"lahiri", "raman", "kp"});
        }},
       {"node_drishti_scheme", false, [&](const Value& x) {
          std::string s = get_string(x);
          if (s == "none") m.node_drishti_scheme = NodeDrishtiScheme::None;
          else if (s == "parasari") m.node_drishti_scheme = NodeDrishtiScheme::Parasari;
          else if (s == "extended") m.node_drishti_scheme = NodeDrishtiScheme::Extended;
          else unknown_variant(s, {"none", "parasari", "extended"});
        }},
       {"category_weights", false, [&](const Value& x) {
          if (x.is_null()) {
            m.category_weights.reset();
            return;
          }
          const Value& a = get_array(x, "an array of length 6");
          if (a.items().size() != 6)
            throw ReadError("invalid length " + std::to_string(a.items().size()) + ", expected an array of length 6");
          std::array<double, 6> w{};
          for (std::size_t i = 0; i < 6; ++i) w[i] = get_f64(a.items()[i]);
          m.category_weights = w;
        }}});
  return m;
}

namespace {

// One part of the chart: its value, or absent when it cannot be read.
template <class T, class F>
std::optional<T> part(const Value& v, F&& read) {
  try {
    return read(v);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

ChartBody read_body(const Value& v) {
  ChartBody b;
  read_record(v, "ChartBody",
              {{"planet", true, [&](const Value& x) { b.planet = get_string(x); }},
               {"longitude", true, [&](const Value& x) { b.longitude = get_f64(x); }},
               {"speed", false, [&](const Value& x) {
                  if (!x.is_null()) b.speed = get_f64(x);
                }},
               {"retrograde", false, [&](const Value& x) {
                  if (!x.is_null()) b.retrograde = get_bool(x);
                }}});
  if (!std::isfinite(b.longitude)) throw ReadError("invalid value: longitude, expected a finite number");
  return b;
}

ParanData read_paran(const Value& v) {
  ParanData p;
  read_record(v, "ParanData",
              {{"planet1", true, [&](const Value& x) { p.planet1 = get_string(x); }},
               {"angle1", true, [&](const Value& x) { p.angle1 = get_string(x); }},
               {"planet2", true, [&](const Value& x) { p.planet2 = get_string(x); }},
               {"angle2", true, [&](const Value& x) { p.angle2 = get_string(x); }},
               {"latitude", true, [&](const Value& x) { p.latitude = get_f64(x); }}});
  return p;
}

LineData read_transit_line(const Value& v) {
  LineData l;
  read_record(v, "TransitLine",
              {{"planet", true, [&](const Value& x) { l.planet = get_string(x); }},
               {"angle", true, [&](const Value& x) { l.angle = get_string(x); }},
               {"points", true, [&](const Value& x) { l.points = read_points(x); }}});
  return l;
}

}  // namespace

ChartContext read_chart(const Value& v) {
  ChartContext c;
  if (!v.is_object()) return c;
  for (const auto& [key, x] : v.members()) {
    if (key == "bodies") c.bodies = part<std::vector<ChartBody>>(x, [](const Value& a) { return read_list<ChartBody>(a, read_body); });
    else if (key == "ascendant") c.ascendant = part<double>(x, [](const Value& a) {
      double d = get_f64(a);
      if (!std::isfinite(d)) throw ReadError("not finite");
      return d;
    });
    else if (key == "parans") c.parans = part<std::vector<ParanData>>(x, [](const Value& a) { return read_list<ParanData>(a, read_paran); });
    else if (key == "transit_lines")
      c.transit_lines = part<std::vector<LineData>>(x, [](const Value& a) { return read_list<LineData>(a, read_transit_line); });
  }
  return c;
}

ScoringConfig read_config_strict(const Value& v) {
  ScoringConfig c;
  read_record(v, "ScoringConfig",
              {{"kernel_type", true, [&](const Value& x) { c.kernel_type = read_kernel(x); }},
               {"kernel_parameter", true, [&](const Value& x) { c.kernel_parameter = get_f64(x); }},
               {"max_distance_km", true, [&](const Value& x) { c.max_distance_km = get_f64(x); }},
               {"volatility_penalty", true, [&](const Value& x) { c.volatility_penalty = get_f64(x); }},
               {"modules", false, [&](const Value& x) {
                  c.modules = x.is_null() ? PipelineModules{} : read_modules(x);
                }},
               {"chart", false, [&](const Value& x) { c.chart = read_chart(x); }}});
  return c;
}

ScoringConfig read_config(const Value& v) {
  try {
    return read_config_strict(v);
  } catch (const ReadError&) {
    return ScoringConfig::balanced();
  }
}

Value to_value(const LineData& l) {
  Value o = Value::object();
  o.set("planet", Value::string(l.planet));
  o.set("angle", Value::string(l.angle));
  o.set("rating", Value::integer(l.rating));
  o.set("aspect", l.aspect ? Value::string(aspect_name(*l.aspect)) : Value::null());
  Value pts = Value::array();
  for (const LatLon& p : l.points) {
    Value pair = Value::array();
    pair.push(Value::number(p.lat));
    pair.push(Value::number(p.lon));
    pts.push(std::move(pair));
  }
  o.set("points", std::move(pts));
  return o;
}

Value to_value(const CityData& c) {
  Value o = Value::object();
  o.set("name", Value::string(c.name));
  o.set("country", Value::string(c.country));
  o.set("lat", Value::number(c.lat));
  o.set("lon", Value::number(c.lon));
  o.set("admin1", c.admin1 ? Value::string(*c.admin1) : Value::null());
  return o;
}

Value to_value(const ScoringConfig& c) {
  Value o = Value::object();
  o.set("kernel_type", Value::string(kernel_name(c.kernel_type)));
  o.set("kernel_parameter", Value::number(c.kernel_parameter));
  o.set("max_distance_km", Value::number(c.max_distance_km));
  o.set("volatility_penalty", Value::number(c.volatility_penalty));
  const PipelineModules& m = c.modules;
  Value mo = Value::object();
  mo.set("aspect_lines_enabled", Value::boolean(m.aspect_lines_enabled));
  mo.set("east_west_asymmetry", Value::boolean(m.east_west_asymmetry));
  mo.set("zenith_belt", Value::boolean(m.zenith_belt));
  mo.set("zenith_amplification", Value::boolean(m.zenith_amplification));
  mo.set("vedic_mode", Value::boolean(m.vedic_mode));
  if (m.excluded_planets) {
    Value ex = Value::array();
    for (const auto& p : *m.excluded_planets) ex.push(Value::string(p));
    mo.set("excluded_planets", std::move(ex));
  } else {
    mo.set("excluded_planets", Value::null());
  }
  mo.set("adventure_factor", Value::number(m.adventure_factor));
  mo.set("material_factor", Value::number(m.material_factor));
  o.set("modules", std::move(mo));
  return o;
}

}  // namespace lineatlas::scout
