// One HTTP/1.x request head as the loopback server reads it, and the check of the authority it
// names (Host, or an absolute-form target's) against the addresses the server announced: a
// page of another site whose name was made to resolve to 127.0.0.1 (DNS rebinding) still names
// that site, and is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lineatlas::host {

struct RequestHead {
  std::string_view method, target, version;
  std::string_view authority;      // of an absolute-form target, else the Host header
  std::string_view if_none_match;
  bool keep_alive = false;
};

// Reads a request head (the bytes before the blank line, without it). 0 when it reads;
// otherwise the status to refuse it with: 400 (malformed request line or header, an HTTP/1.1
// request without exactly one Host), 413 (a body), 501 (Transfer-Encoding), 505 (another
// HTTP version). The views point into `head`.
int parse_request_head(std::string_view head, RequestHead& out);

// A host name (lower case) and port the server answers for.
struct HostName {
  std::string name;
  std::uint16_t port = 80;
};

// Whether an authority ("name[:port]", any case) is one of `accepted`; no port means 80.
// Empty (an HTTP/1.0 request without Host) is accepted: such a client is no browser page.
bool authority_accepted(std::string_view authority, const std::vector<HostName>& accepted);

}  // namespace lineatlas::host
