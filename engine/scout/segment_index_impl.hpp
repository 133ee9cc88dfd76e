// Template part of SegmentIndex (included by segment_index.hpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace lineatlas::scout {

template <class Accept, class Visit>
void SegmentIndex::query(const Site& p, Accept&& accept, Visit&& visit) const {
  // Places the grid cannot locate are measured against every line, as the definition does.
  if (!(std::fabs(p.lat) <= 90.0) || !(std::fabs(p.lon) <= 360.0)) {
    for (std::uint32_t l = 0; l < lines_.size(); ++l) {
      if (!lines_[l] || !accept(l, 0u)) continue;
      double d = polyline_distance_km(p, *lines_[l]);
      if (d <= max_km_) visit(l, d);
    }
    return;
  }
  std::size_t cell = cell_of(p.lat, p.lon);
  if (!occupied_[cell]) {
    for (std::uint32_t l = 0; l < lines_.size(); ++l) {
      if (!lines_[l] || !accept(l, 0u)) continue;
      double d = polyline_distance_km(p, *lines_[l]);
      if (d <= max_km_) visit(l, d);
    }
    return;
  }
  double lam = p.lon * kDegToRad;
  const double pv[3] = {p.cos_phi * std::cos(lam), p.cos_phi * std::sin(lam), p.sin_phi};
  const std::uint32_t* it = cell_entries_.data() + cell_start_[cell];
  const std::uint32_t* end = cell_entries_.data() + cell_start_[cell + 1];
  const std::uint32_t* odd = always_.data();
  const std::uint32_t* odd_end = odd + always_.size();

  thread_local std::vector<std::pair<double, std::uint32_t>> cand;
  while (it != end || odd != odd_end) {
    // Lines in line order: the next one registered in this cell or measured everywhere.
    std::uint32_t line = it != end ? entries_[*it].line : 0xFFFFFFFFu;
    bool always = odd != odd_end && *odd <= line;
    if (always) line = *odd++;
    if (always && whole_line_[line]) {
      while (it != end && entries_[*it].line == line) ++it;
      if (accept(line, 0u)) {
        double d = polyline_distance_km(p, *lines_[line]);
        if (d <= max_km_) visit(line, d);
      }
      continue;
    }
    cand.clear();
    bool single = false;
    // Segments whose caps reach the place, with the dot product of the place and the midpoint.
    thread_local std::vector<std::pair<std::uint32_t, double>> near;
    near.clear();
    const SegCap* sc = seg_cap_.data() + line_seg_[line];
    for (; it != end && entries_[*it].line == line; ++it) {
      const Entry& e = entries_[*it];
      if (pv[0] * e.cx + pv[1] * e.cy + pv[2] * e.cz < e.min_dot) continue;
      if (e.first == kSingle) {
        single = true;
        continue;
      }
      for (std::uint32_t k = e.first; k < e.first + e.count; ++k) {
        double dm = pv[0] * sc[k].cx + pv[1] * sc[k].cy + pv[2] * sc[k].cz;
        if (dm >= sc[k].min_dot) near.emplace_back(k, dm);
      }
    }
    // Candidates: segments whose lower bound is within reach. Which of them can hold the
    // polyline distance is settled by exact_distance.
    for (const auto& [k, dm] : near) {
      double key = lower_bound_key(pv, line, k);
      if (key <= key_reach_) cand.emplace_back(key, k);
    }
    if (always) {
      // Odd segments are always measured (bound -1); keep the candidates in segment order.
      for (std::uint32_t k : odd_segments_[line]) cand.emplace_back(-1.0, k);
      std::sort(cand.begin(), cand.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    if (!single && cand.empty()) continue;
    // The hint: the segment with the smallest bound (its vertices are likely the nearest).
    std::uint32_t hint = 0;
    double hint_key = 3.0;
    for (const auto& [key, k] : cand)
      if (key < hint_key) {
        hint_key = key;
        hint = k;
      }
    if (!accept(line, hint)) continue;
    double d = single ? haversine_km(p, lines_[line]->vertices[0]) : exact_distance(p, line, cand);
    if (d <= max_km_) visit(line, d);
  }
}

}  // namespace lineatlas::scout
