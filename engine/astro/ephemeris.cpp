#include "astro/ephemeris.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lineatlas {

namespace {

Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double norm(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
double light_days(const Vec3& km) { return norm(km) / kAuKm / kLightAuPerDay; }

// Earth relative to the solar-system barycentre: EMB + (Earth − EMB).
std::optional<Vec3> earth_ssb(const SpkKernel& k, double t) {
  auto emb = k.evaluate(kNaifEmb, kNaifSsb, t);
  if (!emb) return std::nullopt;
  auto e = k.evaluate(kNaifEarth, kNaifEmb, t);
  if (!e) return std::nullopt;
  return add(*emb, *e);
}

}  // namespace

SpkKernel parse_embedded_kernel(std::span<const std::uint8_t> bytes, const char* file_name) {
  auto k = SpkKernel::parse_static(bytes);
  if (!k) {
    std::fprintf(stderr, "embedded %s failed to parse \u2014 binary is corrupt\n", file_name);
    std::fflush(stderr);
    std::abort();
  }
  return std::move(*k);
}

const SpkKernel& get_planets_spk() {
  static const SpkKernel k = parse_embedded_kernel(embedded_planets_kernel(), "planets_small.bsp");
  return k;
}

const SpkKernel& get_chiron_spk() {
  static const SpkKernel k = parse_embedded_kernel(embedded_chiron_kernel(), "chiron.bsp");
  return k;
}

void ChironCounters::reset() {
  for (auto* c : {&spk_hits, &fallback_no_kernel, &fallback_out_of_coverage, &fallback_eval_failed,
                  &fallback_external_failed, &fallback_spk_not_loaded})
    c->store(0, std::memory_order_relaxed);
}

std::string ChironCounters::json() const {
  const auto v = [](const std::atomic<std::uint64_t>& c) { return std::to_string(c.load(std::memory_order_relaxed)); };
  return "{\"spk_hits\":" + v(spk_hits) + ",\"fallback_no_kernel\":" + v(fallback_no_kernel) +
         ",\"fallback_out_of_coverage\":" + v(fallback_out_of_coverage) + ",\"fallback_eval_failed\":" +
         v(fallback_eval_failed) + ",\"fallback_external_failed\":" + v(fallback_external_failed) +
         ",\"fallback_spk_not_loaded\":" + v(fallback_spk_not_loaded) + "}";
}

ChironCounters& chiron_counters() {
  static ChironCounters c;
  return c;
}

namespace spk_vectors {

std::optional<Vec3> planet_position_km(const SpkKernel& k, double t, std::int32_t body) {
  const auto e = earth_ssb(k, t);
  if (!e) return std::nullopt;
  auto p = k.evaluate(body, kNaifSsb, t);
  if (!p) return std::nullopt;
  Vec3 geo = sub(*p, *e);
  double tau_prev = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double tau = light_days(geo);
    if (std::fabs(tau - tau_prev) < 1e-9) break;
    p = k.evaluate(body, kNaifSsb, t - tau);
    if (!p) return std::nullopt;
    geo = sub(*p, *e);
    tau_prev = tau;
  }
  return geo;
}

std::optional<Vec3> moon_position_km(const SpkKernel& k, double t) {
  const auto earth = k.evaluate(kNaifEarth, kNaifEmb, t);
  const auto emb = k.evaluate(kNaifEmb, kNaifSsb, t);
  if (!earth || !emb) return std::nullopt;
  double tau = 0.0;
  Vec3 geo{};
  for (int i = 0; i < 4; ++i) {
    const auto moon = k.evaluate(kNaifMoon, kNaifEmb, t - tau);
    const auto emb_then = k.evaluate(kNaifEmb, kNaifSsb, t - tau);
    if (!moon || !emb_then) return std::nullopt;
    geo = add(sub(*moon, *earth), sub(*emb_then, *emb));
    const double tau_new = light_days(geo);
    const bool done = std::fabs(tau_new - tau) < 1e-12;
    tau = tau_new;
    if (done) break;
  }
  return geo;
}

std::optional<Vec3> moon_earth_geometric_km(const SpkKernel& k, double t) {
  const auto moon = k.evaluate(kNaifMoon, kNaifEmb, t);
  const auto earth = k.evaluate(kNaifEarth, kNaifEmb, t);
  if (!moon || !earth) return std::nullopt;
  return sub(*moon, *earth);
}

std::optional<StateVector> moon_earth_state_vector_j2000_km(const SpkKernel& k, double t) {
  constexpr double kSecond = 1.0 / 86400.0;
  const auto r = moon_earth_geometric_km(k, t);
  const auto after = moon_earth_geometric_km(k, t + kSecond);
  const auto before = moon_earth_geometric_km(k, t - kSecond);
  if (!r || !after || !before) return std::nullopt;
  const Vec3 d = sub(*after, *before);
  return StateVector{*r, {d.x / 2.0, d.y / 2.0, d.z / 2.0}};
}

int chiron_kernel_failure_reason(const SpkKernel& chiron, double t) {
  return chiron.covers(kNaifChiron, kNaifSun, t) ? 3 : 2;
}

std::optional<Vec3> chiron_position_km(const SpkKernel& planets, const SpkKernel& chiron, double t,
                                       ChironCounters& counters) {
  const auto sun = planets.evaluate(kNaifSun, kNaifSsb, t);
  const auto e = earth_ssb(planets, t);
  if (!sun || !e) {
    counters.fallback_eval_failed.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
  }
  const auto missing = [&]() -> std::optional<Vec3> {
    auto& c = chiron_kernel_failure_reason(chiron, t) == 3 ? counters.fallback_eval_failed
                                                           : counters.fallback_out_of_coverage;
    c.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
  };
  auto c = chiron.evaluate(kNaifChiron, kNaifSun, t);
  if (!c) return missing();
  Vec3 geo = sub(add(*sun, *c), *e);
  double tau_prev = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double tau = light_days(geo);
    if (std::fabs(tau - tau_prev) < 1e-9) break;
    c = chiron.evaluate(kNaifChiron, kNaifSun, t - tau);
    if (!c) return missing();
    geo = sub(add(*sun, *c), *e);
    tau_prev = tau;
  }
  counters.spk_hits.fetch_add(1, std::memory_order_relaxed);
  return geo;
}

}  // namespace spk_vectors

