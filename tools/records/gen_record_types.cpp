// Writes the interface's engine record types (TypeScript) from the records' descriptions:
//   lineatlas_record_types OUT.ts
// The file is rewritten only when its text changes, so the interface build is not redone for
// nothing.
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/write_if_changed.hpp"

#include "catalog.hpp"
#include "typescript.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lineatlas_record_types OUT.ts\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string text = lineatlas::records::typescript_module(lineatlas::records::EngineRecords{});
  return lineatlas::tools::write_if_changed(out, text, "lineatlas_record_types");
}
