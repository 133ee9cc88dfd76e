#include "astro/ephemeris.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace lineatlas {

namespace {

Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 scale(const Vec3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double norm(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
double light_days(const Vec3& km) { return norm(km) / kAuKm / kLightAuPerDay; }

bool covering(const SpkSegment& s, std::int32_t target, double et) {
  return s.target == target && s.start_et <= et && et <= s.end_et;
}

// The first segment of one kernel for a body pair that covers the date and evaluates.
std::optional<Vec3> pair_in(const SpkKernel& k, std::int32_t target, std::int32_t centre, double et) {
  const auto& segs = k.segments();
  for (std::size_t i = 0; i < segs.size(); ++i)
    if (covering(segs[i], target, et) && segs[i].centre == centre)
      if (auto v = k.evaluate_segment(i, et)) return v;
  return std::nullopt;
}

// The Earth or the Moon relative to the Earth–Moon barycentre from the other one (a kernel with
// only the Moon about the barycentre, or only the Earth, or the Moon relative to the Earth).
std::optional<Vec3> derived_about_emb(const SpkKernel& k, std::int32_t body, double et) {
  constexpr double r = kEarthMoonMassRatio;
  if (body == kNaifEarth) {
    if (auto m = pair_in(k, kNaifMoon, kNaifEmb, et)) return scale(*m, -1.0 / r);
    if (auto m = pair_in(k, kNaifMoon, kNaifEarth, et)) return scale(*m, -1.0 / (1.0 + r));
  } else if (body == kNaifMoon) {
    if (auto e = pair_in(k, kNaifEarth, kNaifEmb, et)) return scale(*e, -r);
    if (auto m = pair_in(k, kNaifMoon, kNaifEarth, et)) return scale(*m, r / (1.0 + r));
  }
  return std::nullopt;
}

bool derivable(std::int32_t body) { return body == kNaifEarth || body == kNaifMoon; }

// Longest chain of centres followed (a JPL kernel needs two: Moon → EMB → SSB).
constexpr int kMaxChain = 6;

}  // namespace

KernelSet::KernelSet(std::initializer_list<const SpkKernel*> kernels) {
  for (const SpkKernel* k : kernels) append(*k);
}

void KernelSet::append(const SpkKernel& k) {
  if (n_ < kMaxKernels) k_[n_++] = &k;
}

bool KernelSet::covers(std::int32_t target, double jd_tt) const {
  const double et = jd_to_et(jd_tt);
  for (std::size_t i = 0; i < n_; ++i)
    for (const SpkSegment& s : k_[i]->segments())
      if (covering(s, target, et)) return true;
  return false;
}

std::optional<Vec3> KernelSet::vector(std::int32_t target, std::int32_t centre, double jd_tt,
                                      std::size_t* which) const {
  const double et = jd_to_et(jd_tt);
  for (std::size_t i = 0; i < n_; ++i) {
    const SpkKernel& k = *k_[i];
    bool has_target = false;
    const auto& segs = k.segments();
    for (std::size_t j = 0; j < segs.size(); ++j) {
      if (!covering(segs[j], target, et)) continue;
      has_target = true;
      if (segs[j].centre != centre) continue;
      if (auto v = k.evaluate_segment(j, et)) {
        if (which) *which = i;
        return v;
      }
    }
    if (!has_target && centre == kNaifEmb && derivable(target)) {
      if (auto v = derived_about_emb(k, target, et)) {
        if (which) *which = i;
        return v;
      }
    }
    if (has_target) break;  // this kernel answers for the body, through another centre
  }
  // Both bodies down to the solar-system barycentre.
  auto a = from_ssb(target, et, 0, which);
  if (!a) return std::nullopt;
  auto b = from_ssb(centre, et, 0, nullptr);
  if (!b) return std::nullopt;
  return sub(*a, *b);
}

std::optional<Vec3> KernelSet::from_ssb(std::int32_t body, double et, int depth, std::size_t* which) const {
  if (body == kNaifSsb) return Vec3{0.0, 0.0, 0.0};
  if (depth >= kMaxChain) return std::nullopt;
  for (std::size_t i = 0; i < n_; ++i) {
    const SpkKernel& k = *k_[i];
    const auto& segs = k.segments();
    bool has_target = false;
    for (std::size_t j = 0; j < segs.size(); ++j) {
      if (!covering(segs[j], body, et) || segs[j].centre == body) continue;
      has_target = true;
      const auto v = k.evaluate_segment(j, et);
      if (!v) continue;
      const auto c = from_ssb(segs[j].centre, et, depth + 1, nullptr);
      if (!c) continue;
      if (which) *which = i;
      return add(*v, *c);
    }
    if (has_target) continue;
    if (derivable(body)) {
      if (const auto v = derived_about_emb(k, body, et)) {
        if (const auto emb = from_ssb(kNaifEmb, et, depth + 1, nullptr)) {
          if (which) *which = i;
          return add(*v, *emb);
        }
      }
    } else if (body == kNaifEmb) {
      // No barycentre in this kernel, but the Earth and the Moon relative to it.
      if (const auto m = pair_in(k, kNaifMoon, kNaifEarth, et)) {
        if (const auto e = from_ssb(kNaifEarth, et, depth + 1, nullptr)) {
          if (which) *which = i;
          return add(*e, scale(*m, 1.0 / (1.0 + kEarthMoonMassRatio)));
        }
      }
    }
  }
  return std::nullopt;
}

SpkKernel parse_embedded_kernel(std::span<const std::uint8_t> bytes, const char* file_name) {
  auto k = SpkKernel::parse_static(bytes);
  if (!k) {
    std::fprintf(stderr, "embedded %s failed to parse \u2014 binary is corrupt\n", file_name);
    std::fflush(stderr);
    std::abort();
  }
  return std::move(*k);
}

namespace {

// The kernels given at run time to a build without embedded ones: published once, never freed.
struct GivenKernels {
  std::mutex giving;
  std::atomic<const SpkKernel*> planets{nullptr};
  std::atomic<const SpkKernel*> chiron{nullptr};
};

GivenKernels& given() {
  static GivenKernels g;
  return g;
}

[[noreturn]] void no_kernels() {
  std::fprintf(stderr, "no ephemeris kernels were given to the engine\n");
  std::fflush(stderr);
  std::abort();
}

}  // namespace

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

namespace {

// Earth relative to the solar-system barycentre: EMB + (Earth − EMB).
std::optional<Vec3> earth_ssb(const KernelSet& k, double t) {
  auto emb = k.vector(kNaifEmb, kNaifSsb, t);
  if (!emb) return std::nullopt;
  auto e = k.vector(kNaifEarth, kNaifEmb, t);
  if (!e) return std::nullopt;
  return add(*emb, *e);
}

}  // namespace

std::optional<Vec3> planet_position_km(const KernelSet& k, double t, std::int32_t body, std::size_t* which) {
  const auto e = earth_ssb(k, t);
  if (!e) return std::nullopt;
  auto p = k.vector(body, kNaifSsb, t, which);
  if (!p) return std::nullopt;
  Vec3 geo = sub(*p, *e);
  double tau_prev = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double tau = light_days(geo);
    if (std::fabs(tau - tau_prev) < 1e-9) break;
    p = k.vector(body, kNaifSsb, t - tau);
    if (!p) return std::nullopt;
    geo = sub(*p, *e);
    tau_prev = tau;
  }
  return geo;
}

std::optional<Vec3> moon_position_km(const KernelSet& k, double t, std::size_t* which) {
  const auto earth = k.vector(kNaifEarth, kNaifEmb, t);
  const auto emb = k.vector(kNaifEmb, kNaifSsb, t);
  if (!earth || !emb) return std::nullopt;
  double tau = 0.0;
  Vec3 geo{};
  for (int i = 0; i < 4; ++i) {
    const auto moon = k.vector(kNaifMoon, kNaifEmb, t - tau, i == 0 ? which : nullptr);
    const auto emb_then = k.vector(kNaifEmb, kNaifSsb, t - tau);
    if (!moon || !emb_then) return std::nullopt;
    geo = add(sub(*moon, *earth), sub(*emb_then, *emb));
    const double tau_new = light_days(geo);
    const bool done = std::fabs(tau_new - tau) < 1e-12;
    tau = tau_new;
    if (done) break;
  }
  return geo;
}

std::optional<Vec3> moon_earth_geometric_km(const KernelSet& k, double t, std::size_t* which) {
  const auto moon = k.vector(kNaifMoon, kNaifEmb, t, which);
  const auto earth = k.vector(kNaifEarth, kNaifEmb, t);
  if (!moon || !earth) return std::nullopt;
  return sub(*moon, *earth);
}

std::optional<StateVector> moon_earth_state_vector_j2000_km(const KernelSet& k, double t, std::size_t* which) {
  constexpr double kSecond = 1.0 / 86400.0;
  const auto r = moon_earth_geometric_km(k, t, which);
  const auto after = moon_earth_geometric_km(k, t + kSecond);
  const auto before = moon_earth_geometric_km(k, t - kSecond);
  if (!r || !after || !before) return std::nullopt;
  const Vec3 d = sub(*after, *before);
  return StateVector{*r, {d.x / 2.0, d.y / 2.0, d.z / 2.0}};
}

int chiron_kernel_failure_reason(const KernelSet& k, double t) { return k.covers(kNaifChiron, t) ? 3 : 2; }

std::optional<Vec3> chiron_position_km(const KernelSet& k, double t, ChironCounters& counters, std::size_t* which) {
  const auto sun = k.vector(kNaifSun, kNaifSsb, t);
  const auto e = earth_ssb(k, t);
  if (!sun || !e) {
    counters.fallback_eval_failed.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
  }
  const auto missing = [&]() -> std::optional<Vec3> {
    auto& c = chiron_kernel_failure_reason(k, t) == 3 ? counters.fallback_eval_failed
                                                      : counters.fallback_out_of_coverage;
    c.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
  };
  auto c = k.vector(kNaifChiron, kNaifSun, t, which);
  if (!c) return missing();
  Vec3 geo = sub(add(*sun, *c), *e);
  double tau_prev = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double tau = light_days(geo);
    if (std::fabs(tau - tau_prev) < 1e-9) break;
    c = k.vector(kNaifChiron, kNaifSun, t - tau);
    if (!c) return missing();
    geo = sub(add(*sun, *c), *e);
    tau_prev = tau;
  }
  counters.spk_hits.fetch_add(1, std::memory_order_relaxed);
  return geo;
}

}  // namespace spk_vectors

