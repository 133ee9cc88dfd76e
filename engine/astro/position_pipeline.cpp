// The position pipeline: body + instant → apparent place of date. Kernel vectors where the
// embedded kernels cover the instant, the analytic theories otherwise, then the apparent-place
// reduction.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"
#include "astro/theories.hpp"
#include "astro/time_scales.hpp"

namespace lineatlas {

namespace {

// Fixed J2000 obliquity for the analytic results (23.439291°).
constexpr double kSinEps0 = 0.3977771541526823;
constexpr double kCosEps0 = 0.9174820628405731;

PlanetaryPosition from_place(Planet p, const ApparentPlace& a) {
  return {p, a.ra, a.dec, a.ecliptic_longitude * kRadToDeg};
}

// Kernel path: geocentric J2000 vector (km) → apparent place, light corrections always on.
PlanetaryPosition kernel_path(Planet p, const Vec3& v, double jd_tt, double eps, const Nutation& nut) {
  const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const double ra = normalize_radians(std::atan2(v.y, v.x));
  const double dec = std::asin(v.z / r);
  return from_place(p, precess_and_compute_ecliptic(ra, dec, jd_tt, eps, nut, true));
}

RaDec ecliptic_j2000_to_equatorial(const EclipticDirection& d) {
  const double cb = std::cos(d.lat), sb = std::sin(d.lat);
  const double ra = std::atan2(cb * std::sin(d.lon) * kCosEps0 - sb * kSinEps0, cb * std::cos(d.lon));
  const double dec = std::asin(sb * kCosEps0 + cb * std::sin(d.lon) * kSinEps0);
  return {normalize_radians(ra), dec};
}

// The lunar series and the analytic node are referred to the mean ecliptic and equinox of
// date, while the reduction below precesses from J2000. Such a direction is taken to the mean
// equator of date with the mean obliquity, then carried back to J2000 by inverting the
// reduction's own precession (fixed-point iteration on the unit vector, which converges
// because precession is a small rotation), so that the reduction restores it exactly.
RaDec ecliptic_of_date_to_j2000_equatorial(const EclipticDirection& d, double jd_tt) {
  const double eps_a = calculate_obliquity(jd_tt);
  const double cb = std::cos(d.lat), sb = std::sin(d.lat), ce = std::cos(eps_a), se = std::sin(eps_a);
  const Vec3 target{cb * std::cos(d.lon), cb * std::sin(d.lon) * ce - sb * se, cb * std::sin(d.lon) * se + sb * ce};
  const auto unit = [](double ra, double dec) {
    return Vec3{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  };
  Vec3 guess = target;
  for (int i = 0; i < 40; ++i) {
    const double n = std::sqrt(guess.x * guess.x + guess.y * guess.y + guess.z * guess.z);
    const double ra = std::atan2(guess.y, guess.x), dec = std::asin(std::clamp(guess.z / n, -1.0, 1.0));
    const RaDec p = precess_j2000_to_date(ra, dec, jd_tt);
    const Vec3 got = unit(p.ra, p.dec);
    const Vec3 diff{target.x - got.x, target.y - got.y, target.z - got.z};
    guess = {guess.x / n + diff.x, guess.y / n + diff.y, guess.z / n + diff.z};
    if (std::fabs(diff.x) + std::fabs(diff.y) + std::fabs(diff.z) < 1e-15) break;
  }
  const double n = std::sqrt(guess.x * guess.x + guess.y * guess.y + guess.z * guess.z);
  return {normalize_radians(std::atan2(guess.y, guess.x)), std::asin(std::clamp(guess.z / n, -1.0, 1.0))};
}

PlanetaryPosition analytic_path(Planet p, const RaDec& j2000, double jd_tt, double eps, const Nutation& nut,
                                bool apply_light) {
  return from_place(p, precess_and_compute_ecliptic(j2000.ra, j2000.dec, jd_tt, eps, nut, apply_light));
}

// The geocentric kernel vector of a body; *source, when given, receives the kernel that
// answered for the body itself.
std::optional<Vec3> kernel_vector(Planet p, double jd_tt, const SpkKernel** source = nullptr) {
  const KernelSet kernels = engine_kernels(p == Planet::Chiron);
  std::size_t which = 0;
  std::optional<Vec3> v;
  switch (p) {
    case Planet::Sun: v = spk_vectors::planet_position_km(kernels, jd_tt, kNaifSun, &which); break;
    case Planet::Moon: v = spk_vectors::moon_position_km(kernels, jd_tt, &which); break;
    case Planet::Mercury: v = spk_vectors::planet_position_km(kernels, jd_tt, 1, &which); break;
    case Planet::Venus: v = spk_vectors::planet_position_km(kernels, jd_tt, 2, &which); break;
    case Planet::Mars: v = spk_vectors::planet_position_km(kernels, jd_tt, 4, &which); break;
    case Planet::Jupiter: v = spk_vectors::planet_position_km(kernels, jd_tt, 5, &which); break;
    case Planet::Saturn: v = spk_vectors::planet_position_km(kernels, jd_tt, 6, &which); break;
    case Planet::Uranus: v = spk_vectors::planet_position_km(kernels, jd_tt, 7, &which); break;
    case Planet::Neptune: v = spk_vectors::planet_position_km(kernels, jd_tt, 8, &which); break;
    case Planet::Pluto: v = spk_vectors::planet_position_km(kernels, jd_tt, kNaifPlutoBary, &which); break;
    case Planet::Chiron: v = spk_vectors::chiron_position_km(kernels, jd_tt, chiron_counters(), &which); break;
    default: return std::nullopt;
  }
  if (v && source) *source = &kernels[which];
  return v;
}

}  // namespace

PlanetaryPosition calculate_planetary_position_analytic_tt(Planet planet, double jd_tt, double eps,
                                                           const Nutation& nut) {
  switch (planet) {
    case Planet::Sun:
      return analytic_path(planet, ecliptic_j2000_to_equatorial(sun_vsop87b(jd_tt)), jd_tt, eps, nut, true);
    case Planet::Moon:
      return analytic_path(planet, ecliptic_of_date_to_j2000_equatorial(moon_meeus(jd_tt), jd_tt), jd_tt, eps, nut,
                           false);
    case Planet::Pluto:
      return analytic_path(planet, ecliptic_j2000_to_equatorial(pluto_geocentric(jd_tt)), jd_tt, eps, nut, true);
    case Planet::Chiron:
      return analytic_path(planet, ecliptic_j2000_to_equatorial(chiron_geocentric_fallback(jd_tt)), jd_tt, eps, nut,
                           true);
    case Planet::NorthNode:
    case Planet::SouthNode: {
      EclipticDirection d = calculate_north_node_position(jd_tt);
      if (planet == Planet::SouthNode) d.lon = normalize_radians(d.lon + kPi);
      return analytic_path(planet, ecliptic_of_date_to_j2000_equatorial(d, jd_tt), jd_tt, eps, nut, true);
    }
    default: {
      // Mercury … Neptune: Planet codes 2 … 8 map onto VSOP87B bodies, skipping the Earth.
      static constexpr tables::VsopBody kBody[] = {tables::kVsopMercury, tables::kVsopVenus, tables::kVsopMars,
                                                   tables::kVsopJupiter, tables::kVsopSaturn, tables::kVsopUranus,
                                                   tables::kVsopNeptune};
      const int i = static_cast<int>(planet) - static_cast<int>(Planet::Mercury);
      const auto body = kBody[i >= 0 && i < 7 ? i : 0];
      return analytic_path(planet, ecliptic_j2000_to_equatorial(planet_vsop87b(body, jd_tt)), jd_tt, eps, nut, true);
    }
  }
}

PlanetaryPosition calculate_planetary_position_tt(Planet planet, double jd_tt, double eps, const Nutation& nut) {
  if (planet == Planet::NorthNode || planet == Planet::SouthNode) {
    if (const auto node = calculate_lunar_node_state_vector(jd_tt, planet == Planet::SouthNode, eps, nut)) {
      // Already a true longitude of date: no precession, nutation or light step.
      const double om = *node;
      return {planet, normalize_radians(std::atan2(std::sin(om) * std::cos(eps), std::cos(om))),
              std::asin(std::sin(eps) * std::sin(om)), om * kRadToDeg};
    }
  } else if (const auto v = kernel_vector(planet, jd_tt)) {
    return kernel_path(planet, *v, jd_tt, eps, nut);
  }
  return calculate_planetary_position_analytic_tt(planet, jd_tt, eps, nut);
}

namespace {

double jd_tt_of_utc(double jd_utc) {
  const CalendarDate cal = jd_to_calendar(jd_utc);
  return utc_to_ut1(jd_utc) + calculate_delta_t(cal.year, cal.month) / 86400.0;
}

}  // namespace

std::string position_source_tt(Planet planet, double jd_tt) {
  const SpkKernel* source = nullptr;
  if (planet == Planet::NorthNode || planet == Planet::SouthNode) {
    // The osculating node comes from the Moon's state vector; without it, the analytic node.
    const KernelSet kernels = engine_kernels(false);
    std::size_t which = 0;
    if (spk_vectors::moon_earth_state_vector_j2000_km(kernels, jd_tt, &which)) source = &kernels[which];
  } else if (planet == Planet::Chiron) {
    // Asked without touching the Chiron counters.
    ChironCounters scratch;
    const KernelSet kernels = engine_kernels(true);
    std::size_t which = 0;
    if (spk_vectors::chiron_position_km(kernels, jd_tt, scratch, &which)) source = &kernels[which];
  } else {
    (void)kernel_vector(planet, jd_tt, &source);
  }
  return source ? kernel_source_name(*source) : "theory";
}

std::string position_source(Planet planet, double jd_utc) { return position_source_tt(planet, jd_tt_of_utc(jd_utc)); }

PlanetaryPosition calculate_planetary_position(Planet planet, double jd_utc) {
  const double jd_tt = jd_tt_of_utc(jd_utc);
  const Nutation nut = calculate_nutation(jd_tt);
  const double eps = calculate_obliquity(jd_tt) + nut.delta_epsilon;
  return calculate_planetary_position_tt(planet, jd_tt, eps, nut);
}

}  // namespace lineatlas
