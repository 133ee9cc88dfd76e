// Builds the two SPK kernels the engine embeds, in NAIF DAF/SPK format with type 2 segments:
//  - planets_small.bsp: the Sun and the planetary barycentres relative to the solar-system
//    barycentre from full VSOP87B, the Moon from ELP/MPP02, Earth and Moon about the
//    Earth–Moon barycentre, Pluto from a numerical integration;
//  - chiron.bsp: heliocentric Chiron (20002060) and Pluto barycentre (9) integrated under the
//    Sun and the eight planets from JPL Horizons initial states.
// Prints each segment's fit error (kernel versus its source) in km and as an angle seen from
// the Earth at the body's least distance.
//
//   make_kernels <out dir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "astro/chiron_orbit.hpp"
#include "astro/pluto_meeus37.hpp"
#include "astro/spk.hpp"
#include "astro/vsop87b.hpp"
#include "daf_writer.hpp"
#include "elpmpp02.hpp"

using lineatlas::SpkKernel;
using lineatlas::Vec3;
namespace tables = lineatlas::tables;

namespace lineatlas::gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAuKm = 149597870.7;
constexpr double kDay = 86400.0;
constexpr double kArcsec = kPi / 648000.0;
constexpr double kEarthMoonRatio = 81.30056907;
constexpr double kGaussK = 0.01720209895;  // AU^1.5 / day, GM_sun = k²

// Coverage of the planets kernel (TDB): 1849-12-26 to 2150-01-22.
constexpr double kPlanetsStart = 2396752.5, kPlanetsEnd = 2506352.5;
// Coverage of the small bodies: 1599-12-09 to 2400-01-13 (whole 64-day records).
constexpr double kSmallStart = 2305424.5;
constexpr int kSmallRecords = 4566;
constexpr double kSmallDays = 64.0;

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double norm(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
double et_of(double jd) { return (jd - 2451545.0) * kDay; }

// ---- Chebyshev fits -------------------------------------------------------------------

using Source = std::function<Vec3(double jd)>;

// Chebyshev coefficients of nrec records of `days` each from jd0, n per axis (type 2 layout
// without MID/RADIUS): interpolation at the n Chebyshev nodes of each record.
std::vector<double> fit(const Source& f, double jd0, double days, int nrec, int n) {
  std::vector<double> out(static_cast<std::size_t>(nrec) * 3 * n);
  std::vector<Vec3> v(n);
  std::vector<double> theta(n);
  for (int k = 0; k < n; ++k) theta[k] = kPi * (k + 0.5) / n;
  for (int r = 0; r < nrec; ++r) {
    const double mid = jd0 + days * (r + 0.5), half = days / 2.0;
    for (int k = 0; k < n; ++k) v[k] = f(mid + half * std::cos(theta[k]));
    double* c = out.data() + static_cast<std::size_t>(r) * 3 * n;
    for (int j = 0; j < n; ++j) {
      Vec3 s{0, 0, 0};
      for (int k = 0; k < n; ++k) s = s + std::cos(j * theta[k]) * v[k];
      const double w = (j == 0 ? 1.0 : 2.0) / n;
      c[j] = w * s.x;
      c[n + j] = w * s.y;
      c[2 * n + j] = w * s.z;
    }
  }
  return out;
}

// A fitted ephemeris kept in memory (perturbers, the Moon, the Sun's barycentric offset).
struct Cheb {
  double jd0 = 0, days = 1;
  int nrec = 0, n = 0;
  std::vector<double> c;
  Vec3 operator()(double jd) const {
    double q = std::floor((jd - jd0) / days);
    q = std::clamp(q, 0.0, nrec - 1.0);
    const int r = static_cast<int>(q);
    const double x = std::clamp((jd - (jd0 + days * (r + 0.5))) / (days / 2.0), -1.0, 1.0);
    const double* k = c.data() + static_cast<std::size_t>(r) * 3 * n;
    double out[3];
    for (int a = 0; a < 3; ++a) {
      double t0 = 1, t1 = x, s = k[a * n] + (n > 1 ? k[a * n + 1] * x : 0.0);
      for (int j = 2; j < n; ++j) {
        const double t2 = 2 * x * t1 - t0;
        s += k[a * n + j] * t2;
        t0 = t1;
        t1 = t2;
      }
      out[a] = s;
    }
    return {out[0], out[1], out[2]};
  }
};
Cheb make_cheb(const Source& f, double jd0, double days, int nrec, int n) {
  return Cheb{jd0, days, nrec, n, fit(f, jd0, days, nrec, n)};
}

// ---- Sources ---------------------------------------------------------------------------

// Heliocentric planet, km, J2000 equator, full VSOP87B.
Vec3 vsop_km(tables::VsopBody b, double jd) {
  return kAuKm * vsop_ecliptic_to_equatorial(vsop87b_xyz(b, jd));
}

// VSOP87B with only the terms above a threshold (perturber positions for the integration).
class TruncatedVsop {
 public:
  TruncatedVsop(tables::VsopBody b, double threshold) {
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 6; ++k) {
        const tables::VsopSeries& s = tables::kVsop87B[b].coord[c][k];
        for (std::size_t i = 0; i < s.count; ++i)
          if (std::fabs(s.terms[i].a) >= threshold) terms_[c][k].push_back(s.terms[i]);
      }
  }
  Vec3 operator()(double jd) const {  // AU, J2000 equator
    const double tau = (jd - 2451545.0) / 365250.0;
    double lbr[3];
    for (int c = 0; c < 3; ++c) {
      double v = 0.0;
      for (int k = 5; k >= 0; --k) {
        double acc = 0.0;
        for (const tables::VsopTerm& t : terms_[c][k]) acc += t.a * std::cos(t.b + t.c * tau);
        v = v * tau + acc;
      }
      lbr[c] = v;
    }
    const Vec3 ecl{lbr[2] * std::cos(lbr[1]) * std::cos(lbr[0]), lbr[2] * std::cos(lbr[1]) * std::sin(lbr[0]),
                   lbr[2] * std::sin(lbr[1])};
    return vsop_ecliptic_to_equatorial(ecl);
  }

 private:
  std::vector<tables::VsopTerm> terms_[3][6];
};

