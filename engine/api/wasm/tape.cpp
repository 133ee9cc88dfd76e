#include "tape.hpp"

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
  registry().push_back(std::move(schema));
  return static_cast<int>(registry().size()) - 1;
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

void throw_message(const std::string& message) { val(message).throw_(); }

EMSCRIPTEN_BINDINGS(lineatlas_tape) {
  emscripten::function("__lineatlas_schemas", &schemas_json);
}

}  // namespace lineatlas::api::wasm
