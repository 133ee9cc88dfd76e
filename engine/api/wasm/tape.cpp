#include "tape.hpp"

#include <cxxabi.h>

#include <exception>
#include <stdexcept>
#include <typeinfo>

#include <emscripten/bind.h>

namespace lineatlas::api::wasm {

using emscripten::val;

namespace {

std::vector<Schema>& registry() {
  static std::vector<Schema> schemas;
  return schemas;
}

void append_quoted(std::string& out, std::string_view s) {
  // Schema names and keys are plain identifiers; quote them as JSON strings.
  out += '"';
  out.append(s);
  out += '"';
}

}  // namespace

int define_schema(Schema schema) {
  auto& schemas = registry();
  for (std::size_t i = 0; i < schemas.size(); ++i)
    if (schemas[i].name == schema.name) return static_cast<int>(i);
  schemas.push_back(std::move(schema));
  return static_cast<int>(schemas.size()) - 1;
}

std::string schemas_json() {
  std::string out = "[";
  bool first = true;
  for (const Schema& s : registry()) {
    if (!first) out += ',';
    first = false;
    out += '[';
    append_quoted(out, s.name);
    out += ",[";
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
      if (i) out += ',';
      out += '[';
      append_quoted(out, s.fields[i].first);
      out += ',';
      append_quoted(out, s.fields[i].second);
      out += ']';
    }
    out += "]]";
  }
  out += ']';
  return out;
}

void Tape::str(std::string_view s) {
  auto [it, added] = string_ids_.try_emplace(std::string(s), static_cast<std::uint32_t>(strings_.size()));
  if (added) strings_.emplace_back(s);
  nums_.push_back(static_cast<double>(it->second));
}

val Tape::finish(int schema) {
  val strings = val::array();
  for (std::size_t i = 0; i < strings_.size(); ++i) strings.set(i, val(strings_[i]));
  // The view onto engine memory is read synchronously by the decoder, before any other call
  // into the engine can move or reuse it.
  val tape(emscripten::typed_memory_view(nums_.size(), nums_.data()));
  return val::module_property("__lineatlasDecode")(schema, tape, strings);
}

void call_ignoring_errors(const val& callback, double percent, std::string_view stage) {
  val::module_property("__lineatlasCallIgnoring")(callback, percent, std::string(stage));
}

void call_ignoring_errors(const val& callback, double percent, std::string_view phase, std::string_view detail) {
  val::module_property("__lineatlasCallIgnoring")(callback, percent, std::string(phase), std::string(detail));
}

std::string current_exception_message() {
  // Classes derived from std::exception by single inheritance only, so the thrown object's
  // address is that of its std::exception part.
  static const char* const kKnown[] = {
      "N9lineatlas5scout10ScoutErrorE", "N9lineatlas5scout16InvalidEnumErrorE",
      "N9lineatlas5scout9ReadErrorE",   "N9lineatlas5scout15JsonSyntaxErrorE",
      "St13runtime_error",              "St11logic_error",
      "St12out_of_range",               "St16invalid_argument",
      "St9bad_alloc",                   "St9exception",
  };
  std::string message = "internal engine error";
#ifdef __USING_WASM_EXCEPTIONS__
  const std::type_info* type = abi::__cxa_current_exception_type();
  void* thrown = abi::__cxa_current_primary_exception();
  if (type && thrown) {
    for (const char* name : kKnown)
      if (std::string_view(type->name()) == name) message = static_cast<const std::exception*>(thrown)->what();
  }
  if (thrown) abi::__cxa_decrement_exception_refcount(thrown);
#endif
  return message;
}

void throw_message(const std::string& message) { val(message).throw_(); }

EMSCRIPTEN_BINDINGS(lineatlas_tape) {
  emscripten::function("__lineatlas_schemas", &schemas_json);
}

}  // namespace lineatlas::api::wasm
