#include "lines/parans.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "lines/angles.hpp"

namespace lineatlas {

using namespace lines_detail;

namespace {

// The scan latitudes −80, −79.5, …, 80 (exact in binary, so −80 + 0.5·k is the same value as
// the running sum).
constexpr int kScanSamples = 321;
constexpr double kScanFirst = -80.0, kScanStep = 0.5;
constexpr int kBisections = 12;
// Two samples that both differ by less than this (degrees) lie on curves that coincide, as
// the rising curve of one node and the setting curve of the opposite node do: their sign
// flips are rounding noise, not crossings.
constexpr double kCoincidentDegrees = 1e-9;

inline double scan_latitude(int k) { return kScanFirst + kScanStep * k; }
inline double tan_of_latitude(double latitude) { return std::tan(rad(latitude)); }

// A longitude that may not exist.
struct MaybeLongitude {
  double value;
  bool ok;
};
constexpr MaybeLongitude kNone{0.0, false};

// x = −tan δ · tan φ; the body rises and sets at φ only when |x| ≤ 1.
inline MaybeLongitude horizon_longitude(double ra, double tan_dec, double gmst, double tan_lat, LineType angle) {
  const double x = -tan_dec * tan_lat;
  if (std::fabs(x) > 1.0) return kNone;
  const double h0 = std::acos(x);
  const double v = angle == LineType::ASC ? ra - h0 - gmst : ra + h0 - gmst;
  return {wrap180(deg(mod_two_pi(v))), true};
}

// One body's horizon curve (ASC or DSC) over the scan latitudes.
struct HorizonCurve {
  std::array<MaybeLongitude, kScanSamples> samples;
  int first = kScanSamples, last = -1;  // first and last defined sample
  // The defined longitudes as an arc relative to the first of them. The curve of one body on
  // one horizon angle spans less than 180° (the semi-diurnal arc stays within 0°…180°), so a
  // meridian outside that arc can never lie between two neighbouring samples.
  bool narrow = false;
  double ref = 0.0, lo = 0.0, hi = 0.0;

  void fill(double ra, double tan_dec, double gmst, const std::array<double, kScanSamples>& tan_lat, LineType angle) {
    bool finite = true;
    for (int k = 0; k < kScanSamples; ++k) {
      samples[k] = horizon_longitude(ra, tan_dec, gmst, tan_lat[k], angle);
      if (!samples[k].ok) continue;
      if (!std::isfinite(samples[k].value)) finite = false;
      if (last < 0) {
        first = k;
        ref = samples[k].value;
      }
      last = k;
      const double rel = longitude_difference(samples[k].value, ref);
      lo = std::min(lo, rel);
      hi = std::max(hi, rel);
    }
    narrow = finite && hi - lo < 170.0;
  }
  // False only when no two neighbouring samples can lie on both sides of the meridian (the
  // margin is far above the rounding of the arithmetic).
  bool may_cross(double meridian) const {
    if (last < 0) return false;
    if (!narrow) return true;
    const double rel = longitude_difference(meridian, ref);
    return rel >= lo - 1e-7 && rel <= hi + 1e-7;
  }
};

// Everything the scans need of one body, computed once per calculation.
struct ParanBody {
  const PlanetaryPosition* position;
  double tan_dec;
  double mc, ic;
  HorizonCurve asc, dsc;

