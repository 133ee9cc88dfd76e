// Exported engine operations, callable by name with a JSON array of positional arguments.
// The command-line tool (and any other native caller) goes through this table; the names and
// argument orders are exactly those the interface uses.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lineatlas::api {

using Json = nlohmann::ordered_json;

// Bad arguments from the caller: wrong count, wrong type, non-finite number, out of range.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Positional arguments with checked accessors; every failure is an ArgumentError that names
// the parameter.
class Args {
 public:
  Args(const Json& array, const std::vector<std::string>& names) : a_(array), names_(names) {}
  std::size_t size() const { return a_.size(); }
  const Json& raw(std::size_t i) const { return a_.at(i); }
  double f64(std::size_t i) const;           // finite number
  double f64_any(std::size_t i) const;       // any number; null reads as NaN
  std::int32_t i32(std::size_t i) const;     // integral, in range
  std::uint32_t u32(std::size_t i) const;    // integral, non-negative, in range
  bool boolean(std::size_t i) const;
  std::string str(std::size_t i) const;
  const Json& array(std::size_t i) const;    // a JSON array
  const Json& object(std::size_t i) const;   // a JSON object

 private:
  [[noreturn]] void fail(std::size_t i, std::string_view want) const;
  const Json& a_;
  const std::vector<std::string>& names_;
};

// Progress callback of operations that report progress: one JSON value per report.
using Progress = std::function<void(const Json&)>;

struct Operation {
  std::string name;                 // exact exported name, snake_case
  std::vector<std::string> params;  // "name: type" in argument order
  std::string summary;              // one line for --list
  // Returns the result as JSON text in the engine's encoding.
  std::function<std::string(const Args&, const Progress&)> run;
};

class OperationRegistry {
 public:
  void add(Operation op);
  const Operation* find(std::string_view name) const;
  const std::vector<Operation>& all() const { return ops_; }
  void sort_by_name();

 private:
  std::vector<Operation> ops_;
};

// All operations of the engine, registered once.
const OperationRegistry& operations();

// Calls `name` with the JSON text `args_json` (an array). Throws ArgumentError for an unknown
// operation, malformed JSON, a wrong count or type; other exceptions come from the engine.
std::string call_operation_text(std::string_view name, std::string_view args_json, const Progress& progress);
std::string call_operation(std::string_view name, const Json& args, const Progress& progress);

// Encodes a plain value compactly (numbers shortest round-trip, integral floats with ".0",
// non-finite numbers as null).
inline std::string to_text(const Json& j) { return j.dump(); }

}  // namespace lineatlas::api
