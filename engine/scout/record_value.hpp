// The scout's host value of a described record (core/record.hpp): an object with the keys in
// description order and absent optionals left out, or for a tuple record an array of its
// field values. Counts are integers (written without a fraction).
#pragma once

#include <cstdint>
#include <string>

#include "core/record.hpp"
#include "scout/value.hpp"

namespace lineatlas::scout {

template <DescribedRecord R>
Value record_value(const R& r);

namespace record_value_detail {

template <class T>
Value field_value(const T& v) {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (kind == FieldKind::Number) {
    return Value::number(v);
  } else if constexpr (kind == FieldKind::Integer) {
    return Value::integer(static_cast<std::uint64_t>(v));
  } else if constexpr (kind == FieldKind::Boolean) {
    return Value::boolean(v);
  } else if constexpr (kind == FieldKind::String) {
    return Value::string(v);
  } else if constexpr (kind == FieldKind::Numbers) {
    Value a = Value::array();
    for (double x : v) a.push(Value::number(x));
    return a;
  } else if constexpr (kind == FieldKind::Points || kind == FieldKind::Records) {
    Value a = Value::array();
    for (const auto& item : v) a.push(record_value(item));
    return a;
  } else {
    static_assert(!kOptionalKind<T>, "optional fields are handled by record_value");
  }
}

}  // namespace record_value_detail

template <DescribedRecord R>
Value record_value(const R& r) {
  constexpr RecordForm form = kRecord<R>.form;
  Value out = form == RecordForm::HostTuple ? Value::array() : Value::object();
  for_each_field<R>([&](const auto& f) {
    using T = field_type<decltype(f)>;
    const T& v = r.*f.member;
    if constexpr (kOptionalKind<T>) {
      static_assert(kOptionalKind<T> && form != RecordForm::HostTuple, "a tuple record has no optional fields");
      if (v) out.set(std::string(f.key), record_value_detail::field_value(*v));
    } else if constexpr (form == RecordForm::HostTuple) {
      out.push(record_value_detail::field_value(v));
    } else {
      out.set(std::string(f.key), record_value_detail::field_value(v));
    }
  });
  return out;
}

}  // namespace lineatlas::scout
