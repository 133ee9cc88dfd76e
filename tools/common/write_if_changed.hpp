// Writes a generated file only when its text changes (so that what depends on it is not rebuilt
// for nothing), through a temporary file beside it so that a reader never sees half a file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lineatlas::tools {

// Returns 0 when the file holds `text` (written or already so), 1 after printing why not.
inline int write_if_changed(const std::filesystem::path& out, const std::string& text, const char* tool) {
  {
    std::ifstream in(out, std::ios::binary);
    if (in && std::string(std::istreambuf_iterator<char>(in), {}) == text) return 0;
  }
  std::error_code ec;
  std::filesystem::create_directories(out.parent_path(), ec);
  const std::filesystem::path tmp = out.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", tool, tmp.c_str());
      return 1;
    }
  }
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace lineatlas::tools
