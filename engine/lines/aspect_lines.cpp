#include "lines/aspect_lines.hpp"

#include <cmath>

#include "lines/angle_lines.hpp"
#include "lines/angles.hpp"

namespace lineatlas {

using namespace lines_detail;

const AspectDefinition kLineAspects[5] = {
    {AspectType::Trine, "trine", 120.0, true},
    {AspectType::Sextile, "sextile", 60.0, true},
    {AspectType::Square, "square", 90.0, false},
    {AspectType::Quincunx, "quincunx", 150.0, false},
    {AspectType::Sesquisquare, "sesquisquare", 135.0, false},
};

namespace {

// An aspect whose supplement (180° − angle) is also drawn only needs its MC and ASC lines:
// its IC and DSC lines coincide with the MC and ASC lines of the supplement on the other side.
bool supplement_in_table(const AspectDefinition& a) {
  for (const auto& b : kLineAspects)
    if (std::fabs(b.angle - (180.0 - a.angle)) < 0.01) return true;
  return false;
}

struct AspectPoint {
  double ra;   // rad, [0, 2π)
  double dec;  // rad
};

// The ecliptic point (λ + angle·side, latitude 0) in equatorial coordinates of date.
AspectPoint aspect_point(double ecliptic_longitude, double angle, int side, double obliquity) {
  double la = std::fmod(ecliptic_longitude + angle * side, 360.0);
  if (la < 0.0) la += 360.0;
  const double l = rad(la);
  return {mod_two_pi(std::atan2(std::sin(l) * std::cos(obliquity), std::cos(l))),
          std::asin(std::sin(obliquity) * std::sin(l))};
}

const AspectDefinition* find_aspect(AspectType t) {
  for (const auto& a : kLineAspects)
    if (a.type == t) return &a;
  return nullptr;
}

struct AspectLineMaker {
  const std::string& planet;
  const AspectDefinition& aspect;
  int side;
  const std::string& color;

  AspectLineResult make(const char* angle, std::vector<GlobePoint> points) const {
    std::string type = aspect.name;
    type += side < 0 ? '-' : '+';
    return {planet, angle, std::move(type), aspect.harmonious, std::move(points), color};
  }
};

std::string aspect_color(Planet p, bool harmonious) {
  std::string c = planet_color(p);
  c += harmonious ? "80" : "50";
  return c;
}

}  // namespace

std::vector<AspectLineResult> calculate_planet_aspect_lines(const PlanetaryPosition& position, double gmst,
                                                            double longitude_step, double obliquity) {
  const double step = effective_longitude_step(longitude_step);
  const std::string planet = planet_to_string(position.planet);
  const std::string harmonious_color = aspect_color(position.planet, true);
  const std::string other_color = aspect_color(position.planet, false);
  std::vector<AspectLineResult> out;
  out.reserve(28);
  for (const auto& aspect : kLineAspects) {
    const bool asc_only = supplement_in_table(aspect);
    for (int side : {-1, 1}) {
      const AspectPoint p = aspect_point(position.ecliptic_longitude, aspect.angle, side, obliquity);
      const AspectLineMaker mk{planet, aspect, side, aspect.harmonious ? harmonious_color : other_color};
      out.push_back(mk.make("MC", meridian_points(mc_longitude(p.ra, gmst))));
      std::vector<GlobePoint> asc, dsc;
      if (asc_only) {
        sample_horizon(p.ra, p.dec, gmst, step, false, &asc, nullptr);
        if (!asc.empty()) out.push_back(mk.make("ASC", std::move(asc)));
        continue;
      }
      out.push_back(mk.make("IC", meridian_points(ic_longitude(p.ra, gmst))));
      sample_horizon(p.ra, p.dec, gmst, step, false, &asc, &dsc);
      if (!asc.empty()) out.push_back(mk.make("ASC", std::move(asc)));
      if (!dsc.empty()) out.push_back(mk.make("DSC", std::move(dsc)));
    }
  }
  return out;
}

std::optional<AspectLineResult> calculate_aspect_to_asc(const PlanetaryPosition& position, AspectType aspect,
                                                        double gmst, double longitude_step, int side,
                                                        double obliquity) {
  const AspectDefinition* a = find_aspect(aspect);
  if (!a) return std::nullopt;
  side = side < 0 ? -1 : 1;
  const AspectPoint p = aspect_point(position.ecliptic_longitude, a->angle, side, obliquity);
  std::vector<GlobePoint> asc;
  sample_horizon(p.ra, p.dec, gmst, effective_longitude_step(longitude_step), false, &asc, nullptr);
  if (asc.empty()) return std::nullopt;
  const std::string planet = planet_to_string(position.planet);
  const std::string color = aspect_color(position.planet, a->harmonious);
  return AspectLineMaker{planet, *a, side, color}.make("ASC", std::move(asc));
}

}  // namespace lineatlas

