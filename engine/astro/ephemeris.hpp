// Kernel-backed geocentric vectors: the two embedded SPK kernels (planets with the Moon, and
// the small bodies Chiron and Pluto), loaded once, read-only afterwards; the geocentric
// astrometric vectors of the bodies with light time; the Moon state for the lunar nodes; the
// Chiron diagnostic counters. Times are TT Julian dates (used as TDB); vectors are km in the
// J2000/ICRF equatorial frame.
#pragma once

#include <atomic>
#include <cstdint>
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

struct StateVector {
  Vec3 position;  // km
  Vec3 velocity;  // km/s
};

// The embedded kernel files (produced by the build).
std::span<const std::uint8_t> embedded_planets_kernel();
std::span<const std::uint8_t> embedded_chiron_kernel();

// Parses an embedded kernel; a file the parser rejects stops the engine with
// "embedded <file_name> failed to parse — binary is corrupt".
SpkKernel parse_embedded_kernel(std::span<const std::uint8_t> bytes, const char* file_name);

// The shared kernels, parsed once on first use (other first users wait).
const SpkKernel& get_planets_spk();
const SpkKernel& get_chiron_spk();

// Six counters of how Chiron positions were produced; atomic, lock-free.
struct ChironCounters {
  std::atomic<std::uint64_t> spk_hits{0};
  std::atomic<std::uint64_t> fallback_no_kernel{0};
  std::atomic<std::uint64_t> fallback_out_of_coverage{0};
  std::atomic<std::uint64_t> fallback_eval_failed{0};
  std::atomic<std::uint64_t> fallback_external_failed{0};  // no alternative back-end exists: stays 0
  std::atomic<std::uint64_t> fallback_spk_not_loaded{0};
  void reset();
  std::string json() const;
};
ChironCounters& chiron_counters();

// The same operations on given kernels (tests, other kernels); the engine's versions below
// use the shared kernels.
namespace spk_vectors {
std::optional<Vec3> planet_position_km(const SpkKernel& planets, double jd_tt, std::int32_t body);
std::optional<Vec3> moon_position_km(const SpkKernel& planets, double jd_tt);
std::optional<Vec3> moon_earth_geometric_km(const SpkKernel& planets, double jd_tt);
std::optional<StateVector> moon_earth_state_vector_j2000_km(const SpkKernel& planets, double jd_tt);
std::optional<Vec3> chiron_position_km(const SpkKernel& planets, const SpkKernel& chiron, double jd_tt,
                                       ChironCounters& counters);
int chiron_kernel_failure_reason(const SpkKernel& chiron, double jd_tt);
}  // namespace spk_vectors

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

// Makes sure the planets kernel is loaded; the two arrays are ignored (the kernels are
// embedded). Always true; calling it again does nothing more.
bool init_spk_bytes(std::span<const std::uint8_t> planets, std::span<const std::uint8_t> chiron);
bool is_spk_loaded();
std::string chiron_telemetry_json();
void chiron_telemetry_reset();

}  // namespace lineatlas