// ---- Kernels added at run time. ----

namespace {

struct AddedKernel {
  std::string name;
  SpkKernel kernel;
};

// Added kernels are published once and never freed (they stay for the life of the engine, as
// the embedded ones do), so readers take them without a lock while positions are computed.
struct AddedKernels {
  static constexpr std::size_t kMax = 16;
  std::mutex writing;
  std::array<std::atomic<const AddedKernel*>, kMax> slots{};
  std::atomic<std::size_t> count{0};
};

AddedKernels& added() {
  static AddedKernels a;
  return a;
}

// The bodies the engine asks for (besides centres on the way).
bool engine_body(std::int32_t id) {
  return (id >= 1 && id <= 10) || id == kNaifMoon || id == kNaifEarth || id == kNaifChiron;
}

}  // namespace

const SpkKernel* own_planets_kernel() {
  if (!kernels_embedded()) return given().planets.load(std::memory_order_acquire);
  static const SpkKernel k = parse_embedded_kernel(embedded_planets_kernel(), "planets_small.bsp");
  return &k;
}

const SpkKernel* own_chiron_kernel() {
  if (!kernels_embedded()) return given().chiron.load(std::memory_order_acquire);
  static const SpkKernel k = parse_embedded_kernel(embedded_chiron_kernel(), "chiron.bsp");
  return &k;
}

