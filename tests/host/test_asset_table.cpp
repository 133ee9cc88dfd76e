#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "fixture_table.hpp"
#include "http_server.hpp"
#include "perfect_hash.hpp"

namespace lineatlas::host {
namespace {

TEST(PerfectHash, EveryKeyGetsItsOwnSlot) {
  std::mt19937 rng(7);
  for (std::size_t n : {1u, 2u, 3u, 747u, 5000u}) {
    std::set<std::string> unique;
    while (unique.size() < n) {
      std::string k = "/assets/";
      for (int i = 0, len = 1 + static_cast<int>(rng() % 24); i < len; ++i) k += static_cast<char>('a' + rng() % 26);
      unique.insert(k + ".js");
    }
    const std::vector<std::string> keys(unique.begin(), unique.end());
    const auto ph = build_perfect_hash(keys);
    ASSERT_TRUE(ph) << n;
    std::set<std::uint32_t> slots;
    for (std::size_t i = 0; i < n; ++i) {
      const auto slot = perfect_hash_slot(keys[i], ph->seeds.data(), static_cast<std::uint32_t>(ph->seeds.size()),
                                          static_cast<std::uint32_t>(n));
      EXPECT_EQ(slot, ph->slot_of_key[i]);
      slots.insert(slot);
    }
    EXPECT_EQ(slots.size(), n);
  }
}

TEST(PerfectHash, RepeatedKeysAreRefused) {
  EXPECT_FALSE(build_perfect_hash({"/a", "/b", "/a"}));
  EXPECT_TRUE(build_perfect_hash({}));
}

TEST(AssetTable, EveryFixtureFileIsFoundByItsExactPathWithItsBytes) {
  const AssetTable& t = fixture_table();
  std::size_t files = 0, data_files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(LINEATLAS_FIXTURE_DIR)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(e.path(), LINEATLAS_FIXTURE_DIR).generic_string();
    ++files;
    const AssetEntry* entry = t.find("/" + rel);
    ASSERT_NE(entry, nullptr) << rel;
    std::string bytes;
    ASSERT_TRUE(AssetTable::decompress(*entry, bytes)) << rel;
    EXPECT_EQ(bytes, fixture_file(rel)) << rel;
    if (rel.rfind("data/", 0) == 0) {
      ++data_files;
      EXPECT_NE(t.find("/more/" + rel.substr(5)), nullptr) << rel;
    }
  }
  EXPECT_EQ(t.size(), files + data_files);
  for (const AssetEntry& e : t) EXPECT_EQ(e.path[0], '/');
}

// The packer's digest is the one of the bytes stored under the entry: the ETag the server
// makes from it changes exactly when the asset does, and equals the one computed at run time.
TEST(AssetTable, PackedDigestIsTheStoredBytesDigest) {
  std::set<std::string> tags;
  // tags are kept per entry address: each copy keeps its own for the test's life
  std::vector<AssetEntry> unpacked;
  unpacked.reserve(fixture_table().size());
  for (const AssetEntry& e : fixture_table()) {
    EXPECT_NE(e.digest, 0u) << e.path;
    EXPECT_EQ(e.digest, stored_digest(e.data, e.compressed_size)) << e.path;
    unpacked.push_back(e);
    unpacked.back().digest = 0;
    EXPECT_EQ(asset_etag(e), asset_etag(unpacked.back())) << e.path;
    tags.insert(asset_etag(e));
  }
  // /data/* and /more/* hold the same files: same bytes, same tag; every other asset its own
  std::size_t more = 0;
  for (const AssetEntry& e : fixture_table()) more += std::string_view(e.path, e.path_size).starts_with("/more/");
  EXPECT_EQ(tags.size(), fixture_table().size() - more);
}

TEST(AssetTable, NearMissesAreNotFound) {
  const AssetTable& t = fixture_table();
  for (const char* p : {"index.html", "/index.htm", "/INDEX.HTML", "/index.html/", "//index.html", "/index.html ",
                        "", "/", "/absent/x", "/docs", "/data"})
    EXPECT_EQ(t.find(p), nullptr) << p;
}

TEST(AssetTable, DamagedEntryIsReportedNotServed) {
  const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x12};
  const auto ph = build_perfect_hash({"/index.html"});
  ASSERT_TRUE(ph);
  const AssetEntry entries[] = {{"/index.html", 11, garbage, sizeof garbage, 100}};
  const AssetTable t(AssetTableData{entries, 1, ph->seeds.data(), static_cast<std::uint32_t>(ph->seeds.size())});
  std::string out = "old";
  EXPECT_FALSE(AssetTable::decompress(*t.find("/index.html"), out));
  EXPECT_TRUE(out.empty());

  // A valid stream that decodes to a different size than recorded is damaged too.
  const AssetEntry* real = fixture_table().find("/app.js");
  ASSERT_NE(real, nullptr);
  AssetEntry wrong_size = *real;
  wrong_size.size -= 1;
  EXPECT_FALSE(AssetTable::decompress(wrong_size, out));
}

}  // namespace
}  // namespace lineatlas::host
