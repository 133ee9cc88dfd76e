#include "api/operations.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lineatlas::api {

void register_ops_all(OperationRegistry& r);  // generated from ops_*.cpp

[[noreturn]] void Args::fail(std::size_t i, std::string_view want) const {
  std::string name = i < params_.size() ? params_[i].name : "argument " + std::to_string(i + 1);
  std::string got = i < a_.size() ? a_[i].dump() : "nothing";
  if (got.size() > 40) got = got.substr(0, 37) + "...";
  throw ArgumentError("argument " + std::to_string(i + 1) + " (" + name + ") must be " +
                      std::string(want) + ", got " + got);
}

double Args::f64(std::size_t i) const {
  const Json& v = raw(i);
  if (!v.is_number()) fail(i, "a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) fail(i, "a finite number");
  return d;
}

double Args::f64_any(std::size_t i) const {
  const Json& v = raw(i);
  if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (!v.is_number()) fail(i, "a number");
  return v.get<double>();
}

std::int32_t Args::i32(std::size_t i) const {
  const Json& v = raw(i);
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return static_cast<std::int32_t>(u);
    } else {
      auto s = v.get<std::int64_t>();
      if (s >= std::numeric_limits<std::int32_t>::min() && s <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(s);
    }
    fail(i, "a 32-bit integer");
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
      return static_cast<std::int32_t>(d);
  }
  fail(i, "a 32-bit integer");
}

std::uint32_t Args::u32(std::size_t i) const {
  const Json& v = raw(i);
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(u);
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= 0.0 && d <= 4294967295.0)
      return static_cast<std::uint32_t>(d);
  }
  fail(i, "a non-negative 32-bit integer");
}

bool Args::boolean(std::size_t i) const {
  const Json& v = raw(i);
  if (!v.is_boolean()) fail(i, "true or false");
  return v.get<bool>();
}

std::string Args::str(std::size_t i) const {
  const Json& v = raw(i);
  if (!v.is_string()) fail(i, "a string");
  return v.get<std::string>();
}

const Json& Args::array(std::size_t i) const {
  const Json& v = raw(i);
  if (!v.is_array()) fail(i, "an array");
  return v;
}

const Json& Args::object(std::size_t i) const {
  const Json& v = raw(i);
  if (!v.is_object()) fail(i, "an object");
  return v;
}

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::f64: return "f64";
    case Kind::i32: return "i32";
    case Kind::u32: return "u32";
    case Kind::u8: return "u8";
    case Kind::boolean: return "bool";
    case Kind::string: return "string";
    case Kind::bytes: return "bytes";
    case Kind::planet: return "planet";
    case Kind::aspect: return "aspect";
    case Kind::array: return "array";
    case Kind::object: return "object";
    case Kind::json: return "json";
    case Kind::callback: return "callback";
  }
  return "?";
}

const char* host_name(Host h) {
  switch (h) {
    case Host::both: return "both";
    case Host::native: return "native";
    case Host::wasm: return "wasm";
  }
  return "?";
}

std::size_t Operation::json_arity() const {
  std::size_t n = 0;
  for (const Param& p : params) n += p.host == Host::wasm ? 0 : 1;
  return n;
}

void OperationRegistry::add(Operation op) {
  // Args indexes JSON arguments by position, so WebAssembly-only parameters must trail.
  bool wasm_seen = false;
  for (const Param& p : op.params) {
    if (p.host == Host::native) throw std::logic_error(op.name + ": a parameter is never native-only");
    if (wasm_seen && p.host != Host::wasm)
      throw std::logic_error(op.name + ": WebAssembly-only parameters must come last");
    wasm_seen = wasm_seen || p.host == Host::wasm;
  }
  if (op.host == Host::wasm) throw std::logic_error(op.name + ": WebAssembly-only operations are not in the table");
  if (op.result.empty()) throw std::logic_error(op.name + ": no result type");
  ops_.push_back(std::move(op));
}

void OperationRegistry::sort_by_name() {
  std::sort(ops_.begin(), ops_.end(), [](const Operation& a, const Operation& b) { return a.name < b.name; });
}

const Operation* OperationRegistry::find(std::string_view name) const {
  auto it = std::find_if(ops_.begin(), ops_.end(), [&](const Operation& o) { return o.name == name; });
  return it == ops_.end() ? nullptr : &*it;
}

const OperationRegistry& operations() {
  static const OperationRegistry reg = [] {
    OperationRegistry r;
    register_ops_all(r);
    r.sort_by_name();
    return r;
  }();
  return reg;
}

std::string call_operation(std::string_view name, const Json& args, const Progress& progress) {
  const Operation* op = operations().find(name);
  if (!op) throw ArgumentError("unknown operation '" + std::string(name) + "' (see 'lineatlas call --list')");
  if (!args.is_array()) throw ArgumentError("arguments must be a JSON array");
  if (args.size() != op->json_arity())
    throw ArgumentError(std::string(name) + " takes " + std::to_string(op->json_arity()) +
                        " argument(s), got " + std::to_string(args.size()));
  Args a(args, op->params);
  return op->run(a, progress);
}

namespace {
Json params_listing(const std::vector<Param>& params) {
  Json out = Json::array();
  for (const Param& p : params) {
    Json j{{"name", p.name}, {"type", kind_name(p.kind)}};
    if (!p.shape.empty()) j["shape"] = p.shape;
    if (p.host != Host::both) j["host"] = host_name(p.host);
    out.push_back(std::move(j));
  }
  return out;
}
}  // namespace

Json operations_listing() {
  Json out = Json::array();
  for (const Operation& op : operations().all()) {
    Json j{{"name", op.name},
           {"summary", op.summary},
           {"params", params_listing(op.params)},
           {"result", op.result},
           {"host", host_name(op.host)}};
    if (!op.progress.empty()) j["progress"] = params_listing(op.progress);
    out.push_back(std::move(j));
  }
  return out;
}

std::string call_operation_text(std::string_view name, std::string_view args_json, const Progress& progress) {
  Json args = Json::parse(args_json.begin(), args_json.end(), nullptr, false);
  if (args.is_discarded()) throw ArgumentError("arguments are not valid JSON");
  return call_operation(name, args, progress);
}

}  // namespace lineatlas::api