// ELP/MPP02 longitude-series, latitude-series (″) and distance (km) sums at T (centuries) →
// geocentric Moon, km, J2000 equator (Laskar's P, Q rotation from the mean ecliptic of date to
// the J2000 ecliptic, as given with ELP/MPP02).
Vec3 elp_to_equatorial_km(double t, const double coord[3]) {
  const double w1 = kElpW1[0] + t * (kElpW1[1] + t * (kElpW1[2] + t * (kElpW1[3] + t * kElpW1[4])));
  const double lon = w1 + coord[0] * kArcsec, lat = coord[1] * kArcsec, r = coord[2];
  const double x = r * std::cos(lat) * std::cos(lon), y = r * std::cos(lat) * std::sin(lon), z = r * std::sin(lat);
  const double p = t * (0.10180391e-4 + t * (0.47020439e-6 + t * (-0.5417367e-9 + t * (-0.2507948e-11 + t * 0.463486e-14))));
  const double q = t * (-0.113469002e-3 + t * (0.12372674e-6 + t * (0.1265417e-8 + t * (-0.1371808e-11 + t * -0.320334e-14))));
  const double sq = std::sqrt(1 - p * p - q * q);
  const Vec3 ecl{(1 - 2 * p * p) * x + 2 * p * q * y + 2 * p * sq * z,
                 2 * p * q * x + (1 - 2 * q * q) * y - 2 * q * sq * z,
                 -2 * p * sq * x + 2 * q * sq * y + (1 - 2 * p * p - 2 * q * q) * z};
  return vsop_ecliptic_to_equatorial(ecl);
}

// ELP/MPP02 geocentric Moon evaluated term by term (the reference for the fit check).
Vec3 moon_elp_km(double jd) {
  const double t = (jd - 2451545.0) / 36525.0;
  double coord[3];
  for (int c = 0; c < 3; ++c) {
    double v = 0.0;
    for (int k = 3; k >= 0; --k) {
      const ElpSeriesPart& p = kElp[c].power[k];
      double acc = 0.0;
      for (std::size_t i = 0; i < p.count; ++i) {
        const ElpTerm& e = p.terms[i];
        acc += e.a * std::sin(e.p0 + t * (e.p1 + t * (e.p2 + t * (e.p3 + t * e.p4))));
      }
      v = v * t + acc;
    }
    coord[c] = v;
  }
  return elp_to_equatorial_km(t, coord);
}

// The Moon fitted record by record from ELP/MPP02 sampled at equally spaced times: within a
// record each term's phase is linear in time to 1e-12 rad, so its sine advances by a complex
// rotation per sample instead of a new sine; the Chebyshev coefficients then come from a
// least-squares fit to the samples (twice as many samples as coefficients).
class MoonFitter {
 public:
  MoonFitter(int ncoef, int samples) : n_(ncoef), m_(samples) {
    // Least-squares matrix (BᵀB)⁻¹Bᵀ for B(j, k) = T_k(x_j), x_j equally spaced on [−1, 1].
    std::vector<long double> b(static_cast<std::size_t>(m_) * n_), ata(static_cast<std::size_t>(n_) * n_, 0.0L);
    for (int j = 0; j < m_; ++j) {
      const long double x = -1.0L + 2.0L * j / (m_ - 1);
      long double t0 = 1, t1 = x;
      for (int k = 0; k < n_; ++k) {
        const long double t = k == 0 ? 1.0L : (k == 1 ? x : 2 * x * t1 - t0);
        if (k >= 2) t0 = t1, t1 = t;
        b[static_cast<std::size_t>(j) * n_ + k] = t;
      }
    }
    for (int r = 0; r < n_; ++r)
      for (int c = 0; c < n_; ++c)
        for (int j = 0; j < m_; ++j) ata[r * n_ + c] += b[j * n_ + r] * b[j * n_ + c];
    // Invert by Gauss–Jordan (small, well conditioned).
    std::vector<long double> inv(static_cast<std::size_t>(n_) * n_, 0.0L);
    for (int i = 0; i < n_; ++i) inv[i * n_ + i] = 1;
    for (int col = 0; col < n_; ++col) {
      int piv = col;
      for (int r = col + 1; r < n_; ++r)
        if (std::fabs(ata[r * n_ + col]) > std::fabs(ata[piv * n_ + col])) piv = r;
      for (int c = 0; c < n_; ++c) std::swap(ata[col * n_ + c], ata[piv * n_ + c]), std::swap(inv[col * n_ + c], inv[piv * n_ + c]);
      const long double d = ata[col * n_ + col];
      for (int c = 0; c < n_; ++c) ata[col * n_ + c] /= d, inv[col * n_ + c] /= d;
      for (int r = 0; r < n_; ++r) {
        if (r == col) continue;
        const long double f = ata[r * n_ + col];
        for (int c = 0; c < n_; ++c) ata[r * n_ + c] -= f * ata[col * n_ + c], inv[r * n_ + c] -= f * inv[col * n_ + c];
      }
    }
    ls_.assign(static_cast<std::size_t>(n_) * m_, 0.0);
    for (int k = 0; k < n_; ++k)
      for (int j = 0; j < m_; ++j) {
        long double acc = 0;
        for (int c = 0; c < n_; ++c) acc += inv[k * n_ + c] * b[j * n_ + c];
        ls_[k * m_ + j] = static_cast<double>(acc);
      }
  }

