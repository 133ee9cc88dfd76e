#include "lines/parans.hpp"

#include <array>
#include <cmath>

#include "lines/angles.hpp"

namespace lineatlas {

using namespace lines_detail;

namespace {

// The scan latitudes −80, −79.5, …, 80.
constexpr int kScanSamples = 321;
constexpr double kScanFirst = -80.0, kScanLast = 80.0, kScanStep = 0.5;
constexpr int kBisections = 12;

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

inline double tan_of_latitude(double latitude) { return std::tan(rad(latitude)); }

// One body on one angle, as the scan sees it.
struct AngleCurve {
  double ra;
  double tan_dec;
  double gmst;
  LineType angle;
  double meridian;                   // MC or IC longitude (meridian angles only)
  const MaybeLongitude* samples;     // longitudes at the scan latitudes, or null to compute

  static AngleCurve make(const PlanetaryPosition& p, LineType angle, double gmst, const MaybeLongitude* samples) {
    double m = angle == LineType::MC ? mc_longitude(p.right_ascension, gmst)
               : angle == LineType::IC ? ic_longitude(p.right_ascension, gmst)
                                        : 0.0;
    return {p.right_ascension, std::tan(p.declination), gmst, angle, m, samples};
  }
  MaybeLongitude at(double latitude) const {
    return horizon_longitude(ra, tan_dec, gmst, tan_of_latitude(latitude), angle);
  }
  MaybeLongitude at_sample(int k, double latitude) const { return samples ? samples[k] : at(latitude); }
};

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

// Walks the scan latitudes; a sign change of the difference between two consecutive defined
// samples, both within 90° (so not a wrap through ±180), is a crossing.
template <class SampleDiff, class Diff, class Emit>
void scan(const SampleDiff& sample_diff, const Diff& diff_at, const Emit& emit) {
  bool have_prev = false;
  double lat_prev = 0.0, d_prev = 0.0;
  int k = 0;
  for (double lat = kScanFirst; lat <= kScanLast && k < kScanSamples; lat += kScanStep, ++k) {
    const MaybeLongitude d = sample_diff(k, lat);
    if (!d.ok) {
      have_prev = false;
      continue;
    }
    if (have_prev && std::signbit(d_prev) != std::signbit(d.value) && std::fabs(d_prev) < 90.0 &&
        std::fabs(d.value) < 90.0)
      emit(bisect(lat_prev, d_prev, lat, diff_at));
    have_prev = true;
    lat_prev = lat;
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

void paran(const AngleCurve& c1, const AngleCurve& c2, const PlanetaryPosition& b1, const PlanetaryPosition& b2,
           std::vector<ParanLineResult>& out) {
  auto emit = [&](double latitude, double longitude) {
    out.push_back({planet_to_string(b1.planet), line_type_to_string(c1.angle), planet_to_string(b2.planet),
                   line_type_to_string(c2.angle), latitude, longitude, true});
  };
  const bool m1 = is_meridian(c1.angle), m2 = is_meridian(c2.angle);
  if (m1 && m2) {
    if (std::fabs(longitude_difference(c1.meridian, c2.meridian)) < 2.0) emit(0.0, c1.meridian);
    return;
  }
  if (m1 || m2) {
    const AngleCurve& horizon = m1 ? c2 : c1;
    const double lm = m1 ? c1.meridian : c2.meridian;
    auto diff = [lm](MaybeLongitude lh) {
      return lh.ok ? MaybeLongitude{longitude_difference(lh.value, lm), true} : kNone;
    };
    scan([&](int k, double lat) { return diff(horizon.at_sample(k, lat)); },
         [&](double lat) { return diff(horizon.at(lat)); }, [&](double lat) { emit(lat, lm); });
    return;
  }
  auto diff = [](MaybeLongitude l1, MaybeLongitude l2) {
    return l1.ok && l2.ok ? MaybeLongitude{longitude_difference(l1.value, l2.value), true} : kNone;
  };
  scan([&](int k, double lat) { return diff(c1.at_sample(k, lat), c2.at_sample(k, lat)); },
       [&](double lat) { return diff(c1.at(lat), c2.at(lat)); },
       [&](double lat) {
         const MaybeLongitude l1 = c1.at(lat), l2 = c2.at(lat);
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
  paran(AngleCurve::make(body1, *a1, gmst, nullptr), AngleCurve::make(body2, *a2, gmst, nullptr), body1, body2,
        out);
  return out;
}

std::vector<ParanLineResult> calculate_all_parans(std::span<const PlanetaryPosition> positions, double gmst) {
  const std::size_t n = positions.size();
  // Horizon longitudes of every body at every scan latitude, once: [body][ASC, DSC][sample].
  std::array<double, kScanSamples> tan_lat;
  {
    int k = 0;
    for (double lat = kScanFirst; lat <= kScanLast && k < kScanSamples; lat += kScanStep, ++k)
      tan_lat[k] = tan_of_latitude(lat);
  }
  std::vector<std::array<std::array<MaybeLongitude, kScanSamples>, 2>> table(n);
  for (std::size_t b = 0; b < n; ++b) {
    const double ra = positions[b].right_ascension, tan_dec = std::tan(positions[b].declination);
    for (int k = 0; k < kScanSamples; ++k) {
      table[b][0][k] = horizon_longitude(ra, tan_dec, gmst, tan_lat[k], LineType::ASC);
      table[b][1][k] = horizon_longitude(ra, tan_dec, gmst, tan_lat[k], LineType::DSC);
    }
  }
  auto curve = [&](std::size_t b, LineType a) {
    const MaybeLongitude* samples = a == LineType::ASC ? table[b][0].data()
                                    : a == LineType::DSC ? table[b][1].data()
                                                         : nullptr;
    return AngleCurve::make(positions[b], a, gmst, samples);
  };

  std::vector<ParanLineResult> out;
  out.reserve(512);
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (const auto& [a1, a2] : kAnglePairs) {
        paran(curve(i, a1), curve(j, a2), positions[i], positions[j], out);
        paran(curve(j, a1), curve(i, a2), positions[j], positions[i], out);
      }
  return out;
}

}  // namespace lineatlas