const SpkKernel& get_planets_spk() {
  const SpkKernel* k = own_planets_kernel();
  if (!k) no_kernels();
  return *k;
}

const SpkKernel& get_chiron_spk() {
  const SpkKernel* k = own_chiron_kernel();
  if (!k) no_kernels();
  return *k;
}

OwnKernelsInfo own_kernels_info() {
  const SpkKernel* p = own_planets_kernel();
  const SpkKernel* c = own_chiron_kernel();
  if (!p || !c) return {"none", 0, 0};
  return {kernels_embedded() ? "embedded" : "given", p->size(), c->size()};
}

KernelSet engine_kernels(bool small_bodies) {
  KernelSet set;
  AddedKernels& a = added();
  const std::size_t n = a.count.load(std::memory_order_acquire);
  for (std::size_t i = n; i-- > 0;) set.append(a.slots[i].load(std::memory_order_acquire)->kernel);
  if (const SpkKernel* p = own_planets_kernel()) set.append(*p);
  if (small_bodies)
    if (const SpkKernel* c = own_chiron_kernel()) set.append(*c);
  return set;
}

std::string kernel_source_name(const SpkKernel& k) {
  AddedKernels& a = added();
  const std::size_t n = a.count.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < n; ++i) {
    const AddedKernel* ak = a.slots[i].load(std::memory_order_acquire);
    if (&ak->kernel == &k) return "kernel:" + ak->name;
  }
  return "embedded";
}

