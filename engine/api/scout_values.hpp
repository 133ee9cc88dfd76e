// Conversion between the operation table's JSON arguments and the scout engine's host values.
#pragma once

#include "api/operations.hpp"
#include "scout/value.hpp"

namespace lineatlas::api {

// A JSON argument as a scout host value. A string argument holds JSON text and is read by the
// scout's strict reader (which also rejects a key given twice); any other JSON value is taken
// as it stands.
scout::Value scout_value(const Json& j);

}  // namespace lineatlas::api
