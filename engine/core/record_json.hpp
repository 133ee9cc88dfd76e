// Compact JSON text of described records (core/record.hpp): keys in description order, no
// whitespace. A style gives what differs between the engine's two JSON conventions:
//
//   struct Style {
//     static void number(std::string& out, double v);  // text of a number
//     static constexpr bool kOmitAbsent;                // absent optional: key left out, or null
//     // optional: static void write(std::string& out, const T& v) for a field type it writes
//     // its own way (the line writer's packed points)
//   };
//
// CompactJson is the convention of core/json_writer.hpp (chart records).
#pragma once

#include <string>

#include "core/json_writer.hpp"
#include "core/record.hpp"

namespace lineatlas {

struct CompactJson {
  static void number(std::string& out, double v) { json_append_number(out, v); }
  static constexpr bool kOmitAbsent = true;
};

template <class Style, DescribedRecord R>
void append_record_json(std::string& out, const R& r);

namespace record_json_detail {

template <class Style, class T>
void append_value(std::string& out, const T& v) {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (requires { Style::write(out, v); }) {
    Style::write(out, v);
  } else if constexpr (kind == FieldKind::Number) {
    Style::number(out, v);
  } else if constexpr (kind == FieldKind::Integer) {
    json_append_integer(out, v);
  } else if constexpr (kind == FieldKind::Boolean) {
    out += v ? "true" : "false";
  } else if constexpr (kind == FieldKind::String) {
    json_append_string(out, v);
  } else if constexpr (kind == FieldKind::OptionalNumber || kind == FieldKind::OptionalString) {
    if (v) append_value<Style>(out, *v);
    else out += "null";
  } else if constexpr (kind == FieldKind::Numbers) {
    out += '[';
    bool first = true;
    for (double x : v) {
      if (!first) out += ',';
      first = false;
      Style::number(out, x);
    }
    out += ']';
  } else {
    out += '[';
    bool first = true;
    for (const auto& item : v) {
      if (!first) out += ',';
      first = false;
      append_record_json<Style>(out, item);
    }
    out += ']';
  }
}

}  // namespace record_json_detail

template <class Style, DescribedRecord R>
void append_record_json(std::string& out, const R& r) {
  static_assert(kRecord<R>.form != RecordForm::HostTuple, "tuple records are written as scout host values");
  out += '{';
  bool first = true;
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    const T& v = r.*f.member;
    if constexpr (kOptionalKind<T> && Style::kOmitAbsent)
      if (!v) return;
    if (!first) out += ',';
    first = false;
    // Keys are plain identifiers: nothing to escape.
    out += '"';
    out += f.key;
    out += "\":";
    record_json_detail::append_value<Style>(out, v);
  });
  out += '}';
}

}  // namespace lineatlas
