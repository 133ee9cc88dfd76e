#include "request_head.hpp"

#include <cctype>

namespace lineatlas::host {
namespace {

bool equals_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// RFC 9110 token characters (method and field names).
bool token(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!(std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos))
      return false;
  return true;
}

// Visible characters only: no spaces, controls or bytes a request line cannot carry.
bool visible(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// Field values: no control characters but tab (a CR or LF inside would split the header).
bool field_value(std::string_view s) {
  for (unsigned char c : s)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

}  // namespace

int parse_request_head(std::string_view head, RequestHead& out) {
  out = {};
  const auto line_end = head.find("\r\n");
  const std::string_view line = head.substr(0, line_end);
  const auto sp1 = line.find(' ');
  const auto sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return 400;
  out.method = line.substr(0, sp1);
  out.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  out.version = line.substr(sp2 + 1);
  if (out.version != "HTTP/1.1" && out.version != "HTTP/1.0") return out.version.starts_with("HTTP/") ? 505 : 400;
  if (!token(out.method) || out.target.empty() || !visible(out.target)) return 400;
  out.keep_alive = out.version == "HTTP/1.1";

  // An absolute-form target names the authority itself (a proxy's request); Host is then ignored.
  std::string_view target_authority;
  bool absolute = false;
  if (const auto scheme = out.target.find("://"); scheme != std::string_view::npos && out.target.front() != '/') {
    absolute = true;
    const std::string_view rest = out.target.substr(scheme + 3);
    target_authority = rest.substr(0, rest.find_first_of("/?#"));
    if (target_authority.empty()) return 400;
  }

  int hosts = 0;
  std::string_view host;
  std::string_view headers = line_end == std::string_view::npos ? std::string_view{} : head.substr(line_end + 2);
  while (!headers.empty()) {
    const auto eol = headers.find("\r\n");
    const std::string_view h = headers.substr(0, eol);
    headers = eol == std::string_view::npos ? std::string_view{} : headers.substr(eol + 2);
    const auto colon = h.find(':');
    if (colon == std::string_view::npos) return 400;
    const std::string_view name = h.substr(0, colon), value = trim(h.substr(colon + 1));
    // A space before the colon, or an obsolete folded line, is refused (RFC 9112, 5.1 and 5.2).
    if (!token(name) || !field_value(value)) return 400;
    // This server takes no request bodies; refusing them keeps the next request's framing
    // unambiguous.
    if (equals_ci(name, "Transfer-Encoding")) return 501;
    if (equals_ci(name, "Content-Length") && value != "0") return 413;
    if (equals_ci(name, "Host")) {
      ++hosts;
      host = value;
    }
    if (equals_ci(name, "If-None-Match")) out.if_none_match = value;
    if (equals_ci(name, "Connection")) {
      if (equals_ci(value, "close")) out.keep_alive = false;
      else if (equals_ci(value, "keep-alive")) out.keep_alive = true;
    }
  }
  if (hosts > 1 || (hosts == 0 && out.version == "HTTP/1.1")) return 400;
  out.authority = absolute ? target_authority : host;
  return 0;
}

bool authority_accepted(std::string_view authority, const std::vector<HostName>& accepted) {
  if (authority.empty()) return true;
  std::string_view name = authority;
  std::uint32_t port = 80;
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    name = authority.substr(0, colon);
    const std::string_view digits = authority.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      port = port * 10 + static_cast<std::uint32_t>(c - '0');
    }
  }
  for (const HostName& h : accepted)
    if (h.port == port && equals_ci(name, h.name)) return true;
  return false;
}

}  // namespace lineatlas::host
