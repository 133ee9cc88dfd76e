#include "api/typescript.hpp"

#include <cctype>
#include <set>
#include <stdexcept>

namespace lineatlas::api {

namespace {

struct TsType {
  std::string text;
  bool is_union = false;
};

// Reads one result type (grammar in operations.hpp) and writes it as TypeScript.
class ResultParser {
 public:
  ResultParser(const std::string& s, std::set<std::string>* records) : s_(s), records_(records) {}

  TsType whole() {
    TsType t = type();
    skip();
    if (pos_ != s_.size()) fail("unexpected text");
    return t;
  }

 private:
  [[noreturn]] void fail(const char* why) const {
    throw std::invalid_argument("result type '" + s_ + "': " + why + " at " + std::to_string(pos_));
  }
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool eat(char c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!eat(c)) fail((std::string("expected '") + c + "'").c_str());
  }
  std::string word() {
    skip();
    std::size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    if (start == pos_) fail("expected a name");
    return s_.substr(start, pos_ - start);
  }

  TsType type() {
    TsType t = primary();
    if (eat('?')) t = {t.text + " | undefined", true};
    return t;
  }

  TsType primary() {
    if (eat('[')) {
      std::vector<TsType> items{type()};
      while (eat(',')) items.push_back(type());
      expect(']');
      if (items.size() == 1) return {(items[0].is_union ? "(" + items[0].text + ")" : items[0].text) + "[]"};
      std::string out = "[";
      for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i].text;
      return {out + "]"};
    }
    if (eat('{')) {
      std::string out;
      do {
        const std::string key = word();
        expect(':');
        out += (out.empty() ? "{ " : "; ") + key + ": " + type().text;
      } while (eat(','));
      expect('}');
      return {out + " }"};
    }
    const std::string name = word();
    if (name == "f64" || name == "i32" || name == "u32" || name == "u8") return {"number"};
    if (name == "bool") return {"boolean"};
    if (name == "string" || name == "json_text") return {"string"};
    if (name == "void") return {"void"};
    if (name == "json") return {"unknown"};
    if (std::isupper(static_cast<unsigned char>(name[0]))) {
      if (records_) records_->insert(name);
      return {name};
    }
    fail("unknown type name");
  }

  const std::string& s_;
  std::set<std::string>* records_;
  std::size_t pos_ = 0;
};

std::string camel(const std::string& snake) {
  std::string out;
  bool up = false;
  for (char c : snake) {
    if (c == '_' && !out.empty()) {
      up = true;
      continue;
    }
    out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    up = false;
  }
  return out;
}

// Parameter kinds as the WebAssembly binding takes them.
std::string param_type(const Json& p, const Json& op) {
  const std::string kind = p.at("type").get<std::string>();
  if (kind == "f64" || kind == "i32" || kind == "u32" || kind == "u8") return "number";
  if (kind == "bool") return "boolean";
  if (kind == "string") return "string";
  if (kind == "bytes") return "Uint8Array";
  if (kind == "planet") return "number | string";
  if (kind == "aspect") return "string | number";
  if (kind == "array") return "unknown[]";
  if (kind == "object") return "Record<string, unknown>";
  if (kind == "json") return "unknown";
  if (kind == "callback") {
    std::string args;
    if (auto it = op.find("progress"); it != op.end())
      for (const Json& r : *it)
        args += (args.empty() ? "" : ", ") + camel(r.at("name").get<std::string>()) + ": " + param_type(r, op);
    if (args.empty()) args = "...report: unknown[]";
    std::string fn = "(";
    fn += args;
    fn += ") => void";
    return fn;
  }
  throw std::invalid_argument("parameter '" + p.at("name").get<std::string>() + "': unknown type '" + kind + "'");
}

std::string doc(const std::string& summary) {
  std::string s = summary;
  for (std::size_t at; (at = s.find("*/")) != std::string::npos;) s.replace(at, 2, "* /");
  return s;
}

}  // namespace

std::string typescript_result_type(const std::string& result) { return ResultParser(result, nullptr).whole().text; }

std::string typescript_operations_module(const Json& listing) {
  std::set<std::string> records;
  std::string body;
  for (const Json& op : listing) {
    const std::string name = op.at("name").get<std::string>();
    // Native-only operations are not exported; Class.member entries are members of an
    // exported class, not module functions.
    if (op.at("host") != "both" || name.find('.') != std::string::npos) continue;
    std::string params;
    for (const Json& p : op.at("params"))
      params += (params.empty() ? "" : ", ") + camel(p.at("name").get<std::string>()) + ": " + param_type(p, op);
    const std::string result = ResultParser(op.at("result").get<std::string>(), &records).whole().text;
    body += "  /** " + doc(op.at("summary").get<std::string>()) + " */\n";
    body += "  " + name + "(" + params + "): " + result + ";\n";
  }
  std::string out =
      "// Generated at build time by lineatlas_engine_ops_ts from the engine's operation table\n"
      "// (`lineatlas call --list --json`); do not edit. Each operation is typed as the WebAssembly\n"
      "// module exports it: records as engineRecords.ts has them, an absent optional value\n"
      "// undefined, bytes as a Uint8Array, a progress listener as a function.\n\n";
  if (!records.empty()) {
    out += "import type {\n";
    for (const std::string& r : records) out += "  " + r + ",\n";
    out += "} from './engineRecords';\n\n";
  }
  out += "export interface EngineOperations {\n" + body + "}\n";
  return out;
}

}  // namespace lineatlas::api
