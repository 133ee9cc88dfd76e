// libFuzzer target for the loopback server's request heads: any bytes are read as a head; one
// that reads has its authority checked against the announced addresses and is answered from
// the fixture table as the server would. A head that reads must have a request line and a
// method, target and version that are slices of it; an answer always starts with a status line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fixture_table.hpp"
#include "http_server.hpp"
#include "request_head.hpp"

using namespace lineatlas::host;

namespace {
const std::vector<HostName> kHosts = {{"127.0.0.1", 8123}, {"lineatlas.localhost", 80}};
bool within(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view head(reinterpret_cast<const char*>(data), size);
  RequestHead req;
  const int status = parse_request_head(head, req);
  if (status != 0) {
    if (status != 400 && status != 413 && status != 501 && status != 505) std::abort();
    return 0;
  }
  if (req.method.empty() || req.target.empty() || !within(req.method, head) || !within(req.target, head) ||
      !within(req.authority, head) || !within(req.if_none_match, head))
    std::abort();
  if (!authority_accepted(req.authority, kHosts)) return 0;
  const std::string r = http_response(fixture_table(), req.method, req.target, req.keep_alive, req.if_none_match);
  if (!r.starts_with("HTTP/1.1 ")) std::abort();
  return 0;
}