  // Coefficients (x, y, z blocks of n) of nrec records of `days` from jd0.
  std::vector<double> fit(double jd0, double days, int nrec) const {
    std::vector<double> out(static_cast<std::size_t>(nrec) * 3 * n_);
    std::vector<Vec3> samples(m_);
    std::vector<double> sums(static_cast<std::size_t>(3) * 4 * m_);
    for (int r = 0; r < nrec; ++r) {
      const double start = jd0 + days * r, h = days / (m_ - 1);
      const double t_start = (start - 2451545.0) / 36525.0, hc = h / 36525.0;
      std::fill(sums.begin(), sums.end(), 0.0);
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) {
          double* acc = sums.data() + (c * 4 + k) * m_;
          const ElpSeriesPart& part = kElp[c].power[k];
          for (std::size_t i = 0; i < part.count; ++i) {
            const ElpTerm& e = part.terms[i];
            const double t = t_start;
            const double phase = e.p0 + t * (e.p1 + t * (e.p2 + t * (e.p3 + t * e.p4)));
            const double rate = e.p1 + t * (2 * e.p2 + t * (3 * e.p3 + t * 4 * e.p4));
            double s = std::sin(phase), co = std::cos(phase);
            const double ds = std::sin(rate * hc), dc = std::cos(rate * hc);
            for (int j = 0; j < m_; ++j) {
              acc[j] += e.a * s;
              const double s2 = s * dc + co * ds;
              co = co * dc - s * ds;
              s = s2;
            }
          }
        }
      for (int j = 0; j < m_; ++j) {
        const double t = t_start + hc * j;
        double coord[3];
        for (int c = 0; c < 3; ++c) {
          double v = 0.0;
          for (int k = 3; k >= 0; --k) v = v * t + sums[(c * 4 + k) * m_ + j];
          coord[c] = v;
        }
        samples[j] = elp_to_equatorial_km(t, coord);
      }
      double* dst = out.data() + static_cast<std::size_t>(r) * 3 * n_;
      for (int k = 0; k < n_; ++k) {
        double x = 0, y = 0, z = 0;
        for (int j = 0; j < m_; ++j) {
          const double w = ls_[k * m_ + j];
          x += w * samples[j].x;
          y += w * samples[j].y;
          z += w * samples[j].z;
        }
        dst[k] = x;
        dst[n_ + k] = y;
        dst[2 * n_ + k] = z;
      }
    }
    return out;
  }

 private:
  int n_, m_;
  std::vector<double> ls_;  // n × m
};

// ---- Small-body integration ------------------------------------------------------------

// Sun / planet mass ratios (Mercury … Neptune; the Earth entry is Earth + Moon).
constexpr double kSunOverPlanet[8] = {6023597.4, 408523.72, 328900.56, 3098703.6,
                                      1047.348644, 3497.9018, 22902.98, 19412.26};
constexpr double kSunOverPluto = 1.36566e8;

struct Perturbers {
  Cheb planet[8];  // heliocentric, AU, J2000 equator
  Vec3 accel(double jd, const Vec3& r) const {
    const double gm = kGaussK * kGaussK;
    const double rr = norm(r);
    Vec3 a = (-gm / (rr * rr * rr)) * r;
    for (int i = 0; i < 8; ++i) {
      const Vec3 p = planet[i](jd);
      const Vec3 d = p - r;
      const double dd = norm(d), pp = norm(p);
      a = a + (gm / kSunOverPlanet[i]) * ((1.0 / (dd * dd * dd)) * d - (1.0 / (pp * pp * pp)) * p);
    }
    return a;
  }
};

// Daily heliocentric states (AU, AU/day) by fourth-order Runge–Kutta with a one-day step,
// forward and backward from the epoch; positions between the days by cubic Hermite
// interpolation.
struct Trajectory {
  double jd0 = 0;
  std::vector<Vec3> r, v;
  Vec3 operator()(double jd) const {
    double q = std::floor(jd - jd0);
    q = std::clamp(q, 0.0, static_cast<double>(r.size() - 2));
    const auto i = static_cast<std::size_t>(q);
    const double s = jd - jd0 - q;
    const double h00 = (1 + 2 * s) * (1 - s) * (1 - s), h10 = s * (1 - s) * (1 - s), h01 = s * s * (3 - 2 * s),
                 h11 = s * s * (s - 1);
    return h00 * r[i] + h10 * v[i] + h01 * r[i + 1] + h11 * v[i + 1];
  }
};

