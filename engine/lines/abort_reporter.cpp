#include "lines/abort_reporter.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace lineatlas {

namespace {

std::terminate_handler g_previous = nullptr;
std::atomic<bool> g_written{false};

[[noreturn]] void report_and_abort() {
  if (!g_written.exchange(true)) {
    const char* what = "unknown internal failure";
    if (std::exception_ptr e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        what = ex.what();
      } catch (...) {
      }
    }
    std::fprintf(stderr, "lineatlas engine aborted: %s\n", what);
    std::fflush(stderr);
  }
  if (g_previous) g_previous();
  std::abort();
}

}  // namespace

void install_abort_reporter() {
  static std::once_flag once;
  std::call_once(once, [] { g_previous = std::set_terminate(report_and_abort); });
}

}  // namespace lineatlas
