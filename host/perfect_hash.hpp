// Perfect hash over a fixed set of keys, built once by the asset packer and evaluated at run
// time by the asset table. Hash-and-displace: a first hash picks a bucket, each bucket owns a
// seed, and the second hash with that seed gives a slot that no other key shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lineatlas::host {

// FNV-1a over the key with the seed folded into the basis, finished by a 64-bit mixer so that
// neighbouring seeds give unrelated values.
constexpr std::uint64_t key_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ (seed * 0x9e3779b97f4a7c15ull);
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  return h;
}

// Bucket count for n keys (about four keys per bucket).
constexpr std::uint32_t perfect_hash_buckets(std::size_t n) {
  return static_cast<std::uint32_t>(n / 4 + 1);
}

// Slot of `key` in a table of `slots` entries with the given bucket seeds.
constexpr std::uint32_t perfect_hash_slot(std::string_view key, const std::uint32_t* seeds,
                                          std::uint32_t buckets, std::uint32_t slots) {
  const std::uint32_t b = static_cast<std::uint32_t>(key_hash(key, 0) % buckets);
  return static_cast<std::uint32_t>(key_hash(key, std::uint64_t{seeds[b]} + 1) % slots);
}

struct PerfectHash {
  std::vector<std::uint32_t> seeds;  // one per bucket
  std::vector<std::uint32_t> slot_of_key;  // slot of keys[i]
};

// Builds the seeds for distinct keys; nothing when the keys repeat or no seed was found.
std::optional<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace lineatlas::host
