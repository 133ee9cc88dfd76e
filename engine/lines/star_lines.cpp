/*
 * Turns catalogue stars into map lines, parans and local space lines by passing each star through
 * the same routines as the bodies, as a position record with a borrowed planet tag. The star's own
 * name and colour are written over the results afterwards. An instant's line inputs supply
 * sidereal time, obliquity and body positions, while the stars' apparent places are taken at a
 * separate TT date. Local space lines can also use a Moon shifted to the observer's place on the
 * ellipsoid.
 */
#include "lines/star_lines.hpp"

#include <cmath>

#include "astro/planets.hpp"
#include "lines/angles.hpp"
#include "lines/local_space.hpp"
#include "lines/parans.hpp"

namespace lineatlas {

using namespace lines_detail;

// Smaller magnitudes are brighter, so the limit is an upper bound and a star exactly on it is
// kept. Catalogue order carries through to the result.
std::vector<StarCatalogueEntry> list_stars(double max_magnitude) {
  std::vector<StarCatalogueEntry> out;
  for (const CatalogueStar& s : star_catalogue())
    if (s.magnitude <= max_magnitude)
      out.push_back({s.name, s.designation, s.constellation, s.magnitude, rad(s.ra_j2000_deg), rad(s.dec_j2000_deg)});
  return out;
}

StarLinesResult calculate_star_lines_from_inputs(const LineInputs& inputs, double jd_tt,
                                                 std::span<const CatalogueStar* const> stars, double longitude_step,
                                                 const LineOptions& options) {
  StarLinesResult r;
  r.julian_date = inputs.jd_utc;
  r.gmst = inputs.gmst;
  const Nutation nut = make_instant_context(inputs.jd_utc).nutation;
  // The bodies go through the same lines_of conversion as the stars, so a paran never compares a
  // zodiacal place with a mundane one.
  std::array<PlanetaryPosition, kPlanetCount> bodies;
  for (std::size_t i = 0; i < kPlanetCount; ++i)
    bodies[i] = line_position(inputs.positions[i], inputs.obliquity, options.lines_of);
  // Stars are drawn without parallax or disc: only the refraction of their light counts.
  const HorizonTarget target{options.refraction ? -kRefractionAtHorizonDeg : 0.0, 0.0};
  const char* horizon = options.refraction ? "apparent" : "geometric";
  r.stars.reserve(stars.size());
  r.star_lines.reserve(4 * stars.size());
  for (const CatalogueStar* s : stars) {
    const ApparentPlace ap = star_apparent_place(*s, jd_tt, inputs.obliquity, nut);
    r.stars.push_back({s->name, s->designation, s->constellation, s->magnitude, ap.ra, ap.dec,
                       deg(ap.ecliptic_longitude)});
    // Planet::Sun only fills the required field; the star's name replaces it in the line records
    // and in the parans.
    const PlanetaryPosition own{Planet::Sun, ap.ra, ap.dec, deg(ap.ecliptic_longitude)};
    const PlanetaryPosition used = line_position(own, inputs.obliquity, options.lines_of);
    PlanetLines lines = calculate_planet_lines(used, inputs.gmst, longitude_step);
    if (!target.geometric()) {
      // Indices 2 and 3 are ASC and DSC. Only these are rebuilt, because refraction moves the
      // horizon but leaves the meridian lines where they are.
      auto& asc = lines.lines[2].points;
      auto& dsc = lines.lines[3].points;
      asc.clear();
      dsc.clear();
      // Near the equator the curve is steep: at declination 5° the latitude changes by up to about
      // 1/tan 5° ≈ 11° per degree of longitude, so a half-degree step is forced there.
      const double step = std::fabs(deg(used.declination)) < 10.0 ? 0.5 : effective_longitude_step(longitude_step);
      for (double lon = -180.0; lon <= 180.0; lon += step)
        if (const auto lat = horizon_latitude_at_altitude(used.right_ascension, used.declination, inputs.gmst, lon,
                                                          target))
          (is_rising(used.right_ascension, inputs.gmst, lon) ? asc : dsc).emplace_back(*lat, lon);
    }
    for (auto& l : lines.lines) {
      l.planet = s->name;
      l.color = kStarColor;
      l.lines_of = lines_of_to_string(options.lines_of);
      l.horizon = (l.line_type == "ASC" || l.line_type == "DSC") ? horizon : "geometric";
      r.star_lines.push_back(std::move(l));
    }
    // Parans use the geometric horizon even when refraction is on, so they can differ slightly
    // from crossings of the drawn lines.
    auto parans = calculate_parans_with(used, s->name, bodies, inputs.gmst);
    r.star_parans.insert(r.star_parans.end(), std::make_move_iterator(parans.begin()),
                         std::make_move_iterator(parans.end()));
  }
  return r;
}

// Subtracts the observer's position vector from the body's, both in km, and reads the direction of
// the difference. With the observer on the equator at sidereal time 0 and a body at right
// ascension 90°, declination 0 and 384400 km, the result is about 90.95°.
RaDec topocentric_place(double ra, double dec, double distance_km, double gmst, double lat_deg, double lng_deg) {
  const double f = kEarthFlattening, e2 = f * (2.0 - f), lat = rad(lat_deg);
  const double n = kEarthEquatorialRadiusKm / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  // The observer in the equatorial frame of date: its meridian at right ascension gmst + lng.
  const double lst = gmst + rad(lng_deg);
  // Latitude is geodetic, so the polar component needs the factor 1 − e2; without it the observer
  // would stand off the ellipsoid.
  const double o[3] = {n * std::cos(lat) * std::cos(lst), n * std::cos(lat) * std::sin(lst), n * (1.0 - e2) * std::sin(lat)};
  const double v[3] = {distance_km * std::cos(dec) * std::cos(ra) - o[0], distance_km * std::cos(dec) * std::sin(ra) - o[1],
                       distance_km * std::sin(dec) - o[2]};
  return {mod_two_pi(std::atan2(v[1], v[0])), std::atan2(v[2], std::hypot(v[0], v[1]))};
}

LocalSpaceWithStars calculate_local_space_with_options(const LineInputs& inputs, double jd_tt, double observer_lat,
                                                       double observer_lng, double max_distance_km, double step_km,
                                                       const LineOptions& options,
                                                       std::span<const CatalogueStar* const> stars) {
  LocalSpaceWithStars r;
  // A copy, so the Moon's shift stays out of the caller's inputs.
  std::array<PlanetaryPosition, kPlanetCount> seen = inputs.positions;
  if (options.moon_parallax) {
    // Positions must be stored in Planet enum order for this index to reach the Moon.
    PlanetaryPosition& moon = seen[static_cast<int>(Planet::Moon)];
    const RaDec t = topocentric_place(moon.right_ascension, moon.declination, body_distances(jd_tt).moon_km,
                                      inputs.gmst, observer_lat, observer_lng);
    moon.right_ascension = t.ra;
    moon.declination = t.dec;
  }
  r.bodies.birth_latitude = observer_lat;
  r.bodies.birth_longitude = observer_lng;
  r.bodies.lines = calculate_local_space_lines_from_positions(seen, inputs.gmst, observer_lat, observer_lng,
                                                              max_distance_km, step_km);
  r.bodies.julian_date = inputs.jd_utc;
  if (!stars.empty()) {
    const Nutation nut = make_instant_context(inputs.jd_utc).nutation;
    std::vector<PlanetaryPosition> places;
    for (const CatalogueStar* s : stars) {
      const ApparentPlace ap = star_apparent_place(*s, jd_tt, inputs.obliquity, nut);
      places.push_back({Planet::Sun, ap.ra, ap.dec, deg(ap.ecliptic_longitude)});
    }
    // The loop below matches lines to stars by index, so it needs one line per place, in the same
    // order.
    r.star_lines = calculate_local_space_lines_from_positions(places, inputs.gmst, observer_lat, observer_lng,
                                                              max_distance_km, step_km);
    for (std::size_t i = 0; i < stars.size(); ++i) {
      r.star_lines[i].planet = stars[i]->name;
      r.star_lines[i].color = kStarColor;
    }
  }
  return r;
}

StarLinesResult calculate_star_lines(double julian_date_utc, std::string_view stars, double longitude_step,
                                     const LineOptions& options) {
  // Names are resolved first, so an unknown one throws before the instant is computed.
  const std::vector<const CatalogueStar*> chosen = stars_from_list(stars);
  const InstantContext ctx = make_instant_context(julian_date_utc);
  return calculate_star_lines_from_inputs(compute_line_inputs(julian_date_utc, true), ctx.jd_tt, chosen,
                                          longitude_step, options);
}

}  // namespace lineatlas
