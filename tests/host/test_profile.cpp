// The studio's data folders and the move of an earlier release's profile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "profile.hpp"

namespace fs = std::filesystem;
using namespace lineatlas::host;

namespace {

struct TempHome {
  fs::path root;
  TempHome() {
    std::string pattern = (fs::path(::testing::TempDir()) / "lineatlas_home_XXXXXX").string();
    root = ::mkdtemp(pattern.data());
  }
  ~TempHome() { fs::remove_all(root); }
};

EnvLookup env_of(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(ProfilePaths, FollowTheXdgVariablesElseTheDefaultsUnderHome) {
  struct Case {
    std::map<std::string, std::string> env;
    ProfilePaths want;
  } cases[] = {
      {{{"HOME", "/home/ada"}},
       {"/home/ada/.local/share/lineatlas", "/home/ada/.config/lineatlas", "/home/ada/.cache/lineatlas"}},
      {{{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_CACHE_HOME", "/k"}},
       {"/d/lineatlas", "/c/lineatlas", "/k/lineatlas"}},
      // Empty and relative values are ignored, as the base directory rules say.
      {{{"HOME", "/home/ada"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", "relative/cache"}},
       {"/home/ada/.local/share/lineatlas", "/home/ada/.config/lineatlas", "/home/ada/.cache/lineatlas"}},
  };
  for (const auto& c : cases) {
    const ProfilePaths p = profile_paths(env_of(c.env));
    EXPECT_EQ(p.data, c.want.data);
    EXPECT_EQ(p.config, c.want.config);
    EXPECT_EQ(p.cache, c.want.cache);
  }
  const auto moves = legacy_profile_moves(env_of({{"HOME", "/home/ada"}, {"XDG_CACHE_HOME", "/k"}}));
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].from, "/home/ada/.local/share/llc.bluefern.lineatlas");
  EXPECT_EQ(moves[0].to, "/home/ada/.local/share/lineatlas");
  EXPECT_EQ(moves[1].from, "/k/llc.bluefern.lineatlas");
  EXPECT_EQ(moves[1].to, "/k/lineatlas");
}

// A first start: the whole earlier profile (web storage with a chosen kernel) arrives intact.
TEST(MoveProfile, FirstStartMovesEverything) {
  TempHome home;
  const fs::path from = home.root / "old", to = home.root / "share" / "lineatlas";
  write(from / "localstorage" / "http_lineatlas.localhost_0.localstorage", "flags");
  write(from / "databases" / "indexeddb" / "v1" / "EphemerisDB" / "kernel.bsp", std::string(4096, '\x5a'));
  fs::create_symlink("localstorage", from / "link");
  const MoveReport r = move_profile(from, to);
  EXPECT_TRUE(r.moved);
  EXPECT_TRUE(r.kept.empty());
  EXPECT_TRUE(r.errors.empty());
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(read(to / "localstorage" / "http_lineatlas.localhost_0.localstorage"), "flags");
  EXPECT_EQ(read(to / "databases" / "indexeddb" / "v1" / "EphemerisDB" / "kernel.bsp"), std::string(4096, '\x5a'));
  EXPECT_TRUE(fs::is_symlink(to / "link"));

  // A second start finds nothing to move and changes nothing.
  const MoveReport again = move_profile(from, to);
  EXPECT_FALSE(again.moved);
  EXPECT_EQ(read(to / "localstorage" / "http_lineatlas.localhost_0.localstorage"), "flags");
}

// Both folders exist: what the new one lacks moves in, what both hold is never overwritten and
// the earlier copy stays where it was.
TEST(MoveProfile, MergeNeverOverwrites) {
  TempHome home;
  const fs::path from = home.root / "old", to = home.root / "new";
  write(from / "localstorage" / "a.localstorage", "old a");
  write(from / "localstorage" / "b.localstorage", "old b");
  write(from / "hsts" / "list", "old hsts");
  write(to / "localstorage" / "a.localstorage", "new a");
  const MoveReport r = move_profile(from, to);
  EXPECT_TRUE(r.moved);
  ASSERT_EQ(r.kept.size(), 1u);
  EXPECT_EQ(fs::path(r.kept[0]).filename(), "a.localstorage");
  EXPECT_EQ(read(to / "localstorage" / "a.localstorage"), "new a");
  EXPECT_EQ(read(to / "localstorage" / "b.localstorage"), "old b");
  EXPECT_EQ(read(to / "hsts" / "list"), "old hsts");
  EXPECT_EQ(read(from / "localstorage" / "a.localstorage"), "old a");
  EXPECT_FALSE(fs::exists(from / "hsts"));
  EXPECT_FALSE(fs::exists(from / "localstorage" / "b.localstorage"));
}

// A move that cannot be made (the new folder's parent is a file) is reported and leaves the
// profile where it was.
TEST(MoveProfile, FailureLosesNothing) {
  TempHome home;
  const fs::path from = home.root / "old", blocked = home.root / "blocked";
  write(from / "localstorage" / "a.localstorage", "old a");
  write(blocked, "a file where a folder should be");
  const MoveReport r = move_profile(from, blocked / "lineatlas");
  EXPECT_FALSE(r.moved);
  EXPECT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(read(from / "localstorage" / "a.localstorage"), "old a");
}