  void fill(const PlanetaryPosition& p, double gmst, const std::array<double, kScanSamples>& tan_lat) {
    position = &p;
    tan_dec = std::tan(p.declination);
    mc = mc_longitude(p.right_ascension, gmst);
    ic = ic_longitude(p.right_ascension, gmst);
    asc.fill(p.right_ascension, tan_dec, gmst, tan_lat, LineType::ASC);
    dsc.fill(p.right_ascension, tan_dec, gmst, tan_lat, LineType::DSC);
  }
  double meridian(LineType a) const { return a == LineType::MC ? mc : ic; }
  const HorizonCurve& curve(LineType a) const { return a == LineType::ASC ? asc : dsc; }
  MaybeLongitude at(LineType a, double latitude, double gmst) const {
    return horizon_longitude(position->right_ascension, tan_dec, gmst, tan_of_latitude(latitude), a);
  }
};

std::array<double, kScanSamples> scan_tangents() {
  std::array<double, kScanSamples> t;
  for (int k = 0; k < kScanSamples; ++k) t[k] = tan_of_latitude(scan_latitude(k));
  return t;
}

// Halves [lo, hi] twelve times towards the sign change of diff_at; a latitude where the
// difference has no value ends the search there.
template <class Diff>
double bisect(double lo, double d_lo, double hi, const Diff& diff_at) {
  const bool sign_lo = std::signbit(d_lo);
  for (int i = 0; i < kBisections; ++i) {
    const double m = (lo + hi) / 2.0;
    const MaybeLongitude d = diff_at(m);
    if (!d.ok) return m;
    if (std::signbit(d.value) != sign_lo) hi = m;
    else lo = m;
  }
  return (lo + hi) / 2.0;
}

// Walks the scan samples [k_begin, k_end]; a sign change of the difference between two
// consecutive defined samples, both within 90° (so not a wrap through ±180) and not both
// within kCoincidentDegrees (coinciding curves), is a crossing.
// Samples outside the range are undefined, so starting and ending there changes nothing.
template <class SampleDiff, class Diff, class Emit>
void scan(int k_begin, int k_end, const SampleDiff& sample_diff, const Diff& diff_at, const Emit& emit) {
  bool have_prev = false;
  double d_prev = 0.0;
  for (int k = k_begin; k <= k_end; ++k) {
    const MaybeLongitude d = sample_diff(k);
    if (!d.ok) {
      have_prev = false;
      continue;
    }
    if (have_prev && std::signbit(d_prev) != std::signbit(d.value) && std::fabs(d_prev) < 90.0 &&
        std::fabs(d.value) < 90.0 && std::fmax(std::fabs(d_prev), std::fabs(d.value)) >= kCoincidentDegrees)
      emit(bisect(scan_latitude(k - 1), d_prev, scan_latitude(k), diff_at));
    have_prev = true;
    d_prev = d.value;
  }
}

// Mean of two longitudes on the circle, in (−180, 180].
double circular_mean(double a, double b) {
  if (std::fabs(a - b) <= 180.0) return (a + b) / 2.0;
  if (a < 0.0) a += 360.0;
  if (b < 0.0) b += 360.0;
  double m = (a + b) / 2.0;
  return m > 180.0 ? m - 360.0 : m;
}

// The parans of b1 on a1 with b2 on a2, appended to out.
void paran(const ParanBody& b1, LineType a1, const ParanBody& b2, LineType a2, double gmst,
           std::vector<ParanLineResult>& out) {
  auto emit = [&](double latitude, double longitude) {
    out.push_back({planet_to_string(b1.position->planet), line_type_to_string(a1),
                   planet_to_string(b2.position->planet), line_type_to_string(a2), latitude, longitude, true});
  };
  const bool m1 = is_meridian(a1), m2 = is_meridian(a2);
  if (m1 && m2) {
    if (std::fabs(longitude_difference(b1.meridian(a1), b2.meridian(a2))) < 2.0) emit(0.0, b1.meridian(a1));
    return;
  }
  if (m1 || m2) {
    const ParanBody& hb = m1 ? b2 : b1;
    const LineType ha = m1 ? a2 : a1;
    const double lm = m1 ? b1.meridian(a1) : b2.meridian(a2);
    const HorizonCurve& curve = hb.curve(ha);
    if (!curve.may_cross(lm)) return;
    auto diff = [lm](MaybeLongitude lh) {
      return lh.ok ? MaybeLongitude{longitude_difference(lh.value, lm), true} : kNone;
    };
    scan(curve.first, curve.last, [&](int k) { return diff(curve.samples[k]); },
         [&](double lat) { return diff(hb.at(ha, lat, gmst)); }, [&](double lat) { emit(lat, lm); });
    return;
  }
  const HorizonCurve &c1 = b1.curve(a1), &c2 = b2.curve(a2);
  auto diff = [](MaybeLongitude l1, MaybeLongitude l2) {
    return l1.ok && l2.ok ? MaybeLongitude{longitude_difference(l1.value, l2.value), true} : kNone;
  };
  scan(std::max(c1.first, c2.first), std::min(c1.last, c2.last),
       [&](int k) { return diff(c1.samples[k], c2.samples[k]); },
       [&](double lat) { return diff(b1.at(a1, lat, gmst), b2.at(a2, lat, gmst)); },
       [&](double lat) {
         const MaybeLongitude l1 = b1.at(a1, lat, gmst), l2 = b2.at(a2, lat, gmst);
         if (l1.ok && l2.ok) emit(lat, circular_mean(l1.value, l2.value));
       });
}

constexpr std::array<std::pair<LineType, LineType>, 6> kAnglePairs = {{
    {LineType::MC, LineType::ASC},
    {LineType::MC, LineType::DSC},
    {LineType::MC, LineType::IC},
    {LineType::IC, LineType::ASC},
    {LineType::IC, LineType::DSC},
    {LineType::ASC, LineType::DSC},
}};

}  // namespace

std::optional<double> get_longitude_for_angle_at_latitude(double right_ascension, double declination,
                                                          double gmst, double latitude, std::string_view angle) {
  auto a = line_type_from_string(angle);
  if (!a) return std::nullopt;
  if (*a == LineType::MC) return mc_longitude(right_ascension, gmst);
  if (*a == LineType::IC) return ic_longitude(right_ascension, gmst);
  MaybeLongitude l = horizon_longitude(right_ascension, std::tan(declination), gmst, tan_of_latitude(latitude), *a);
  if (!l.ok) return std::nullopt;
  return l.value;
}

std::vector<ParanLineResult> calculate_paran(const PlanetaryPosition& body1, const PlanetaryPosition& body2,
                                             std::string_view angle1, std::string_view angle2, double gmst) {
  std::vector<ParanLineResult> out;
  auto a1 = line_type_from_string(angle1), a2 = line_type_from_string(angle2);
  if (!a1 || !a2) return out;  // an unknown angle is never reached: nothing to report
  const auto tan_lat = scan_tangents();
  auto b = std::make_unique<std::array<ParanBody, 2>>();
  (*b)[0].fill(body1, gmst, tan_lat);
  (*b)[1].fill(body2, gmst, tan_lat);
  paran((*b)[0], *a1, (*b)[1], *a2, gmst, out);
  return out;
}

std::vector<ParanLineResult> calculate_all_parans(std::span<const PlanetaryPosition> positions, double gmst) {
  const std::size_t n = positions.size();
  const auto tan_lat = scan_tangents();
  std::vector<ParanBody> bodies(n);
  for (std::size_t b = 0; b < n; ++b) bodies[b].fill(positions[b], gmst, tan_lat);
  std::vector<ParanLineResult> out;
  out.reserve(512);
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (const auto& [a1, a2] : kAnglePairs) {
        paran(bodies[i], a1, bodies[j], a2, gmst, out);
        paran(bodies[j], a1, bodies[i], a2, gmst, out);
      }
  return out;
}

std::vector<ParanLineResult> calculate_parans_with(const PlanetaryPosition& point, std::string_view name,
                                                   std::span<const PlanetaryPosition> others, double gmst) {
  const auto tan_lat = scan_tangents();
  auto star = std::make_unique<ParanBody>();
  star->fill(point, gmst, tan_lat);
  std::vector<ParanBody> bodies(others.size());
  for (std::size_t b = 0; b < others.size(); ++b) bodies[b].fill(others[b], gmst, tan_lat);
  std::vector<ParanLineResult> out;
  const std::string label(name);
  auto named = [&](std::size_t from, bool first) {
    for (std::size_t k = from; k < out.size(); ++k) (first ? out[k].planet1 : out[k].planet2) = label;
  };
  for (const ParanBody& other : bodies) {
    for (const auto& [a1, a2] : kAnglePairs) {
      std::size_t from = out.size();
      paran(*star, a1, other, a2, gmst, out);
      named(from, true);
      from = out.size();
      paran(other, a1, *star, a2, gmst, out);
      named(from, false);
    }
    for (const LineType a : {LineType::ASC, LineType::DSC}) {
      const std::size_t from = out.size();
      paran(*star, a, other, a, gmst, out);
      named(from, true);
    }
  }
  return out;
}

}  // namespace lineatlas