std::optional<Vec3> planet_position_km(double t, std::int32_t body) {
  return spk_vectors::planet_position_km(get_planets_spk(), t, body);
}
std::optional<Vec3> moon_position_km(double t) { return spk_vectors::moon_position_km(get_planets_spk(), t); }
std::optional<Vec3> moon_earth_geometric_km(double t) {
  return spk_vectors::moon_earth_geometric_km(get_planets_spk(), t);
}
std::optional<StateVector> moon_earth_state_vector_j2000_km(double t) {
  return spk_vectors::moon_earth_state_vector_j2000_km(get_planets_spk(), t);
}
std::optional<Vec3> chiron_position_km(double t) {
  return spk_vectors::chiron_position_km(get_planets_spk(), get_chiron_spk(), t, chiron_counters());
}
int chiron_kernel_failure_reason(double t) { return spk_vectors::chiron_kernel_failure_reason(get_chiron_spk(), t); }

std::optional<Vec3> small_body_heliocentric_km(std::int32_t body, double t) {
  return get_chiron_spk().evaluate(body, kNaifSun, t);
}

bool init_spk_bytes(std::span<const std::uint8_t>, std::span<const std::uint8_t>) {
  (void)get_planets_spk();
  return true;
}
bool is_spk_loaded() { return true; }
std::string chiron_telemetry_json() { return chiron_counters().json(); }
void chiron_telemetry_reset() { chiron_counters().reset(); }

}  // namespace lineatlas
