// Kernel-backed geocentric vectors: the two embedded SPK kernels (planets with the Moon, and
// the small bodies Chiron and Pluto), loaded once, read-only afterwards, and kernels added at
// run time (a user's JPL file), asked before them; the geocentric astrometric vectors of the
// bodies with light time; the Moon state for the lunar nodes; the Chiron diagnostic counters.
// Times are TT Julian dates (used as TDB); vectors are km in the J2000/ICRF equatorial frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "astro/spk.hpp"

namespace lineatlas {

inline constexpr double kAuKm = 149597870.7;
inline constexpr double kLightAuPerDay = 173.14463348;

// NAIF ids used by the engine.
inline constexpr std::int32_t kNaifSsb = 0, kNaifEmb = 3, kNaifSun = 10, kNaifMoon = 301, kNaifEarth = 399,
                              kNaifPlutoBary = 9, kNaifChiron = 20002060;
// Earth mass / Moon mass of DE440: places the Earth and the Moon about their barycentre when a
// kernel holds only one of them.
inline constexpr double kEarthMoonMassRatio = 81.3005682214972154;

// Kernels asked in turn. A vector of one body relative to another comes from the first kernel
// with a segment for that body covering the date: a segment relative to the wanted centre is
// used as it stands (so a JPL planetary kernel is read exactly as written); a segment relative
// to another centre is followed down to the solar-system barycentre, each centre in turn taken
// from the first kernel that covers it (Moon → Earth–Moon barycentre → solar-system barycentre,
// Chiron → Sun → barycentre). A kernel that holds the Moon but not the Earth about their
// barycentre (or the reverse, or the Moon relative to the Earth, or the Earth and the Moon but
// not their barycentre) gives the missing one from the mass ratio. Kernels are not owned and
// must outlive the set.
class KernelSet {
 public:
  static constexpr std::size_t kMaxKernels = 20;
  KernelSet() = default;
  KernelSet(std::initializer_list<const SpkKernel*> kernels);
  void append(const SpkKernel& k);
  std::size_t size() const { return n_; }
  const SpkKernel& operator[](std::size_t i) const { return *k_[i]; }

  // Target relative to centre (km) at a TT Julian date; *which receives the index of the kernel
  // that answered for the target itself.
  std::optional<Vec3> vector(std::int32_t target, std::int32_t centre, double jd_tt, std::size_t* which = nullptr) const;
  // Whether some kernel has a segment for the target (any centre) covering the date.
  bool covers(std::int32_t target, double jd_tt) const;

