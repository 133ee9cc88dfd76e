// Z85, the ZeroMQ base-85 text encoding: each 4-byte group, read big-endian, becomes five
// characters of a fixed 85-character alphabet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lineatlas::host {

// Nothing when the input length is not a multiple of 4.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace lineatlas::host
