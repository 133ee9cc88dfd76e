// Deterministic synthetic scout inputs shaped like real ones: a chart's 52 planetary lines
// (MC/IC meridians at 2-degree latitude steps, ASC/DSC horizon curves from
// tan(lat) = -cos(H) / tan(dec) at 1-degree longitude steps, 0.5 degree for |dec| < 10) and its
// aspect lines (10 MC, 4 IC, 10 ASC and 4 DSC per body), with the interface's ratings; and a
// clustered city list of the shipped list's size.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "scout/records.hpp"

namespace lineatlas::scout::synthetic {

// Small deterministic generator (the same numbers on every platform).
struct Rng {
  std::uint64_t s;
  explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double normal() {  // Box-Muller
    double u = uniform(), v = uniform();
    if (u < 1e-300) u = 1e-300;
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
  }
};

inline constexpr const char* kBodies[13] = {"Sun",    "Moon",    "Mercury", "Venus",  "Mars",      "Jupiter",  "Saturn",
                                            "Uranus", "Neptune", "Pluto",   "Chiron", "NorthNode", "SouthNode"};
inline constexpr const char* kAngles[4] = {"MC", "IC", "ASC", "DSC"};

// The interface's rating of a planetary line (Sun..SouthNode by index, MC IC ASC DSC).
inline int planet_rating(int body, int angle) {
  static const int t[13][4] = {{5, 4, 5, 4}, {3, 5, 4, 4}, {4, 3, 3, 3}, {4, 5, 5, 5}, {4, 2, 3, 2},
                               {5, 5, 5, 5}, {3, 2, 2, 2}, {2, 1, 2, 2}, {2, 2, 3, 3}, {3, 1, 2, 2},
                               {3, 3, 3, 3}, {4, 4, 4, 4}, {2, 2, 2, 2}};
  return t[body][angle];
}

inline double wrap180(double x) {
  x = std::fmod(x, 360.0);
  if (x > 180.0) x -= 360.0;
  if (x < -180.0) x += 360.0;
  return x;
}

struct RaDec {
  double ra, dec;  // degrees
};

inline RaDec ecliptic_to_equatorial(double lon_deg, double lat_deg) {
  const double d = 3.14159265358979323846 / 180.0, eps = 23.44 * d;
  double l = lon_deg * d, b = lat_deg * d;
  double ra = std::atan2(std::sin(l) * std::cos(eps) - std::tan(b) * std::sin(eps), std::cos(l));
  double dec = std::asin(std::sin(b) * std::cos(eps) + std::cos(b) * std::sin(eps) * std::sin(l));
  return {ra / d, dec / d};
}

// MC (or IC with offset 180) meridian at the body's culmination longitude.
inline std::vector<LatLon> meridian(double lon) {
  std::vector<LatLon> pts;
  for (int lat = -89; lat <= 89; lat += 2) pts.push_back({static_cast<double>(lat), wrap180(lon)});
  return pts;
}

// Rising (asc = true) or setting half of the horizon curve.
inline std::vector<LatLon> horizon(const RaDec& b, double gmst, bool asc, double step) {
  const double d = 3.14159265358979323846 / 180.0;
  std::vector<LatLon> pts;
  if (std::fabs(b.dec) < 10.0) step = 0.5;
  for (double lon = -180.0; lon <= 180.0; lon += step) {
    double h = (gmst + lon - b.ra) * d;
    bool rising = std::sin(h) < 0.0;
    if (rising != asc) continue;
    double lat = std::atan(-std::cos(h) / std::tan(b.dec * d)) / d;
    pts.push_back({lat, lon});
  }
  return pts;
}

inline std::vector<LineData> chart_lines(std::uint64_t seed, bool with_aspects = true) {
  Rng rng(seed);
  double gmst = rng.range(0.0, 360.0);
  std::vector<LineData> lines;
  std::vector<RaDec> bodies(13);
  std::vector<double> ecl(13);
  for (int i = 0; i < 13; ++i) {
    ecl[i] = rng.range(0.0, 360.0);
    if (i == 12) ecl[i] = std::fmod(ecl[11] + 180.0, 360.0);
    double beta = (i == 0 || i >= 11) ? 0.0 : rng.range(-5.0, 5.0);
    bodies[i] = ecliptic_to_equatorial(ecl[i], beta);
  }
  auto add = [&](int body, int angle, int rating, std::optional<AspectType> aspect, std::vector<LatLon> pts) {
    if (pts.empty() && aspect) return;
    LineData l;
    l.planet = kBodies[body];
    l.angle = kAngles[angle];
    l.rating = static_cast<std::uint8_t>(rating);
    l.aspect = aspect;
    l.points = std::move(pts);
    lines.push_back(std::move(l));
  };
  for (int i = 0; i < 13; ++i) {
    double mc = bodies[i].ra - gmst;
    add(i, 0, planet_rating(i, 0), std::nullopt, meridian(mc));
    add(i, 1, planet_rating(i, 1), std::nullopt, meridian(mc + 180.0));
    add(i, 2, planet_rating(i, 2), std::nullopt, horizon(bodies[i], gmst, true, 1.0));
    add(i, 3, planet_rating(i, 3), std::nullopt, horizon(bodies[i], gmst, false, 1.0));
  }
  if (!with_aspects) return lines;
  struct Asp {
    double angle;
    AspectType type;
    bool harmonious;
  };
  const Asp asps[10] = {{60, AspectType::Sextile, true},      {-60, AspectType::Sextile, true},
                        {90, AspectType::Square, false},      {-90, AspectType::Square, false},
                        {120, AspectType::Trine, true},       {-120, AspectType::Trine, true},
                        {150, AspectType::Quincunx, false},   {-150, AspectType::Quincunx, false},
                        {180, AspectType::Opposition, false}, {135, AspectType::Sesquisquare, false}};
  for (int i = 0; i < 13; ++i) {
    for (int k = 0; k < 10; ++k) {
      RaDec p = ecliptic_to_equatorial(ecl[i] + asps[k].angle, 0.0);
      double mc = p.ra - gmst;
      auto rate = [&](int angle) {
        int r = planet_rating(i, angle) + (asps[k].harmonious ? 1 : -1);
        return r < 1 ? 1 : r > 5 ? 5 : r;
      };
      add(i, 0, rate(0), asps[k].type, meridian(mc));
      if (k < 4) add(i, 1, rate(1), asps[k].type, meridian(mc + 180.0));
      add(i, 2, rate(2), asps[k].type, horizon(p, gmst, true, 1.0));
      if (k < 4) add(i, 3, rate(3), asps[k].type, horizon(p, gmst, false, 1.0));
    }
  }
  return lines;
}

// Clustered cities around populated regions, plus a scattered remainder.
inline std::vector<CityData> cities(std::size_t n = 33030, std::uint64_t seed = 7) {
  struct Region {
    double lat, lon, spread, weight;
    const char* country;
  };
  static const Region regions[] = {
      {28, 78, 6, 14, "IN"},  {32, 115, 7, 14, "CN"},  {50, 10, 5, 10, "DE"},   {40, -90, 8, 9, "US"},
      {-10, -50, 8, 5, "BR"}, {35, 137, 3, 4, "JP"},   {20, -100, 5, 4, "MX"},  {55, 38, 6, 4, "RU"},
      {-5, 110, 4, 4, "ID"},  {8, 5, 4, 4, "NG"},      {30, 31, 3, 2, "EG"},    {39, 35, 3, 3, "TR"},
      {33, 53, 4, 3, "IR"},   {14, 121, 3, 3, "PH"},   {24, 90, 2, 3, "BD"},    {30, 70, 3, 3, "PK"},
      {5, -74, 3, 2, "CO"},   {-34, -62, 4, 2, "AR"},  {-28, 26, 4, 2, "ZA"},   {45, 2, 3, 3, "FR"},
      {53, -2, 2, 2, "GB"},   {41, 13, 3, 2, "IT"},    {40, -4, 3, 2, "ES"},    {-33, 148, 3, 1, "AU"},
      {45, -75, 3, 1, "CA"},  {37, 127, 2, 2, "KR"},   {15, 105, 4, 3, "TH"},   {-1, 37, 3, 2, "KE"},
      {9, 39, 3, 2, "ET"},    {64, 26, 3, 0.3, "FI"},  {-41, 174, 2, 0.3, "NZ"}, {-17, 178, 2, 0.1, "FJ"},
      {65, -170, 3, 0.1, "US"}};
  double total = 0.0;
  for (const Region& r : regions) total += r.weight;
  Rng rng(seed);
  std::vector<CityData> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    CityData c;
    if (rng.uniform() < 0.1) {
      c.lat = rng.range(-55.0, 70.0);
      c.lon = rng.range(-180.0, 180.0);
      c.country = "XX";
    } else {
      double pick = rng.uniform() * total;
      const Region* r = &regions[0];
      for (const Region& q : regions) {
        r = &q;
        if ((pick -= q.weight) <= 0.0) break;
      }
      c.lat = std::fmax(-89.0, std::fmin(89.0, r->lat + r->spread * rng.normal()));
      c.lon = wrap180(r->lon + r->spread * rng.normal() / std::fmax(0.2, std::cos(r->lat * 3.14159265358979 / 180.0)));
      c.country = r->country;
    }
    c.name = "City" + std::to_string(i);
    if (i % 3 == 0) c.admin1 = "Region" + std::to_string(i % 97);
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace lineatlas::scout::synthetic
