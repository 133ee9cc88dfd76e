// Record descriptions. Each engine record that leaves the engine lists its fields once, next
// to its struct, as a table of keys and member pointers found by argument-dependent lookup:
//
//   constexpr auto describe(RecordTag<ZenithPointResult>) {
//     using R = ZenithPointResult;
//     return record("ZenithPointResult", field("planet", &R::planet), field("latitude", &R::latitude), ...);
//   }
//
// Every encoding walks that table, so all of them list the same keys in the same order: the
// JSON text (core/record_json.hpp), the WebAssembly tape and its schema
// (api/wasm/tape_schema.hpp), the scout's host values (scout/record_value.hpp) and the
// interface's TypeScript record types, generated at build time (tools/records). A field's kind
// follows from its C++ type (field_kind below).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace lineatlas {

template <class R>
struct RecordTag {};

// How a record reaches JavaScript.
enum class RecordForm : std::uint8_t {
  Object,      // an object decoded from the tape by its schema; an absent optional is undefined
  Point,       // {lat, lng}: a list of them goes on the tape as packed number pairs
  HostObject,  // a scout host value: an object whose absent optionals are left out
  HostTuple,   // a scout host value: an array of the field values in order
};

template <class R, class T>
struct Field {
  std::string_view key;
  T R::*member;
  // A field added after records were first stored: the engine always writes it, and a record
  // read without it takes the member's default (its TypeScript key is optional).
  bool defaulted = false;
  using type = T;
};

template <class R, class... T>
struct Record {
  std::string_view name;
  RecordForm form;
  std::tuple<Field<R, T>...> fields;
};

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member) {
  return {key, member};
}

template <class R, class T>
constexpr Field<R, T> defaulted_field(std::string_view key, T R::*member) {
  return {key, member, true};
}

template <class R, class... T>
constexpr Record<R, T...> record(std::string_view name, Field<R, T>... fields) {
  return {name, RecordForm::Object, {fields...}};
}
template <class R, class... T>
constexpr Record<R, T...> point_record(std::string_view name, Field<R, T>... fields) {
  return {name, RecordForm::Point, {fields...}};
}
template <class R, class... T>
constexpr Record<R, T...> host_record(std::string_view name, Field<R, T>... fields) {
  return {name, RecordForm::HostObject, {fields...}};
}
template <class R, class... T>
constexpr Record<R, T...> host_tuple(std::string_view name, Field<R, T>... fields) {
  return {name, RecordForm::HostTuple, {fields...}};
}

template <class R>
concept DescribedRecord = requires { describe(RecordTag<R>{}); };

template <DescribedRecord R>
inline constexpr auto kRecord = describe(RecordTag<R>{});

// Calls fn(field) for each field of R in order (field.key, field.member,
// typename std::remove_cvref_t<decltype(field)>::type).
template <DescribedRecord R, class Fn>
constexpr void for_each_field(Fn&& fn) {
  std::apply([&](const auto&... f) { (fn(f), ...); }, kRecord<R>.fields);
}

template <class F>
using field_type = typename std::remove_cvref_t<F>::type;

enum class FieldKind : std::uint8_t {
  Number,          // double
  Integer,         // unsigned count or code (JSON without a fraction)
  Boolean,
  String,
  OptionalNumber,  // std::optional<double>
  OptionalString,  // std::optional<std::string>
  Numbers,         // std::array<double, N> or std::vector<double>
  Points,          // std::vector of a Point record
  Records,         // std::vector of another described record
};

namespace record_detail {
template <class T>
struct List : std::false_type {};
template <class T, class A>
struct List<std::vector<T, A>> : std::true_type {
  using element = T;
};
template <class T>
inline constexpr bool kNumberArray = false;
template <std::size_t N>
inline constexpr bool kNumberArray<std::array<double, N>> = true;
template <class A>
inline constexpr bool kNumberArray<std::vector<double, A>> = true;
template <class T>
inline constexpr bool kNoKind = false;
}  // namespace record_detail

// The record type held by a Points or Records field.
template <class T>
using list_element = typename record_detail::List<T>::element;

template <class T>
constexpr FieldKind field_kind() {
  if constexpr (std::is_same_v<T, double>) return FieldKind::Number;
  else if constexpr (std::is_same_v<T, bool>) return FieldKind::Boolean;
  else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) return FieldKind::Integer;
  else if constexpr (std::is_same_v<T, std::string>) return FieldKind::String;
  else if constexpr (std::is_same_v<T, std::optional<double>>) return FieldKind::OptionalNumber;
  else if constexpr (std::is_same_v<T, std::optional<std::string>>) return FieldKind::OptionalString;
  else if constexpr (record_detail::kNumberArray<T>) return FieldKind::Numbers;
  else if constexpr (record_detail::List<T>::value && DescribedRecord<list_element<T>>)
    return kRecord<list_element<T>>.form == RecordForm::Point ? FieldKind::Points : FieldKind::Records;
  else static_assert(record_detail::kNoKind<T>, "a record field needs a kind: see FieldKind");
}

template <class T>
inline constexpr FieldKind kFieldKind = field_kind<T>();

template <class T>
inline constexpr bool kOptionalKind =
    kFieldKind<T> == FieldKind::OptionalNumber || kFieldKind<T> == FieldKind::OptionalString;

}  // namespace lineatlas
