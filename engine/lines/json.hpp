// Compact JSON text of the line records: no whitespace, keys in record order, an absent
// optional as null, finite numbers in the shortest form that reads back to the same double
// (an integral value keeps a trailing ".0"), NaN and infinities as null, strings escaped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lines/records.hpp"
#include "lines/uncertainty_bands.hpp"

namespace lineatlas {

void append_json_number(std::string& out, double v);

void append_json(std::string& out, const GlobePoint& p);
void append_json(std::string& out, const PlanetaryPositionResult& r);
void append_json(std::string& out, const PlanetaryLineResult& r);
void append_json(std::string& out, const AspectLineResult& r);
void append_json(std::string& out, const ParanLineResult& r);
void append_json(std::string& out, const ZenithPointResult& r);
void append_json(std::string& out, const AstroResult& r);
void append_json(std::string& out, const AstroResultLocal& r);
void append_json(std::string& out, const LocalSpaceLineResult& r);
void append_json(std::string& out, const LocalSpaceResultData& r);
void append_json(std::string& out, const UncertaintyBandsResult& r);

namespace lines_detail {
// append_json_number through the snprintf path that builds without floating-point
// std::to_chars use (WebAssembly); both paths write the same text.
std::string json_number_text_portable(double v);
}  // namespace lines_detail

template <class T>
void append_json(std::string& out, const std::vector<T>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    append_json(out, items[i]);
  }
  out += ']';
}

template <class T>
std::string to_json(const T& value) {
  std::string out;
  append_json(out, value);
  return out;
}

}  // namespace lineatlas