std::optional<std::string> add_spk_kernels(std::vector<KernelFile> files) {
  std::vector<std::unique_ptr<AddedKernel>> parsed;
  for (KernelFile& f : files) {
    std::string why;
    auto k = SpkKernel::parse_checked(std::move(f.bytes), &why);
    if (!k) return f.name + ": not a usable SPK kernel: " + why;
    if (std::none_of(k->segments().begin(), k->segments().end(),
                     [](const SpkSegment& s) { return engine_body(s.target); }))
      return f.name + ": holds no body the engine uses (Sun, Moon, Earth, planets, Pluto, Chiron)";
    parsed.push_back(std::make_unique<AddedKernel>(AddedKernel{f.name, std::move(*k)}));
  }
  AddedKernels& a = added();
  std::lock_guard<std::mutex> lock(a.writing);
  std::size_t n = a.count.load(std::memory_order_relaxed);
  std::vector<std::unique_ptr<AddedKernel>> fresh;
  for (auto& p : parsed) {
    const auto dup = [&](const AddedKernel* q) {
      return q->name == p->name && q->kernel.size() == p->kernel.size() &&
             std::memcmp(q->kernel.data(), p->kernel.data(), q->kernel.size()) == 0;
    };
    bool seen = false;
    for (std::size_t i = 0; i < n && !seen; ++i) seen = dup(a.slots[i].load(std::memory_order_relaxed));
    for (const auto& q : fresh) seen = seen || dup(q.get());
    if (!seen) fresh.push_back(std::move(p));
  }
  if (n + fresh.size() > AddedKernels::kMax)
    return "too many kernel files (at most " + std::to_string(AddedKernels::kMax) + ")";
  for (auto& p : fresh) {
    a.slots[n].store(p.release(), std::memory_order_release);
    a.count.store(++n, std::memory_order_release);
  }
  return std::nullopt;
}

std::vector<std::string> added_spk_kernels() {
  std::vector<std::string> out;
  AddedKernels& a = added();
  const std::size_t n = a.count.load(std::memory_order_acquire);
  for (std::size_t i = n; i-- > 0;) out.push_back(a.slots[i].load(std::memory_order_acquire)->name);
  return out;
}

