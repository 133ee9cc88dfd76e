#include "lines/all_lines.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include "astro/time_scales.hpp"
#include "core/thread_pool.hpp"
#include "lines/abort_reporter.hpp"
#include "lines/angle_lines.hpp"
#include "lines/aspect_lines.hpp"
#include "lines/json.hpp"
#include "lines/local_space.hpp"
#include "lines/parans.hpp"
#include "lines/zone_fields.hpp"

namespace lineatlas {

using lines_detail::ZoneFields;

namespace {

// Where the per-body work runs.
struct Execution {
  bool parallel_bodies;   // positions and angle lines
  bool parallel_aspects;  // aspect lines
};
constexpr Execution kOnPool{true, true};
constexpr Execution kProgressDriver{true, false};
constexpr Execution kCallingThread{false, false};

const char* host_backend() { return is_parallel_available() ? kBackendParallel : kBackendSequential; }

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

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double elapsed_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// f(i) for the thirteen bodies, in body order, on the pool or on the calling thread.
template <class R, class F>
std::vector<R> map_bodies(bool parallel, F&& f) {
  if (parallel) return parallel_map<R>(kPlanetCount, f);
  std::vector<R> out(kPlanetCount);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(i);
  return out;
}

LineInputs inputs_from_context(const InstantContext& ctx, bool parallel) {
  LineInputs in;
  in.jd_utc = ctx.jd_utc;
  in.gmst = ctx.gast;
  in.obliquity = ctx.true_obliquity;
  auto pos = map_bodies<PlanetaryPosition>(parallel, [&](std::size_t i) {
    return calculate_planetary_position_tt(static_cast<Planet>(i), ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
  });
  for (std::size_t i = 0; i < pos.size(); ++i) in.positions[i] = pos[i];
  return in;
}

// Steps after the positions: angle lines per body, flattening, aspect lines, parans.
template <class R>
void fill_lines(R& r, const LineInputs& in, double longitude_step, Execution ex, const PhaseReporter& report) {
  r.julian_date = in.jd_utc;
  r.gmst = in.gmst;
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
}

template <class R>
void set_zone(R& r, const ZoneFields& z) {
  r.timezone = z.timezone;
  r.timezone_offset_hours = z.offset_hours;
}

// The host-object pipeline for a UTC instant.
template <class R>
R host_result(double jd_utc, double longitude_step, const ZoneFields* zone) {
  install_abort_reporter();
  Stopwatch clock;
  R r;
  const InstantContext ctx = make_instant_context(jd_utc);
  if constexpr (requires { r.timezone; })
    if (zone) set_zone(r, *zone);
  fill_lines(r, inputs_from_context(ctx, true), longitude_step, kOnPool, PhaseReporter());
  r.calculation_time = clock.elapsed_ms();
  r.backend = host_backend();
  return r;
}

}  // namespace

LineInputs compute_line_inputs(double jd_utc, bool parallel) {
  return inputs_from_context(make_instant_context(jd_utc), parallel);
}

AstroResult calculate_all_lines_from_inputs(const LineInputs& inputs, double longitude_step, bool parallel) {
  AstroResult r;
  fill_lines(r, inputs, longitude_step, parallel ? kOnPool : kCallingThread, PhaseReporter());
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

AstroResult calculate_all_lines(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                std::int32_t minute, std::int32_t second, double longitude_step) {
  const double jd = to_julian_date(year, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                                   static_cast<std::uint32_t>(hour), static_cast<std::uint32_t>(minute),
                                   static_cast<std::uint32_t>(second));
  return host_result<AstroResult>(jd, longitude_step, nullptr);
}

AstroResultLocal calculate_all_lines_local(double birth_lat, double birth_lng, std::int32_t year, std::int32_t month,
                                           std::int32_t day, std::int32_t hour, std::int32_t minute,
                                           std::int32_t second, double longitude_step) {
  const auto mo = static_cast<std::uint32_t>(month), d = static_cast<std::uint32_t>(day),
             h = static_cast<std::uint32_t>(hour), mi = static_cast<std::uint32_t>(minute),
             s = static_cast<std::uint32_t>(second);
  const double jd = lines_detail::local_wall_time_to_jd_utc(birth_lat, birth_lng, year, mo, d, h, mi, s);
  const ZoneFields zone = lines_detail::zone_fields_for_local(birth_lat, birth_lng, year, mo, d, h, mi, s);
  return host_result<AstroResultLocal>(jd, longitude_step, &zone);
}

AstroResultLocal calculate_all_lines_utc(double birth_lat, double birth_lng, double julian_date_utc,
                                         double longitude_step) {
  const ZoneFields zone = lines_detail::zone_fields_for_utc(birth_lat, birth_lng, julian_date_utc);
  return host_result<AstroResultLocal>(julian_date_utc, longitude_step, &zone);
}

std::string calculate_all_lines_utc_json(double birth_lat, double birth_lng, double julian_date_utc,
                                         double longitude_step) {
  install_abort_reporter();
  AstroResultLocal r;
  set_zone(r, lines_detail::zone_fields_for_utc(birth_lat, birth_lng, julian_date_utc));
  fill_lines(r, inputs_from_context(make_instant_context(julian_date_utc), false), longitude_step, kCallingThread,
             PhaseReporter());
  r.calculation_time = 0.0;
  r.backend = kBackendNative;
  try {
    return to_json(r);
  } catch (...) {
    return "{}";
  }
}

AstroResultLocal calculate_all_lines_utc_with_progress(double birth_lat, double birth_lng, double julian_date_utc,
                                                       double longitude_step, const LinesProgress& on_progress) {
  install_abort_reporter();
  Stopwatch clock;
  const PhaseReporter report(&on_progress);
  report(32, "Computing planetary positions");
  const InstantContext ctx = make_instant_context(julian_date_utc);
  AstroResultLocal r;
  set_zone(r, lines_detail::zone_fields_for_utc(birth_lat, birth_lng, julian_date_utc));
  report(45, "Computing planetary lines");
  fill_lines(r, inputs_from_context(ctx, true), longitude_step, kProgressDriver, report);
  report(96, "Finalizing");
  r.calculation_time = clock.elapsed_ms();
  r.backend = host_backend();
  return r;
}

AstroResult calculate_transit_lines(double jd, double longitude_step) {
  return host_result<AstroResult>(jd, longitude_step, nullptr);
}

LocalSpaceResultData calculate_local_space_lines(double birth_lat, double birth_lng, std::int32_t year,
                                                 std::int32_t month, std::int32_t day, std::int32_t hour,
                                                 std::int32_t minute, std::int32_t second, double max_distance_km,
                                                 double step_km) {
  install_abort_reporter();
  Stopwatch clock;
  const double jd = lines_detail::local_wall_time_to_jd_utc(
      birth_lat, birth_lng, year, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
      static_cast<std::uint32_t>(hour), static_cast<std::uint32_t>(minute), static_cast<std::uint32_t>(second));
  LocalSpaceResultData r =
      calculate_local_space_from_inputs(compute_line_inputs(jd, false), birth_lat, birth_lng, max_distance_km, step_km);
  r.calculation_time = clock.elapsed_ms();
  return r;
}

std::string calculate_local_space_lines_utc_json(double observer_lat, double observer_lng, double julian_date_utc,
                                                 double max_distance_km, double step_km) {
  install_abort_reporter();
  const LocalSpaceResultData r = calculate_local_space_from_inputs(compute_line_inputs(julian_date_utc, false),
                                                                   observer_lat, observer_lng, max_distance_km, step_km);
  try {
    return to_json(r);
  } catch (...) {
    return std::string();
  }
}

}  // namespace lineatlas
