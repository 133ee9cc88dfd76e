#include "lines/uncertainty_bands.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "lines/angles.hpp"
#include "lines/line_set.hpp"

namespace lineatlas {

using namespace lines_detail;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Straight edges between rows stay this close to the envelope (degrees of longitude).
constexpr double kRowTolerance = 0.02;
// Rows closer than this are not split further.
constexpr double kMinRowSpacing = 1e-6;
// A horizon crossing counts while |tan φ tan δ| stays within 1 by this much (rounding).
constexpr double kValiditySlack = 1e-12;
// Rows stop this close to the poles (where every meridian meets).
constexpr double kMaxRowLatitude = 89.99;

// The body's track over the interval: α − θ (degrees, continuous) and δ (rad) at any moment,
// by quadratic interpolation between the three nearest nodes.
class Track {
 public:
  explicit Track(const BandNodes& n) : minutes_(n.minutes), dec_(n.declination) {
    const std::size_t k = n.right_ascension.size();
    spacing_ = 2.0 * minutes_ / static_cast<double>(k - 1);
    g_.resize(k);
    // Unwrapped: α moves well under π between nodes, θ by 360.9856°/day.
    double ra_prev = n.right_ascension[0], st_prev = n.sidereal_time[0];
    const double st_step = kTwoPi * 1.00273790935 * spacing_ / 1440.0;
    for (std::size_t i = 0; i < k; ++i) {
      double ra = n.right_ascension[i], st = n.sidereal_time[i];
      if (i) {
        ra += kTwoPi * std::round((ra_prev - ra) / kTwoPi);
        st += kTwoPi * std::round((st_prev + st_step - st) / kTwoPi);
      }
      g_[i] = deg(ra - st);
      ra_prev = ra;
      st_prev = st;
    }
  }
  double minutes() const { return minutes_; }

  // α − θ in degrees and δ in radians at s minutes from the middle, −N ≤ s ≤ N.
  void at(double s, double& g, double& dec) const {
    const double u = (s + minutes_) / spacing_;
    const std::size_t last = g_.size() - 1;
    const std::size_t j = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0.0, std::round(u))), 1, last - 1);
    const double x = u - static_cast<double>(j);  // −1 … 1 around node j
    const double w0 = 0.5 * x * (x - 1.0), w1 = 1.0 - x * x, w2 = 0.5 * x * (x + 1.0);
    g = w0 * g_[j - 1] + w1 * g_[j] + w2 * g_[j + 1];
    dec = w0 * dec_[j - 1] + w1 * dec_[j] + w2 * dec_[j + 1];
  }

 private:
  double minutes_;
  double spacing_;
  std::vector<double> g_;
  std::vector<double> dec_;
};

struct Span {
  double lo = kInf, hi = -kInf;
  bool valid() const { return lo <= hi; }
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// The rising (side −1) or setting (side +1) longitude of one latitude over the interval.
class HorizonRow {
 public:
  HorizonRow(const Track& track, double side, double lat_deg)
      : track_(track), side_(side), tan_lat_(std::tan(rad(lat_deg))) {}

  // The longitude at moment s; NaN where the body does not cross the horizon at this latitude.
  double at(double s) const {
    double g, dec;
    track_.at(s, g, dec);
    return from(g, std::tan(dec));
  }
  double from(double g, double tan_dec) const {
    const double x = -tan_lat_ * tan_dec;  // cos H0
    if (!(std::fabs(x) <= 1.0 + kValiditySlack)) return std::numeric_limits<double>::quiet_NaN();
    return g + side_ * deg(std::acos(std::clamp(x, -1.0, 1.0)));
  }

