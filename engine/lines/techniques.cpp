/*
 * Builds the sky a birth chart takes on at a later moment and hands it to the shared line
 * calculation. Each technique first makes a LineInputs, either by mixing parts of the birth sky
 * with parts of a later one or, for the returns, by solving for an instant and taking the whole
 * sky there. The calculate functions pass that step as a callable to one timing helper, which
 * computes the lines, names them and adds zone fields for the birth place. The arcs are angles
 * known only modulo a full turn, so age picks the turn.
 */
#include "lines/techniques.hpp"

#include <chrono>
#include <cmath>
#include <utility>

#include "astro/time_scales.hpp"
#include "lines/abort_reporter.hpp"
#include "lines/line_set.hpp"
#include "lines/zone_fields.hpp"

namespace lineatlas {

using namespace lines_detail;

namespace {

// Indexed by the numeric value of Technique, so the order must match the enum; both name
// conversions read this table.
constexpr const char* kNames[kTechniqueCount] = {"natal",           "progressed",   "directed",
                                                 "transits-on-natal", "solar-return", "lunar-return"};

// The Sun's mean motion, degrees a day: the expected arc per year of age.
constexpr double kSunDegPerDay = 0.98564736;

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn.
double wrap_2pi(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// The angle congruent to `raw` (degrees, mod 360) nearest to `expected`.
double nearest_turn(double raw, double expected) { return expected + std::remainder(raw - expected, 360.0); }

// The inputs for a single instant; techniques that mix two skies then overwrite individual fields.
LineInputs inputs_at(double jd_utc) { return compute_line_inputs(jd_utc, false); }

// Ecliptic latitude (rad) of an equatorial position, for the obliquity its longitude is of.
double ecliptic_latitude(const PlanetaryPosition& p, double eps) {
  return std::asin(std::sin(p.declination) * std::cos(eps) -
                   std::cos(p.declination) * std::sin(eps) * std::sin(p.right_ascension));
}

// Right ascension and declination of ecliptic (λ, β) for obliquity eps, all radians.
void ecliptic_to_equatorial(double lambda, double beta, double eps, double& ra, double& dec) {
  dec = std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
  // Both atan2 arguments are the usual components divided by cos β, which is positive away from
  // the ecliptic poles, so the quadrant is kept.
  ra = wrap_2pi(std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps), std::cos(lambda)));
}

// In degrees, unlike right ascension and declination, which are radians.
double sun_longitude(double jd_utc) { return calculate_planetary_position(Planet::Sun, jd_utc).ecliptic_longitude; }

// Root of f (degrees, increasing through zero) in [a, b] with f(a) < 0 <= f(b): regula falsi
// with the Illinois step, to 1e-8 day (under a millisecond).
template <class F>
double refine_increasing_root(F&& f, double a, double b) {
  double fa = f(a), fb = f(b);
  int side = 0;
  for (int i = 0; i < 100 && b - a > 1e-8; ++i) {
    // Where the chord through the two ends crosses zero: with f(0) = -1 and f(1) = 3, c is 0.25.
    double c = (a * fb - b * fa) / (fb - fa);
    // Rounding can put c on or outside an end, and the negated test also catches NaN; bisection
    // then still shrinks the bracket.
    if (!(c > a && c < b)) c = 0.5 * (a + b);
    const double fc = f(c);
    if (fc == 0.0) return c;
    if (fc < 0) {
      a = c;
      fa = fc;
      // The same end moved twice running, so the stored value of the other is halved. This pulls
      // the next chord towards the stationary end, which could otherwise stay put while the
      // bracket hardly narrows.
      if (side == -1) fb *= 0.5;
      side = -1;
    } else {
      b = c;
      fb = fc;
      if (side == 1) fa *= 0.5;
      side = 1;
    }
  }
  return std::abs(fa) < std::abs(fb) ? a : b;
}

void mark(std::vector<PlanetaryLineResult>& lines, Technique t) {
  for (auto& l : lines) l.technique = technique_to_string(t);
}

AstroResultLocal with_zone(AstroResultLocal r, double lat, double lng) {
  // Uses the technique's instant, not the birth, so the offset is the one for that later date.
  const ZoneFields z = zone_fields_for_utc(lat, lng, r.julian_date);
  r.timezone = z.timezone;
  r.timezone_offset_hours = z.offset_hours;
  return r;
}

template <class Make>
AstroResultLocal timed(double lat, double lng, Technique t, double step, Make&& make) {
  // The clock starts before make() runs, so the reported milliseconds include building the sky,
  // any return search and the zone lookup.
  install_abort_reporter();
  const auto start = std::chrono::steady_clock::now();
  AstroResultLocal r = with_zone(technique_lines_from_inputs(make(), t, step), lat, lng);
  r.calculation_time =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return r;
}

}  // namespace

