#include "scout/value.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/json_writer.hpp"

namespace lineatlas::scout {

std::string Value::describe() const {
  switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return std::string("boolean `") + (b_ ? "true" : "false") + "`";
    case Kind::Integer: return "integer `" + std::to_string(u_) + "`";
    case Kind::Number: {
      std::string n;
      write_number(n, d_);
      if (std::isfinite(d_) && d_ == std::floor(d_) && std::fabs(d_) < 9.007199254740992e15) {
        if (n.size() > 2 && n.compare(n.size() - 2, 2, ".0") == 0) n.resize(n.size() - 2);
        return "integer `" + n + "`";
      }
      return "floating point `" + n + "`";
    }
    case Kind::String: return "string \"" + s_ + "\"";
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
  }
  return "value";
}

namespace {

constexpr int kMaxDepth = 256;

class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  Value document() {
    skip_ws();
    Value v = value(0);
    skip_ws();
    if (p_ != t_.size()) fail("trailing characters");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    std::size_t line = 1, col = 0;
    for (std::size_t i = 0; i < p_ && i < t_.size(); ++i) {
      if (t_[i] == '\n') { ++line; col = 0; } else { ++col; }
    }
    if (p_ < t_.size()) ++col;
    throw JsonSyntaxError(what + " at line " + std::to_string(line) + " column " + std::to_string(col));
  }
  bool eof() const { return p_ >= t_.size(); }
  char peek() const { return t_[p_]; }
  void skip_ws() {
    while (!eof() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++p_;
  }
  void literal(std::string_view word) {
    if (t_.substr(p_, word.size()) != word) fail("expected value");
    p_ += word.size();
  }

  Value value(int depth) {
    if (eof()) fail("EOF while parsing a value");
    switch (peek()) {
      case 'n': literal("null"); return Value::null();
      case 't': literal("true"); return Value::boolean(true);
      case 'f': literal("false"); return Value::boolean(false);
      case '"': return Value::string(string());
      case '[': return array(depth + 1);
      case '{': return object(depth + 1);
      default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return Value::number(number());
        fail("expected value");
    }
  }

  Value array(int depth) {
    if (depth > kMaxDepth) fail("recursion limit exceeded");
    ++p_;
    Value a = Value::array();
    skip_ws();
    if (!eof() && peek() == ']') { ++p_; return a; }
    for (;;) {
      skip_ws();
      a.push(value(depth));
      skip_ws();
      if (eof()) fail("EOF while parsing a list");
      if (peek() == ',') { ++p_; continue; }
      if (peek() == ']') { ++p_; return a; }
      fail("expected `,` or `]`");
    }
  }

  Value object(int depth) {
    if (depth > kMaxDepth) fail("recursion limit exceeded");
    ++p_;
    Value o = Value::object();
    skip_ws();
    if (!eof() && peek() == '}') { ++p_; return o; }
    for (;;) {
      skip_ws();
      if (eof()) fail("EOF while parsing an object");
      if (peek() != '"') fail("key must be a string");
      std::string key = string();
      skip_ws();
      if (eof() || peek() != ':') fail("expected `:`");
      ++p_;
      skip_ws();
      o.set(std::move(key), value(depth));
      skip_ws();
      if (eof()) fail("EOF while parsing an object");
      if (peek() == ',') { ++p_; continue; }
      if (peek() == '}') { ++p_; return o; }
      fail("expected `,` or `}`");
    }
  }

  unsigned hex4() {
    if (p_ + 4 > t_.size()) fail("EOF while parsing a string");
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) {
      char c = t_[p_++];
      u <<= 4;
      if (c >= '0' && c <= '9') u |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') u |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') u |= static_cast<unsigned>(c - 'A' + 10);
      else fail("invalid escape");
    }
    return u;
  }

  static void put_utf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  std::string string() {
    ++p_;  // opening quote
    std::string s;
    for (;;) {
      if (eof()) fail("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(t_[p_++]);
      if (c == '"') return s;
      if (c < 0x20) fail("control character (\\u0000-\\u001F) found while parsing a string");
      if (c != '\\') { s += static_cast<char>(c); continue; }
      if (eof()) fail("EOF while parsing a string");
      char e = t_[p_++];
      switch (e) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (p_ + 2 > t_.size() || t_[p_] != '\\' || t_[p_ + 1] != 'u') fail("lone leading surrogate in hex escape");
            p_ += 2;
            unsigned lo = hex4();
            if (lo < 0xDC00 || lo >= 0xE000) fail("lone leading surrogate in hex escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            fail("lone trailing surrogate in hex escape");
          }
          put_utf8(s, cp);
          break;
        }
        default: fail("invalid escape");
      }
    }
  }

  double number() {
    std::size_t start = p_;
    auto digit = [&] { return !eof() && peek() >= '0' && peek() <= '9'; };
    if (peek() == '-') ++p_;
    if (!digit()) fail("invalid number");
    if (peek() == '0') {
      ++p_;
    } else {
      while (digit()) ++p_;
    }
    if (!eof() && peek() == '.') {
      ++p_;
      if (!digit()) fail("invalid number");
      while (digit()) ++p_;
    }
    if (!eof() && (peek() == 'e' || peek() == 'E')) {
      ++p_;
      if (!eof() && (peek() == '+' || peek() == '-')) ++p_;
      if (!digit()) fail("invalid number");
      while (digit()) ++p_;
    }
    double d = 0.0;
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(t_.data() + start, t_.data() + p_, d);
    const bool out_of_range = r.ec == std::errc::result_out_of_range;
    const bool invalid = !out_of_range && r.ec != std::errc();
#else
    // Emscripten 3.1.6's libc++ has no floating-point from_chars; the token is already
    // validated, so strtod reads the same value (ERANGE: below or above the f64 range).
    const std::string token(t_.substr(start, p_ - start));
    errno = 0;
    d = std::strtod(token.c_str(), nullptr);
    const bool out_of_range = errno == ERANGE && (std::isinf(d) || std::fabs(d) < 2.2250738585072014e-308);
    const bool invalid = false;
#endif
    if (out_of_range) {
      // Underflow reads as zero; overflow is an error, as a number outside f64.
      bool tiny = false;
      for (std::size_t i = start; i < p_; ++i)
        if (t_[i] == 'e' || t_[i] == 'E') { tiny = t_[i + 1] == '-'; break; }
      if (!tiny) fail("number out of range");
      d = t_[start] == '-' ? -0.0 : 0.0;
    } else if (invalid) {
      fail("invalid number");
    }
    return d;
  }

  std::string_view t_;
  std::size_t p_ = 0;
};


}  // namespace

Value parse_json(std::string_view text) { return Parser(text).document(); }

void write_number(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  json_append_number(out, d);
}

void write_json(std::string& out, const Value& v) {
  switch (v.kind_) {
    case Value::Kind::Null: out += "null"; break;
    case Value::Kind::Bool: out += v.b_ ? "true" : "false"; break;
    case Value::Kind::Number: write_number(out, v.d_); break;
    case Value::Kind::Integer: out += std::to_string(v.u_); break;
    case Value::Kind::String: json_append_string(out, v.s_); break;
    case Value::Kind::Array:
      out += '[';
      for (std::size_t i = 0; i < v.items_.size(); ++i) {
        if (i) out += ',';
        write_json(out, v.items_[i]);
      }
      out += ']';
      break;
    case Value::Kind::Object:
      out += '{';
      for (std::size_t i = 0; i < v.members_.size(); ++i) {
        if (i) out += ',';
        json_append_string(out, v.members_[i].first);
        out += ':';
        write_json(out, v.members_[i].second);
      }
      out += '}';
      break;
  }
}

std::string to_json(const Value& v) {
  std::string out;
  write_json(out, v);
  return out;
}

}  // namespace lineatlas::scout
