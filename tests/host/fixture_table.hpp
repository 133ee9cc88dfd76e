// The table packed from tests/host/fixture (plus fixture/data again under /more).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "asset_table.hpp"

namespace lineatlas::host {
const AssetTableData& fixture_assets();

inline const AssetTable& fixture_table() {
  static const AssetTable table(fixture_assets());
  return table;
}

inline std::string fixture_file(const std::string& relative) {
  std::ifstream in(std::filesystem::path(LINEATLAS_FIXTURE_DIR) / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace lineatlas::host
