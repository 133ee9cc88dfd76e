#include "lines/line_options.hpp"

#include <chrono>
#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/timezone.hpp"
#include "lines/abort_reporter.hpp"
#include "lines/angles.hpp"
#include "lines/aspect_lines.hpp"
#include "lines/parans.hpp"
#include "lines/line_set.hpp"
#include "lines/zone_fields.hpp"

namespace lineatlas {

using namespace lines_detail;

namespace {

constexpr double kE2 = kEarthFlattening * (2.0 - kEarthFlattening);  // first eccentricity squared

// Normal radius N and the two terms of the observer's geocentric vector at geodetic latitude
// φ (sea level): r = (N cos φ cos λ, N cos φ sin λ, N (1 − e²) sin φ).
struct Surface {
  double n, cos_lat, sin_lat;
};
Surface surface(double lat) {
  const double s = std::sin(lat), c = std::cos(lat);
  return {kEarthEquatorialRadiusKm / std::sqrt(1.0 - kE2 * s * s), c, s};
}

// sin of the altitude the geocentric direction must have at geodetic latitude φ for the
// topocentric altitude to be h0: with u the local vertical, d the direction, Δ the distance
// and r the observer, u·(Δd − r) = sin h0 · |Δd − r|, where u·r = N (1 − e² sin² φ).
double geocentric_sine_for(double lat, double sin_dec, double cos_dec, double cos_h, double sin_h0,
                           double distance) {
  const Surface o = surface(lat);
  const double up_r = o.n * (1.0 - kE2 * o.sin_lat * o.sin_lat);
  const double d_r = o.n * (o.cos_lat * cos_dec * cos_h + (1.0 - kE2) * o.sin_lat * sin_dec);
  const double r2 = o.n * o.n * (o.cos_lat * o.cos_lat + (1.0 - kE2) * (1.0 - kE2) * o.sin_lat * o.sin_lat);
  const double t = std::sqrt(distance * distance - 2.0 * distance * d_r + r2);
  return (up_r + sin_h0 * t) / distance;
}

// Solutions of sin δ sin φ + cos δ cos H cos φ = s in [−π/2, π/2], the one nearest `near`.
std::optional<double> solve_latitude(double a, double b, double s, double near) {
  const double r = std::hypot(a, b);
  if (!(r > 0.0) || std::fabs(s) > r) return std::nullopt;
  const double psi = std::atan2(b, a), u = std::asin(std::clamp(s / r, -1.0, 1.0));
  std::optional<double> best;
  for (double phi : {u - psi, kPi - u - psi}) {
    phi = std::remainder(phi, kTwoPi);
    if (std::fabs(phi) > kPi / 2.0 + 1e-15) continue;
    phi = std::clamp(phi, -kPi / 2.0, kPi / 2.0);
    if (!best || std::fabs(phi - near) < std::fabs(*best - near)) best = phi;
  }
  return best;
}

// The latitude at which (sin δ, cos δ cos H) = (a, b) stands at altitude asin(s): the
// geometric latitude φ0 = atan(−b/a) moved along its own branch by sign(a)·asin(s/R), R = |(a, b)|
// (from a sin φ + b cos φ = R sin(φ + ψ), whose root φ0 has cos(φ0 + ψ) of the sign of a).
// Where that leaves ±90° or a is zero, the general solution decides.
std::optional<double> latitude_at(double a, double b, double s) {
  const double r = std::sqrt(a * a + b * b);
  if (a != 0.0 && std::fabs(s) <= r) {
    const double phi = std::atan(-b / a) + (a < 0.0 ? -1.0 : 1.0) * std::asin(s / r);
    if (std::fabs(phi) <= kPi / 2.0) return phi;
  }
  return solve_latitude(a, b, s, std::fabs(a) > 1e-12 ? std::atan(-b / a) : 0.0);
}

// ASC and DSC points of (ra, dec) on a non-geometric horizon, sampled as the geometric ones.
void sample_horizon_at(double ra, double dec, double gmst, double step, const HorizonTarget& target,
                       std::vector<GlobePoint>& rising, std::vector<GlobePoint>& setting) {
  rising.clear();
  setting.clear();
  const bool topocentric = target.topocentric_distance_km > 0.0;
  const double sd = std::sin(dec), cd = std::cos(dec), sin_h0 = std::sin(rad(target.altitude_deg));
  for (double lon = -180.0; lon <= 180.0; lon += step) {
    std::optional<double> lat;
    const double h = gmst + rad(lon) - ra;
    const double sh = std::sin(h), ch = std::cos(h);
    if (topocentric) {
      lat = horizon_latitude_at_altitude(ra, dec, gmst, lon, target);
      if (lat) lat = rad(*lat);
    } else {
      lat = latitude_at(sd, cd * ch, sin_h0);
    }
    if (!lat) continue;
    // The rising side is sin(Hn) < 0, Hn = H folded into (−π, π] (as the geometric sampler).
    const bool up = sh < 0.0 || (sh == 0.0 && std::signbit(sh) && ch < 0.0);
    (up ? rising : setting).emplace_back(deg(*lat), lon);
  }
}

// Longitude step of a body's horizon curves (the 0.5° override near the equator).
double body_step(double dec, double longitude_step) {
  return std::fabs(deg(dec)) < 10.0 ? 0.5 : effective_longitude_step(longitude_step);
}

void name_lines(std::span<PlanetaryLineResult> lines, const LineOptions& o, Planet p) {
  for (auto& l : lines) {
    l.lines_of = lines_of_to_string(o.lines_of);
    l.horizon = (l.line_type == "ASC" || l.line_type == "DSC") ? horizon_name(o, p) : "geometric";
  }
}

// The lines of one body drawn from `used` (its line position) on the target horizon; the
// geometric sampler only where the horizon is the geometric one.
PlanetLines body_lines(const PlanetaryPosition& own, const PlanetaryPosition& used, double gmst, double longitude_step,
                       const HorizonTarget& target, const LineOptions& o) {
  PlanetLines out;
  if (target.geometric()) {
    out = calculate_planet_lines(used, gmst, longitude_step);
  } else {
    const std::string name = planet_to_string(own.planet), color = planet_color(own.planet);
    const double l_mc = mc_longitude(used.right_ascension, gmst), l_ic = ic_longitude(used.right_ascension, gmst);
    out.position = {name, used.right_ascension, used.declination, used.ecliptic_longitude};
    out.lines[0] = {name, "MC", meridian_points(l_mc), color, l_mc};
    out.lines[1] = {name, "IC", meridian_points(l_ic), color, l_ic};
    out.lines[2] = {name, "ASC", {}, color, std::nullopt};
    out.lines[3] = {name, "DSC", {}, color, std::nullopt};
    sample_horizon_at(used.right_ascension, used.declination, gmst, body_step(used.declination, longitude_step), target,
                      out.lines[2].points, out.lines[3].points);
    out.zenith = {name, deg(used.declination), l_mc, deg(used.declination), 90.0};
  }
  name_lines(out.lines, o, own.planet);
  // The body's own place stays in the positions whatever the lines were drawn from.
  out.position.right_ascension = own.right_ascension;
  out.position.declination = own.declination;
  return out;
}

// The all-lines steps (as compute_line_set) with the options: angle lines per body, aspect
// lines (ecliptic longitudes: the same either way), parans of the line positions.
template <class R>
void fill(R& r, const LineInputs& in, double longitude_step, const LineOptions& o, Execution ex) {
  std::array<PlanetaryPosition, kPlanetCount> used;
  for (std::size_t i = 0; i < kPlanetCount; ++i) used[i] = line_position(in.positions[i], in.obliquity, o.lines_of);
  const bool any_horizon = o.refraction || o.moon_parallax;
  const BodyDistances dist = any_horizon ? body_distances(make_instant_context(in.jd_utc).jd_tt) : BodyDistances{};
  auto bodies = map_bodies<PlanetLines>(ex.parallel_bodies, [&](std::size_t i) {
    return body_lines(in.positions[i], used[i], in.gmst, longitude_step,
                      horizon_target(static_cast<Planet>(i), o, dist), o);
  });
  LineSet s;
  s.planetary_positions.reserve(kPlanetCount);
  s.planetary_lines.reserve(4 * kPlanetCount);
  s.zenith_points.reserve(kPlanetCount);
  for (auto& b : bodies) {
    s.planetary_positions.push_back(std::move(b.position));
    for (auto& l : b.lines) s.planetary_lines.push_back(std::move(l));
    s.zenith_points.push_back(std::move(b.zenith));
  }
  auto aspects = map_bodies<std::vector<AspectLineResult>>(ex.parallel_aspects, [&](std::size_t i) {
    return calculate_planet_aspect_lines(used[i], in.gmst, longitude_step, in.obliquity);
  });
  for (auto& a : aspects)
    for (auto& line : a) s.aspect_lines.push_back(std::move(line));
  s.paran_lines = calculate_all_parans(used, in.gmst);
  move_into(r, in, std::move(s));
}

}  // namespace

const char* lines_of_to_string(LinesOf l) { return l == LinesOf::Zodiacal ? "zodiacal" : "mundo"; }

std::optional<LinesOf> lines_of_from_string(std::string_view name) {
  if (name == "mundo") return LinesOf::Mundo;
  if (name == "zodiacal") return LinesOf::Zodiacal;
  return std::nullopt;
}

BodyDistances body_distances(double jd_tt) {
  BodyDistances d;
  if (const auto sun = planet_position_km(jd_tt, 10)) d.sun_km = std::hypot(sun->x, sun->y, sun->z);
  if (const auto moon = moon_position_km(jd_tt)) d.moon_km = std::hypot(moon->x, moon->y, moon->z);
  return d;
}

HorizonTarget horizon_target(Planet planet, const LineOptions& o, const BodyDistances& d) {
  HorizonTarget t;
  if (o.refraction) {
    t.altitude_deg = -kRefractionAtHorizonDeg;
    if (planet == Planet::Sun) t.altitude_deg -= deg(std::asin(kSunRadiusKm / d.sun_km));
    if (planet == Planet::Moon) t.altitude_deg -= deg(std::asin(kMoonRadiusKm / d.moon_km));
  }
  if (o.moon_parallax && planet == Planet::Moon) t.topocentric_distance_km = d.moon_km;
  return t;
}

const char* horizon_name(const LineOptions& o, Planet planet) {
  const bool topo = o.moon_parallax && planet == Planet::Moon;
  if (o.refraction) return topo ? "apparent-topocentric" : "apparent";
  return topo ? "topocentric" : "geometric";
}

std::optional<double> horizon_latitude_at_altitude(double ra, double dec, double gmst, double longitude_deg,
                                                   const HorizonTarget& target) {
  const double h = gmst + rad(longitude_deg) - ra;
  const double sd = std::sin(dec), cd = std::cos(dec), ch = std::cos(h);
  const double a = sd, b = cd * ch;
  // The geometric branch: the latitude the classical line has on this meridian.
  const double near = std::fabs(a) > 1e-12 ? std::atan(-b / a) : 0.0;
  const double sin_h0 = std::sin(rad(target.altitude_deg));
  std::optional<double> lat = solve_latitude(a, b, sin_h0, near);
  if (target.topocentric_distance_km > 0.0) {
    // The parallax term depends on the latitude only through the Earth's flattening:
    // a few fixed-point steps settle it far below 1e-9°.
    for (int k = 0; k < 8 && lat; ++k) {
      const double s = geocentric_sine_for(*lat, sd, cd, ch, sin_h0, target.topocentric_distance_km);
      const std::optional<double> next = solve_latitude(a, b, s, *lat);
      if (!next) return std::nullopt;
      const bool settled = std::fabs(*next - *lat) < 1e-13;
      lat = next;
      if (settled) break;
    }
  }
  if (!lat) return std::nullopt;
  return deg(*lat);
}

PlanetaryPosition line_position(const PlanetaryPosition& p, double obliquity, LinesOf lines_of) {
  if (lines_of == LinesOf::Mundo) return p;
  const double lon = rad(p.ecliptic_longitude);
  PlanetaryPosition z = p;
  z.right_ascension = mod_two_pi(std::atan2(std::sin(lon) * std::cos(obliquity), std::cos(lon)));
  z.declination = std::asin(std::sin(obliquity) * std::sin(lon));
  return z;
}

double topocentric_altitude_deg(double ra, double dec, double distance_km, double gmst, double lat_deg,
                                double lng_deg) {
  const double lat = rad(lat_deg), lng = rad(lng_deg), body_lng = ra - gmst;
  const double d[3] = {std::cos(dec) * std::cos(body_lng), std::cos(dec) * std::sin(body_lng), std::sin(dec)};
  const double u[3] = {std::cos(lat) * std::cos(lng), std::cos(lat) * std::sin(lng), std::sin(lat)};
  double t[3] = {d[0], d[1], d[2]};
  if (distance_km > 0.0) {
    const Surface o = surface(lat);
    const double r[3] = {o.n * o.cos_lat * std::cos(lng), o.n * o.cos_lat * std::sin(lng),
                         o.n * (1.0 - kE2) * o.sin_lat};
    for (int k = 0; k < 3; ++k) t[k] = distance_km * d[k] - r[k];
  }
  const double len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  return deg(std::asin(std::clamp((u[0] * t[0] + u[1] * t[1] + u[2] * t[2]) / len, -1.0, 1.0)));
}

PlanetLines calculate_planet_lines_with_options(const PlanetaryPosition& position, double gmst, double obliquity,
                                                double longitude_step, const LineOptions& options,
                                                const BodyDistances& distances) {
  return body_lines(position, line_position(position, obliquity, options.lines_of), gmst, longitude_step,
                    horizon_target(position.planet, options, distances), options);
}

AstroResult calculate_all_lines_from_inputs_with_options(const LineInputs& inputs, double longitude_step,
                                                         const LineOptions& options, bool parallel) {
  AstroResult r;
  fill(r, inputs, longitude_step, options, parallel ? kOnPool : kCallingThread);
  r.backend = parallel ? host_backend() : kBackendSequential;
  return r;
}

AstroResultLocal calculate_all_lines_utc_with_options(double birth_lat, double birth_lng, double julian_date_utc,
                                                      double longitude_step, const LineOptions& options) {
  install_abort_reporter();
  const auto start = std::chrono::steady_clock::now();
  AstroResultLocal r;
  const ZoneFields zone = zone_fields_for_utc(birth_lat, birth_lng, julian_date_utc);
  r.timezone = zone.timezone;
  r.timezone_offset_hours = zone.offset_hours;
  fill(r, compute_line_inputs(julian_date_utc, true), longitude_step, options, kOnPool);
  r.calculation_time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.backend = host_backend();
  return r;
}

AstroResult calculate_transit_lines_with_options(double jd, double longitude_step, const LineOptions& options) {
  install_abort_reporter();
  const auto start = std::chrono::steady_clock::now();
  AstroResult r;
  fill(r, compute_line_inputs(jd, true), longitude_step, options, kOnPool);
  r.calculation_time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.backend = host_backend();
  return r;
}

}  // namespace lineatlas
