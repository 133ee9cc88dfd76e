// Fixed-star lines: for chosen stars of the catalogue (astro/stars.hpp), their MC, IC, ASC and
// DSC lines as line records (the star's name where a body's name stands) and their parans
// with the thirteen bodies of the same instant (the positions of that moment held for the
// whole day, as the star-paran method takes them), every angle pair named.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "astro/stars.hpp"
#include "lines/line_options.hpp"
#include "lines/records.hpp"

namespace lineatlas {

// The colour of every star line.
inline constexpr const char* kStarColor = "#B8C4E0";

// A star as it stands at the instant.
struct StarPositionResult {
  std::string name;
  std::string designation;    // Bayer designation, e.g. "Alp Leo"
  std::string constellation;  // e.g. "Leo"
  double magnitude = 0.0;
  double right_ascension = 0.0;     // rad, apparent, [0, 2π)
  double declination = 0.0;         // rad, apparent
  double ecliptic_longitude = 0.0;  // degrees, [0, 360)
};
constexpr auto describe(RecordTag<StarPositionResult>) {
  using R = StarPositionResult;
  return record("StarPositionResult", field("name", &R::name), field("designation", &R::designation),
                field("constellation", &R::constellation), field("magnitude", &R::magnitude),
                field("right_ascension", &R::right_ascension), field("declination", &R::declination),
                field("ecliptic_longitude", &R::ecliptic_longitude));
}

// Star lines and star parans of one instant.
struct StarLinesResult {
  double julian_date = 0.0;  // UTC
  double gmst = 0.0;         // rad
  std::vector<StarPositionResult> stars;             // in the order asked
  std::vector<PlanetaryLineResult> star_lines;       // four per star: MC, IC, ASC, DSC
  std::vector<ParanLineResult> star_parans;          // per star, per body in code order
};
constexpr auto describe(RecordTag<StarLinesResult>) {
  using R = StarLinesResult;
  return record("StarLinesResult", field("julian_date", &R::julian_date), field("gmst", &R::gmst),
                field("stars", &R::stars), field("star_lines", &R::star_lines),
                field("star_parans", &R::star_parans));
}

// A catalogue entry as the records list it (no instant: place at J2000, radians).
struct StarCatalogueEntry {
  std::string name;
  std::string designation;
  std::string constellation;
  double magnitude = 0.0;
  double right_ascension_j2000 = 0.0;  // rad
  double declination_j2000 = 0.0;      // rad
};
constexpr auto describe(RecordTag<StarCatalogueEntry>) {
  using R = StarCatalogueEntry;
  return record("StarCatalogueEntry", field("name", &R::name), field("designation", &R::designation),
                field("constellation", &R::constellation), field("magnitude", &R::magnitude),
                field("right_ascension_j2000", &R::right_ascension_j2000),
                field("declination_j2000", &R::declination_j2000));
}

// The catalogue, brightest first; with max_magnitude only the stars at least that bright.
std::vector<StarCatalogueEntry> list_stars(double max_magnitude = 99.0);

// Lines of the stars at an instant from its line inputs (sidereal time, obliquity, the
// thirteen positions), the stars' apparent places at jd_tt. Zodiacal and refraction options
// apply to stars as to bodies (a star has no parallax and no disc).
StarLinesResult calculate_star_lines_from_inputs(const LineInputs& inputs, double jd_tt,
                                                 std::span<const CatalogueStar* const> stars, double longitude_step,
                                                 const LineOptions& options);
// The same at a UTC Julian date; `stars` a comma-separated list of names (throws
// std::invalid_argument for an unknown name).
StarLinesResult calculate_star_lines(double julian_date_utc, std::string_view stars, double longitude_step,
                                     const LineOptions& options = {});

// Local space lines from an observer (lat, lng degrees) at an instant's inputs: the bodies'
// (the Moon seen from the observer's place on the WGS 84 surface when options.moon_parallax;
// lines_of and refraction do not apply) and, in `star_lines`, the chosen stars' (the star's
// name as planet, kStarColor).
struct LocalSpaceWithStars {
  LocalSpaceResultData bodies;
  std::vector<LocalSpaceLineResult> star_lines;
};
LocalSpaceWithStars calculate_local_space_with_options(const LineInputs& inputs, double jd_tt, double observer_lat,
                                                       double observer_lng, double max_distance_km, double step_km,
                                                       const LineOptions& options,
                                                       std::span<const CatalogueStar* const> stars = {});

// The topocentric place (rad) of a body at geocentric (ra, dec, distance km) seen from the
// WGS 84 surface at geodetic (lat, lng) degrees, sea level, at sidereal time gmst.
RaDec topocentric_place(double ra, double dec, double distance_km, double gmst, double lat_deg, double lng_deg);

void append_json(std::string& out, const StarPositionResult& r);
void append_json(std::string& out, const StarLinesResult& r);
void append_json(std::string& out, const StarCatalogueEntry& r);

}  // namespace lineatlas
