// The engine's abort reporter: an internal failure that ends the process (an exception that
// escapes, std::terminate) has its message written once to standard error, the host's error
// console, before the process aborts. Installed by the line drivers on first use.
#pragma once

namespace lineatlas {

// Installs the reporter once per process; later calls do nothing.
void install_abort_reporter();

}  // namespace lineatlas
