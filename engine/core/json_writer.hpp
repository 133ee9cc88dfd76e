// A small streaming JSON writer for the engine's result records: keys are written in the
// order the caller gives them (a record's field order), numbers in the shortest form that
// reads back to the same double, integral values with ".0", non-finite numbers as null.
// Compact output, no whitespace.
//
//   JsonWriter w;
//   w.begin_object().field("ascendant", 12.5).key("house_cusps").begin_array();
//   for (double c : cusps) w.value(c);
//   w.end_array().end_object();
//   std::string text = std::move(w).str();
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lineatlas {

namespace json_detail {

// Shortest round-trip text of a finite double without to_chars: the fewest significant
// digits that read back exactly, laid out as to_chars lays them out (fixed or scientific,
// whichever is shorter, fixed on a tie).
inline std::string shortest_without_to_chars(double v) {
  char buf[40];
  int prec = 1;
  for (; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*e", prec - 1, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string s(buf);
  std::string sign;
  if (s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  const auto e = s.find('e');
  const int exp10 = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  std::string sci = digits.substr(0, 1);
  if (n > 1) sci += "." + digits.substr(1);
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
  sci += ebuf;

  std::string fixed;
  if (exp10 >= 0) {
    if (n - 1 <= exp10) {
      // An integral value: to_chars writes its exact digits (as short as zero padding and
      // closer to the value).
      char ibuf[400];
      std::snprintf(ibuf, sizeof ibuf, "%.0f", v < 0 ? -v : v);
      fixed = ibuf;
    }
    else {
      fixed = digits.substr(0, exp10 + 1) + "." + digits.substr(exp10 + 1);
    }
  } else {
    fixed = "0." + std::string(-exp10 - 1, '0') + digits;
  }
  return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace json_detail

// Appends a number: shortest round trip, ".0" on integral values, null when not finite.
inline void json_append_number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  const std::size_t start = out.size();
#if defined(__cpp_lib_to_chars)
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
#else
  out += json_detail::shortest_without_to_chars(v);
#endif
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

template <std::integral T>
void json_append_integer(std::string& out, T v) {
  out += std::to_string(v);
}

// Appends a quoted string; quotes, backslashes and control characters are escaped, other
// bytes (UTF-8) pass through. Runs that need no escape are copied whole.
inline void json_append_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the current run of characters that need no escape
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(esc, 6);
      }
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

class JsonWriter {
 public:
  JsonWriter& begin_object() { return open('{'); }
  JsonWriter& end_object() { return close('}'); }
  JsonWriter& begin_array() { return open('['); }
  JsonWriter& end_array() { return close(']'); }

  JsonWriter& key(std::string_view k) {
    separate();
    json_append_string(out_, k);
    out_ += ':';
    after_key_ = true;
    return *this;
  }

  JsonWriter& value(double v) { separate(); json_append_number(out_, v); return *this; }
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  JsonWriter& value(T v) { separate(); json_append_integer(out_, v); return *this; }
  JsonWriter& value(bool v) { separate(); out_ += v ? "true" : "false"; return *this; }
  JsonWriter& value(std::string_view v) { separate(); json_append_string(out_, v); return *this; }
  JsonWriter& value(const char* v) { return value(std::string_view(v)); }
  JsonWriter& value(const std::string& v) { return value(std::string_view(v)); }
  JsonWriter& null() { separate(); out_ += "null"; return *this; }
  // Already-encoded JSON text, written as it stands.
  JsonWriter& raw(std::string_view json) { separate(); out_ += json; return *this; }

  template <class T>
  JsonWriter& field(std::string_view k, const T& v) { return key(k).value(v); }
  // An optional field is left out entirely when empty.
  template <class T>
  JsonWriter& field(std::string_view k, const std::optional<T>& v) { return v ? key(k).value(*v) : *this; }
  // An array of plain values.
  template <class Range>
  JsonWriter& array(std::string_view k, const Range& values) {
    key(k).begin_array();
    for (const auto& v : values) value(v);
    return end_array();
  }

  const std::string& str() const& { return out_; }
  std::string str() && { return std::move(out_); }

 private:
  JsonWriter& open(char c) {
    separate();
    out_ += c;
    first_.push_back(true);
    return *this;
  }
  JsonWriter& close(char c) {
    out_ += c;
    if (!first_.empty()) first_.pop_back();
    return *this;
  }
  // A comma before every element but the first of its container; nothing after a key.
  void separate() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) out_ += ',';
      first_.back() = false;
    }
  }

  std::string out_;
  std::vector<bool> first_;
  bool after_key_ = false;
};

}  // namespace lineatlas
