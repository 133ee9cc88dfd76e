// Every engine record that reaches the interface, and every record it holds, is written with
// the same keys in the same order by its JSON writer, its tape schema and the generated
// TypeScript types; the JSON value of each field has the generated type's shape; and the file
// the interface compiles against is the one the current descriptions give.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/wasm/tape_schema.hpp"
#include "catalog.hpp"
#include "lines/json.hpp"
#include "typescript.hpp"

namespace lineatlas::records {
namespace {

using OJson = nlohmann::ordered_json;
using Keys = std::vector<std::string>;

// A record with one item in every list and a value in every optional, so every key is written.
template <DescribedRecord R>
R sample();

template <class T>
void fill(T& v) {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (kind == FieldKind::Number) v = 1.5;
  else if constexpr (kind == FieldKind::Integer) v = 2;
  else if constexpr (kind == FieldKind::Boolean) v = true;
  else if constexpr (kind == FieldKind::String) v = "text";
  else if constexpr (kind == FieldKind::OptionalNumber) v = 0.25;
  else if constexpr (kind == FieldKind::OptionalString) v = "region";
  else if constexpr (kind == FieldKind::Numbers) {
    if constexpr (requires { v.push_back(1.0); }) v.push_back(1.0);
  } else {
    v.push_back(sample<list_element<T>>());
  }
}

template <DescribedRecord R>
R sample() {
  R r{};
  for_each_field<R>([&](const auto& f) { fill(r.*f.member); });
  return r;
}

// The JSON text of a root record, written by the writer its callers use.
OJson json_of(const AstroResult& r) { return OJson::parse(to_json(r)); }
OJson json_of(const AstroResultLocal& r) { return OJson::parse(to_json(r)); }
OJson json_of(const LocalSpaceResultData& r) { return OJson::parse(to_json(r)); }
OJson json_of(const UncertaintyBandsResult& r) { return OJson::parse(to_json(r)); }
OJson json_of(const StarLinesResult& r) { return OJson::parse(to_json(r)); }
OJson json_of(const StarCatalogueEntry& r) { return OJson::parse(to_json(r)); }
OJson json_of(const NatalChartResult& r) { return OJson::parse(chart_to_json(r)); }
OJson json_of(const RelocationChartResult& r) { return OJson::parse(chart_to_json(r)); }
OJson json_of(const scout::CityScore& r) { return OJson::parse(scout::to_json(scout::to_value(r))); }
OJson json_of(const scout::CityRanking& r) { return OJson::parse(scout::to_json(scout::to_value(r))); }
OJson json_of(const scout::GridResult& r) { return OJson::parse(scout::to_json(scout::to_value(r))); }
OJson json_of(const scout::RankedCountry& r) {
  return OJson::parse(scout::to_json(scout::to_value(std::vector<scout::RankedCountry>{r})))[0];
}

// The generated module read back: per declared name, its keys (tuple labels) and their types.
struct Declared {
  bool tuple = false;
  std::vector<std::pair<std::string, std::string>> fields;  // key (with "?" when optional), type
};

std::map<std::string, Declared> read_typescript(const std::string& text) {
  std::map<std::string, Declared> out;
  const std::regex interface_start(R"(^export interface (\w+) \{$)");
  const std::regex member(R"(^  (\w+\??): (.+);$)");
  const std::regex tuple(R"(^export type (\w+) = \[(.*)\];$)");
  const std::regex label(R"((\w+): ([^,]+))");
  std::istringstream in(text);
  std::string line;
  Declared* open = nullptr;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, interface_start)) {
      open = &out[m[1]];
    } else if (open && std::regex_match(line, m, member)) {
      open->fields.emplace_back(m[1], m[2]);
    } else if (line == "}") {
      open = nullptr;
    } else if (std::regex_match(line, m, tuple)) {
      Declared& d = out[m[1]];
      d.tuple = true;
      const std::string items = m[2];
      for (std::sregex_iterator it(items.begin(), items.end(), label), end; it != end; ++it)
        d.fields.emplace_back((*it)[1], (*it)[2]);
    }
  }
  return out;
}

// Whether a JSON value has the shape of a generated TypeScript type.
bool has_shape(const OJson& v, const std::string& type) {
  if (type == "number") return v.is_number();
  if (type == "string") return v.is_string();
  if (type == "boolean") return v.is_boolean();
  if (type == "number | undefined") return v.is_number();
  if (type.ends_with("[]")) return v.is_array();
  return false;
}

struct Encodings {
  std::map<std::string, Declared> typescript;
  std::vector<api::wasm::Schema> schemas;
  std::vector<std::string> checked;
};

const api::wasm::Schema* find_schema(const Encodings& e, std::string_view name) {
  for (const auto& s : e.schemas)
    if (s.name == name) return &s;
  return nullptr;
}