Trajectory integrate(const Perturbers& p, double epoch, Vec3 r0, Vec3 v0, double jd_from, double jd_to) {
  const int back = static_cast<int>(std::ceil(epoch - jd_from)), fwd = static_cast<int>(std::ceil(jd_to - epoch));
  Trajectory tr;
  tr.jd0 = epoch - back;
  tr.r.assign(back + fwd + 1, {});
  tr.v.assign(back + fwd + 1, {});
  tr.r[back] = r0;
  tr.v[back] = v0;
  for (int dir : {1, -1}) {
    Vec3 r = r0, v = v0;
    double t = epoch;
    const double h = dir;
    const int steps = dir > 0 ? fwd : back;
    for (int s = 0; s < steps; ++s) {
      const Vec3 k1v = p.accel(t, r), k1r = v;
      const Vec3 k2v = p.accel(t + h / 2, r + (h / 2) * k1r), k2r = v + (h / 2) * k1v;
      const Vec3 k3v = p.accel(t + h / 2, r + (h / 2) * k2r), k3r = v + (h / 2) * k2v;
      const Vec3 k4v = p.accel(t + h, r + h * k3r), k4r = v + h * k3v;
      r = r + (h / 6) * (k1r + 2.0 * k2r + 2.0 * k3r + k4r);
      v = v + (h / 6) * (k1v + 2.0 * k2v + 2.0 * k3v + k4v);
      t += h;
      tr.r[back + dir * (s + 1)] = r;
      tr.v[back + dir * (s + 1)] = v;
    }
  }
  return tr;
}

// Heliocentric state from osculating ecliptic J2000 elements (Horizons), rotated to the
// equator with the IAU 1976 obliquity Horizons uses for its ecliptic.
void state_from_elements(double e, double a, double inc_deg, double node_deg, double peri_deg, double tp,
                         double epoch, Vec3& r_out, Vec3& v_out) {
  const double d2r = kPi / 180.0;
  const double n = kGaussK / std::pow(a, 1.5);
  const double m = n * (epoch - tp);
  double ea = m;
  for (int k = 0; k < 50; ++k) ea -= (ea - e * std::sin(ea) - m) / (1 - e * std::cos(ea));
  const double xp = a * (std::cos(ea) - e), yp = a * std::sqrt(1 - e * e) * std::sin(ea);
  const double edot = n / (1 - e * std::cos(ea));
  const double vxp = -a * std::sin(ea) * edot, vyp = a * std::sqrt(1 - e * e) * std::cos(ea) * edot;
  const double co = std::cos(node_deg * d2r), so = std::sin(node_deg * d2r);
  const double cw = std::cos(peri_deg * d2r), sw = std::sin(peri_deg * d2r);
  const double ci = std::cos(inc_deg * d2r), si = std::sin(inc_deg * d2r);
  const auto rot = [&](double x, double y) {
    return Vec3{(co * cw - so * sw * ci) * x + (-co * sw - so * cw * ci) * y,
                (so * cw + co * sw * ci) * x + (-so * sw + co * cw * ci) * y, (sw * si) * x + (cw * si) * y};
  };
  const double eps = 84381.448 * kArcsec, ce = std::cos(eps), se = std::sin(eps);
  const auto to_eq = [&](Vec3 v) { return Vec3{v.x, ce * v.y - se * v.z, se * v.y + ce * v.z}; };
  r_out = to_eq(rot(xp, yp));
  v_out = to_eq(rot(vxp, vyp));
}

