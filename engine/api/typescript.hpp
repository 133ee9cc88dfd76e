// The interface's TypeScript view of the operation table: every operation the WebAssembly
// module exports, typed as it is exported there, generated from the table's JSON listing.
#pragma once

#include <string>

#include "api/operations.hpp"

namespace lineatlas::api {

// The TypeScript type of a result type of the table (see Operation::result) as the
// WebAssembly module returns it; record names stay as they are (engineRecords.ts). Throws
// std::invalid_argument for text outside that grammar.
std::string typescript_result_type(const std::string& result);

// The module: `export interface EngineOperations { ... }` from operations_listing()'s JSON.
std::string typescript_operations_module(const Json& listing);

}  // namespace lineatlas::api