 private:
  const Track& track_;
  double side_;
  double tan_lat_;
};

// Moments sampled over the interval, with α − θ and tan δ precomputed (the same for every row).
struct Grid {
  std::vector<double> s, g, tan_dec;
  explicit Grid(const Track& t) {
    // About one sample per two minutes, 24 to 240 of them; the extremes between samples are
    // refined per row.
    const int steps = std::clamp(static_cast<int>(std::ceil(t.minutes())), 24, 240);
    for (int i = 0; i <= steps; ++i) {
      const double si = -t.minutes() + 2.0 * t.minutes() * i / steps;
      double gi, di;
      t.at(si, gi, di);
      s.push_back(si);
      g.push_back(gi);
      tan_dec.push_back(std::tan(di));
    }
  }
};

// The extreme of f on [a, b] by golden-section search (maximum when sign = 1, minimum when
// −1); NaN values count as worst.
template <class F>
double golden_extreme(F&& f, double a, double b, double sign) {
  const double r = 0.5 * (std::sqrt(5.0) - 1.0);
  auto score = [&](double s) {
    const double v = f(s);
    return std::isnan(v) ? -kInf : sign * v;
  };
  double c = b - r * (b - a), d = a + r * (b - a);
  double fc = score(c), fd = score(d);
  for (int i = 0; i < 60 && b - a > 1e-9; ++i) {
    if (fc >= fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - r * (b - a);
      fc = score(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + r * (b - a);
      fd = score(d);
    }
  }
  return sign * std::max(fc, fd);
}

// All the longitudes one latitude's rising (setting) point takes over the interval.
Span horizon_span(const Track& track, const Grid& grid, double side, double lat_deg) {
  const HorizonRow row(track, side, lat_deg);
  struct Sample {
    double s, v;
  };
  std::vector<Sample> samples;
  samples.reserve(grid.s.size() + 40);
  const std::size_t n = grid.s.size();
  const double dt = grid.s[1] - grid.s[0];
  double prev = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < n; ++i) {
    const double v = row.from(grid.g[i], grid.tan_dec[i]);
    if (i && std::isnan(v) != std::isnan(prev)) {
      // The body turns circumpolar (or stops rising) between these samples: find the moment,
      // and sample densely on its crossing side, where the longitude moves fastest.
      double in = std::isnan(prev) ? grid.s[i] : grid.s[i - 1];
      double out = std::isnan(prev) ? grid.s[i - 1] : grid.s[i];
      for (int k = 0; k < 60 && std::fabs(in - out) > 1e-10; ++k) {
        const double mid = 0.5 * (in + out);
        (std::isnan(row.at(mid)) ? out : in) = mid;
      }
      const double dir = in > out ? 1.0 : -1.0;
      samples.push_back({in, row.at(in)});
      for (int k = 1; k <= 24; ++k) {
        const double s = std::clamp(in + dir * dt * std::ldexp(1.0, -k), grid.s.front(), grid.s.back());
        samples.push_back({s, row.at(s)});
      }
    }
    samples.push_back({grid.s[i], v});
    prev = v;
  }
  std::erase_if(samples, [](const Sample& x) { return std::isnan(x.v); });
  Span span;
  if (samples.empty()) return span;
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.s < b.s; });
  std::size_t imin = 0, imax = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    span.add(samples[i].v);
    if (samples[i].v < samples[imin].v) imin = i;
    if (samples[i].v > samples[imax].v) imax = i;
  }
  // An extreme inside the interval lies between its neighbouring samples.
  auto f = [&](double s) { return row.at(s); };
  if (imax > 0 && imax + 1 < samples.size())
    span.add(golden_extreme(f, samples[imax - 1].s, samples[imax + 1].s, 1.0));
  if (imin > 0 && imin + 1 < samples.size())
    span.add(golden_extreme(f, samples[imin - 1].s, samples[imin + 1].s, -1.0));
  return span;
}

BandRow row_of(double lat, const Span& s) { return {lat, s.lo, s.hi}; }

