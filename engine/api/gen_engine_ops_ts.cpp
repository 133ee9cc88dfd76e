// Writes the interface's engine operation types (TypeScript) from the operation table:
//   lineatlas_engine_ops_ts OUT.ts
// The file is rewritten only when its text changes, so the interface build is not redone for
// nothing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "api/operations.hpp"
#include "api/typescript.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lineatlas_engine_ops_ts OUT.ts\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::string text;
  try {
    text = lineatlas::api::typescript_operations_module(lineatlas::api::operations_listing());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lineatlas_engine_ops_ts: %s\n", e.what());
    return 1;
  }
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
      std::fprintf(stderr, "lineatlas_engine_ops_ts: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "lineatlas_engine_ops_ts: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
