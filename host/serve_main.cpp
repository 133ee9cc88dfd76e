// lineatlas-serve: the studio for an ordinary browser, from the same asset table as the
// desktop host, on 127.0.0.1 only.
//
//   lineatlas-serve [--port N]     N = 0 (the default) picks any free port
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "asset_table.hpp"
#include "http_server.hpp"

using namespace lineatlas::host;

namespace {

bool parse_port(const char* text, std::uint16_t& port) {
  if (!text || !*text || std::strlen(text) > 5) return false;
  unsigned long v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<unsigned long>(*p - '0');
  }
  if (v > 65535) return false;
  port = static_cast<std::uint16_t>(v);
  return true;
}

int usage(int status) {
  std::fprintf(status ? stderr : stdout,
               "usage: lineatlas-serve [--port N]\n"
               "Serves the Lineatlas studio on http://127.0.0.1:N/ (N = 0 picks a free port).\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return usage(0);
    const char* value = nullptr;
    if (a == "--port" && i + 1 < argc) value = argv[++i];
    else if (a.rfind("--port=", 0) == 0) value = argv[i] + 7;
    else return usage(2);
    if (!parse_port(value, port)) {
      std::fprintf(stderr, "lineatlas-serve: invalid port '%s' (expected 0 to 65535)\n", value);
      return 2;
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  static const AssetTable table(embedded_assets());
  std::string error;
  auto server = LoopbackServer::bind(table, port, error);
  if (!server) {
    std::fprintf(stderr, "lineatlas-serve: %s\n", error.c_str());
    return 1;
  }
  std::printf("Lineatlas is served at %s/\n", server->origin().c_str());
  std::fflush(stdout);
  server->serve();
  return 0;
}
