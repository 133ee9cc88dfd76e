// Tape schemas (see tape.hpp) of described records (core/record.hpp). Plain C++, so that native
// tests can read the schemas the WebAssembly engine registers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/record.hpp"

namespace lineatlas::api::wasm {

// A record layout: its name and its fields in key order. Field kinds:
//   "n" number, "s" string, "b" boolean, "o" optional number (absent → undefined),
//   "p" list of {lat, lng} points, "N" list of numbers, "S" list of strings,
//   "[Name" list of records of schema Name, "{Name" one record of schema Name.
struct Schema {
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
};

template <class T>
std::string schema_kind() {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (kind == FieldKind::Number || kind == FieldKind::Integer) return "n";
  else if constexpr (kind == FieldKind::Boolean) return "b";
  else if constexpr (kind == FieldKind::String) return "s";
  else if constexpr (kind == FieldKind::OptionalNumber) return "o";
  else if constexpr (kind == FieldKind::Numbers) return "N";
  else if constexpr (kind == FieldKind::Points) {
    // The decoder builds {lat, lng} from each number pair.
    static_assert(std::tuple_size_v<decltype(kRecord<list_element<T>>.fields)> == 2 &&
                  std::get<0>(kRecord<list_element<T>>.fields).key == "lat" &&
                  std::get<1>(kRecord<list_element<T>>.fields).key == "lng");
    return "p";
  }
  else if constexpr (kind == FieldKind::Records) return "[" + std::string(kRecord<list_element<T>>.name);
  else static_assert(kind != FieldKind::OptionalString, "the tape has no optional string");
}

// Appends the schemas of the records R holds and then R's own, each name once.
template <DescribedRecord R>
void append_record_schemas(std::vector<Schema>& out) {
  static_assert(kRecord<R>.form == RecordForm::Object, "only Object records go on the tape by schema");
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    if constexpr (kFieldKind<T> == FieldKind::Records) append_record_schemas<list_element<T>>(out);
  });
  for (const Schema& s : out)
    if (s.name == kRecord<R>.name) return;
  Schema s{std::string(kRecord<R>.name), {}};
  for_each_field<R>([&](const auto& f) {
    s.fields.emplace_back(std::string(f.key), schema_kind<field_type<decltype(f)>>());
  });
  out.push_back(std::move(s));
}

}  // namespace lineatlas::api::wasm