// Pluto's initial state. The Horizons osculating elements describe the body Pluto, whose
// velocity carries its 6.4-day motion about the Pluto–Charon barycentre (about 0.02 km/s, 0.4 %
// of its orbital speed): integrated as it stands, that state drifts by arcminutes within a few
// years. The elements give the position (Charon's pull moves it by 2,000 km, 0.1″); the state
// of the barycentre is then fitted by least squares to the Meeus chapter 37 series over its
// range of validity, 1885–2099, and the integration carries it beyond.
void fit_pluto_state(const Perturbers& pert, double epoch, Vec3& r, Vec3& v) {
  const double d2r = kPi / 180.0, eps = 84381.448 * kArcsec;
  std::vector<double> times;
  for (double jd = 2409000.5; jd < 2487000.0; jd += 97.0) times.push_back(jd);  // 1885 … 2094
  std::vector<Vec3> target;
  for (double jd : times) {
    const PlutoLbr p = pluto_meeus37(jd);
    const Vec3 ecl{p.r * std::cos(p.lat) * std::cos(p.lon), p.r * std::cos(p.lat) * std::sin(p.lon), p.r * std::sin(p.lat)};
    target.push_back({ecl.x, std::cos(eps) * ecl.y - std::sin(eps) * ecl.z, std::sin(eps) * ecl.y + std::cos(eps) * ecl.z});
  }
  (void)d2r;
  const auto residuals = [&](const double st[6]) {
    const Trajectory tr = integrate(pert, epoch, {st[0], st[1], st[2]}, {st[3], st[4], st[5]}, times.front() - 1,
                                    times.back() + 1);
    std::vector<double> res;
    for (std::size_t i = 0; i < times.size(); ++i) {
      const Vec3 d = tr(times[i]) - target[i];
      res.insert(res.end(), {d.x, d.y, d.z});
    }
    return res;
  };
  double st[6] = {r.x, r.y, r.z, v.x, v.y, v.z};
  for (int iter = 0; iter < 4; ++iter) {
    const std::vector<double> r0 = residuals(st);
    std::vector<std::vector<double>> jac(6);
    for (int k = 0; k < 6; ++k) {
      double s2[6];
      std::copy(st, st + 6, s2);
      const double h = k < 3 ? 1e-4 : 1e-8;
      s2[k] += h;
      const std::vector<double> r1 = residuals(s2);
      jac[k].resize(r0.size());
      for (std::size_t i = 0; i < r0.size(); ++i) jac[k][i] = (r1[i] - r0[i]) / h;
    }
    // Normal equations JᵀJ δ = −Jᵀr, solved by Gaussian elimination.
    double a[6][7] = {};
    for (int p = 0; p < 6; ++p) {
      for (int q = 0; q < 6; ++q)
        for (std::size_t i = 0; i < r0.size(); ++i) a[p][q] += jac[p][i] * jac[q][i];
      for (std::size_t i = 0; i < r0.size(); ++i) a[p][6] -= jac[p][i] * r0[i];
    }
    for (int c = 0; c < 6; ++c) {
      int piv = c;
      for (int q = c + 1; q < 6; ++q)
        if (std::fabs(a[q][c]) > std::fabs(a[piv][c])) piv = q;
      for (int q = 0; q < 7; ++q) std::swap(a[c][q], a[piv][q]);
      for (int q = 0; q < 6; ++q) {
        if (q == c) continue;
        const double f = a[q][c] / a[c][c];
        for (int w = 0; w < 7; ++w) a[q][w] -= f * a[c][w];
      }
    }
    for (int k = 0; k < 6; ++k) st[k] += a[k][6] / a[k][k];
    double rms = 0.0;
    for (double x : r0) rms += x * x;
    std::fprintf(stderr, "make_kernels: Pluto fit iteration %d, rms residual %.3g AU\n", iter,
                 std::sqrt(rms / (r0.size() / 3)));
  }
  const std::vector<double> fin = residuals(st);
  double worst = 0.0;
  for (std::size_t i = 0; i < fin.size(); i += 3)
    worst = std::max(worst, std::sqrt(fin[i] * fin[i] + fin[i + 1] * fin[i + 1] + fin[i + 2] * fin[i + 2]) /
                                norm(target[i / 3]));
  std::printf("Pluto state fitted to the Meeus series 1885-2094: max difference %.2f arcsec (heliocentric)\n",
              worst / kArcsec);
  r = {st[0], st[1], st[2]};
  v = {st[3], st[4], st[5]};
}

