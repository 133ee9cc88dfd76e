#include "lines/local_space.hpp"

#include <cmath>

#include "lines/angles.hpp"

namespace lineatlas {

using namespace lines_detail;

const char* azimuth_to_direction(double azimuth) {
  const double a = std::fmod(std::fmod(azimuth, 360.0) + 360.0, 360.0);
  if (a >= 337.5 || a < 22.5) return "N";
  if (a < 67.5) return "NE";
  if (a < 112.5) return "E";
  if (a < 157.5) return "SE";
  if (a < 202.5) return "S";
  if (a < 247.5) return "SW";
  if (a < 292.5) return "W";
  if (a < 337.5) return "NW";
  return "N";  // NaN
}

double effective_step_km(double step_km) {
  // Zero, negative or non-finite steps would never end (or never start) the path loop.
  if (!std::isfinite(step_km) || !(step_km > 0.0)) return kDefaultLocalSpaceStepKm;
  return step_km;
}

LocalSpaceLineResult calculate_local_space_line(const PlanetaryPosition& position, double observer_lat,
                                                double observer_lng, double local_sidereal_time,
                                                double max_distance_km, double step_km) {
  const double phi = rad(observer_lat);
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double dec = position.declination;
  const double h = local_sidereal_time - position.right_ascension;
  const double altitude = std::asin(sin_phi * std::sin(dec) + cos_phi * std::cos(dec) * std::cos(h));
  // Azimuth from the south toward the west, then turned to north through east.
  const double az_south = std::atan2(std::sin(h), sin_phi * std::cos(h) - cos_phi * std::tan(dec));
  const double az = std::fmod(std::fmod(az_south + kPi, kTwoPi) + kTwoPi, kTwoPi);

  LocalSpaceLineResult line;
  line.planet = planet_to_string(position.planet);
  line.azimuth = deg(az);
  line.altitude = deg(altitude);
  line.points.emplace_back(observer_lat, observer_lng);
  step_km = effective_step_km(step_km);
  if (step_km <= max_distance_km) {
    const double sin_az = std::sin(az), cos_az = std::cos(az), lambda = rad(observer_lng);
    for (double d = step_km; d <= max_distance_km && line.points.size() < kMaxLocalSpacePathPoints;
         d += step_km) {
      const double sigma = d / kEarthRadiusKm;
      const double sin_s = std::sin(sigma), cos_s = std::cos(sigma);
      const double phi2 = std::asin(sin_phi * cos_s + cos_phi * sin_s * cos_az);
      double lng2 = deg(lambda + std::atan2(sin_az * sin_s * cos_phi, cos_s - sin_phi * std::sin(phi2)));
      if (lng2 > 180.0) lng2 -= 360.0;
      if (lng2 < -180.0) lng2 += 360.0;
      line.points.emplace_back(deg(phi2), lng2);
    }
  }
  line.direction = azimuth_to_direction(line.azimuth);
  line.color = planet_color(position.planet);
  return line;
}

std::vector<LocalSpaceLineResult> calculate_local_space_lines_from_positions(
    std::span<const PlanetaryPosition> positions, double gmst, double observer_lat, double observer_lng,
    double max_distance_km, double step_km) {
  double lst = std::fmod(gmst + rad(observer_lng), kTwoPi);
  lst = std::fmod(lst + kTwoPi, kTwoPi);
  std::vector<LocalSpaceLineResult> lines;
  lines.reserve(positions.size());
  for (const auto& p : positions)
    lines.push_back(calculate_local_space_line(p, observer_lat, observer_lng, lst, max_distance_km, step_km));
  return lines;
}

}  // namespace lineatlas
