// Internal: the steps of the all-lines pipeline after the positions, shared by every driver.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/thread_pool.hpp"
#include "lines/all_lines.hpp"

namespace lineatlas::lines_detail {

// Where the per-body work runs.
struct Execution {
  bool parallel_bodies;   // positions and angle lines
  bool parallel_aspects;  // aspect lines
};
inline constexpr Execution kOnPool{true, true};
inline constexpr Execution kProgressDriver{true, false};
inline constexpr Execution kCallingThread{false, false};

// Forwards a phase to the caller's callback; whatever the callback throws is dropped so the
// calculation always completes.
class PhaseReporter {
 public:
  explicit PhaseReporter(const LinesProgress* cb = nullptr) : cb_(cb) {}
  void operator()(double percent, const char* stage) const {
    if (!cb_ || !*cb_) return;
    try {
      (*cb_)(percent, stage);
    } catch (...) {
    }
  }

 private:
  const LinesProgress* cb_;
};

// f(i) for the thirteen bodies, in body order, on the pool or on the calling thread.
template <class R, class F>
std::vector<R> map_bodies(bool parallel, F&& f) {
  if (parallel) return parallel_map<R>(kPlanetCount, f);
  std::vector<R> out(kPlanetCount);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(i);
  return out;
}

struct LineSet {
  std::vector<PlanetaryPositionResult> planetary_positions;
  std::vector<PlanetaryLineResult> planetary_lines;
  std::vector<AspectLineResult> aspect_lines;
  std::vector<ParanLineResult> paran_lines;
  std::vector<ZenithPointResult> zenith_points;
};

// Angle lines per body, flattening (reported as 60), aspect lines (68), parans (82).
LineSet compute_line_set(const LineInputs& in, double longitude_step, Execution ex, const PhaseReporter& report);

// "engine-parallel" in a build with the pool, else "engine".
const char* host_backend();

template <class R>
void move_into(R& r, const LineInputs& in, LineSet&& s) {
  r.julian_date = in.jd_utc;
  r.gmst = in.gmst;
  r.planetary_positions = std::move(s.planetary_positions);
  r.planetary_lines = std::move(s.planetary_lines);
  r.aspect_lines = std::move(s.aspect_lines);
  r.paran_lines = std::move(s.paran_lines);
  r.zenith_points = std::move(s.zenith_points);
}

}  // namespace lineatlas::lines_detail