// Least-squares fit of Chiron's mean elements (the fallback orbit) to the integrated orbit,
// heliocentric longitude and latitude every 50 days over the integration span; Levenberg–
// Marquardt from the osculating elements at J2000. Prints the elements for
// engine/astro/chiron_orbit.cpp.
ChironElements fit_chiron_elements(const Trajectory& tr, double from, double to, double center) {
  std::vector<double> times;
  std::vector<std::pair<double, double>> target;
  const auto sample = [&](double lo, double hi) {
    times.clear();
    target.clear();
    for (double jd = std::max(lo, from); jd <= std::min(hi, to); jd += 50.0) {
      const Vec3 e = vsop_equatorial_to_ecliptic(tr(jd));
      times.push_back(jd);
      target.push_back({std::atan2(e.y, e.x), std::atan2(e.z, std::hypot(e.x, e.y))});
    }
  };
  // Osculating elements at J2000 (ecliptic), μ = k².
  const double mu = kGaussK * kGaussK;
  const Vec3 r = vsop_equatorial_to_ecliptic(tr(center));
  const Vec3 rp = vsop_equatorial_to_ecliptic(tr(center + 0.5)), rm = vsop_equatorial_to_ecliptic(tr(center - 0.5));
  const Vec3 v = rp - rm;
  const Vec3 h{r.y * v.z - r.z * v.y, r.z * v.x - r.x * v.z, r.x * v.y - r.y * v.x};
  const double rn = norm(r), hn = norm(h);
  const double a = 1.0 / (2.0 / rn - (v.x * v.x + v.y * v.y + v.z * v.z) / mu);
  const Vec3 evec = (1.0 / mu) * Vec3{v.y * h.z - v.z * h.y, v.z * h.x - v.x * h.z, v.x * h.y - v.y * h.x} - (1.0 / rn) * r;
  const double e = norm(evec);
  const double inc = std::acos(h.z / hn), node = std::atan2(h.x, -h.y);
  const Vec3 nvec{std::cos(node), std::sin(node), 0};
  double peri = std::acos(std::clamp((nvec.x * evec.x + nvec.y * evec.y) / e, -1.0, 1.0));
  if (evec.z < 0) peri = 2 * kPi - peri;
  double nu = std::acos(std::clamp((evec.x * r.x + evec.y * r.y + evec.z * r.z) / (e * rn), -1.0, 1.0));
  if (r.x * v.x + r.y * v.y + r.z * v.z < 0) nu = 2 * kPi - nu;
  const double ea = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));
  const double d = 180.0 / kPi;
  // Mean anomaly carried back to J2000 with the mean motion of the elements' model.
  const double m0 = std::remainder(ea - e * std::sin(ea) - 0.9856076686 / std::pow(a, 1.5) / d * (center - 2451545.0),
                                   2 * kPi);
  std::vector<double> p{a, 0, e, 0, inc * d, 0, node * d, 0, peri * d, 0, m0};
  const auto el = [](const std::vector<double>& q) {
    return ChironElements{q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10]};
  };
  const auto residuals = [&](const std::vector<double>& q) {
    std::vector<double> res;
    const ChironElements ce = el(q);
    for (std::size_t i = 0; i < times.size(); ++i) {
      const ChironHelio m = chiron_heliocentric(times[i], ce);
      res.push_back(std::remainder(m.lon - target[i].first, 2 * kPi) * std::cos(target[i].second));
      res.push_back(m.lat - target[i].second);
    }
    return res;
  };
  const auto cost = [](const std::vector<double>& res) {
    double c = 0;
    for (double x : res) c += x * x;
    return c;
  };
  // Widen the span step by step (the phase would otherwise wrap between iterations).
  std::vector<double> res;
  sample(center - 3650, center + 3650);
  {
    const std::vector<double> r0 = residuals(p);
    std::printf("initial guess: a %.4f e %.4f i %.3f node %.3f peri %.3f m0 %.4f; error at J2000 %.3f deg, "
                "10 y later %.3f deg\n", p[0], p[2], p[4], p[6], p[8], p[10],
                std::hypot(r0[r0.size() / 2], r0[r0.size() / 2 + 1]) * d, std::hypot(r0[r0.size() - 2], r0.back()) * d);
  }
  for (double half : {30.0, 60.0, 100.0}) {
  sample(center - half * 365.25, center + half * 365.25);
  double lambda = 1e-3;
  res = residuals(p);
  for (int iter = 0; iter < 40; ++iter) {
    const std::size_t np = p.size();
    std::vector<std::vector<double>> jac(np);
    for (std::size_t k = 0; k < np; ++k) {
      std::vector<double> q = p;
      const double step = 1e-7 * std::max(1.0, std::fabs(p[k]));
      q[k] += step;
      const std::vector<double> r1 = residuals(q);
      jac[k].resize(res.size());
      for (std::size_t i = 0; i < res.size(); ++i) jac[k][i] = (r1[i] - res[i]) / step;
    }
    std::vector<std::vector<double>> a(np, std::vector<double>(np + 1, 0.0));
    for (std::size_t i = 0; i < np; ++i) {
      for (std::size_t j = 0; j < np; ++j)
        for (std::size_t n = 0; n < res.size(); ++n) a[i][j] += jac[i][n] * jac[j][n];
      for (std::size_t n = 0; n < res.size(); ++n) a[i][np] -= jac[i][n] * res[n];
      a[i][i] *= 1.0 + lambda;
    }
    for (std::size_t c = 0; c < np; ++c) {
      std::size_t piv = c;
      for (std::size_t q = c + 1; q < np; ++q)
        if (std::fabs(a[q][c]) > std::fabs(a[piv][c])) piv = q;
      std::swap(a[c], a[piv]);
      for (std::size_t q = 0; q < np; ++q) {
        if (q == c) continue;
        const double f = a[q][c] / a[c][c];
        for (std::size_t w = 0; w <= np; ++w) a[q][w] -= f * a[c][w];
      }
    }
    std::vector<double> trial = p;
    for (std::size_t k = 0; k < np; ++k) trial[k] += a[k][np] / a[k][k];
    const std::vector<double> rt = residuals(trial);
    if (cost(rt) < cost(res)) {
      p = trial;
      res = rt;
      lambda *= 0.3;
    } else {
      lambda *= 10;
    }
  }
  double w = 0;
  for (std::size_t i = 0; i < res.size(); i += 2) w = std::max(w, std::hypot(res[i], res[i + 1]));
  std::printf("stage +-%.0f y: max error %.3f deg, lambda %.2g, a %.5f a1 %.5f m0 %.5f\n", half, w * d, lambda, p[0], p[1], p[10]);
  }
  double worst = 0;
  for (std::size_t i = 0; i < res.size(); i += 2) worst = std::max(worst, std::hypot(res[i], res[i + 1]));
  std::printf("Chiron elements around JD %.1f (a0, a1, e0, e1, i0, i1, node0, node1, peri0, peri1, m0); max "
              "heliocentric error %.3f deg over JD %.1f-%.1f:\n    ", center, worst * d, times.front(), times.back());
  for (std::size_t k = 0; k < p.size(); ++k) std::printf("%.17g%s", p[k], k + 1 < p.size() ? ", " : "\n");
  return el(p);
}

// ---- Segments, fit errors --------------------------------------------------------------

struct Planned {
  std::string name;
  int target, centre;
  double jd0, days;
  int nrec, ncoef;
  Source f;           // km, J2000 equator
  double least_au;    // least distance from the Earth, for the angular error
  std::vector<double> coeffs;
};

void run_parallel(std::vector<Planned*>& work) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < work.size();) {
      Planned& p = *work[i];
      p.coeffs = fit(p.f, p.jd0, p.days, p.nrec, p.ncoef);
    }
  };
  std::thread t2(worker);
  worker();
  t2.join();
}

