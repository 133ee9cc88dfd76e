// Writes the interface's engine record types (TypeScript) from the records' descriptions:
//   lineatlas_record_types OUT.ts
// The file is rewritten only when its text changes, so the interface build is not redone for
// nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "catalog.hpp"
#include "typescript.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lineatlas_record_types OUT.ts\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string text = lineatlas::records::typescript_module(lineatlas::records::EngineRecords{});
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
      std::fprintf(stderr, "lineatlas_record_types: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "lineatlas_record_types: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
