#include "astro/stars.hpp"

#include <cctype>
#include <cmath>
#include <stdexcept>

namespace lineatlas {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == '-')) s.remove_prefix(1);
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == '-')) s.remove_suffix(1);
  return s;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::span<const CatalogueStar> star_catalogue() { return {stars_detail::kCatalogue, stars_detail::kCatalogueSize}; }

const CatalogueStar* find_star(std::string_view name) {
  name = trim(name);
  if (name.empty()) return nullptr;
  for (const CatalogueStar& s : star_catalogue())
    if (same_name(name, s.name)) return &s;
  return nullptr;
}

RaDec star_mean_place_j2000(const CatalogueStar& star, double jd_tt) {
  const double years = (jd_tt - 2451545.0) / 365.25;
  const double mas = kArcsecToRad / 1000.0;
  const double dec0 = star.dec_j2000_deg * kDegToRad;
  double dec = dec0 + star.pm_dec_mas_per_year * mas * years;
  double ra = star.ra_j2000_deg * kDegToRad;
  const double c = std::cos(dec0);
  if (std::fabs(c) > 1e-9) ra += star.pm_ra_mas_per_year * mas * years / c;
  return {std::fmod(std::fmod(ra, kTwoPi) + kTwoPi, kTwoPi), dec};
}

ApparentPlace star_apparent_place(const CatalogueStar& star, double jd_tt, double eps, const Nutation& nut) {
  const RaDec m = star_mean_place_j2000(star, jd_tt);
  return precess_and_compute_ecliptic(m.ra, m.dec, jd_tt, eps, nut, true);
}

std::vector<const CatalogueStar*> stars_from_list(std::string_view list, std::string* error) {
  std::vector<const CatalogueStar*> out;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view item = trim(list.substr(0, comma));
    if (!item.empty()) {
      const CatalogueStar* s = find_star(item);
      if (!s) {
        *error = "unknown star '" + std::string(item) + "'";
        return {};
      }
      bool seen = false;
      for (const CatalogueStar* o : out) seen = seen || o == s;
      if (!seen) out.push_back(s);
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  if (out.empty()) *error = "no star named";
  return out;
}

std::vector<const CatalogueStar*> stars_from_list(std::string_view list) {
  std::string error;
  std::vector<const CatalogueStar*> out = stars_from_list(list, &error);
  if (out.empty()) throw std::invalid_argument(error);
  return out;
}

}  // namespace lineatlas
