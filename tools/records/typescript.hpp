// TypeScript declarations of described records (core/record.hpp) as they arrive from the
// WebAssembly engine: an interface per object record with its keys in order (an absent
// optional is undefined in a tape record and a missing key in a scout host value), a labelled
// tuple type per tuple record. The records a record holds are declared before it, each once.
//
// A second module gives the interface's camelCase form of each record (points records
// excepted): an interface `CamelX` with the same fields under camelCase keys (a tuple becomes an object of
// its labels), the map `CamelXKeys` from camelCase key to engine key, and a converter `camelX`
// that renames and carries the values as they are. Lists of records are converted by their
// own converters (a missing list reads as empty), number lists are copied, point lists are
// carried as they came, and an absent optional of a host value stays absent. A converter takes
// adapters by engine key for the fields the interface changes; `engineRecordFields` lists
// every record's form and fields with their kinds.
#pragma once

#include <string>
#include <string_view>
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

inline std::string camel_key(std::string_view key) {
  std::string out;
  bool upper = false;
  for (char c : key) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

// The camelCase form's type of a field: records lists hold their camelCase records.
template <class T>
std::string camel_value_type() {
  if constexpr (kFieldKind<T> == FieldKind::Records) return "Camel" + std::string(kRecord<list_element<T>>.name) + "[]";
  else return value_type<T>();
}

template <class T>
std::string kind_name() {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (kind == FieldKind::Number) return "number";
  else if constexpr (kind == FieldKind::Integer) return "integer";
  else if constexpr (kind == FieldKind::Boolean) return "boolean";
  else if constexpr (kind == FieldKind::String) return "string";
  else if constexpr (kind == FieldKind::OptionalNumber) return "optional number";
  else if constexpr (kind == FieldKind::OptionalString) return "optional string";
  else if constexpr (kind == FieldKind::Numbers) return "numbers";
  else if constexpr (kind == FieldKind::Points) return "points";
  else return "records";
}

struct Output {
  std::vector<std::string> declared;
  std::string text;
  std::string camel;   // the camelCase forms, after every engine record
  std::string fields;  // the entries of engineRecordFields
};

// The camelCase form of record R: its interface, key map and converter.
template <DescribedRecord R>
void declare_camel(Output& out) {
  const std::string name(kRecord<R>.name);
  constexpr bool tuple = kRecord<R>.form == RecordForm::HostTuple;
  std::string& s = out.camel;
  s += "\nexport interface Camel" + name + " {\n";
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    s += "  " + camel_key(f.key);
    if (f.defaulted) {
      s += "?: " + camel_value_type<T>() + ";\n";
    } else if constexpr (kOptionalKind<T>) {
      if (kRecord<R>.form == RecordForm::Object) s += ": " + camel_value_type<T>() + " | undefined;\n";
      else s += "?: " + camel_value_type<T>() + ";\n";
    } else {
      s += ": " + camel_value_type<T>() + ";\n";
    }
  });
  s += "}\n";
  s += "export interface Camel" + name + "Keys {\n";
  for_each_field<R>([&](const auto& f) { s += "  " + camel_key(f.key) + ": '" + std::string(f.key) + "';\n"; });
  s += "}\n";
  if constexpr (tuple) {
    s += "export function camel" + name + "(r: " + name + "): Camel" + name + " {\n  return {";
    std::size_t i = 0;
    for_each_field<R>([&](const auto& f) {
      s += (i ? ", " : " ") + camel_key(f.key) + ": r[" + std::to_string(i) + "]";
      ++i;
    });
    s += " };\n}\n";
  } else {
    s += "export function camel" + name + "<A extends FieldAdapters<" + name + "> = NoAdapters>(r: " + name + ", a?: A & FieldAdapters<" + name + ">): Adapted<Camel" + name +
         ", Camel" + name + "Keys, A> {\n  return {\n";
    for_each_field<R>([&](const auto& f) {
      using T = field_type<decltype(f)>;
      const std::string key(f.key);
      const std::string value = "r." + key;
      std::string plain = value;
      if constexpr (kFieldKind<T> == FieldKind::Numbers) plain = "[..." + value + "]";
      else if constexpr (kFieldKind<T> == FieldKind::Records)
        plain = "(" + value + " ?? []).map((x) => camel" + std::string(kRecord<list_element<T>>.name) + "(x))";
      const std::string entry = camel_key(f.key) + ": a?." + key + " ? a." + key + "(" + value + ") : " + plain;
      if (kOptionalKind<T> && kRecord<R>.form == RecordForm::HostObject)
        s += "    ...(" + value + " === undefined ? {} : { " + entry + " }),\n";
      else
        s += "    " + entry + ",\n";
    });
    s += "  } as never;\n}\n";
  }
  std::string& t = out.fields;
  constexpr const char* form = kRecord<R>.form == RecordForm::HostTuple    ? "host tuple"
                               : kRecord<R>.form == RecordForm::HostObject ? "host object"
                                                                            : "object";
  t += "  " + name + ": {\n    form: '" + form + "',\n    fields: [\n";
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    t += "      { key: '" + std::string(f.key) + "', camel: '" + camel_key(f.key) + "', kind: '" + kind_name<T>() + "'";
    if constexpr (kFieldKind<T> == FieldKind::Points || kFieldKind<T> == FieldKind::Records)
      t += ", record: '" + std::string(kRecord<list_element<T>>.name) + "'";
    t += " },\n";
  });
  t += "    ],\n  },\n";
}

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
  if constexpr (kRecord<R>.form != RecordForm::Point) declare_camel<R>(out);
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
      if (f.defaulted) {
        s += "?: " + value_type<T>() + ";\n";
      } else if constexpr (kOptionalKind<T>) {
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

// The camelCase module for the same records; it imports the engine records from
// `records_module` (the path of typescript_module's file, relative and without extension).
template <template <class...> class List, class... R>
std::string camel_typescript_module(List<R...>, std::string_view records_module) {
  ts_detail::Output out;
  (ts_detail::declare<R>(out), ...);
  std::string text =
      "// Generated at build time by lineatlas_record_types from the engine's record descriptions\n"
      "// (describe() next to each struct); do not edit. The interface's camelCase form of each\n"
      "// engine record: its type, its keys and a converter that renames and carries the values.\n"
      "import type {\n";
  for (const auto& name : out.declared) text += "  " + name + ",\n";
  text += "} from '" + std::string(records_module) + "';\n";
  text +=
      "\n/** Converters by engine key for the fields the interface changes (each replaces the plain copy). */\n"
      "export type FieldAdapters<R> = { [K in keyof R]?: (value: R[K]) => unknown };\n"
      "export type NoAdapters = Record<never, never>;\n"
      "/** A camelCase record whose adapted fields hold what their adapters give. */\n"
      "export type Adapted<C, N extends { [K in keyof C]: string }, A> = {\n"
      "  [K in keyof C]: N[K] extends keyof A ? (A[N[K]] extends (value: never) => infer T ? T : never) : C[K];\n"
      "};\n";
  text += out.camel;
  text += "\n/** Every record's form and fields in order: engine key, camelCase key, kind, and the record a list holds. */\n";
  text += "export const engineRecordFields = {\n" + out.fields + "} as const;\n";
  return text;
}

}  // namespace lineatlas::records
