// Compact hand-over of large results from the engine to JavaScript.
//
// Building a result field by field as JavaScript values costs one call across the boundary
// per value. Instead a binding writes the record into a tape (one array of doubles plus a
// table of distinct strings) and hands it over once; the loader's decoder (engine_post.js)
// turns it into plain objects with the record keys in record order. Record layouts are
// declared once here as schemas, which the decoder reads from the module on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <emscripten/val.h>

namespace lineatlas::api::wasm {

// A record layout: its name and its fields in key order. Field kinds:
//   "n" number, "s" string, "b" boolean, "o" optional number (absent → undefined),
//   "p" list of {lat, lng} points, "N" list of numbers, "S" list of strings,
//   "[Name" list of records of schema Name, "{Name" one record of schema Name.
struct Schema {
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
};

// Registers a schema (at static initialisation) and returns its id.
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

 private:
  std::vector<double> nums_;
  std::vector<std::string> strings_;
  std::unordered_map<std::string, std::uint32_t> string_ids_;
};

// Calls a JavaScript callback with no receiver; whatever it throws is ignored.
void call_ignoring_errors(const emscripten::val& callback, double percent, std::string_view stage);

// Raises a message string (not an Error object) in the JavaScript caller.
[[noreturn]] void throw_message(const std::string& message);

}  // namespace lineatlas::api::wasm
