#include "lines/line_set.hpp"

#include "core/thread_pool.hpp"
#include "lines/angle_lines.hpp"
#include "lines/aspect_lines.hpp"
#include "lines/local_space.hpp"
#include "lines/parans.hpp"

namespace lineatlas {

namespace lines_detail {

const char* host_backend() { return is_parallel_available() ? kBackendParallel : kBackendSequential; }

LineSet compute_line_set(const LineInputs& in, double longitude_step, Execution ex, const PhaseReporter& report) {
  LineSet r;
  auto bodies = map_bodies<PlanetLines>(ex.parallel_bodies, [&](std::size_t i) {
    return calculate_planet_lines(in.positions[i], in.gmst, longitude_step);
  });

  report(60, "Collecting line results");
  r.planetary_positions.reserve(kPlanetCount);
  r.planetary_lines.reserve(4 * kPlanetCount);
  r.zenith_points.reserve(kPlanetCount);
  for (auto& b : bodies) {
    r.planetary_positions.push_back(std::move(b.position));
    for (auto& l : b.lines) r.planetary_lines.push_back(std::move(l));
    r.zenith_points.push_back(std::move(b.zenith));
  }

  report(68, "Computing aspect lines");
  auto aspects = map_bodies<std::vector<AspectLineResult>>(ex.parallel_aspects, [&](std::size_t i) {
    return calculate_planet_aspect_lines(in.positions[i], in.gmst, longitude_step, in.obliquity);
  });
  std::size_t total = 0;
  for (const auto& a : aspects) total += a.size();
  r.aspect_lines.reserve(total);
  for (auto& a : aspects)
    for (auto& line : a) r.aspect_lines.push_back(std::move(line));

  report(82, "Computing paran lines");
  r.paran_lines = calculate_all_parans(in.positions, in.gmst);
  return r;
}

}  // namespace lines_detail

using namespace lines_detail;

AstroResult calculate_all_lines_from_inputs(const LineInputs& inputs, double longitude_step, bool parallel) {
  AstroResult r;
  move_into(r, inputs, compute_line_set(inputs, longitude_step, parallel ? kOnPool : kCallingThread, PhaseReporter()));
  r.backend = parallel ? host_backend() : kBackendSequential;
  return r;
}

LocalSpaceResultData calculate_local_space_from_inputs(const LineInputs& inputs, double observer_lat,
                                                       double observer_lng, double max_distance_km, double step_km) {
  LocalSpaceResultData r;
  r.birth_latitude = observer_lat;
  r.birth_longitude = observer_lng;
  r.lines = calculate_local_space_lines_from_positions(inputs.positions, inputs.gmst, observer_lat, observer_lng,
                                                       max_distance_km, step_km);
  r.julian_date = inputs.jd_utc;
  return r;
}

}  // namespace lineatlas
