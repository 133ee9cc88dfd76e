#include "lines/star_lines.hpp"

#include <cmath>

#include "astro/planets.hpp"
#include "lines/angles.hpp"
#include "lines/parans.hpp"

namespace lineatlas {

using namespace lines_detail;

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
    const PlanetaryPosition own{Planet::Sun, ap.ra, ap.dec, deg(ap.ecliptic_longitude)};
    const PlanetaryPosition used = line_position(own, inputs.obliquity, options.lines_of);
    PlanetLines lines = calculate_planet_lines(used, inputs.gmst, longitude_step);
    if (!target.geometric()) {
      auto& asc = lines.lines[2].points;
      auto& dsc = lines.lines[3].points;
      asc.clear();
      dsc.clear();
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
    auto parans = calculate_parans_with(used, s->name, bodies, inputs.gmst);
    r.star_parans.insert(r.star_parans.end(), std::make_move_iterator(parans.begin()),
                         std::make_move_iterator(parans.end()));
  }
  return r;
}

StarLinesResult calculate_star_lines(double julian_date_utc, std::string_view stars, double longitude_step,
                                     const LineOptions& options) {
  const std::vector<const CatalogueStar*> chosen = stars_from_list(stars);
  const InstantContext ctx = make_instant_context(julian_date_utc);
  return calculate_star_lines_from_inputs(compute_line_inputs(julian_date_utc, true), ctx.jd_tt, chosen,
                                          longitude_step, options);
}

}  // namespace lineatlas
