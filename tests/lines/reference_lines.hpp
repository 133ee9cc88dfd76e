// A literal, unoptimised transcription of the line definitions (hour angle folded with atan2,
// sin Hn for the side, every paran longitude computed where it is needed), used to check
// that the engine's faster evaluation gives bit-identical records.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "astro/planets.hpp"
#include "lines/records.hpp"

namespace lineatlas::reference {

inline double mod2pi(double x) { return std::fmod(std::fmod(x, kTwoPi) + kTwoPi, kTwoPi); }
inline double wrap180(double v) { return v > 180.0 ? v - 360.0 : v; }
inline double mc(double ra, double gmst) { return wrap180(mod2pi(ra - gmst) * kRadToDeg); }
inline double ic(double ra, double gmst) { return wrap180(mod2pi(ra + kPi - gmst) * kRadToDeg); }

inline std::vector<GlobePoint> meridian(double lng) {
  std::vector<GlobePoint> p;
  for (double lat = -89.0; lat <= 89.0; lat += 2.0) p.push_back({lat, lng});
  return p;
}

inline void horizon(double ra, double dec, double gmst, double step, bool runs, std::vector<GlobePoint>& asc,
                    std::vector<GlobePoint>& dsc) {
  for (double lon = -180.0; lon <= 180.0; lon += step) {
    double h = gmst + lon * kDegToRad - ra;
    double hn = std::atan2(std::sin(h), std::cos(h));
    auto& out = std::sin(hn) < 0.0 ? asc : dsc;
    if (std::fabs(std::sin(dec)) < 1e-9 && std::fabs(std::cos(hn)) < 1e-9) {
      if (runs)
        for (double lat = -89.0; lat <= 89.0; lat += 1.0) out.push_back({lat, lon});
      continue;
    }
    if (std::fabs(std::sin(dec)) < 1e-9) continue;
    double phi = std::atan(-std::cos(dec) * std::cos(hn) / std::sin(dec)) * kRadToDeg;
    out.push_back({std::fmin(90.0, std::fmax(-90.0, phi)), lon});
  }
}

inline std::vector<PlanetaryLineResult> planet_lines(const PlanetaryPosition& p, double gmst, double step) {
  std::string n = planet_to_string(p.planet), c = planet_color(p.planet);
  double s = std::fabs(p.declination * kRadToDeg) < 10.0 ? 0.5 : step;
  std::vector<PlanetaryLineResult> out = {{n, "MC", meridian(mc(p.right_ascension, gmst)), c, mc(p.right_ascension, gmst)},
                                          {n, "IC", meridian(ic(p.right_ascension, gmst)), c, ic(p.right_ascension, gmst)},
                                          {n, "ASC", {}, c, std::nullopt},
                                          {n, "DSC", {}, c, std::nullopt}};
  horizon(p.right_ascension, p.declination, gmst, s, true, out[2].points, out[3].points);
  return out;
}

inline std::vector<AspectLineResult> aspect_lines(const PlanetaryPosition& p, double gmst, double step, double eps) {
  struct A { const char* name; double angle; bool harm; };
  const A table[] = {{"trine", 120, true}, {"sextile", 60, true}, {"square", 90, false}, {"quincunx", 150, false},
                     {"sesquisquare", 135, false}};
  std::vector<AspectLineResult> out;
  std::string n = planet_to_string(p.planet);
  for (const A& a : table) {
    bool supplement = false;
    for (const A& b : table) supplement |= std::fabs(b.angle - (180.0 - a.angle)) < 0.01;
    for (int side : {-1, 1}) {
      double la = std::fmod(p.ecliptic_longitude + a.angle * side, 360.0);
      if (la < 0) la += 360.0;
      double l = la * kDegToRad;
      double ra = mod2pi(std::atan2(std::sin(l) * std::cos(eps), std::cos(l)));
      double dec = std::asin(std::sin(eps) * std::sin(l));
      std::string type = std::string(a.name) + (side < 0 ? "-" : "+");
      std::string color = std::string(planet_color(p.planet)) + (a.harm ? "80" : "50");
      out.push_back({n, "MC", type, a.harm, meridian(mc(ra, gmst)), color});
      if (!supplement) out.push_back({n, "IC", type, a.harm, meridian(ic(ra, gmst)), color});
      std::vector<GlobePoint> asc, dsc;
      horizon(ra, dec, gmst, step, false, asc, dsc);
      if (!asc.empty()) out.push_back({n, "ASC", type, a.harm, asc, color});
      if (!supplement && !dsc.empty()) out.push_back({n, "DSC", type, a.harm, dsc, color});
    }
  }
  return out;
}

inline std::optional<double> lng_at(const PlanetaryPosition& p, double gmst, double lat, const std::string& a) {
  if (a == "MC") return mc(p.right_ascension, gmst);
  if (a == "IC") return ic(p.right_ascension, gmst);
  double x = -std::tan(p.declination) * std::tan(lat * kDegToRad);
  if (std::fabs(x) > 1) return std::nullopt;
  double h0 = std::acos(x);
  double v = a == "ASC" ? p.right_ascension - h0 - gmst : p.right_ascension + h0 - gmst;
  return wrap180(mod2pi(v) * kRadToDeg);
}

inline double diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

inline std::vector<ParanLineResult> paran(const PlanetaryPosition& b1, const PlanetaryPosition& b2,
                                          const std::string& a1, const std::string& a2, double gmst) {
  std::vector<ParanLineResult> out;
  auto meridian_angle = [](const std::string& a) { return a == "MC" || a == "IC"; };
  auto emit = [&](double lat, double lng) {
    out.push_back({planet_to_string(b1.planet), a1, planet_to_string(b2.planet), a2, lat, lng, true});
  };
  if (meridian_angle(a1) && meridian_angle(a2)) {
    double l1 = *lng_at(b1, gmst, 0, a1), l2 = *lng_at(b2, gmst, 0, a2);
    if (std::fabs(diff(l1, l2)) < 2.0) emit(0.0, l1);
    return out;
  }
  auto d_at = [&](double lat) -> std::optional<double> {
    auto l1 = lng_at(b1, gmst, lat, a1), l2 = lng_at(b2, gmst, lat, a2);
    if (!l1 || !l2) return std::nullopt;
    // the meridian body's longitude is always the second operand
    if (meridian_angle(a1)) return diff(*l2, *l1);
    return diff(*l1, *l2);
  };
  bool have_prev = false;
  double prev_d = 0, prev_lat = 0;
  for (double lat = -80.0; lat <= 80.0; lat += 0.5) {
    auto d = d_at(lat);
    if (!d) {
      have_prev = false;
      continue;
    }
    // samples that both differ by under 1e-9° lie on coinciding curves: no crossing
    if (have_prev && std::signbit(prev_d) != std::signbit(*d) && std::fabs(prev_d) < 90 && std::fabs(*d) < 90 &&
        !(std::fabs(prev_d) < 1e-9 && std::fabs(*d) < 1e-9)) {
      double lo = prev_lat, hi = lat, res = 0;
      bool sp = std::signbit(prev_d), ended = false;
      for (int i = 0; i < 12; ++i) {
        double m = (lo + hi) / 2;
        auto dm = d_at(m);
        if (!dm) {
          res = m;
          ended = true;
          break;
        }
        if (std::signbit(*dm) != sp) hi = m;
        else lo = m;
      }
      if (!ended) res = (lo + hi) / 2;
      if (meridian_angle(a1)) emit(res, *lng_at(b1, gmst, 0, a1));
      else if (meridian_angle(a2)) emit(res, *lng_at(b2, gmst, 0, a2));
      else {
        auto l1 = lng_at(b1, gmst, res, a1), l2 = lng_at(b2, gmst, res, a2);
        if (l1 && l2) {
          double x = *l1, y = *l2, mean;
          if (std::fabs(x - y) <= 180) mean = (x + y) / 2;
          else {
            if (x < 0) x += 360;
            if (y < 0) y += 360;
            mean = (x + y) / 2;
            if (mean > 180) mean -= 360;
          }
          emit(res, mean);
        }
      }
    }
    have_prev = true;
    prev_d = *d;
    prev_lat = lat;
  }
  return out;
}

inline std::vector<ParanLineResult> all_parans(const std::vector<PlanetaryPosition>& pos, double gmst) {
  const char* pairs[6][2] = {{"MC", "ASC"}, {"MC", "DSC"}, {"MC", "IC"}, {"IC", "ASC"}, {"IC", "DSC"}, {"ASC", "DSC"}};
  std::vector<ParanLineResult> out;
  for (std::size_t i = 0; i + 1 < pos.size(); ++i)
    for (std::size_t j = i + 1; j < pos.size(); ++j)
      for (auto& pr : pairs) {
        for (auto& r : paran(pos[i], pos[j], pr[0], pr[1], gmst)) out.push_back(r);
        for (auto& r : paran(pos[j], pos[i], pr[0], pr[1], gmst)) out.push_back(r);
      }
  return out;
}

}  // namespace lineatlas::reference
