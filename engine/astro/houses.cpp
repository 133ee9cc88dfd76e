/*
 * Computes the twelve house cusps, as ecliptic longitudes in degrees, for eight house systems. A
 * name or enum value selects a system. Equal, whole sign and Porphyry work directly from the given
 * ascendant and midheaven, while the others first turn the midheaven into ARMC (the right
 * ascension on the meridian) and run an inner routine that takes degrees. Except for Morinus,
 * those routines rebuild both angles and find each intermediate cusp as the ascendant of a shifted
 * equator point at its own pole height. Results hold house 1 at index 0 and are normalized to 0 up
 * to 360; no state is kept between calls.
 */
#include "astro/houses.hpp"

#include <algorithm>
#include <cmath>

#include "core/ascii.hpp"

namespace lineatlas {

namespace {

// Radians per degree: multiply by it to enter the trigonometric functions, divide by it to come
// back to degrees.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Used both as an angle tolerance in degrees and as a zero threshold for sines, tangents and
// denominators.
constexpr double kTiny = 1e-10;

double sind(double x) { return std::sin(x * kDeg); }
double cosd(double x) { return std::cos(x * kDeg); }
double tand(double x) { return std::tan(x * kDeg); }
double atand(double x) { return std::atan(x) / kDeg; }
// Rounding can carry a product just past ±1, where asin gives NaN; the arguments of asin here pass
// through this first.
double clamp1(double x) { return std::clamp(x, -1.0, 1.0); }

// Cusps of a quadrant system from its angles and the four intermediate cusps.
HouseCusps assemble(double asc, double mc, double c11, double c12, double c2, double c3) {
  // Only six values are independent: houses 4 to 9 lie opposite 10, 11, 12, 1, 2 and 3, hence the
  // +180 terms.
  return {normalize_degrees(asc),       normalize_degrees(c2),        normalize_degrees(c3),
          normalize_degrees(mc + 180),  normalize_degrees(c11 + 180), normalize_degrees(c12 + 180),
          normalize_degrees(asc + 180), normalize_degrees(c2 + 180),  normalize_degrees(c3 + 180),
          normalize_degrees(mc),        normalize_degrees(c11),       normalize_degrees(c12)};
}

// Pole height of a Placidus cusp whose ecliptic point has tan(declination) = t: the pole
// that puts the point at 1/divisor of its semi-arc.
double placidus_pole(double tan_phi, double t, double divisor) {
  // The inner asin is the ascensional difference, and only its 1/divisor part is kept. A divisor
  // of 1 would give back the latitude itself. t must not be zero; the cusp routine returns before
  // calling when it nearly is.
  return atand(std::sin(std::asin(clamp1(tan_phi * t)) / divisor) / t);
}

// tan of the declination of the ecliptic point at longitude lon.
double tan_declination(double lon, double sin_eps) { return std::tan(std::asin(clamp1(sin_eps * sind(lon)))); }

}  // namespace

double normalize_degrees(double x) {
  double r = std::fmod(x, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r -= 360.0;  // a tiny negative remainder rounds up to 360
  return r + 0.0;              // no negative zero
}

bool is_house_system_name(std::string_view name) {
  // Unknown names also map to Equal, so an Equal result proves nothing until the text itself is
  // compared with "equal".
  return house_system_from_name(name) != HouseSystem::Equal || to_lower_ascii(name) == "equal";
}

// Matching ignores ASCII case. An unrecognised name silently becomes Equal; is_house_system_name
// tells the two apart.
HouseSystem house_system_from_name(std::string_view name) {
  const std::string s = to_lower_ascii(name);
  if (s == "whole_sign" || s == "wholesign") return HouseSystem::WholeSign;
  if (s == "placidus") return HouseSystem::Placidus;
  if (s == "koch") return HouseSystem::Koch;
  if (s == "campanus") return HouseSystem::Campanus;
  if (s == "regiomontanus") return HouseSystem::Regiomontanus;
  if (s == "porphyry") return HouseSystem::Porphyry;
  if (s == "morinus") return HouseSystem::Morinus;
  return HouseSystem::Equal;
}

HouseCusps calculate_house_cusps(std::string_view house_system, double asc, double mc, double lat_deg,
                                 double eps_rad) {
  return calculate_house_cusps(house_system_from_name(house_system), asc, mc, lat_deg, eps_rad);
}

HouseCusps calculate_house_cusps(HouseSystem system, double asc, double mc, double lat_deg, double eps_rad) {
  switch (system) {
    case HouseSystem::WholeSign: return calculate_whole_sign_houses(asc);
    case HouseSystem::Placidus: return calculate_placidus_houses(asc, mc, lat_deg, eps_rad);
    case HouseSystem::Koch: return calculate_koch_houses(asc, mc, lat_deg, eps_rad);
    case HouseSystem::Campanus: return calculate_campanus_houses(asc, mc, lat_deg, eps_rad);
    case HouseSystem::Regiomontanus: return calculate_regiomontanus_houses(asc, mc, lat_deg, eps_rad);
    case HouseSystem::Porphyry: return calculate_porphyry_houses(asc, mc);
    case HouseSystem::Morinus: return calculate_morinus_houses(asc, mc, lat_deg, eps_rad);
    // Equal leaves the switch, so the return below also serves any value not listed.
    case HouseSystem::Equal: break;
  }
  return calculate_equal_houses(asc);
}

// ---- Helpers -------------------------------------------------------------------------

double mc_to_armc(double mc, double eps_deg) {
  // atan only answers between -90 and 90, so the quadrant is restored from mc, which must already
  // be within 0 to 360. With obliquity 23.44, mc = 120 gives -57.82, and adding 180 makes 122.18.
  double a = atand(tand(mc) * cosd(eps_deg));
  if (mc > 90 && mc <= 270)
    a += 180;
  else if (mc > 270)
    a += 360;
  return normalize_degrees(a);
}

double armc_to_mc(double armc, double eps_deg) {
  // The tangent has its poles at 90 and 270, where longitude and right ascension agree, so these
  // are answered directly.
  if (std::fabs(armc - 90) <= kTiny) return 90;
  if (std::fabs(armc - 270) <= kTiny) return 270;
  double m = normalize_degrees(atand(tand(armc) / cosd(eps_deg)));
  if (armc > 90 && armc <= 270) m = normalize_degrees(m + 180);
  return m;
}

// Solves tan r = sin x / (cos x·cos ε - sin ε·tan f) for x folded into 0 to 90, with the answer in
// 0 to 180. Near-zero terms are set to exactly 0 so that rounding noise cannot choose the sign,
// and the two zero cases avoid the division.
double swe_asc2(double x, double f, double sin_eps, double cos_eps) {
  double a = cosd(x) * cos_eps - sin_eps * tand(f);
  if (std::fabs(a) < kTiny) a = 0;
  double s = sind(x);
  if (std::fabs(s) < kTiny) s = 0;
  double r;
  if (s == 0)
    r = a < 0 ? -kTiny : kTiny;
  else if (a == 0)
    r = s < 0 ? -90 : 90;
  else
    r = atand(s / a);
  if (r < 0) r += 180;
  return r;
}

// Ecliptic longitude rising on the circle that crosses the equator at x with pole height f. Each
// quadrant of x is mirrored into 0 to 90 for swe_asc2, and f changes sign in the middle two. For x
// = 120, f = 0 and obliquity 23.44 this is 180 - 62.09 = 117.91.
double swe_asc1(double x, double f, double sin_eps, double cos_eps) {
  x = normalize_degrees(x);
  // At a pole height of ±90 the tangent of f has no finite value, so the limiting longitude is
  // returned.
  if (std::fabs(90 - f) < kTiny) return 180;
  if (std::fabs(90 + f) < kTiny) return 0;
  double r;
  if (x < 90)
    r = swe_asc2(x, f, sin_eps, cos_eps);
  else if (x < 180)
    r = 180 - swe_asc2(180 - x, -f, sin_eps, cos_eps);
  else if (x < 270)
    r = 180 + swe_asc2(x - 180, -f, sin_eps, cos_eps);
  else
    r = 360 - swe_asc2(360 - x, f, sin_eps, cos_eps);
  r = normalize_degrees(r);
  // Snapping removes the tiny offsets that swe_asc2 returns for a zero sine, so the cardinal
  // points come out exact.
  for (double snap : {90.0, 180.0, 270.0})
    if (std::fabs(r - snap) <= kTiny) return snap;
  if (r <= kTiny || 360 - r <= kTiny) return 0;
  return r;
}

double ascendant_from_armc(double armc, double mc, double lat_deg, double sin_eps, double cos_eps) {
  double asc = swe_asc1(armc + 90, lat_deg, sin_eps, cos_eps);
  // The ascendant must lie within 180 degrees ahead of the midheaven. The difference is wrapped to
  // ±180 first, and a negative one means the opposite intersection was found.
  double d = asc - mc;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  if (d < 0) asc = normalize_degrees(asc + 180);
  return asc;
}

// ---- Inner operations from ARMC ---------------------------------------------------------

HouseComputation calculate_placidus_houses_swe(double armc, double lat_deg, double eps_deg) {
  HouseComputation out;
  // From this latitude on, tan φ·tan ε reaches 1 and some ecliptic points never rise or set, so
  // they have no semi-arc to divide. The cusps are left unfilled.
  if (std::fabs(lat_deg) >= 90 - eps_deg) {
    out.failure = "within polar circle, Placidus not available";
    return out;
  }
  const double se = sind(eps_deg), ce = cosd(eps_deg), tan_eps = tand(eps_deg), tan_phi = tand(lat_deg);
  const double mc = armc_to_mc(armc, eps_deg);
  const double asc = ascendant_from_armc(armc, mc, lat_deg, se, ce);
  // Seed poles use the same formula as placidus_pole, taken at the ecliptic's greatest
  // declination. At latitude 50 and obliquity 23.44, a is 31.11, giving about 22.55 for fh1 and
  // 39.24 for fh2.
  const double a = std::asin(clamp1(tan_phi * tan_eps)) / kDeg;
  const double fh1 = atand(sind(a / 3) / tan_eps);
  const double fh2 = atand(sind(2 * a / 3) / tan_eps);

  auto cusp = [&](double offset, double seed_pole, double divisor) {
    const double r = normalize_degrees(armc + offset);
    double t = tan_declination(swe_asc1(r, seed_pole, se, ce), se);
    // A point on the equator is at longitude 0 or 180, where it equals right ascension, and the
    // pole formula would divide by zero.
    if (std::fabs(t) < kTiny) return r;
    double c = swe_asc1(r, placidus_pole(tan_phi, t, divisor), se, ce);
    for (int pass = 0; pass < 2; ++pass) {  // a fixed two refinement passes, no convergence test
      t = tan_declination(c, se);
      if (std::fabs(t) < kTiny) return r;
      c = swe_asc1(r, placidus_pole(tan_phi, t, divisor), se, ce);
    }
    return c;
  };
  const double c11 = cusp(30, fh1, 3), c12 = cusp(60, fh2, 1.5);
  const double c2 = cusp(120, fh2, 1.5), c3 = cusp(150, fh1, 3);
  out.cusps = assemble(asc, mc, c11, c12, c2, c3);
  return out;
}

HouseComputation calculate_koch_houses_swe(double armc, double lat_deg, double eps_deg) {
  HouseComputation out;
  if (std::fabs(lat_deg) >= 90 - eps_deg) {
    out.failure = "within polar circle, Koch not available";
    return out;
  }
  const double se = sind(eps_deg), ce = cosd(eps_deg);
  const double mc = armc_to_mc(armc, eps_deg);
  const double asc = ascendant_from_armc(armc, mc, lat_deg, se, ce);
  // s is sin(declination of the midheaven)/cos φ; the latitude check above keeps it inside ±1, so
  // the square root below stays positive.
  const double s = clamp1(se * sind(mc) / cosd(lat_deg));
  const double c = atand(tand(lat_deg) / std::sqrt(1 - s * s));
  // d is a third of the midheaven's ascensional difference, so the offsets from ARMC advance by 30
  // + d. With d = 6 they are 18, 54, 90 (the ascendant), 126 and 162.
  const double d = std::asin(clamp1(sind(c) * s)) / kDeg / 3;
  out.cusps = assemble(asc, mc, swe_asc1(armc + 30 - 2 * d, lat_deg, se, ce), swe_asc1(armc + 60 - d, lat_deg, se, ce),
                       swe_asc1(armc + 120 + d, lat_deg, se, ce), swe_asc1(armc + 150 + 2 * d, lat_deg, se, ce));
  return out;
}

HouseCusps calculate_regiomontanus_houses_swe(double armc, double lat_deg, double eps_deg) {
  const double se = sind(eps_deg), ce = cosd(eps_deg);
  const double mc = armc_to_mc(armc, eps_deg);
  const double asc = ascendant_from_armc(armc, mc, lat_deg, se, ce);
  // Pole heights follow tan φ·sin 30 for cusps 11 and 3, and tan φ·sin 60 (written cos 30) for 12
  // and 2. Latitude 50 gives 30.79 and 45.90.
  const double fh1 = atand(tand(lat_deg) * 0.5);
  const double fh2 = atand(tand(lat_deg) * cosd(30));
  return assemble(asc, mc, swe_asc1(armc + 30, fh1, se, ce), swe_asc1(armc + 60, fh2, se, ce),
                  swe_asc1(armc + 120, fh2, se, ce), swe_asc1(armc + 150, fh1, se, ce));
}

// Campanus: the house circles pass through the north and south points of the horizon and
// divide the prime vertical into 30° arcs. The circle through the prime-vertical point θ from
// the zenith (θ = 30° for cusp 11, 60° for 12, 120° for 2, 150° for 3) is the horizon of a
// place at pole height asin(sin φ·sin θ); it crosses the equator atan2(cos φ·sin θ, cos θ)
// east of the meridian, which is where its ascendant is taken.
HouseCusps calculate_campanus_houses_swe(double armc, double lat_deg, double eps_deg) {
  const double se = sind(eps_deg), ce = cosd(eps_deg);
  const double mc = armc_to_mc(armc, eps_deg);
  const double asc = ascendant_from_armc(armc, mc, lat_deg, se, ce);
  auto cusp = [&](double theta) {
    // atan2 keeps the crossing past 90 when θ is: at latitude 50, θ = 30 gives 20.36 and θ = 150
    // gives 159.64.
    const double crossing = std::atan2(cosd(lat_deg) * sind(theta), cosd(theta)) / kDeg;
    const double pole = std::asin(clamp1(sind(lat_deg) * sind(theta))) / kDeg;
    return swe_asc1(armc + crossing, pole, se, ce);
  };
  return assemble(asc, mc, cusp(30), cusp(60), cusp(120), cusp(150));
}

// Morinus: the equator is divided into 30° arcs from the point ARMC + 90° (cusp 1) and each
// division is carried to the ecliptic along its ecliptic meridian, tan λ = tan α·cos ε. Cusp 10
// is therefore the ecliptic point below ARMC on that meridian, not the midheaven.
HouseCusps calculate_morinus_houses_swe(double armc, double eps_deg) {
  const double ce = cosd(eps_deg);
  HouseCusps c{};
  for (int i = 0; i < 12; ++i) {
    const double a = armc + 90.0 + 30.0 * i;
    // atan2 keeps each division in its own quadrant. With ARMC 120 and obliquity 23.44, cusp 10 is
    // 122.18, whereas armc_to_mc gives 117.91.
    c[i] = normalize_degrees(std::atan2(sind(a) * ce, cosd(a)) / kDeg);
  }
  return c;
}

// ---- Systems by name --------------------------------------------------------------------

HouseCusps calculate_placidus_houses(double asc, double mc, double lat_deg, double eps_rad) {
  const double eps = eps_rad / kDeg;
  HouseComputation r = calculate_placidus_houses_swe(mc_to_armc(mc, eps), lat_deg, eps);
  // The given ascendant matters only for this fallback; a successful result carries the one
  // recomputed from ARMC.
  return r.ok() ? r.cusps : calculate_porphyry_houses(asc, mc);
}

HouseCusps calculate_koch_houses(double asc, double mc, double lat_deg, double eps_rad) {
  const double eps = eps_rad / kDeg;
  HouseComputation r = calculate_koch_houses_swe(mc_to_armc(mc, eps), lat_deg, eps);
  return r.ok() ? r.cusps : calculate_porphyry_houses(asc, mc);
}

// The ascendant argument is ignored, since the inner routine derives its own from ARMC and
// latitude.
HouseCusps calculate_regiomontanus_houses(double, double mc, double lat_deg, double eps_rad) {
  const double eps = eps_rad / kDeg;
  return calculate_regiomontanus_houses_swe(mc_to_armc(mc, eps), lat_deg, eps);
}

HouseCusps calculate_campanus_houses(double, double mc, double lat_deg, double eps_rad) {
  const double eps = eps_rad / kDeg;
  return calculate_campanus_houses_swe(mc_to_armc(mc, eps), lat_deg, eps);
}

// Neither the ascendant nor the latitude enters this system.
HouseCusps calculate_morinus_houses(double, double mc, double, double eps_rad) {
  const double eps = eps_rad / kDeg;
  return calculate_morinus_houses_swe(mc_to_armc(mc, eps), eps);
}

HouseCusps calculate_porphyry_houses(double asc, double mc) {
  HouseCusps c{};
  const double dsc = asc + 180, ic = mc + 180;
  // Wrapping the difference keeps an arc positive across 0. With mc = 280 and asc = 40, q1 is 120,
  // so cusps 11 and 12 fall at 320 and 360, the latter becoming 0 in the final loop.
  auto arc = [](double from, double to) { return normalize_degrees(to - from); };
  c[0] = asc;
  c[9] = mc;
  c[6] = dsc;
  c[3] = ic;
  const double q1 = arc(mc, asc);  // MC → ASC
  c[10] = mc + q1 / 3;
  c[11] = mc + 2 * q1 / 3;
  const double q2 = arc(dsc, mc);  // DSC → MC
  c[7] = dsc + q2 / 3;
  c[8] = dsc + 2 * q2 / 3;
  const double q3 = arc(ic, dsc);  // IC → DSC
  c[4] = ic + q3 / 3;
  c[5] = ic + 2 * q3 / 3;
  const double q4 = arc(asc, ic);  // ASC → IC
  c[1] = asc + q4 / 3;
  c[2] = asc + 2 * q4 / 3;
  for (double& x : c) x = normalize_degrees(x);
  return c;
}

HouseCusps calculate_equal_houses(double asc) {
  HouseCusps c{};
  for (int i = 0; i < 12; ++i) c[i] = normalize_degrees(asc + 30.0 * i);
  return c;
}

HouseCusps calculate_whole_sign_houses(double asc) {
  HouseCusps c{};
  // House 1 starts at the beginning of the ascendant's sign: 47 gives 30. floor also rounds
  // negative input downwards, so -5 gives -30, normalized to 330.
  const double start = 30.0 * std::floor(asc / 30.0);
  for (int i = 0; i < 12; ++i) c[i] = normalize_degrees(start + 30.0 * i);
  return c;
}

}  // namespace lineatlas
