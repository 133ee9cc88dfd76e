// Template part of SegmentIndex (included by segment_index.hpp).
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace lineatlas::scout {

template <class Accept, class Visit>
void SegmentIndex::query(const Site& p, Accept&& accept, Visit&& visit) const {
  // Places the grid cannot locate are measured against every line, as the definition does.
  if (!(std::fabs(p.lat) <= 90.0) || !(std::fabs(p.lon) <= 360.0)) {
    for (std::uint32_t l = 0; l < lines_.size(); ++l) {
      if (!lines_[l] || !accept(l)) continue;
      double d = polyline_distance_km(p, *lines_[l]);
      if (d <= max_km_) visit(l, d);
    }
    return;
  }
  double lam = p.lon * kDegToRad;
  const double pv[3] = {p.cos_phi * std::cos(lam), p.cos_phi * std::sin(lam), p.sin_phi};
  std::size_t cell = cell_of(p.lat, p.lon);
  const std::uint32_t* it = cell_entries_.data() + cell_start_[cell];
  const std::uint32_t* end = cell_entries_.data() + cell_start_[cell + 1];
  const std::uint32_t* odd = always_.data();
  const std::uint32_t* odd_end = odd + always_.size();

  thread_local std::vector<std::pair<double, std::uint32_t>> cand;
  while (it != end || odd != odd_end) {
    // Lines in index order: the next registered line, or the next line the index could not
    // hold (measured in full).
    std::uint32_t line = it != end ? entries_[*it].line : 0xFFFFFFFFu;
    if (odd != odd_end && *odd < line) {
      std::uint32_t l = *odd++;
      if (accept(l)) {
        double d = polyline_distance_km(p, *lines_[l]);
        if (d <= max_km_) visit(l, d);
      }
      continue;
    }
    cand.clear();
    bool single = false;
    for (; it != end && entries_[*it].line == line; ++it) {
      const Entry& e = entries_[*it];
      double key = lower_bound_key(pv, e);
      if (key <= key_reach_) {
        if (e.segment == kSingle) single = true;
        else cand.emplace_back(key, e.segment);
      }
    }
    if (!single && cand.empty()) continue;
    if (!accept(line)) continue;
    double d = single ? haversine_km(p, lines_[line]->vertices[0]) : exact_distance(p, line, cand);
    if (d <= max_km_) visit(line, d);
  }
}

}  // namespace lineatlas::scout
