// libFuzzer target for the chart file readers: any text is read as a backup, a CSV and an AAF
// file; what is read is written in each format and read back, which must not be refused.
// Built by the fuzz preset and run by tests/fuzz/run.sh.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/chart_files.hpp"

using namespace lineatlas::cli;

namespace {
bool zone_exists(std::string_view z) { return z == "Europe/London" || z == "UTC" || z == "America/New_York"; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (ChartFormat in : {ChartFormat::Backup, ChartFormat::Csv, ChartFormat::Aaf}) {
    const ChartFileContents c = read_chart_file(text, in, zone_exists);
    if (c.charts.empty()) continue;
    for (ChartFormat out : {ChartFormat::Backup, ChartFormat::Csv, ChartFormat::Aaf}) {
      const ChartFileContents again = read_chart_file(write_chart_file(c.charts, out, "x", c.rest), out, zone_exists);
      if (again.refused) std::abort();
    }
  }
  return 0;
}
