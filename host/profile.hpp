// Where the desktop studio keeps its data: the web view's storage under $XDG_DATA_HOME/lineatlas,
// its caches under $XDG_CACHE_HOME/lineatlas, settings under $XDG_CONFIG_HOME/lineatlas (the XDG
// base directories; an unset, empty or relative variable means the default under $HOME).
// Plain C++ (no GTK), so the rules are tested without a display.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lineatlas::host {

struct ProfilePaths {
  std::filesystem::path data, config, cache;
};

using EnvLookup = std::function<const char*(const char*)>;

// From the environment (std::getenv unless another lookup is given).
ProfilePaths profile_paths(const EnvLookup& env = nullptr);

// Folders an earlier release kept the profile in (named by the application id), each with the
// folder it belongs in now.
struct ProfileMove {
  std::filesystem::path from, to;
};
std::vector<ProfileMove> legacy_profile_moves(const EnvLookup& env = nullptr);

// Moves `from` into `to`: a rename when `to` does not exist yet, else entry by entry (folders
// merged). An entry that is already in `to` is kept in both places (never overwritten) and
// listed in `kept`; a move that fails leaves the entry where it was and is listed in
// `errors`. `from` is removed once it is empty. Nothing is lost whatever fails.
struct MoveReport {
  bool moved = false;
  std::vector<std::string> kept, errors;
};
MoveReport move_profile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace lineatlas::host