std::optional<Vec3> planet_position_km(double t, std::int32_t body) {
  return spk_vectors::planet_position_km(engine_kernels(false), t, body);
}
std::optional<Vec3> moon_position_km(double t) { return spk_vectors::moon_position_km(engine_kernels(false), t); }
std::optional<Vec3> moon_earth_geometric_km(double t) {
  return spk_vectors::moon_earth_geometric_km(engine_kernels(false), t);
}
std::optional<StateVector> moon_earth_state_vector_j2000_km(double t) {
  return spk_vectors::moon_earth_state_vector_j2000_km(engine_kernels(false), t);
}
std::optional<Vec3> chiron_position_km(double t) {
  return spk_vectors::chiron_position_km(engine_kernels(true), t, chiron_counters());
}
int chiron_kernel_failure_reason(double t) {
  return spk_vectors::chiron_kernel_failure_reason(engine_kernels(true), t);
}

std::optional<Vec3> small_body_heliocentric_km(std::int32_t body, double t) {
  const SpkKernel* c = own_chiron_kernel();
  if (!c) return std::nullopt;
  return c->evaluate(body, kNaifSun, t);
}

namespace {

bool same_bytes(const SpkKernel* k, const std::vector<std::uint8_t>& bytes) {
  return k && k->size() == bytes.size() && std::memcmp(k->data(), bytes.data(), bytes.size()) == 0;
}

// The first two files given to a build without embedded kernels become its own kernels, read
// by the same container rules as embedded ones; nothing changes unless both parse.
bool give_own_kernels(std::vector<std::uint8_t> planets, std::vector<std::uint8_t> chiron, std::string* why) {
  GivenKernels& g = given();
  std::lock_guard<std::mutex> lock(g.giving);
  if (g.planets.load(std::memory_order_relaxed)) return true;
  if (planets.empty() || chiron.empty()) {
    if (why) *why = "the ephemeris kernels planets_small.bsp and chiron.bsp were not given";
    return false;
  }
  auto p = SpkKernel::parse(std::move(planets));
  if (!p) {
    if (why) *why = "planets_small.bsp failed to parse \u2014 the kernel file is corrupt";
    return false;
  }
  auto c = SpkKernel::parse(std::move(chiron));
  if (!c) {
    if (why) *why = "chiron.bsp failed to parse \u2014 the kernel file is corrupt";
    return false;
  }
  g.chiron.store(new SpkKernel(std::move(*c)), std::memory_order_release);
  g.planets.store(new SpkKernel(std::move(*p)), std::memory_order_release);
  return true;
}

}  // namespace

bool init_spk_files(std::vector<std::uint8_t> planets, std::vector<std::uint8_t> chiron, std::string* why) {
  if (!kernels_embedded()) {
    if (!own_planets_kernel()) return give_own_kernels(std::move(planets), std::move(chiron), why);
    // The own kernels handed over again (every start-up hands them): nothing more to do.
    if (same_bytes(own_planets_kernel(), planets)) planets.clear();
    if (same_bytes(own_chiron_kernel(), chiron)) chiron.clear();
  }
  (void)get_planets_spk();
  std::vector<KernelFile> files;
  if (!planets.empty()) files.push_back({"planets", std::move(planets)});
  if (!chiron.empty()) files.push_back({"chiron", std::move(chiron)});
  if (files.empty()) return true;
  if (auto refused = add_spk_kernels(std::move(files))) {
    if (why) *why = *refused + "; the embedded kernels stay in use";
    return false;
  }
  return true;
}

bool init_spk_bytes(std::span<const std::uint8_t> planets, std::span<const std::uint8_t> chiron, std::string* why) {
  return init_spk_files(std::vector<std::uint8_t>(planets.begin(), planets.end()),
                        std::vector<std::uint8_t>(chiron.begin(), chiron.end()), why);
}
bool is_spk_loaded() { return own_planets_kernel() != nullptr; }
std::string chiron_telemetry_json() { return chiron_counters().json(); }
void chiron_telemetry_reset() { chiron_counters().reset(); }

}  // namespace lineatlas