 private:
  std::optional<Vec3> from_ssb(std::int32_t body, double et, int depth, std::size_t* which) const;
  std::array<const SpkKernel*, kMaxKernels> k_{};
  std::size_t n_ = 0;
};

struct StateVector {
  Vec3 position;  // km
  Vec3 velocity;  // km/s
};

// The embedded kernel files (produced by the build); empty in a build without them.
std::span<const std::uint8_t> embedded_planets_kernel();
std::span<const std::uint8_t> embedded_chiron_kernel();
// Whether this build carries its kernels (native) or is given them at run time (WebAssembly:
// the interface fetches the two files once per page and hands them to init_spk_bytes).
bool kernels_embedded();

// Parses an embedded kernel; a file the parser rejects stops the engine with
// "embedded <file_name> failed to parse — binary is corrupt".
SpkKernel parse_embedded_kernel(std::span<const std::uint8_t> bytes, const char* file_name);

// The engine's own kernels: the embedded ones, parsed once on first use (other first users
// wait), or the two files given once at run time. nullptr while a build without embedded
// kernels has not been given them (positions then come from the analytic theories).
const SpkKernel* own_planets_kernel();
const SpkKernel* own_chiron_kernel();
// The same as references; fatal when there are none.
const SpkKernel& get_planets_spk();
const SpkKernel& get_chiron_spk();
// Where the engine's own kernels come from ("embedded", "given", or "none" yet) and their sizes.
struct OwnKernelsInfo {
  std::string origin;
  std::size_t planets_bytes = 0;
  std::size_t chiron_bytes = 0;
};
OwnKernelsInfo own_kernels_info();

// Six counters of how Chiron positions were produced; atomic, lock-free.
struct ChironCounters {
  std::atomic<std::uint64_t> spk_hits{0};
  std::atomic<std::uint64_t> fallback_no_kernel{0};
  std::atomic<std::uint64_t> fallback_out_of_coverage{0};
  std::atomic<std::uint64_t> fallback_eval_failed{0};
  // The fifth counter stands for an alternative ephemeris back-end, which this engine does not
  // have; it is reported as "fallback_external_failed" and stays 0, like the no-kernel and
  // not-loaded counters (the kernels are embedded and always load).
  std::atomic<std::uint64_t> fallback_external_failed{0};
  std::atomic<std::uint64_t> fallback_spk_not_loaded{0};
  void reset();
  std::string json() const;
};
ChironCounters& chiron_counters();

// The same operations on given kernels (tests, other kernels); the engine's versions below
// use the engine's kernels. `which`, when given, receives the index in the set of the kernel
// that answered for the body itself (the Moon for the Moon state).
namespace spk_vectors {
std::optional<Vec3> planet_position_km(const KernelSet& kernels, double jd_tt, std::int32_t body,
                                       std::size_t* which = nullptr);
std::optional<Vec3> moon_position_km(const KernelSet& kernels, double jd_tt, std::size_t* which = nullptr);
std::optional<Vec3> moon_earth_geometric_km(const KernelSet& kernels, double jd_tt, std::size_t* which = nullptr);
std::optional<StateVector> moon_earth_state_vector_j2000_km(const KernelSet& kernels, double jd_tt,
                                                            std::size_t* which = nullptr);
std::optional<Vec3> chiron_position_km(const KernelSet& kernels, double jd_tt, ChironCounters& counters,
                                       std::size_t* which = nullptr);
int chiron_kernel_failure_reason(const KernelSet& kernels, double jd_tt);

// One planets kernel, or a planets and a Chiron kernel.
inline std::optional<Vec3> planet_position_km(const SpkKernel& planets, double jd_tt, std::int32_t body) {
  return planet_position_km(KernelSet{&planets}, jd_tt, body);
}
inline std::optional<Vec3> moon_position_km(const SpkKernel& planets, double jd_tt) {
  return moon_position_km(KernelSet{&planets}, jd_tt);
}
inline std::optional<Vec3> moon_earth_geometric_km(const SpkKernel& planets, double jd_tt) {
  return moon_earth_geometric_km(KernelSet{&planets}, jd_tt);
}
inline std::optional<StateVector> moon_earth_state_vector_j2000_km(const SpkKernel& planets, double jd_tt) {
  return moon_earth_state_vector_j2000_km(KernelSet{&planets}, jd_tt);
}
inline std::optional<Vec3> chiron_position_km(const SpkKernel& planets, const SpkKernel& chiron, double jd_tt,
                                              ChironCounters& counters) {
  return chiron_position_km(KernelSet{&planets, &chiron}, jd_tt, counters);
}
inline int chiron_kernel_failure_reason(const SpkKernel& chiron, double jd_tt) {
  return chiron_kernel_failure_reason(KernelSet{&chiron}, jd_tt);
}
}  // namespace spk_vectors

// The kernels the engine asks: the added ones (the last added first), then the embedded
// planets kernel, then (with small bodies) the embedded Chiron kernel.
KernelSet engine_kernels(bool small_bodies);
// How a kernel of engine_kernels() is reported: "kernel:<name>" for an added one, "embedded".
std::string kernel_source_name(const SpkKernel& k);

// A kernel file given at run time, and its name in source reports.
struct KernelFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};
// Reads each file strictly (SpkKernel::parse_checked) and requires a segment for a body the
// engine uses (the Sun, the Moon, the Earth, the planets' barycentres, Chiron); then puts them
// all ahead of the kernels in use, the last one first, for the bodies and dates they cover.
// nullopt when added; otherwise the first file's reason, and nothing has changed (the embedded
// kernels and any kernel added before stay). A file equal to one already added is not added
// again. At most 16 files are added in all.
std::optional<std::string> add_spk_kernels(std::vector<KernelFile> files);
// The names of the added kernels, the one asked first first.
std::vector<std::string> added_spk_kernels();

// Geocentric astrometric vector of body 10 (Sun) or barycentre 1, 2, 4 … 9, light time iterated
// (tolerance 1e-9 day, at most three re-evaluations; the Earth stays at jd_tt).
std::optional<Vec3> planet_position_km(double jd_tt, std::int32_t body);
// Geocentric astrometric Moon (light time to 1e-12 day, at most four evaluations).
std::optional<Vec3> moon_position_km(double jd_tt);
// Moon minus Earth, geometric.
std::optional<Vec3> moon_earth_geometric_km(double jd_tt);
// Geometric Moon − Earth position and velocity (central difference over ±1 s).
std::optional<StateVector> moon_earth_state_vector_j2000_km(double jd_tt);
// Geocentric astrometric Chiron from both kernels; updates the counters.
std::optional<Vec3> chiron_position_km(double jd_tt);
// 3 when a Chiron segment (20002060 relative to the Sun) covers the date, else 2.
int chiron_kernel_failure_reason(double jd_tt);
// Heliocentric vector (km) of Chiron or the Pluto barycentre from the small-body kernel, at the
// given time (no light time), when it covers the date. Serves the analytic fallbacks outside the
// planets kernel.
std::optional<Vec3> small_body_heliocentric_km(std::int32_t body, double jd_tt);

// Makes sure the planets kernel is loaded. A non-empty array is a kernel file added ahead of the
// embedded kernels (add_spk_kernels, named "planets" and "chiron"); when either is refused,
// nothing is added, *why gets the reason and the answer is false. Empty arrays: true, and
// calling it again does nothing more.
// In a build without embedded kernels the first successful call must give both files: they
// become the engine's own kernels (the same files again later do nothing more). Missing or
// unparsable files: false, with the reason in *why.
bool init_spk_bytes(std::span<const std::uint8_t> planets, std::span<const std::uint8_t> chiron,
                    std::string* why = nullptr);
// The same, taking the bytes over without a copy.
bool init_spk_files(std::vector<std::uint8_t> planets, std::vector<std::uint8_t> chiron, std::string* why = nullptr);
bool is_spk_loaded();
std::string chiron_telemetry_json();
void chiron_telemetry_reset();

}  // namespace lineatlas
