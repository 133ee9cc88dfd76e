#include "lines/angle_lines.hpp"

#include <algorithm>
#include <cmath>

#include "lines/angles.hpp"

namespace lineatlas {

using namespace lines_detail;

namespace {

// Hour angle at an east longitude: H = θ + rad(λ) − α.
inline double hour_angle(double ra, double gmst, double longitude_deg) { return gmst + rad(longitude_deg) - ra; }

// Hour angle folded into (−π, π].
inline double folded_hour_angle(double ra, double gmst, double longitude_deg) {
  double h = hour_angle(ra, gmst, longitude_deg);
  return std::atan2(std::sin(h), std::cos(h));
}

inline double horizon_latitude_deg(double sin_dec, double cos_dec, double cos_hn) {
  // atan, not atan2, keeps the latitude within ±90.
  return std::clamp(deg(std::atan(-cos_dec * cos_hn / sin_dec)), -90.0, 90.0);
}

inline bool equatorial(double sin_dec) { return std::fabs(sin_dec) < 1e-9; }

}  // namespace

double calculate_mc_longitude(double right_ascension, double gmst) { return mc_longitude(right_ascension, gmst); }
double calculate_ic_longitude(double right_ascension, double gmst) { return ic_longitude(right_ascension, gmst); }

std::optional<double> calculate_horizon_latitude(double right_ascension, double declination, double gmst,
                                                 double longitude_deg) {
  double sd = std::sin(declination);
  if (equatorial(sd)) return std::nullopt;
  double hn = folded_hour_angle(right_ascension, gmst, longitude_deg);
  return horizon_latitude_deg(sd, std::cos(declination), std::cos(hn));
}

bool is_all_latitudes_horizon(double right_ascension, double declination, double gmst, double longitude_deg) {
  return equatorial(std::sin(declination)) &&
         std::fabs(std::cos(folded_hour_angle(right_ascension, gmst, longitude_deg))) < 1e-9;
}

bool is_rising(double right_ascension, double gmst, double longitude_deg) {
  return std::sin(folded_hour_angle(right_ascension, gmst, longitude_deg)) < 0.0;
}

double effective_longitude_step(double longitude_step) {
  // Zero, negative, NaN, infinite or vanishingly small steps would never finish (or never
  // start) the sweep; they get the default step instead.
  if (!std::isfinite(longitude_step) || !(longitude_step >= kMinLongitudeStep)) return kDefaultLongitudeStep;
  return longitude_step;
}

namespace lines_detail {

void sample_horizon(double ra, double dec, double gmst, double step, bool vertical_runs,
                    std::vector<GlobePoint>* rising, std::vector<GlobePoint>* setting) {
  const double sd = std::sin(dec), cd = std::cos(dec);
  const bool eq = equatorial(sd);
  if (eq && !vertical_runs) return;  // no single horizon latitude at any meridian
  const std::size_t samples = static_cast<std::size_t>(360.0 / step) + 2;
  if (rising) rising->reserve(rising->size() + samples / 2 + 2);
  if (setting) setting->reserve(setting->size() + samples / 2 + 2);
  for (double lon = -180.0; lon <= 180.0; lon += step) {
    const double h = hour_angle(ra, gmst, lon);
    const double sh = std::sin(h), ch = std::cos(h);
    // The rising side is sin(Hn) < 0 with Hn = atan2(sin H, cos H); that is exactly Hn < 0,
    // which the signs of sin H and cos H decide without the atan2 (a zero sine decides by its
    // sign bit: atan2(−0, x < 0) = −π). Subnormal sines take the long way.
    double hn = 0.0;
    bool up;
    if (std::fabs(sh) >= 1e-300 || sh == 0.0) {
      up = sh < 0.0 || (sh == 0.0 && std::signbit(sh) && ch < 0.0);
    } else {
      hn = std::atan2(sh, ch);
      up = std::sin(hn) < 0.0;
    }
    std::vector<GlobePoint>* out = up ? rising : setting;
    if (!out) continue;
    hn = std::atan2(sh, ch);
    // When the fold leaves H unchanged its cosine is already known.
    const double chn = hn == h ? ch : std::cos(hn);
    if (eq) {
      if (std::fabs(chn) < 1e-9)
        for (double lat = -89.0; lat <= 89.0; lat += 1.0) out->emplace_back(lat, lon);
      continue;
    }
    out->emplace_back(horizon_latitude_deg(sd, cd, chn), lon);
  }
}

std::vector<GlobePoint> meridian_points(double longitude) {
  std::vector<GlobePoint> pts;
  pts.reserve(90);
  for (double lat = -89.0; lat <= 89.0; lat += 2.0) pts.emplace_back(lat, longitude);
  return pts;
}

}  // namespace lines_detail

PlanetLines calculate_planet_lines(const PlanetaryPosition& position, double gmst, double longitude_step) {
  const double ra = position.right_ascension, dec = position.declination;
  const std::string name = planet_to_string(position.planet);
  const std::string color = planet_color(position.planet);
  const double l_mc = mc_longitude(ra, gmst), l_ic = ic_longitude(ra, gmst);

  // Bodies near the celestial equator have flat horizon curves that change quickly with
  // longitude: they are always sampled every 0.5°, whatever step was asked for.
  double step = effective_longitude_step(longitude_step);
  if (std::fabs(deg(dec)) < 10.0) step = 0.5;

  PlanetLines out;
  out.position = {name, ra, dec, position.ecliptic_longitude};
  out.lines[0] = {name, "MC", meridian_points(l_mc), color, l_mc};
  out.lines[1] = {name, "IC", meridian_points(l_ic), color, l_ic};
  out.lines[2] = {name, "ASC", {}, color, std::nullopt};
  out.lines[3] = {name, "DSC", {}, color, std::nullopt};
  sample_horizon(ra, dec, gmst, step, true, &out.lines[2].points, &out.lines[3].points);
  out.zenith = {name, deg(dec), l_mc, deg(dec), 90.0};
  return out;
}

}  // namespace lineatlas
