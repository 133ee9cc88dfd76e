// JSON encoding of the chart records, from their descriptions: keys in field order, optional
// fields left out when absent.
#include "astro/charts.hpp"
#include "core/record_json.hpp"

namespace lineatlas {

std::string chart_to_json(const NatalChartResult& c) {
  std::string out;
  append_record_json<CompactJson>(out, c);
  return out;
}

std::string chart_to_json(const RelocationChartResult& c) {
  std::string out;
  append_record_json<CompactJson>(out, c);
  return out;
}

}  // namespace lineatlas
