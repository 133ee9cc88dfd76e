// The bridge object that the desktop host injects into the page before any page script runs.
// The interface only tests for its presence (desktop detection); no host command exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lineatlas::host {

// Name of the property on the page's window object; the interface's detection rule uses the
// same name.
inline constexpr std::string_view kBridgeProperty = "__LINEATLAS_DESKTOP__";

// A fresh 20-character Z85 key from 16 bytes of the operating system's random source
// (getrandom); nothing when the source fails.
std::optional<std::string> make_bridge_key();

// The initialisation script with the key, the operating-system name and the scheme the
// assets are served with.
std::string bridge_script(std::string_view key, std::string_view os, std::string_view scheme);

}  // namespace lineatlas::host
