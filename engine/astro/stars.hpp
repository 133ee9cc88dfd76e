// Fixed stars: the bright stars astrologers use, from a catalogue generated at build time
// (tools/stars), and their apparent place of date by the same precession, nutation, light
// deflection and aberration chain as the bodies.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "astro/earth_orientation.hpp"

namespace lineatlas {

// One catalogue entry: J2000 mean place (epoch J2000.0) in degrees, proper motion in
// milliarcseconds per Julian year (right ascension as μα·cos δ; zero where the source has none).
struct CatalogueStar {
  const char* name;           // traditional name, e.g. "Regulus"
  const char* designation;    // Bayer designation as the catalogue writes it, e.g. "Alp Leo"
  const char* constellation;  // e.g. "Leo"
  double magnitude;           // visual
  double ra_j2000_deg;
  double dec_j2000_deg;
  double pm_ra_mas_per_year;
  double pm_dec_mas_per_year;
  int bsc_number;             // Yale Bright Star Catalogue number
};

// The whole catalogue, brightest first.
std::span<const CatalogueStar> star_catalogue();
// A star by name, matched without regard to case or to spaces and hyphens at the ends.
const CatalogueStar* find_star(std::string_view name);

// The star's mean place at the epoch jd_tt (proper motion applied from J2000), rad.
RaDec star_mean_place_j2000(const CatalogueStar& star, double jd_tt);
// Apparent right ascension and declination (true equator and equinox of date) and ecliptic
// longitude of date, rad; eps is the true obliquity and nut the nutation at jd_tt.
ApparentPlace star_apparent_place(const CatalogueStar& star, double jd_tt, double eps, const Nutation& nut);

// Names of a comma-separated list ("Regulus,Spica"), each looked up with find_star. Throws
// std::invalid_argument naming the first unknown star.
std::vector<const CatalogueStar*> stars_from_list(std::string_view list);
// The same without exceptions: on an unknown or missing name the list is empty and *error
// says why.
std::vector<const CatalogueStar*> stars_from_list(std::string_view list, std::string* error);

namespace stars_detail {
extern const CatalogueStar kCatalogue[];
extern const std::size_t kCatalogueSize;
}  // namespace stars_detail

}  // namespace lineatlas
