// Writes the interface's engine operation types (TypeScript) from the operation table:
//   lineatlas_engine_ops_ts OUT.ts
// The file is rewritten only when its text changes, so the interface build is not redone for
// nothing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "api/operations.hpp"
#include "api/typescript.hpp"
#include "common/write_if_changed.hpp"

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
  return lineatlas::tools::write_if_changed(out, text, "lineatlas_engine_ops_ts");
}