// Adds rows between a and b (exclusive) until straight edges stay within the tolerance.
template <class Envelope>
void refine_rows(const Envelope& envelope, const BandRow& a, const BandRow& b, int depth, std::vector<BandRow>& out) {
  if (b.lat - a.lat < kMinRowSpacing || depth > 40) return;
  const double mid = 0.5 * (a.lat + b.lat);
  const Span m = envelope(mid);
  if (!m.valid()) return;
  const bool straight = std::fabs(m.lo - 0.5 * (a.west + b.west)) <= kRowTolerance &&
                        std::fabs(m.hi - 0.5 * (a.east + b.east)) <= kRowTolerance;
  if (straight) return;
  const BandRow r = row_of(mid, m);
  refine_rows(envelope, a, r, depth + 1, out);
  out.push_back(r);
  refine_rows(envelope, r, b, depth + 1, out);
}

std::vector<BandRow> horizon_rows(const Track& track, const Grid& grid, double side) {
  // Rows reach the latitude where the body is circumpolar at the moment of least |δ| (every
  // latitude short of the poles when δ changes sign, or the body stays within 0.01° of it).
  double min_abs_dec = kInf;
  bool crosses_equator = false;
  for (std::size_t i = 0; i < grid.tan_dec.size(); ++i) {
    min_abs_dec = std::min(min_abs_dec, std::fabs(std::atan(grid.tan_dec[i])));
    if (i && (grid.tan_dec[i] > 0) != (grid.tan_dec[i - 1] > 0)) crosses_equator = true;
  }
  const double limit = crosses_equator ? kMaxRowLatitude : std::min(kMaxRowLatitude, 90.0 - deg(min_abs_dec));
  auto envelope = [&](double lat) { return horizon_span(track, grid, side, lat); };

  std::vector<double> lats{-limit};
  for (double lat = std::floor(-limit) + 1.0; lat < limit; lat += 1.0)
    if (lat > -limit) lats.push_back(lat);
  lats.push_back(limit);
  std::vector<BandRow> base;
  for (double lat : lats) {
    const Span s = envelope(lat);
    if (s.valid()) base.push_back(row_of(lat, s));
  }
  std::vector<BandRow> rows;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (i) refine_rows(envelope, base[i - 1], base[i], 0, rows);
    rows.push_back(base[i]);
  }
  return rows;
}

std::vector<BandRow> meridian_rows(const Grid& grid, double offset) {
  Span span;
  for (double g : grid.g) span.add(g + offset);
  std::vector<BandRow> rows;
  for (double lat = -89.0; lat <= 89.0; lat += 2.0) rows.push_back(row_of(lat, span));
  return rows;
}

// Moves the whole band by whole turns so that its middle row is centred in −180..180, and
// keeps each row within one turn.
void normalise(std::vector<BandRow>& rows) {
  if (rows.empty()) return;
  const BandRow& mid = rows[rows.size() / 2];
  const double centre = 0.5 * (mid.west + mid.east);
  const double shift = -360.0 * std::floor((centre + 180.0) / 360.0);
  for (auto& r : rows) {
    r.west += shift;
    r.east = std::min(r.east + shift, r.west + 360.0);
  }
}

}  // namespace

