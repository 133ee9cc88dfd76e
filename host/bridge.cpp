#include "bridge.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "z85.hpp"

namespace lineatlas::host {

std::optional<std::string> make_bridge_key() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(n);
  }
  return z85_encode(bytes);
}

std::string bridge_script(std::string_view key, std::string_view os, std::string_view scheme) {
  // Key, os and scheme come from this program (Z85 alphabet and fixed words), never from
  // outside, and none of them contains a quote or a backslash.
  std::string s = "Object.defineProperty(window, '";
  s.append(kBridgeProperty)
      .append("', { value: Object.freeze({ key: '")
      .append(key)
      .append("', os: '")
      .append(os)
      .append("', scheme: '")
      .append(scheme)
      .append("' }), enumerable: false, configurable: false, writable: false });");
  return s;
}

}  // namespace lineatlas::host
