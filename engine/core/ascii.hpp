// ASCII letter-case helpers for the engine's name matching (house systems, ayanamsas).
#pragma once

#include <string>
#include <string_view>

namespace lineatlas {

// The text with A-Z turned into a-z; every other byte unchanged.
inline std::string to_lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace lineatlas
