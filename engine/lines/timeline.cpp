#include "lines/timeline.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "astro/time_scales.hpp"
#include "core/record_json.hpp"
#include "lines/abort_reporter.hpp"

namespace lineatlas {

namespace {

constexpr double kEarthKm = 6371.0;
constexpr double kSunDegPerDay = 0.98564736;
constexpr double kTimeTolerance = 1e-6;  // days (0.09 s)
constexpr double kGolden = 0.6180339887498949;

struct Vec {
  double x, y, z;
};
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// What a line's distance needs of a body at a moment: its apparent place and the sidereal
// time its lines are drawn with (radians).
struct BodySky {
  double ra = 0.0, dec = 0.0, gmst = 0.0;
};

// Signed cross-track angle to the line's whole circle, whether the place is on the line's half,
// and the distance (rad) to the line as drawn.
struct LineGap {
  double signed_angle;
  bool on_side;
  double distance;
};

LineGap line_gap(const BodySky& b, LineType angle, const Vec& p, double place_lat) {
  const double L = b.ra - b.gmst;  // the MC meridian
  const double cl = std::cos(L), sl = std::sin(L);
  if (is_meridian(angle)) {
    const double across = p.y * cl - p.x * sl;  // P · normal of the meridian plane
    const double along = p.x * cl + p.y * sl;    // towards the MC half
    const bool side = angle == LineType::MC ? along > 0 : along < 0;
    const double s = std::asin(std::clamp(across, -1.0, 1.0));
    return {s, side, side ? std::abs(s) : kPi / 2 - std::abs(place_lat)};
  }
  const double cd = std::cos(b.dec), sd = std::sin(b.dec);
  const Vec z{cd * cl, cd * sl, sd};      // the sub-body point
  const double east = p.y * cl - p.x * sl;  // P · east at the sub-body meridian
  const bool side = angle == LineType::ASC ? east < 0 : east >= 0;
  const double s = std::asin(std::clamp(dot(p, z), -1.0, 1.0));  // the body's altitude
  const Vec u{-sd * cl, -sd * sl, cd};    // an end of both horizon halves
  return {s, side, side ? std::abs(s) : std::acos(std::min(1.0, std::abs(dot(p, u))))};
}

double wrap_2pi(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// A technique's sky as a function of time, body by body, with what the moment shares
// (time chain, nutation, the progressed Sun) computed once per moment.
class TechniqueSky {
 public:
  TechniqueSky(Technique t, double birth_jd, ProgressedAngles angles) : t_(t), birth_(birth_jd), angles_(angles) {
    const InstantContext ctx = make_instant_context(birth_jd);
    natal_gmst_ = ctx.gast;
    natal_eps_ = ctx.true_obliquity;
    for (int i = 0; i < kPlanetCount; ++i)
      natal_[i] = calculate_planetary_position_tt(static_cast<Planet>(i), ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
  }

  // Bodies at one moment (only the listed ones are filled).
  void at(double t, const std::vector<Planet>& bodies, std::array<BodySky, kPlanetCount>& out) const {
    const double age = age_in_years(birth_, t);
    switch (t_) {
      case Technique::TransitsOnNatal: {
        const InstantContext ctx = make_instant_context(t);
        for (Planet b : bodies) {
          const auto p = calculate_planetary_position_tt(b, ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
          out[static_cast<int>(b)] = {p.right_ascension, p.declination, natal_gmst_};
        }
        return;
      }
      case Technique::Progressed: {
        const InstantContext ctx = make_instant_context(birth_ + age);
        const auto sun = calculate_planetary_position_tt(Planet::Sun, ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
        const double arc = angles_ == ProgressedAngles::Naibod
                               ? age * kNaibodDegPerYear * kDegToRad
                               : near_turn(sun.right_ascension - natal_[0].right_ascension, age);
        const double gmst = wrap_2pi(natal_gmst_ + arc);
        for (Planet b : bodies) {
          const auto p = b == Planet::Sun
                             ? sun
                             : calculate_planetary_position_tt(b, ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
          out[static_cast<int>(b)] = {p.right_ascension, p.declination, gmst};
        }
        return;
      }
      default: {  // directed
        const InstantContext ctx = make_instant_context(birth_ + age);
        const auto sun = calculate_planetary_position_tt(Planet::Sun, ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
        const double arc = near_turn((sun.ecliptic_longitude - natal_[0].ecliptic_longitude) * kDegToRad, age);
        const double ce = std::cos(natal_eps_), se = std::sin(natal_eps_);
        for (Planet b : bodies) {
          const PlanetaryPosition& n = natal_[static_cast<int>(b)];
          const double beta = std::asin(std::sin(n.declination) * ce -
                                        std::cos(n.declination) * se * std::sin(n.right_ascension));
          const double lon = n.ecliptic_longitude * kDegToRad + arc;
          const double dec = std::asin(std::sin(beta) * ce + std::cos(beta) * se * std::sin(lon));
          const double ra = wrap_2pi(std::atan2(std::sin(lon) * ce - std::tan(beta) * se, std::cos(lon)));
          out[static_cast<int>(b)] = {ra, dec, natal_gmst_};
        }
        return;
      }
    }
  }

  BodySky at(double t, Planet b) const {
    std::array<BodySky, kPlanetCount> out{};
    at(t, {b}, out);
    return out[static_cast<int>(b)];
  }

  // Sample step (days) fine enough for the fastest listed body: lines of transits move with
  // the body's own motion, progressed and directed lines about a degree a year (the
  // progressed Moon some 13°).
  double step(const std::vector<Planet>& bodies) const {
    if (t_ != Technique::TransitsOnNatal) return 10.0;
    double h = 4.0;
    for (Planet b : bodies) {
      switch (b) {
        case Planet::Moon: h = std::min(h, 0.1); break;
        case Planet::Sun:
        case Planet::Mercury:
        case Planet::Venus: h = std::min(h, 0.5); break;
        case Planet::Mars: h = std::min(h, 1.0); break;
        case Planet::NorthNode:
        case Planet::SouthNode: h = std::min(h, 1.0); break;  // the true node wobbles
        default: break;
      }
    }
    return h;
  }

 private:
  // The arc (rad) congruent to raw nearest to the Sun's mean motion over the age.
  static double near_turn(double raw, double age_years) {
    const double expected = age_years * kSunDegPerDay * kDegToRad;
    return expected + std::remainder(raw - expected, kTwoPi);
  }

  Technique t_;
  double birth_;
  ProgressedAngles angles_;
  double natal_gmst_ = 0.0, natal_eps_ = 0.0;
  std::array<PlanetaryPosition, kPlanetCount> natal_{};
};

struct Sample {
  double t, s, d;
  bool side;
};

// Golden-section search for the minimum of f on [a, b].
template <class F>
std::pair<double, double> minimise(F&& f, double a, double b) {
  double c = b - kGolden * (b - a), d = a + kGolden * (b - a);
  double fc = f(c), fd = f(d);
  while (b - a > kTimeTolerance) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = f(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = f(d);
    }
  }
  return fc < fd ? std::pair{c, fc} : std::pair{d, fd};
}

// Root of f in [a, b] with f(a), f(b) of opposite signs (or zero), by bisection.
template <class F>
double bisect(F&& f, double a, double b) {
  double fa = f(a);
  while (b - a > kTimeTolerance) {
    const double m = 0.5 * (a + b), fm = f(m);
    if ((fm < 0) == (fa < 0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

struct Event {
  double t, d;
};

// The intervals of one line against one place.
class Series {
 public:
  Series(const TechniqueSky& sky, Planet body, LineType angle, const Vec& place, double place_lat, double orb)
      : sky_(sky), body_(body), angle_(angle), p_(place), lat_(place_lat), k_(orb) {}

  LineGap gap(double t) const { return line_gap(sky_.at(t, body_), angle_, p_, lat_); }
  double distance(double t) const { return gap(t).distance; }

  std::vector<std::array<double, 4>> intervals(const std::vector<Sample>& s) const {
    const std::vector<Event> events = find_events(s);
    std::vector<std::array<double, 4>> out;  // start, end, exact, closest (rad)
    const double t0 = s.front().t, tn = s.back().t;
    double left_sep = t0, left_sep_d = s.front().d;
    for (std::size_t j = 0; j < events.size(); ++j) {
      const Event& e = events[j];
      // The farthest point before the next event splits the two.
      double right_sep = tn, right_sep_d = s.back().d;
      if (j + 1 < events.size()) {
        const auto [ts, ds] = farthest(s, e.t, events[j + 1].t);
        right_sep = ts;
        right_sep_d = ds;
      }
      const double start = left_sep_d < k_ ? left_sep : orb_edge(s, e.t, left_sep);
      const double end = right_sep_d < k_ ? right_sep : orb_edge(s, e.t, right_sep);
      out.push_back({start, end, e.t, e.d});
      left_sep = right_sep;
      left_sep_d = right_sep_d;
    }
    return out;
  }

 private:
  // Crossings, closest approaches within the orb, and the period's ends when within the orb
  // and the line is going away from the place there.
  std::vector<Event> find_events(const std::vector<Sample>& s) const {
    std::vector<Event> ev;
    const auto signed_at = [&](double t) { return gap(t).signed_angle; };
    const std::size_t n = s.size();
    if (s[0].d < k_ && (n < 2 || s[1].d >= s[0].d)) ev.push_back({s[0].t, s[0].d});
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const Sample &a = s[i], &b = s[i + 1];
      if (a.side && b.side && (a.s < 0) != (b.s < 0)) {
        const double t = bisect(signed_at, a.t, b.t);
        ev.push_back({t, std::abs(signed_at(t))});
      }
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const Sample &a = s[i - 1], &m = s[i], &b = s[i + 1];
      if (!m.side || (a.s < 0) != (m.s < 0) || (m.s < 0) != (b.s < 0)) continue;
      const double sign = m.s < 0 ? -1.0 : 1.0;
      // |s| turns at this sample: the line comes closest, or passes over and back, here.
      if (!(sign * m.s < sign * a.s - 1e-12 && sign * m.s <= sign * b.s + 1e-12)) continue;
      const auto [te, ve] = minimise([&](double t) { return sign * signed_at(t); }, a.t, b.t);
      if (ve < 0) {
        for (const auto& [lo, hi] : {std::pair{a.t, te}, std::pair{te, b.t}}) {
          const double t = bisect(signed_at, lo, hi);
          ev.push_back({t, std::abs(signed_at(t))});
        }
      } else if (ve < k_ && gap(te).on_side) {
        ev.push_back({te, ve});
      }
    }
    if (n >= 2 && s[n - 1].d < k_ && s[n - 2].d > s[n - 1].d) ev.push_back({s[n - 1].t, s[n - 1].d});
    std::sort(ev.begin(), ev.end(), [](const Event& x, const Event& y) { return x.t < y.t; });
    // A crossing found twice (at a sample) or an end that is also an event.
    std::vector<Event> out;
    for (const Event& e : ev)
      if (out.empty() || e.t - out.back().t > 2 * kTimeTolerance) out.push_back(e);
      else if (e.d < out.back().d) out.back() = e;
    return out;
  }

  // The farthest point of the line from the place between two events.
  std::pair<double, double> farthest(const std::vector<Sample>& s, double ta, double tb) const {
    double best_t = 0.5 * (ta + tb);
    double best_d = -1.0;
    std::size_t best_i = s.size();
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i].t > ta && s[i].t < tb && s[i].d > best_d) {
        best_d = s[i].d;
        best_i = i;
      }
    double lo = ta, hi = tb;
    if (best_i < s.size()) {
      lo = std::max(ta, best_i > 0 ? s[best_i - 1].t : ta);
      hi = std::min(tb, best_i + 1 < s.size() ? s[best_i + 1].t : tb);
    }
    const auto [t, v] = minimise([&](double x) { return -distance(x); }, lo, hi);
    if (-v >= best_d) {
      best_t = t;
      best_d = -v;
    } else {
      best_t = s[best_i].t;
    }
    return {best_t, best_d};
  }

  // Where the distance passes the orb between `inside` (within it) and `outside` (beyond it,
  // before or after it): the bracket is the pair of samples nearest the inside point that
  // straddle the orb.
  double orb_edge(const std::vector<Sample>& s, double inside, double outside) const {
    const bool forward = outside > inside;
    const auto between = [&](double t, double a, double b) { return t > std::min(a, b) && t < std::max(a, b); };
    double out_t = outside;  // the first sample beyond the orb going from inside to outside
    if (forward) {
      for (const Sample& x : s)
        if (between(x.t, inside, outside) && x.d >= k_) {
          out_t = x.t;
          break;
        }
    } else {
      for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (between(it->t, inside, outside) && it->d >= k_) {
          out_t = it->t;
          break;
        }
    }
    double in_t = inside;  // the last sample within the orb before reaching out_t
    for (const Sample& x : s)
      if (between(x.t, inside, out_t) && x.d < k_) in_t = forward ? std::max(in_t, x.t) : std::min(in_t, x.t);
    const auto f = [&](double t) { return distance(t) - k_; };
    return forward ? bisect(f, in_t, out_t) : bisect(f, out_t, in_t);
  }

  const TechniqueSky& sky_;
  Planet body_;
  LineType angle_;
  Vec p_;
  double lat_;
  double k_;
};

void check_request(const TimelineRequest& r) {
  const auto bad = [](const std::string& why) { throw std::invalid_argument(why); };
  if (!std::isfinite(r.lat) || r.lat < -90 || r.lat > 90) bad("the place's latitude must be between -90 and 90");
  if (!std::isfinite(r.lng) || r.lng < -180 || r.lng > 180) bad("the place's longitude must be between -180 and 180");
  if (!std::isfinite(r.birth_jd_utc)) bad("the birth must be a finite Julian date");
  if (!std::isfinite(r.from_jd) || !std::isfinite(r.to_jd)) bad("the period must be finite Julian dates");
  if (!(r.to_jd > r.from_jd)) bad("the period must end after it starts");
  if (r.to_jd - r.from_jd > kMaxTimelineYears * kTropicalYearDays + 1.0) bad("the period is at most 100 years");
  if (!(r.orb_km > 0 && r.orb_km <= 10000)) bad("the orb must be more than 0 and at most 10000 km");
  for (const TimelineSeries& s : r.series)
    if (s.technique != Technique::TransitsOnNatal && s.technique != Technique::Progressed &&
        s.technique != Technique::Directed)
      bad(std::string("a timeline follows transits-on-natal, progressed or directed lines, not ") +
          technique_to_string(s.technique));
}

}  // namespace

std::vector<Planet> default_timeline_bodies(Technique t) {
  std::vector<Planet> out;
  if (t == Technique::TransitsOnNatal) {
    for (int i = static_cast<int>(Planet::Jupiter); i <= static_cast<int>(Planet::Chiron); ++i)
      out.push_back(static_cast<Planet>(i));
  } else {
    for (int i = 0; i < kPlanetCount; ++i) out.push_back(static_cast<Planet>(i));
  }
  return out;
}

double timeline_line_distance_km(double birth_jd_utc, Technique t, Planet body, LineType angle, double lat,
                                 double lng, double jd_utc, ProgressedAngles angles) {
  const TechniqueSky sky(t, birth_jd_utc, angles);
  const double phi = lat * kDegToRad, lam = lng * kDegToRad;
  const Vec p{std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam), std::sin(phi)};
  return line_gap(sky.at(jd_utc, body), angle, p, phi).distance * kEarthKm;
}

TimelineResult calculate_timeline(const TimelineRequest& request) {
  check_request(request);
  install_abort_reporter();
  const auto start = std::chrono::steady_clock::now();
  std::vector<TimelineSeries> series = request.series;
  if (series.empty())
    series = {{Technique::TransitsOnNatal, {}}, {Technique::Progressed, {}}, {Technique::Directed, {}}};
  const double phi = request.lat * kDegToRad, lam = request.lng * kDegToRad;
  const Vec p{std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam), std::sin(phi)};
  const double orb = request.orb_km / kEarthKm;

  TimelineResult r;
  r.latitude = request.lat;
  r.longitude = request.lng;
  r.from_jd = request.from_jd;
  r.to_jd = request.to_jd;
  r.orb_km = request.orb_km;
  for (const TimelineSeries& ts : series) {
    std::vector<Planet> bodies = ts.bodies.empty() ? default_timeline_bodies(ts.technique) : ts.bodies;
    const TechniqueSky sky(ts.technique, request.birth_jd_utc, request.angles);
    const double span = request.to_jd - request.from_jd;
    const auto count = static_cast<std::size_t>(std::ceil(span / sky.step(bodies)));
    // Every body at every sample time, the shared work done once per moment.
    std::vector<std::array<BodySky, kPlanetCount>> grid(count + 1);
    std::vector<double> times(count + 1);
    for (std::size_t i = 0; i <= count; ++i) {
      times[i] = i == count ? request.to_jd : request.from_jd + span * static_cast<double>(i) / count;
      sky.at(times[i], bodies, grid[i]);
    }
    for (Planet b : bodies)
      for (LineType angle : {LineType::MC, LineType::IC, LineType::ASC, LineType::DSC}) {
        std::vector<Sample> samples(count + 1);
        for (std::size_t i = 0; i <= count; ++i) {
          const LineGap g = line_gap(grid[i][static_cast<int>(b)], angle, p, phi);
          samples[i] = {times[i], g.signed_angle, g.distance, g.on_side};
        }
        const Series line(sky, b, angle, p, phi, orb);
        for (const auto& [s, e, x, d] : line.intervals(samples))
          r.intervals.push_back({technique_to_string(ts.technique), planet_to_string(b), line_type_to_string(angle), s,
                                 e, x, iso_utc_text(x), d * kEarthKm});
      }
  }
  std::stable_sort(r.intervals.begin(), r.intervals.end(),
                   [](const TimelineInterval& a, const TimelineInterval& b) { return a.start_jd < b.start_jd; });
  r.calculation_time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return r;
}

std::string iso_utc_text(double jd_utc) {
  if (!std::isfinite(jd_utc)) return "";
  const auto secs = static_cast<std::int64_t>(std::llround((jd_utc - 2440587.5) * 86400.0));
  std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  const std::int64_t rem = secs - days * 86400;
  // Civil date of a day count from 1970-01-01 (proleptic Gregorian).
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  char out[96];
  std::snprintf(out, sizeof out, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rem / 3600),
                static_cast<long long>(rem / 60 % 60), static_cast<long long>(rem % 60));
  return out;
}

std::string to_json(const TimelineResult& r) {
  std::string out;
  append_record_json<CompactJson>(out, r);
  return out;
}

}  // namespace lineatlas