const char* technique_to_string(Technique t) {
  const auto i = static_cast<int>(t);
  // A value outside the enum falls back to "natal" instead of reading past the table.
  return i >= 0 && i < kTechniqueCount ? kNames[i] : kNames[0];
}

std::optional<Technique> technique_from_string(std::string_view name) {
  for (int i = 0; i < kTechniqueCount; ++i)
    if (name == kNames[i]) return static_cast<Technique>(i);
  return std::nullopt;
}

double age_in_years(double birth_jd_utc, double target_jd_utc) {
  return (target_jd_utc - birth_jd_utc) / kTropicalYearDays;
}

double progressed_instant(double birth_jd_utc, double target_jd_utc) {
  // Years of age are added directly as days: a target 10957.27 days after birth is age 30, giving
  // birth + 30 days.
  return birth_jd_utc + age_in_years(birth_jd_utc, target_jd_utc);
}

double solar_arc_ra_deg(double birth_jd_utc, double target_jd_utc) {
  const double natal = calculate_planetary_position(Planet::Sun, birth_jd_utc).right_ascension;
  const double prog = calculate_planetary_position(Planet::Sun, progressed_instant(birth_jd_utc, target_jd_utc))
                          .right_ascension;
  // If the Sun goes from 355° to 25° by age 30, the raw difference is -330°; the expected 29.57°
  // selects 30°.
  return nearest_turn((prog - natal) * kRadToDeg, age_in_years(birth_jd_utc, target_jd_utc) * kSunDegPerDay);
}

double solar_arc_longitude_deg(double birth_jd_utc, double target_jd_utc) {
  const double natal = sun_longitude(birth_jd_utc);
  const double prog = sun_longitude(progressed_instant(birth_jd_utc, target_jd_utc));
  return nearest_turn(prog - natal, age_in_years(birth_jd_utc, target_jd_utc) * kSunDegPerDay);
}

LineInputs progressed_inputs(double birth_jd_utc, double target_jd_utc, ProgressedAngles angles) {
  const LineInputs natal = inputs_at(birth_jd_utc);
  LineInputs in = inputs_at(progressed_instant(birth_jd_utc, target_jd_utc));
  const double age = age_in_years(birth_jd_utc, target_jd_utc);
  // positions[0] must be the Sun. Naibod needs only the age: 30 years give about 29.57°.
  const double arc_deg =
      angles == ProgressedAngles::Naibod
          ? age * kNaibodDegPerYear
          : nearest_turn((in.positions[0].right_ascension - natal.positions[0].right_ascension) * kRadToDeg,
                         age * kSunDegPerDay);
  // Replaces the progressed day's own sidereal time, so the angles advance by the arc from birth
  // and not with that day's rotation.
  in.gmst = wrap_2pi(natal.gmst + arc_deg * kDegToRad);
  return in;
}

LineInputs directed_inputs(double birth_jd_utc, double target_jd_utc) {
  LineInputs in = inputs_at(birth_jd_utc);
  const double jd_p = progressed_instant(birth_jd_utc, target_jd_utc);
  // Taken before the loop, which overwrites the natal Sun's longitude along with the others.
  const double arc =
      nearest_turn(sun_longitude(jd_p) - in.positions[0].ecliptic_longitude,
                   age_in_years(birth_jd_utc, target_jd_utc) * kSunDegPerDay);
  for (auto& p : in.positions) {
    // Must come before the conversion below, which overwrites the right ascension and declination
    // it is derived from.
    const double beta = ecliptic_latitude(p, in.obliquity);
    // 350° plus an arc of 30° becomes 20°; a target before birth gives a negative arc, which may
    // need the added turn.
    double lon = std::fmod(p.ecliptic_longitude + arc, 360.0);
    if (lon < 0) lon += 360.0;
    ecliptic_to_equatorial(lon * kDegToRad, beta, in.obliquity, p.right_ascension, p.declination);
    p.ecliptic_longitude = lon;
  }
  // Only the date label moves; sidereal time and obliquity stay those of birth.
  in.jd_utc = jd_p;
  return in;
}

LineInputs transits_on_natal_inputs(double birth_jd_utc, double target_jd_utc) {
  LineInputs in = inputs_at(target_jd_utc);
  // Positions and obliquity remain those of the target moment; only the Earth's orientation comes
  // from birth.
  in.gmst = make_instant_context(birth_jd_utc).gast;
  return in;
}

