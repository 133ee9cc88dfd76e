// libFuzzer target for a user's kernel files as the engine takes them: the input is split into
// the two files init_spk_bytes is given ("planets" and "chiron"), which must either be taken
// or refused with a reason. A planets file that reads is then asked for every body the engine
// uses ahead of the embedded kernels, as positions are once it is added: at its segments'
// bounds, middles and just outside, and through the whole pipeline of one body.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"

using namespace lineatlas;

namespace {

void sink(const std::optional<Vec3>& v) {
  if (v) {
    volatile double s = v->x + v->y + v->z;
    (void)s;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes give where the planets file ends; the rest is the chiron file.
  if (size < 2) return 0;
  const std::size_t split = std::min<std::size_t>(size - 2, (std::size_t(data[0]) << 8 | data[1]) * 8);
  const std::span<const std::uint8_t> planets(data + 2, split), chiron(data + 2 + split, size - 2 - split);

  std::string why;
  const bool taken = init_spk_bytes(planets, chiron, &why);
  if (!taken && why.empty()) std::abort();  // a refusal always says why

  // The planets file as the loader reads it, asked ahead of the embedded kernels.
  std::string reason;
  auto user = SpkKernel::parse_checked(std::vector<std::uint8_t>(planets.begin(), planets.end()), &reason);
  if (!user) {
    if (reason.empty()) std::abort();
    return 0;
  }
  const KernelSet embedded = engine_kernels(true);
  KernelSet set{&*user};
  for (std::size_t i = 0; i < embedded.size(); ++i) set.append(embedded[i]);
  ChironCounters counters;
  std::size_t asked = 0;
  for (const SpkSegment& s : user->segments()) {
    if (++asked > 8) break;
    for (double et : {s.start_et, s.end_et, (s.start_et + s.end_et) / 2, s.start_et - 1.0, s.end_et + 1.0}) {
      const double jd = 2451545.0 + et / 86400.0;
      if (!std::isfinite(jd)) continue;
      for (std::int32_t body : {kNaifSun, 1, 2, 4, 5, 6, 7, 8, kNaifPlutoBary}) sink(spk_vectors::planet_position_km(set, jd, body));
      sink(spk_vectors::moon_position_km(set, jd));
      sink(spk_vectors::chiron_position_km(set, jd, counters));
      (void)spk_vectors::chiron_kernel_failure_reason(set, jd);
      if (auto st = spk_vectors::moon_earth_state_vector_j2000_km(set, jd)) sink(st->velocity);
    }
  }
  // Once taken, the engine's own positions go through the file.
  if (taken && !user->segments().empty()) {
    const SpkSegment& s = user->segments().front();
    const double jd = 2451545.0 + (s.start_et + s.end_et) / 2 / 86400.0;
    if (std::isfinite(jd) && std::fabs(jd) < 1e8) {
      volatile double lon = calculate_planetary_position(Planet::Mars, jd).ecliptic_longitude;
      (void)lon;
      (void)position_source(Planet::Moon, jd);
    }
  }
  return 0;
}
