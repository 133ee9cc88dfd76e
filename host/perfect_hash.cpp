#include "perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace lineatlas::host {

std::optional<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys) {
  const std::size_t n = keys.size();
  if (std::unordered_set<std::string_view>(keys.begin(), keys.end()).size() != n) return std::nullopt;
  const std::uint32_t buckets = perfect_hash_buckets(n);
  std::vector<std::vector<std::uint32_t>> members(buckets);
  for (std::uint32_t i = 0; i < n; ++i) members[key_hash(keys[i], 0) % buckets].push_back(i);

  // Largest buckets first: they are the hardest to place while the table is still empty.
  std::vector<std::uint32_t> order(buckets);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](auto a, auto b) { return members[a].size() > members[b].size(); });

  PerfectHash ph;
  ph.seeds.assign(buckets, 0);
  ph.slot_of_key.assign(n, 0);
  std::vector<bool> taken(n, false);
  std::vector<std::uint32_t> trial;
  for (std::uint32_t b : order) {
    if (members[b].empty()) break;
    bool placed = false;
    for (std::uint32_t seed = 0; seed < (1u << 24) && !placed; ++seed) {
      trial.clear();
      for (std::uint32_t k : members[b]) {
        const auto s = static_cast<std::uint32_t>(key_hash(keys[k], std::uint64_t{seed} + 1) % n);
        if (taken[s] || std::find(trial.begin(), trial.end(), s) != trial.end()) break;
        trial.push_back(s);
      }
      if (trial.size() != members[b].size()) continue;
      for (std::size_t j = 0; j < trial.size(); ++j) {
        taken[trial[j]] = true;
        ph.slot_of_key[members[b][j]] = trial[j];
      }
      ph.seeds[b] = seed;
      placed = true;
    }
    if (!placed) return std::nullopt;
  }
  return ph;
}

}  // namespace lineatlas::host
