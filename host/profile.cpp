#include "profile.hpp"

#include <cstdlib>
#include <system_error>

#include "identity.hpp"

namespace fs = std::filesystem;

namespace lineatlas::host {

namespace {

const char* lookup(const EnvLookup& env, const char* name) { return env ? env(name) : std::getenv(name); }

fs::path base(const EnvLookup& env, const char* variable, const char* fallback) {
  const char* v = lookup(env, variable);
  if (v && *v && fs::path(v).is_absolute()) return v;
  const char* home = lookup(env, "HOME");
  return fs::path(home && *home ? home : "/") / fallback;
}

// A copy of the whole tree, for a move across file systems; the source is left as it is.
bool copy_tree(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  return !ec;
}

void move_entry(const fs::path& from, const fs::path& to, MoveReport& report) {
  std::error_code ec;
  const auto target = fs::symlink_status(to, ec);
  if (fs::exists(target)) {
    if (fs::is_directory(target) && fs::is_directory(fs::symlink_status(from, ec))) {
      for (const auto& entry : fs::directory_iterator(from, ec)) move_entry(entry.path(), to / entry.path().filename(), report);
      if (ec) report.errors.push_back(from.string() + ": " + ec.message());
      fs::remove(from, ec);  // only when empty: whatever stayed is kept
    } else {
      report.kept.push_back(from.string());
    }
    return;
  }
  fs::rename(from, to, ec);
  if (!ec) return;
  if (ec == std::errc::cross_device_link) {
    std::error_code copy_ec;
    if (copy_tree(from, to, copy_ec)) {
      fs::remove_all(from, copy_ec);
      return;
    }
    fs::remove_all(to, ec);  // a partial copy; the source still holds everything
    report.errors.push_back(from.string() + ": " + copy_ec.message());
    return;
  }
  report.errors.push_back(from.string() + ": " + ec.message());
}

}  // namespace

ProfilePaths profile_paths(const EnvLookup& env) {
  return {base(env, "XDG_DATA_HOME", ".local/share") / kDataFolder, base(env, "XDG_CONFIG_HOME", ".config") / kDataFolder,
          base(env, "XDG_CACHE_HOME", ".cache") / kDataFolder};
}

std::vector<ProfileMove> legacy_profile_moves(const EnvLookup& env) {
  const ProfilePaths now = profile_paths(env);
  return {{base(env, "XDG_DATA_HOME", ".local/share") / kApplicationId, now.data},
          {base(env, "XDG_CACHE_HOME", ".cache") / kApplicationId, now.cache}};
}

MoveReport move_profile(const fs::path& from, const fs::path& to) {
  MoveReport report;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(from, ec))) return report;
  fs::create_directories(to.parent_path(), ec);
  move_entry(from, to, report);
  report.moved = report.errors.empty();
  return report;
}

}  // namespace lineatlas::host