bool write_kernel(const std::string& path, const std::string& ifname, std::vector<Planned>& segs) {
  DafWriter w(true, ifname);
  for (const Planned& p : segs)
    w.add(type2_segment(p.name, p.target, p.centre, et_of(p.jd0), p.days * kDay, p.ncoef, p.coeffs));
  const std::vector<std::uint8_t> bytes = w.bytes();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make_kernels: cannot write %s\n", path.c_str());
    return false;
  }
  out.close();
  // Read back with the engine's reader and compare with the sources at pseudo-random times.
  auto k = SpkKernel::parse(bytes);
  if (!k) {
    std::fprintf(stderr, "make_kernels: %s does not parse\n", path.c_str());
    return false;
  }
  std::printf("%s: %zu bytes, %zu segments\n", path.c_str(), bytes.size(), k->segments().size());
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (const Planned& p : segs) {
    double worst = 0.0;
    const int samples = 400;
    for (int i = 0; i < samples; ++i) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const double u = static_cast<double>(state >> 11) / 9007199254740992.0;
      const double jd = p.jd0 + u * p.days * p.nrec;
      const auto got = k->evaluate(p.target, p.centre, jd);
      if (!got) {
        std::fprintf(stderr, "make_kernels: %s gives no vector at JD %.6f\n", p.name.c_str(), jd);
        return false;
      }
      worst = std::max(worst, norm(*got - p.f(jd)));
    }
    const double arcsec = worst / (p.least_au * kAuKm) / kArcsec;
    std::printf("  %-22s %2d/%-2d  %5.0f d x %2d coef  max fit error %.3g km = %.2g arcsec\n", p.name.c_str(),
                p.target, p.centre, p.days, p.ncoef, worst, arcsec);
    if (arcsec >= 0.001) {
      std::fprintf(stderr, "make_kernels: %s fit error %.3g arcsec exceeds 0.001\n", p.name.c_str(), arcsec);
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace lineatlas::gen

int main(int argc, char** argv) {
  using namespace lineatlas::gen;
  const bool fit_chiron = argc == 3 && std::string(argv[1]) == "--fit-chiron";
  if (argc != 2 && !fit_chiron) {
    std::fprintf(stderr, "usage: make_kernels <out dir>\n       make_kernels --fit-chiron <out dir>\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  const auto t_start = std::chrono::steady_clock::now();

  // 1. Perturbers over the small-body span (plus margin): truncated VSOP87B fitted in memory.
  const double wide0 = kSmallStart - 128, wide_days = 32;
  const int wide_n = static_cast<int>((kSmallRecords * kSmallDays + 256) / wide_days) + 1;
  Perturbers pert;
  {
    std::vector<std::thread> th;
    for (int half = 0; half < 2; ++half)
      th.emplace_back([&, half] {
        for (int b = half; b < 8; b += 2) {
          // Terms below 1e-6 move a perturber by at most a few 1e-5 AU: negligible for the
          // small bodies, and a few metres in the Sun's barycentric offset.
          const TruncatedVsop series(static_cast<tables::VsopBody>(b), 1e-6);
          const double days = b == 0 ? 16.0 : wide_days;
          const int n = static_cast<int>(wide_n * wide_days / days) + 1;
          pert.planet[b] = make_cheb(std::cref(series), wide0, days, n, 12);
        }
      });
    for (auto& t : th) t.join();
  }

  const auto lap = [&](const char* what) {
    std::fprintf(stderr, "make_kernels: %s done at %.1f s\n", what,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t_start).count());
  };
  lap("perturbers");

  // 2. Chiron and Pluto by integration.
  const double small_end = kSmallStart + kSmallRecords * kSmallDays;
  const Trajectory chiron =
      integrate(pert, 2451545.0, {-3.529597323721606, -8.675401114502414, -2.935904700117773},
                {4.971227226758336e-3, -3.626418894486951e-3, -8.257960206970693e-4}, kSmallStart - 2, small_end + 2);
  Vec3 pr, pv;
  state_from_elements(0.2479750960904014, 39.23047915182824, 17.33434183305855, 110.1908708982876,
                      112.1892886119843, 2447571.800166774, 2456656.5, pr, pv);
  if (fit_chiron) {
    // One set for each end of the integration (the orbit is used beyond them): the first and
    // the last century and a half.
    const lineatlas::ChironElements early = fit_chiron_elements(chiron, kSmallStart, small_end, kSmallStart + 60 * 365.25);
    const lineatlas::ChironElements middle = fit_chiron_elements(chiron, kSmallStart, small_end, 2451545.0);
    const lineatlas::ChironElements late = fit_chiron_elements(chiron, kSmallStart, small_end, small_end - 60 * 365.25);
    for (double jd = kSmallStart; jd <= small_end; jd += 36525.0 / 4) {
      const Vec3 e = lineatlas::vsop_equatorial_to_ecliptic(chiron(jd));
      const lineatlas::ChironHelio m =
          lineatlas::chiron_heliocentric(jd, jd < 2390000.0 ? early : (jd < 2513000.0 ? middle : late));
      std::printf("  JD %.1f: %.2f deg\n", jd, std::fabs(std::remainder(m.lon - std::atan2(e.y, e.x), 2 * kPi)) * 180 / kPi);
    }
    return 0;
  }
  fit_pluto_state(pert, 2456656.5, pr, pv);
  const Trajectory pluto = integrate(pert, 2456656.5, pr, pv, kSmallStart - 2, small_end + 2);

  lap("integration");

  // 3. The Sun relative to the solar-system barycentre, km.
  const auto sun_ssb = [&](double jd) {
    Vec3 s{0, 0, 0};
    double mass = 1.0;
    for (int b = 0; b < 8; ++b) {
      s = s + (1.0 / kSunOverPlanet[b]) * pert.planet[b](jd);
      mass += 1.0 / kSunOverPlanet[b];
    }
    s = s + (1.0 / kSunOverPluto) * pluto(jd);
    mass += 1.0 / kSunOverPluto;
    return (-kAuKm / mass) * s;
  };

  // 4. The Moon (geocentric), then everything of the planets kernel.
  const double span = kPlanetsEnd - kPlanetsStart;
  Cheb moon{kPlanetsStart, 4, static_cast<int>(span / 4), 13, {}};
  {
    const MoonFitter fitter(moon.n, 2 * moon.n);
    const int half = moon.nrec / 2;
    std::vector<double> second;
    std::thread t([&] { second = fitter.fit(kPlanetsStart + half * moon.days, moon.days, moon.nrec - half); });
    moon.c = fitter.fit(kPlanetsStart, moon.days, half);
    t.join();
    moon.c.insert(moon.c.end(), second.begin(), second.end());
    // The fit against the series evaluated term by term.
    double worst = 0.0;
    for (int i = 0; i < 2000; ++i) {
      const double jd = kPlanetsStart + (i + 0.37) * span / 2000;
      worst = std::max(worst, norm(moon(jd) - moon_elp_km(jd)));
    }
    std::printf("Moon fit to ELP/MPP02: max error %.3g km = %.2g arcsec at 356000 km\n", worst,
                worst / 356000.0 / kArcsec);
    if (worst / 356000.0 / kArcsec >= 0.001) {
      std::fprintf(stderr, "make_kernels: Moon fit error exceeds 0.001 arcsec\n");
      return 1;
    }
  }
  lap("Moon");
  const double mu = kEarthMoonRatio;
  using tables::VsopBody;
  std::vector<Planned> planets;
  const auto plan = [&](std::string name, int target, int centre, double days, int ncoef, Source f, double least) {
    planets.push_back({std::move(name), target, centre, kPlanetsStart, days, static_cast<int>(span / days), ncoef,
                       std::move(f), least, {}});
  };
  const auto bary = [&](VsopBody b) { return [&, b](double jd) { return vsop_km(b, jd) + sun_ssb(jd); }; };
  plan("MERCURY BARYCENTER", 1, 0, 8, 14, bary(tables::kVsopMercury), 0.52);
  plan("VENUS BARYCENTER", 2, 0, 16, 10, bary(tables::kVsopVenus), 0.26);
  plan("EARTH-MOON BARYCENTER", 3, 0, 16, 13,
       [&](double jd) { return vsop_km(tables::kVsopEarth, jd) + (1.0 / (1.0 + mu)) * moon(jd) + sun_ssb(jd); },
       0.26);
  plan("MARS BARYCENTER", 4, 0, 32, 11, bary(tables::kVsopMars), 0.37);
  plan("JUPITER BARYCENTER", 5, 0, 32, 8, bary(tables::kVsopJupiter), 3.9);
  plan("SATURN BARYCENTER", 6, 0, 32, 7, bary(tables::kVsopSaturn), 7.9);
  plan("URANUS BARYCENTER", 7, 0, 32, 6, bary(tables::kVsopUranus), 17.2);
  plan("NEPTUNE BARYCENTER", 8, 0, 32, 6, bary(tables::kVsopNeptune), 28.7);
  plan("PLUTO BARYCENTER", 9, 0, 32, 6, [&](double jd) { return kAuKm * pluto(jd) + sun_ssb(jd); }, 28.0);
  plan("SUN", 10, 0, 16, 11, sun_ssb, 0.98);
  plan("MOON", 301, 3, 4, 13, [&](double jd) { return (mu / (1.0 + mu)) * moon(jd); }, 0.00238);
  plan("EARTH", 399, 3, 4, 13, [&](double jd) { return (-1.0 / (1.0 + mu)) * moon(jd); }, 0.00238);
  // Mercury and Venus have no satellites: the bodies sit at their barycentres.
  plan("MERCURY", 199, 1, span, 2, [](double) { return Vec3{0, 0, 0}; }, 0.52);
  plan("VENUS", 299, 2, span, 2, [](double) { return Vec3{0, 0, 0}; }, 0.26);
  {
    std::vector<Planned*> work;
    for (auto& p : planets) work.push_back(&p);
    // The expensive fits first, so that the two threads finish together.
    std::stable_sort(work.begin(), work.end(), [](const Planned* a, const Planned* b) {
      return a->nrec * a->ncoef > b->nrec * b->ncoef;
    });
    run_parallel(work);
  }
  lap("planets");
  if (!write_kernel(dir + "/planets_small.bsp", "NIO2SPK", planets)) return 1;

  std::vector<Planned> small;
  small.push_back({"2060 CHIRON (1977 UB)", 20002060, 10, kSmallStart, kSmallDays, kSmallRecords, 12,
                   [&](double jd) { return kAuKm * chiron(jd); }, 7.5, {}});
  small.push_back({"PLUTO BARYCENTER", 9, 10, kSmallStart, kSmallDays, kSmallRecords, 10,
                   [&](double jd) { return kAuKm * pluto(jd); }, 28.0, {}});
  {
    std::vector<Planned*> work{&small[0], &small[1]};
    run_parallel(work);
  }
  if (!write_kernel(dir + "/chiron.bsp", "SMB_SPK_FILE", small)) return 1;

  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t_start).count();
  std::printf("kernels written in %.1f s\n", secs);
  return 0;
}
