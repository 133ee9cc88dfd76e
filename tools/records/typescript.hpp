// TypeScript declarations of described records (core/record.hpp) as they arrive from the
// WebAssembly engine: an interface per object record with its keys in order (an absent
// optional is undefined in a tape record and a missing key in a scout host value), a labelled
// tuple type per tuple record. The records a record holds are declared before it, each once.
#pragma once

#include <string>
#include <vector>

#include "core/record.hpp"

namespace lineatlas::records {

namespace ts_detail {

template <class T>
std::string value_type() {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (kind == FieldKind::Number || kind == FieldKind::Integer) return "number";
  else if constexpr (kind == FieldKind::Boolean) return "boolean";
  else if constexpr (kind == FieldKind::String) return "string";
  else if constexpr (kind == FieldKind::OptionalNumber) return "number";
  else if constexpr (kind == FieldKind::OptionalString) return "string";
  else if constexpr (kind == FieldKind::Numbers) return "number[]";
  else return std::string(kRecord<list_element<T>>.name) + "[]";
}

struct Output {
  std::vector<std::string> declared;
  std::string text;
};

template <DescribedRecord R>
void declare(Output& out) {
  for (const auto& name : out.declared)
    if (name == kRecord<R>.name) return;
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    if constexpr (kFieldKind<T> == FieldKind::Points || kFieldKind<T> == FieldKind::Records)
      declare<list_element<T>>(out);
  });
  out.declared.emplace_back(kRecord<R>.name);
  std::string& s = out.text;
  s += '\n';
  if constexpr (kRecord<R>.form == RecordForm::HostTuple) {
    s += "export type ";
    s += kRecord<R>.name;
    s += " = [";
    bool first = true;
    for_each_field<R>([&](const auto& f) {
      if (!first) s += ", ";
      first = false;
      s += f.key;
      s += ": ";
      s += value_type<field_type<decltype(f)>>();
    });
    s += "];\n";
  } else {
    s += "export interface ";
    s += kRecord<R>.name;
    s += " {\n";
    for_each_field<R>([&](const auto& f) {
      using T = field_type<decltype(f)>;
      s += "  ";
      s += f.key;
      if constexpr (kOptionalKind<T>) {
        if (kRecord<R>.form == RecordForm::Object) s += ": " + value_type<T>() + " | undefined;\n";
        else s += "?: " + value_type<T>() + ";\n";
      } else {
        s += ": " + value_type<T>() + ";\n";
      }
    });
    s += "}\n";
  }
}

}  // namespace ts_detail

// The module text for the records of a RecordList and everything they hold.
template <template <class...> class List, class... R>
std::string typescript_module(List<R...>) {
  ts_detail::Output out;
  out.text =
      "// Generated at build time by lineatlas_record_types from the engine's record descriptions\n"
      "// (describe() next to each struct); do not edit. Keys are in record order.\n";
  (ts_detail::declare<R>(out), ...);
  return out.text;
}

}  // namespace lineatlas::records
