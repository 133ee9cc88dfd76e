#include "link_policy.hpp"

#include <string>

#include "identity.hpp"

namespace lineatlas::host {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != lower(prefix[i])) return false;
  return true;
}

// The scheme in lower case ("" when the address has none: no ':' or a character a scheme
// cannot hold before it).
std::string scheme_of(std::string_view uri) {
  std::string scheme;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    const char c = lower(uri[i]);
    if (c == ':') return i == 0 ? std::string() : scheme;
    const bool letter = c >= 'a' && c <= 'z';
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return {};
    scheme += c;
  }
  return {};
}

// "//" and a non-empty authority after "http:" or "https:".
bool has_authority(std::string_view uri, std::size_t scheme_length) {
  const std::string_view rest = uri.substr(scheme_length + 1);
  if (rest.size() < 3 || rest[0] != '/' || rest[1] != '/') return false;
  const char c = rest[2];
  return c != '/' && c != '?' && c != '#';
}

bool is_blank_frame(std::string_view uri) {
  for (std::string_view page : {"about:blank", "about:srcdoc"}) {
    if (!starts_with_nocase(uri, page)) continue;
    const std::string_view rest = uri.substr(page.size());
    if (rest.empty() || rest[0] == '?' || rest[0] == '#') return true;
  }
  return false;
}

}  // namespace

bool is_studio_address(std::string_view uri) {
  const std::string origin = std::string("http://") + kAssetHost;
  if (!starts_with_nocase(uri, origin)) return false;
  std::string_view rest = uri.substr(origin.size());
  if (rest.substr(0, 3) == ":80") rest.remove_prefix(3);
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

LinkDecision decide_link(std::string_view uri, LinkRequest request, bool user_gesture) {
  const std::string scheme = scheme_of(uri);
  const bool studio = is_studio_address(uri) || (scheme == "blob" && is_studio_address(uri.substr(5)));
  if (request == LinkRequest::Navigation && (studio || is_blank_frame(uri))) return LinkDecision::Follow;
  if (studio) return LinkDecision::Refuse;
  const bool outside = ((scheme == "http" || scheme == "https") && has_authority(uri, scheme.size())) ||
                       (scheme == "mailto" && uri.size() > 7);
  return outside && user_gesture ? LinkDecision::OpenOutside : LinkDecision::Refuse;
}

}  // namespace lineatlas::host
