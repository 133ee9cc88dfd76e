#include "api/operations.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lineatlas::api {

void register_ops_all(OperationRegistry& r);  // generated from ops_*.cpp

[[noreturn]] void Args::fail(std::size_t i, std::string_view want) const {
  std::string name = i < names_.size() ? names_[i] : "argument " + std::to_string(i + 1);
  auto colon = name.find(':');
  if (colon != std::string::npos) name = name.substr(0, colon);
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

void OperationRegistry::add(Operation op) { ops_.push_back(std::move(op)); }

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
  if (args.size() != op->params.size())
    throw ArgumentError(std::string(name) + " takes " + std::to_string(op->params.size()) +
                        " argument(s), got " + std::to_string(args.size()));
  Args a(args, op->params);
  return op->run(a, progress);
}

std::string call_operation_text(std::string_view name, std::string_view args_json, const Progress& progress) {
  Json args = Json::parse(args_json.begin(), args_json.end(), nullptr, false);
  if (args.is_discarded()) throw ArgumentError("arguments are not valid JSON");
  return call_operation(name, args, progress);
}

}  // namespace lineatlas::api
