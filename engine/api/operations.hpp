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
struct Param;

class Args {
 public:
  Args(const Json& array, const std::vector<Param>& params) : a_(array), params_(params) {}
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
  const std::vector<Param>& params_;
};

// Progress callback of operations that report progress: one JSON value per report.
using Progress = std::function<void(const Json&)>;

// What a parameter takes. The JSON form and the WebAssembly form are the same except where
// noted; the interface's TypeScript types are generated from these (see typescript.hpp).
enum class Kind {
  f64,       // a finite number
  i32,       // an integral number in the 32-bit range
  u32,       // a non-negative integral number in the 32-bit range
  u8,        // a small code, 0 ... 255
  boolean,
  string,
  bytes,     // JSON: an array of byte values 0 ... 255; WebAssembly: a Uint8Array
  planet,    // a body code 0 ... 12 or its name
  aspect,    // an aspect name or code 0 ... 6
  array,
  object,
  json,      // any JSON value, or JSON text
  callback,  // WebAssembly: a function given each progress report; JSON: a placeholder
};
const char* kind_name(Kind k);

// Where an operation or a parameter exists.
enum class Host {
  both,    // over JSON (native table) and in both WebAssembly builds
  native,  // an operation the WebAssembly module does not export: single-step helpers the
           // command line and the engine's tests reach; the interface never calls them
  wasm,    // a trailing parameter only the WebAssembly binding takes (a progress callback)
};
const char* host_name(Host h);

struct Param {
  std::string name;
  Kind kind;
  std::string shape = {};  // what --list shows as the type when it says more than the kind
  Host host = Host::both;
  std::string shown_type() const { return shape.empty() ? kind_name(kind) : shape; }
};

struct Operation {
  std::string name;           // exact exported name, snake_case
  std::vector<Param> params;  // in argument order
  // The result's type: a kind name (f64, i32, u32, bool, string), void (JSON null, nothing in
  // WebAssembly), json_text (JSON text: the value over JSON, its text in WebAssembly), a
  // record name of the record descriptions, [T] a list, [T, U] a tuple, {key: T, ...} an
  // object, T? an optional value (JSON null, undefined in WebAssembly).
  std::string result;
  std::string summary;        // one line for --list
  // Returns the result as JSON text in the engine's encoding.
  std::function<std::string(const Args&, const Progress&)> run;
  Host host = Host::both;
  // What a progress callback is given, argument by argument (empty: no progress).
  std::vector<Param> progress = {};

  // The parameters a JSON call takes (all but WebAssembly-only ones, which come last).
  std::size_t json_arity() const;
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

// The table as JSON: [{name, summary, params: [{name, type, shape?, host?}], result,
// host, progress?}] in name order (`lineatlas call --list --json`).
Json operations_listing();

// Calls `name` with the JSON text `args_json` (an array). Throws ArgumentError for an unknown
// operation, malformed JSON, a wrong count or type; other exceptions come from the engine.
std::string call_operation_text(std::string_view name, std::string_view args_json, const Progress& progress);
std::string call_operation(std::string_view name, const Json& args, const Progress& progress);

// Encodes a plain value compactly (numbers shortest round-trip, integral floats with ".0",
// non-finite numbers as null).
inline std::string to_text(const Json& j) { return j.dump(); }

}  // namespace lineatlas::api
