// Compact hand-over of large results from the engine to JavaScript.
//
// Building a result field by field as JavaScript values costs one call across the boundary
// per value. Instead a binding writes the record into a tape (one array of doubles plus a
// table of distinct strings) and hands it over once; the loader's decoder (engine_post.js)
// turns it into plain objects with the record keys in record order. Record layouts are
// schemas (tape_schema.hpp), made from the records' descriptions and registered at static
// initialisation; the decoder reads them from the module on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <emscripten/val.h>

#include "core/record.hpp"
#include "tape_schema.hpp"

namespace lineatlas::api::wasm {

// Registers a schema (at static initialisation) and returns its id; a name already
// registered keeps its first schema and id.
int define_schema(Schema schema);

// The schemas as JSON text: [[name, [[key, kind], ...]], ...] in id order.
std::string schemas_json();

class Tape {
 public:
  void num(double v) { nums_.push_back(v); }
  void boolean(bool v) { nums_.push_back(v ? 1.0 : 0.0); }
  void opt(const std::optional<double>& v) {
    if (v) {
      nums_.push_back(1.0);
      nums_.push_back(*v);
    } else {
      nums_.push_back(0.0);
    }
  }
  void count(std::size_t n) { nums_.push_back(static_cast<double>(n)); }
  void str(std::string_view s);
  template <class Point>
  void points(const std::vector<Point>& pts) {
    count(pts.size());
    for (const auto& p : pts) {
      nums_.push_back(p.lat);
      nums_.push_back(p.lng);
    }
  }
  template <class Numbers>
  void numbers(const Numbers& v) {
    count(v.size());
    nums_.insert(nums_.end(), v.begin(), v.end());
  }
  // A list of records: the count, then put(tape, item) for each.
  template <class T, class Put>
  void list(const std::vector<T>& items, Put put) {
    count(items.size());
    for (const auto& item : items) put(*this, item);
  }

  // Decodes the tape as one record of `schema` into a JavaScript value.
  emscripten::val finish(int schema);
  // Decodes the tape as one self-describing value (written with the tags below).
  emscripten::val finish_value() { return finish(-1); }

  // Tags of self-describing values: null, false, true, number (then the number), string
  // (then its id), array (then the count and the items), object (then the count and, per
  // member, the key's string id and the value).
  enum Tag : int { kNull = 0, kFalse = 1, kTrue = 2, kNumber = 3, kString = 4, kArray = 5, kObject = 6 };
  void tag(Tag t) { nums_.push_back(t); }

 private:
  std::vector<double> nums_;
  std::vector<std::string> strings_;
  std::unordered_map<std::string, std::uint32_t> string_ids_;
};

// Registers the schema of a described record and those of the records it holds; returns the
// record's schema id. Call it at static initialisation, before any tape is decoded.
template <DescribedRecord R>
int define_record_schema() {
  std::vector<Schema> schemas;
  append_record_schemas<R>(schemas);
  int id = -1;
  for (Schema& s : schemas) id = define_schema(std::move(s));
  return id;  // the record's own schema comes last
}

// Writes a described record in its schema's order.
template <DescribedRecord R>
void put_record(Tape& t, const R& r);

template <class T>
void put_field(Tape& t, const T& v) {
  constexpr FieldKind kind = kFieldKind<T>;
  if constexpr (kind == FieldKind::Number || kind == FieldKind::Integer) t.num(static_cast<double>(v));
  else if constexpr (kind == FieldKind::Boolean) t.boolean(v);
  else if constexpr (kind == FieldKind::String) t.str(v);
  else if constexpr (kind == FieldKind::OptionalNumber) t.opt(v);
  else if constexpr (kind == FieldKind::Numbers) t.numbers(v);
  else if constexpr (kind == FieldKind::Points) t.points(v);
  else if constexpr (kind == FieldKind::Records) t.list(v, [](Tape& tape, const auto& item) { put_record(tape, item); });
  else static_assert(kind != FieldKind::OptionalString, "the tape has no optional string");
}

template <DescribedRecord R>
void put_record(Tape& t, const R& r) {
  for_each_field<R>([&](const auto& f) { put_field(t, r.*f.member); });
}

// The whole record decoded into a JavaScript value; `schema` is the id of R's schema.
template <DescribedRecord R>
emscripten::val encode_record(const R& r, int schema) {
  Tape t;
  put_record(t, r);
  return t.finish(schema);
}

// Calls a JavaScript callback with no receiver; whatever it throws is ignored.
void call_ignoring_errors(const emscripten::val& callback, double percent, std::string_view stage);
void call_ignoring_errors(const emscripten::val& callback, double percent, std::string_view phase,
                          std::string_view detail);

// Inside catch (...): the what() of the exception being handled when its type is one of the
// engine's std::exception classes, else a fixed text. Works around typed catches that miss
// exceptions thrown inside the engine libraries in the pthreads build (Emscripten 3.1.6).
std::string current_exception_message();

// Raises a message string (not an Error object) in the JavaScript caller.
[[noreturn]] void throw_message(const std::string& message);

}  // namespace lineatlas::api::wasm