namespace lines_detail {

std::vector<BandRing> band_rings(const std::vector<BandRow>& rows) {
  std::vector<BandRing> out;
  if (rows.size() < 2) return out;
  double lo = kInf, hi = -kInf;
  for (const auto& r : rows) {
    lo = std::min(lo, r.west);
    hi = std::max(hi, r.east);
  }
  if (!std::isfinite(lo) || !std::isfinite(hi)) return out;
  const auto lerp = [](const BandRow& a, const BandRow& b, double t) {
    return BandRow{a.lat + t * (b.lat - a.lat), a.west + t * (b.west - a.west), a.east + t * (b.east - a.east)};
  };
  const int kmin = static_cast<int>(std::floor((lo + 180.0) / 360.0));
  const int kmax = static_cast<int>(std::floor((hi + 180.0) / 360.0));
  for (int k = kmin; k <= kmax; ++k) {
    const double left = 360.0 * k - 180.0, right = left + 360.0;
    // Rows added where an edge crosses a side of this turn, so every segment lies on one side.
    std::vector<BandRow> cut{rows[0]};
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      const BandRow &a = rows[i], &b = rows[i + 1];
      std::vector<double> ts;
      for (double side : {left, right})
        for (auto [ea, eb] : {std::pair{a.west, b.west}, std::pair{a.east, b.east}})
          if ((ea - side) * (eb - side) < 0.0) ts.push_back((side - ea) / (eb - ea));
      std::sort(ts.begin(), ts.end());
      for (double t : ts) cut.push_back(lerp(a, b, t));
      cut.push_back(b);
    }
    std::vector<BandRow> run;
    auto flush = [&] {
      bool wide = false;
      for (const auto& r : run) wide = wide || r.east - r.west > 1e-9;
      if (run.size() >= 2 && wide) {
        BandRing ring;
        const double shift = -360.0 * k;
        auto lng = [&](double v) { return std::clamp(v + shift, -180.0, 180.0); };
        for (const auto& r : run) ring.points.emplace_back(r.lat, lng(r.west));
        for (auto it = run.rbegin(); it != run.rend(); ++it) ring.points.emplace_back(it->lat, lng(it->east));
        ring.points.push_back(ring.points.front());
        out.push_back(std::move(ring));
      }
      run.clear();
    };
    for (const auto& r : cut) {
      const double w = std::max(r.west, left), e = std::min(r.east, right);
      if (w <= e + 1e-9) run.push_back({r.lat, w, std::max(w, e)});
      else flush();
    }
    flush();
  }
  return out;
}

}  // namespace lines_detail

std::vector<UncertaintyBandResult> calculate_body_bands(Planet planet, const BandNodes& nodes) {
  const Track track(nodes);
  const Grid grid(track);
  const std::string name = planet_to_string(planet), color = planet_color(planet);
  std::vector<UncertaintyBandResult> out(4);
  out[0] = {name, "MC", color, meridian_rows(grid, 0.0), {}};
  out[1] = {name, "IC", color, meridian_rows(grid, 180.0), {}};
  out[2] = {name, "ASC", color, horizon_rows(track, grid, -1.0), {}};
  out[3] = {name, "DSC", color, horizon_rows(track, grid, 1.0), {}};
  for (auto& b : out) {
    normalise(b.rows);
    b.rings = band_rings(b.rows);
  }
  return out;
}

UncertaintyBandsResult calculate_uncertainty_bands(double jd_utc, double minutes) {
  if (!std::isfinite(jd_utc)) throw std::invalid_argument("the moment must be a finite Julian date");
  if (!(minutes > 0.0 && minutes <= kMaxUncertaintyMinutes))
    throw std::invalid_argument("the uncertainty must be more than 0 and at most 720 minutes");
  const std::size_t count =
      std::max<std::size_t>(3, static_cast<std::size_t>(std::ceil(2.0 * minutes / kBandNodeMinutes)) + 1);
  std::vector<InstantContext> moments;
  moments.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double s = -minutes + 2.0 * minutes * static_cast<double>(k) / static_cast<double>(count - 1);
    moments.push_back(make_instant_context(jd_utc + s / 1440.0));
  }
  auto per_body = map_bodies<std::vector<UncertaintyBandResult>>(true, [&](std::size_t i) {
    const Planet p = static_cast<Planet>(i);
    BandNodes nodes;
    nodes.minutes = minutes;
    for (const auto& m : moments) {
      const PlanetaryPosition pos = calculate_planetary_position_tt(p, m.jd_tt, m.true_obliquity, m.nutation);
      nodes.right_ascension.push_back(pos.right_ascension);
      nodes.declination.push_back(pos.declination);
      nodes.sidereal_time.push_back(m.gast);
    }
    return calculate_body_bands(p, nodes);
  });
  UncertaintyBandsResult r;
  r.julian_date = jd_utc;
  r.uncertainty_minutes = minutes;
  r.bands.reserve(4 * kPlanetCount);
  for (auto& body : per_body)
    for (auto& b : body) r.bands.push_back(std::move(b));
  return r;
}

}  // namespace lineatlas