double solar_return_instant(double birth_jd_utc, int year) {
  const double natal = sun_longitude(birth_jd_utc);
  const int birth_year = jd_to_calendar(birth_jd_utc).year;
  const auto f = [&](double t) { return std::remainder(sun_longitude(t) - natal, 360.0); };
  // Newton steps from the anniversary (the Sun's rate changes by under 4% over the year).
  double t = birth_jd_utc + (year - birth_year) * kTropicalYearDays;
  for (int i = 0; i < 8; ++i) {
    // Dividing by the mean rate turns degrees into days: a Sun 0.5° past its natal longitude moves
    // t back about 0.507 day.
    const double step = f(t) / kSunDegPerDay;
    t -= step;
    if (std::abs(step) < 1e-4) break;
  }
  // A bracket of ±0.01 day around the estimate, then the root to 1e-8 day.
  double a = t - 0.01, b = t + 0.01;
  // The root finder needs f(a) < 0 <= f(b), so each end moves outward until its sign fits, by at
  // most one further day.
  for (int i = 0; i < 100 && f(a) >= 0; ++i) a -= 0.01;
  for (int i = 0; i < 100 && f(b) < 0; ++i) b += 0.01;
  return refine_increasing_root(f, a, b);
}

double lunar_return_instant(double birth_jd_utc, int year, int month) {
  const double natal = calculate_planetary_position(Planet::Moon, birth_jd_utc).ecliptic_longitude;
  const auto f = [&](double t) {
    return std::remainder(calculate_planetary_position(Planet::Moon, t).ecliptic_longitude - natal, 360.0);
  };
  const double start = to_julian_date(year, static_cast<std::uint32_t>(month), 1, 0, 0, 0);
  // The Moon gains 11–15° a day, so half-day samples see each pass through zero (and never
  // confuse it with the jump at the opposite longitude).
  if (f(start) == 0.0) return start;
  double a = start, fa = f(a);
  for (int i = 0; i < 80; ++i) {
    const double b = a + 0.5, fb = f(b);
    // A rise from -3° to 4° brackets a return, while the wrap from near 180° to near -180° falls
    // and is skipped. Requiring fa < 0 would miss a zero exactly at the start, hence the earlier
    // check.
    if (fa < 0 && fb >= 0 && fb - fa < 90.0) return refine_increasing_root(f, a, b);
    a = b;
    fa = fb;
  }
  return start;  // unreachable: a return falls in every 40 days
}

AstroResultLocal technique_lines_from_inputs(const LineInputs& inputs, Technique technique, double longitude_step) {
  AstroResultLocal r;
  move_into(r, inputs, compute_line_set(inputs, longitude_step, kOnPool, PhaseReporter()));
  // Only the planetary line records receive the name here.
  mark(r.planetary_lines, technique);
  r.backend = host_backend();
  return r;
}

AstroResultLocal calculate_progressed_lines(double birth_lat, double birth_lng, double birth_jd_utc,
                                            double target_jd_utc, double longitude_step, ProgressedAngles angles) {
  // The lambda captures by reference, which holds because timed calls it before returning.
  return timed(birth_lat, birth_lng, Technique::Progressed, longitude_step,
               [&] { return progressed_inputs(birth_jd_utc, target_jd_utc, angles); });
}

AstroResultLocal calculate_directed_lines(double birth_lat, double birth_lng, double birth_jd_utc,
                                          double target_jd_utc, double longitude_step) {
  return timed(birth_lat, birth_lng, Technique::Directed, longitude_step,
               [&] { return directed_inputs(birth_jd_utc, target_jd_utc); });
}

AstroResultLocal calculate_transits_on_natal_lines(double birth_lat, double birth_lng, double birth_jd_utc,
                                                   double target_jd_utc, double longitude_step) {
  return timed(birth_lat, birth_lng, Technique::TransitsOnNatal, longitude_step,
               [&] { return transits_on_natal_inputs(birth_jd_utc, target_jd_utc); });
}

AstroResultLocal calculate_solar_return_lines(double birth_lat, double birth_lng, double birth_jd_utc, int year,
                                              double longitude_step) {
  // The return sky is used whole, with its own sidereal time; birth supplies only the longitude to
  // match and the anniversary.
  return timed(birth_lat, birth_lng, Technique::SolarReturn, longitude_step,
               [&] { return inputs_at(solar_return_instant(birth_jd_utc, year)); });
}

AstroResultLocal calculate_lunar_return_lines(double birth_lat, double birth_lng, double birth_jd_utc, int year,
                                              int month, double longitude_step) {
  // The birth coordinates affect the zone fields alone, not the search or the lines.
  return timed(birth_lat, birth_lng, Technique::LunarReturn, longitude_step,
               [&] { return inputs_at(lunar_return_instant(birth_jd_utc, year, month)); });
}

}  // namespace lineatlas
