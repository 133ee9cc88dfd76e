// Host values of the scout engine: the plain records and lists the interface passes in and
// gets back (JavaScript values in the web view, JSON text on the command line).
//
// Objects keep every member in the order given, duplicates included, so the record readers
// can reject a key given twice. The text reader is strict JSON (RFC 8259) with a nesting
// limit; the writer prints numbers in shortest round-trip form.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lineatlas::scout {

class Value {
 public:
  enum class Kind { Null, Bool, Number, Integer, String, Array, Object };
  using Member = std::pair<std::string, Value>;

  Value() = default;
  static Value null() { return Value(); }
  static Value boolean(bool b) { Value v; v.kind_ = Kind::Bool; v.b_ = b; return v; }
  static Value number(double d) { Value v; v.kind_ = Kind::Number; v.d_ = d; return v; }
  // An unsigned count, written without a fraction.
  static Value integer(std::uint64_t u) { Value v; v.kind_ = Kind::Integer; v.u_ = u; v.d_ = static_cast<double>(u); return v; }
  static Value string(std::string s) { Value v; v.kind_ = Kind::String; v.s_ = std::move(s); return v; }
  static Value array() { Value v; v.kind_ = Kind::Array; return v; }
  static Value object() { Value v; v.kind_ = Kind::Object; return v; }

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_number() const { return kind_ == Kind::Number || kind_ == Kind::Integer; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }

  bool as_bool() const { return b_; }
  double as_number() const { return d_; }
  const std::string& as_string() const { return s_; }
  const std::vector<Value>& items() const { return items_; }
  const std::vector<Member>& members() const { return members_; }

  Value& push(Value v) { items_.push_back(std::move(v)); return items_.back(); }
  Value& set(std::string key, Value v) { members_.emplace_back(std::move(key), std::move(v)); return members_.back().second; }

  // serde-style description of this value for error messages: `string "x"`, `integer `3``,
  // `floating point `1.5``, `boolean `true``, `null`, `sequence`, `map`.
  std::string describe() const;

 private:
  Kind kind_ = Kind::Null;
  bool b_ = false;
  double d_ = 0.0;
  std::uint64_t u_ = 0;
  std::string s_;
  std::vector<Value> items_;
  std::vector<Member> members_;
  friend std::string to_json(const Value&);
  friend void write_json(std::string&, const Value&);
};

// Malformed JSON text; the message names the line and column.
struct JsonSyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses strict JSON text (one value, surrounding whitespace allowed). Throws JsonSyntaxError.
Value parse_json(std::string_view text);

// Compact JSON text: numbers shortest round-trip (an integral number keeps ".0"), non-finite
// numbers as null, strings escaped.
std::string to_json(const Value& v);
void write_json(std::string& out, const Value& v);

// Appends a number as the writer prints it.
void write_number(std::string& out, double d);

}  // namespace lineatlas::scout
