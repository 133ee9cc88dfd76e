// Writes the interface's engine record types (TypeScript) from the records' descriptions, and
// their camelCase forms with the converters into a second module next to it:
//   lineatlas_record_types OUT.ts CAMEL.ts
// Each file is rewritten only when its text changes, so the interface build is not redone for
// nothing.
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/write_if_changed.hpp"

#include "catalog.hpp"
#include "typescript.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lineatlas_record_types OUT.ts CAMEL.ts\n");
    return 2;
  }
  namespace records = lineatlas::records;
  const std::filesystem::path out = argv[1];
  const std::filesystem::path camel = argv[2];
  // the camelCase module imports the engine records by their path from it
  std::string from = std::filesystem::path(out).replace_extension().lexically_relative(camel.parent_path()).generic_string();
  if (!from.starts_with('.')) from = "./" + from;
  if (int rc = lineatlas::tools::write_if_changed(out, records::typescript_module(records::EngineRecords{}), "lineatlas_record_types"))
    return rc;
  return lineatlas::tools::write_if_changed(camel, records::camel_typescript_module(records::EngineRecords{}, from),
                                            "lineatlas_record_types");
}
