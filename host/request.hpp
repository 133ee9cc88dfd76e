// How one asset request is answered, shared by the desktop host and the loopback server.
//
// The request path (query and fragment dropped, percent-escapes decoded) loses one leading
// "/"; an empty path means "index.html". The table is asked for the path, then path + ".html",
// then path + "/index.html", then "index.html", so that reloading a client-side route serves
// the interface again. Nothing outside the table is ever opened.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "asset_table.hpp"

namespace lineatlas::host {

// Added to every response. With both, WebKit and Chromium make a loopback page cross-origin
// isolated, which is what gives the engine shared memory between its threads. WebKit ignores
// the "credentialless" embedder policy, so the host sends "require-corp"; every asset is
// same-origin, so nothing that the page loads is blocked by it.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kIsolationHeaders{{
    {"Cross-Origin-Embedder-Policy", "require-corp"},
    {"Cross-Origin-Opener-Policy", "same-origin"},
}};

// Longest decoded request path that is looked up; anything longer ends at index.html.
inline constexpr std::size_t kMaxAssetPath = 2048;

// The request path of an origin-form ("/a/b?q") or absolute-form ("http://h:1/a/b") target,
// percent-decoded, without query and fragment. Empty when it cannot be a table key (bad
// escape, NUL byte, too long).
std::string request_path(std::string_view target);

// The table entry that answers the target after the fallbacks, or nullptr when not even
// index.html is in the table.
const AssetEntry* resolve_asset(const AssetTable& table, std::string_view target);

// Content type by the extension of an asset path.
std::string_view content_type_for(std::string_view path);

struct AssetResponse {
  int status = 404;                 // 200, 404 (no index.html) or 500 (damaged entry)
  std::string_view content_type = "text/plain; charset=utf-8";
  std::string body;
  std::string_view path;            // the table key that answered, empty when none
};

// Resolves, decompresses one entry and picks its content type. The isolation headers are
// the caller's to add (they belong on every response, errors included).
AssetResponse answer_asset_request(const AssetTable& table, std::string_view target);

}  // namespace lineatlas::host