// Checks record R against its JSON value `j` and the other encodings, then the records it holds.
template <DescribedRecord R>
void check_record(const OJson& j, Encodings& e) {
  const std::string name(kRecord<R>.name);
  SCOPED_TRACE(name);
  e.checked.push_back(name);
  Keys described;
  for_each_field<R>([&](const auto& f) { described.emplace_back(f.key); });

  // JSON: an object with the keys in order, or for a tuple record an array of as many values.
  Keys json_keys;
  std::vector<const OJson*> json_values;
  if (kRecord<R>.form == RecordForm::HostTuple) {
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), described.size());
    json_keys = described;
    for (const auto& v : j) json_values.push_back(&v);
  } else {
    ASSERT_TRUE(j.is_object()) << j.dump();
    for (auto it = j.begin(); it != j.end(); ++it) {
      json_keys.push_back(it.key());
      json_values.push_back(&it.value());
    }
  }
  EXPECT_EQ(json_keys, described) << "JSON text";

  // Tape schema: every record decoded by schema has one, with the same keys.
  if (kRecord<R>.form == RecordForm::Object) {
    const api::wasm::Schema* s = find_schema(e, name);
    ASSERT_NE(s, nullptr) << "no tape schema";
    Keys schema_keys;
    for (const auto& [key, kind] : s->fields) schema_keys.push_back(key);
    EXPECT_EQ(schema_keys, described) << "tape schema";
  }

  // Generated TypeScript: the same keys, and each JSON value of the declared type's shape.
  const auto ts = e.typescript.find(name);
  ASSERT_NE(ts, e.typescript.end()) << "not in the generated TypeScript";
  EXPECT_EQ(ts->second.tuple, kRecord<R>.form == RecordForm::HostTuple);
  Keys ts_keys;
  for (const auto& [key, type] : ts->second.fields) ts_keys.push_back(key.ends_with('?') ? key.substr(0, key.size() - 1) : key);
  EXPECT_EQ(ts_keys, json_keys) << "generated TypeScript";
  if (ts_keys == json_keys) {
    for (std::size_t i = 0; i < json_values.size(); ++i)
      EXPECT_TRUE(has_shape(*json_values[i], ts->second.fields[i].second))
          << json_keys[i] << ": " << json_values[i]->dump() << " is not " << ts->second.fields[i].second;
  }

  // The records it holds, through the first item of each list.
  std::size_t i = 0;
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    if constexpr (kFieldKind<T> == FieldKind::Points || kFieldKind<T> == FieldKind::Records) {
      if (i < json_values.size() && json_values[i]->is_array() && !json_values[i]->empty())
        check_record<list_element<T>>((*json_values[i])[0], e);
      else
        ADD_FAILURE() << f.key << ": expected a list with one item";
    }
    ++i;
  });
}

template <class... R>
void check_all(RecordList<R...>, Encodings& e) {
  (check_record<R>(json_of(sample<R>()), e), ...);
}

template <class... R>
void schemas_of(RecordList<R...>, std::vector<api::wasm::Schema>& out) {
  (
      [&] {
        if constexpr (kRecord<R>.form == RecordForm::Object) api::wasm::append_record_schemas<R>(out);
      }(),
      ...);
}

TEST(RecordDescriptions, JsonTapeSchemaAndTypeScriptListTheSameKeysInOrder) {
  Encodings e;
  const std::string module = typescript_module(EngineRecords{});
  e.typescript = read_typescript(module);
  schemas_of(EngineRecords{}, e.schemas);
  check_all(EngineRecords{}, e);

  // Every declaration and every schema belongs to a checked record, each declared once.
  std::map<std::string, int> declarations;
  const std::regex declaration(R"(^export (?:interface|type) (\w+))", std::regex::multiline);
  for (std::sregex_iterator it(module.begin(), module.end(), declaration), end; it != end; ++it)
    ++declarations[(*it)[1]];
  for (const auto& [name, count] : declarations) {
    EXPECT_EQ(count, 1) << name;
    EXPECT_NE(std::find(e.checked.begin(), e.checked.end(), name), e.checked.end()) << name;
  }
  for (const auto& s : e.schemas)
    EXPECT_NE(std::find(e.checked.begin(), e.checked.end(), s.name), e.checked.end()) << s.name;
  // The chart, line and scout families and what they hold.
  for (const char* held : {"GlobePoint", "PlanetaryLineResult", "NatalPlanetPosition", "RelocationPlanetPosition",
                           "TopInfluence", "GridPoint", "HotZone", "LocalSpaceLineResult"})
    EXPECT_EQ(declarations.count(held), 1u) << held;
}

// Optional values: undefined in a tape record, a key left out of a scout host value.
TEST(RecordDescriptions, OptionalFieldsFollowHowTheRecordTravels) {
  const auto ts = read_typescript(typescript_module(EngineRecords{}));
  const auto type_of = [&](const std::string& record, const std::string& key) {
    for (const auto& [k, type] : ts.at(record).fields)
      if (k == key) return type;
    return std::string("(none)");
  };
  EXPECT_EQ(type_of("PlanetaryLineResult", "longitude"), "number | undefined");
  EXPECT_EQ(type_of("NatalChartResult", "ayanamsa"), "number | undefined");
  EXPECT_EQ(type_of("CityRanking", "admin1?"), "string");
  EXPECT_EQ(type_of("NatalChartResult", "house_cusps"), "number[]");
  EXPECT_EQ(type_of("PlanetaryLineResult", "points"), "GlobePoint[]");
  EXPECT_EQ(type_of("CityRanking", "top_influences"), "TopInfluence[]");
}

TEST(RecordDescriptions, TheInterfaceCompilesAgainstTheCurrentDescriptions) {
  std::ifstream in(LINEATLAS_RECORD_TYPES_TS, std::ios::binary);
  ASSERT_TRUE(in) << LINEATLAS_RECORD_TYPES_TS << " is missing: the build generates it";
  const std::string on_disk{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(on_disk, typescript_module(EngineRecords{}));
}

}  // namespace
}  // namespace lineatlas::records
