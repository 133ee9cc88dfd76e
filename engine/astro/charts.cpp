// Chart assembly from an instant's positions; the entry points that compute the positions
// live in chart_entry.cpp.
#include <algorithm>
#include <cmath>
#include <string>

#include "astro/charts.hpp"
#include "astro/time_scales.hpp"
#include "core/ascii.hpp"

namespace lineatlas {

namespace {

constexpr double kMaxAscendantLatitude = 1.5690509975429023;  // 89.9° in radians

double finite_or_zero(double x) { return std::isnan(x) ? 0.0 : x; }

// a − b folded into [−180, 180].
double shift(double a, double b) {
  double d = a - b;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

// Working longitude of a body: tropical, or sidereal when an ayanamsa is given.
struct BodyLongitude {
  double tropical;
  std::optional<double> sidereal;
  double working() const { return sidereal ? *sidereal : tropical; }
};

BodyLongitude body_longitude(const PlanetaryPosition& p, std::optional<double> ayanamsa) {
  BodyLongitude b{normalize_degrees(p.ecliptic_longitude), std::nullopt};
  if (ayanamsa) b.sidereal = normalize_degrees(b.tropical - *ayanamsa);
  return b;
}

std::uint8_t sign_index_of(double w) {
  const double s = std::floor(w / 30.0);
  if (!(s >= 0)) return 0;  // also NaN
  return s >= 255 ? 255 : static_cast<std::uint8_t>(s);
}

std::optional<double> chart_ayanamsa(double jd_utc, bool use_sidereal, std::string_view system) {
  if (!use_sidereal) return std::nullopt;
  return calculate_ayanamsa(jd_utc, system);
}

const char* zodiac_name(bool use_sidereal) { return use_sidereal ? "sidereal" : "tropical"; }

}  // namespace

namespace {
struct AyanamsaAlias {
  const char* name;  // lower case
  const AyanamsaSystemInfo* system;
};
// Bases are the values at J2000. Fagan-Bradley's defining value 24.042° belongs to 1950;
// carried to 2000 at the rate below it is 24.740°.
constexpr AyanamsaSystemInfo kSystems[] = {
    {"lahiri", "Lahiri (Chitrapaksha)", 23.85309}, {"fagan_bradley", "Fagan-Bradley", 24.740},
    {"raman", "Raman", 22.351},                     {"krishnamurti", "Krishnamurti (KP)", 23.7693},
    {"yukteswar", "Yukteswar", 22.459},
};
constexpr const AyanamsaSystemInfo* kLahiri = &kSystems[0];
constexpr AyanamsaAlias kAliases[] = {
    {"chitrapaksha", &kSystems[0]}, {"fagan-bradley", &kSystems[1]}, {"faganbradley", &kSystems[1]},
    {"bv_raman", &kSystems[2]},     {"kp", &kSystems[3]},
};
const AyanamsaSystemInfo* find_ayanamsa(std::string_view system) {
  const std::string s = to_lower_ascii(system);
  for (const auto& a : kSystems)
    if (s == a.name) return &a;
  for (const auto& a : kAliases)
    if (s == a.name) return a.system;
  return nullptr;
}
}  // namespace

std::span<const AyanamsaSystemInfo> ayanamsa_systems() { return kSystems; }

bool is_ayanamsa_name(std::string_view system) { return find_ayanamsa(system) != nullptr; }

double calculate_ayanamsa(double jd_utc, std::string_view system) {
  const AyanamsaSystemInfo* a = find_ayanamsa(system);
  const double base = (a ? a : kLahiri)->base;  // any unlisted name is Lahiri
  const double t = (jd_utc - J2000) / 36525.0;
  return base + 1.39661 * t + 0.000433 * t * t;
}

const char* get_sign_name(std::uint8_t index) {
  static constexpr const char* kSigns[12] = {"Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                                             "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
  return index < 12 ? kSigns[index] : "Unknown";
}

std::uint8_t house_of_longitude(double w, const HouseCusps& cusps) {
  for (int i = 0; i < 12; ++i) {
    const double a = cusps[i], b = cusps[(i + 1) % 12];
    const bool inside = a <= b ? (a <= w && w < b) : (w >= a || w < b);
    if (inside) return static_cast<std::uint8_t>(i + 1);
  }
  return 1;
}

ChartAngles calculate_chart_angles(double sidereal_time, double lat_deg, double lng_deg, double eps,
                                   std::string_view house_system, std::optional<double> ayanamsa) {
  ChartAngles out{};
  out.ramc = std::fmod(sidereal_time + lng_deg * kDegToRad, kTwoPi);
  if (out.ramc < 0) out.ramc += kTwoPi;
  const double phi = std::clamp(lat_deg * kDegToRad, -kMaxAscendantLatitude, kMaxAscendantLatitude);
  const double sr = std::sin(out.ramc), cr = std::cos(out.ramc);
  double asc = finite_or_zero(std::atan2(cr, -sr * std::cos(eps) - std::tan(phi) * std::sin(eps)) * kRadToDeg);
  double mc = finite_or_zero(std::atan2(sr, cr * std::cos(eps)) * kRadToDeg);
  asc = normalize_degrees(asc);
  mc = normalize_degrees(mc);
  const HouseSystem system = house_system_from_name(house_system);
  if (!ayanamsa) {
    out.ascendant = asc;
    out.midheaven = mc;
    out.cusps = calculate_house_cusps(system, asc, mc, lat_deg, eps);
    return out;
  }
  // Sidereal: the houses are those of the true sidereal time, moved by the ayanamsa. Reducing
  // MC first and deriving the houses from it would put them at a false sidereal time. Whole-sign
  // houses follow the signs of the sidereal zodiac itself.
  out.ascendant = normalize_degrees(asc - *ayanamsa);
  out.midheaven = normalize_degrees(mc - *ayanamsa);
  if (system == HouseSystem::WholeSign) {
    out.cusps = calculate_whole_sign_houses(out.ascendant);
  } else {
    out.cusps = calculate_house_cusps(system, asc, mc, lat_deg, eps);
    for (double& c : out.cusps) c = normalize_degrees(c - *ayanamsa);
  }
  return out;
}

NatalChartResult build_natal_chart(double birth_lat, double birth_lng, const InstantContext& ctx,
                                   const std::array<PlanetaryPosition, kPlanetCount>& positions,
                                   std::string_view house_system, bool use_sidereal,
                                   std::string_view ayanamsa_system) {
  const std::optional<double> ayanamsa = chart_ayanamsa(ctx.jd_utc, use_sidereal, ayanamsa_system);
  const ChartAngles angles =
      calculate_chart_angles(ctx.gast, birth_lat, birth_lng, ctx.true_obliquity, house_system, ayanamsa);

  NatalChartResult r{};
  r.ascendant = angles.ascendant;
  r.midheaven = angles.midheaven;
  r.descendant = normalize_degrees(angles.ascendant + 180);
  r.imum_coeli = normalize_degrees(angles.midheaven + 180);
  r.house_cusps = angles.cusps;
  r.house_system = std::string(house_system);
  r.planets.reserve(kPlanetCount);
  for (int i = 0; i < kPlanetCount; ++i) {
    const BodyLongitude lon = body_longitude(positions[i], ayanamsa);
    const double w = lon.working();
    const std::uint8_t sign = sign_index_of(w);
    r.planets.push_back({planet_to_string(static_cast<Planet>(i)), lon.tropical, lon.sidereal, sign,
                         get_sign_name(sign), std::fmod(w, 30.0), false, house_of_longitude(w, angles.cusps)});
  }
  r.zodiac_type = zodiac_name(use_sidereal);
  r.ayanamsa = ayanamsa;
  r.julian_date = ctx.jd_utc;
  r.local_sidereal_time = angles.ramc * kRadToDeg;
  r.obliquity = ctx.true_obliquity * kRadToDeg;
  r.calculation_time = 0;
  return r;
}

RelocationChartResult build_relocation_chart(double birth_lat, double birth_lng, double reloc_lat, double reloc_lng,
                                             const InstantContext& ctx,
                                             const std::array<PlanetaryPosition, kPlanetCount>& positions,
                                             std::string_view house_system, bool use_sidereal,
                                             std::string_view ayanamsa_system) {
  const std::optional<double> ayanamsa = chart_ayanamsa(ctx.jd_utc, use_sidereal, ayanamsa_system);
  const ChartAngles orig =
      calculate_chart_angles(ctx.gast, birth_lat, birth_lng, ctx.true_obliquity, house_system, ayanamsa);
  const ChartAngles reloc =
      calculate_chart_angles(ctx.gast, reloc_lat, reloc_lng, ctx.true_obliquity, house_system, ayanamsa);

  RelocationChartResult r{};
  r.original_lat = birth_lat;
  r.original_lng = birth_lng;
  r.relocated_lat = reloc_lat;
  r.relocated_lng = reloc_lng;
  r.original_ascendant = orig.ascendant;
  r.original_midheaven = orig.midheaven;
  r.original_descendant = normalize_degrees(orig.ascendant + 180);
  r.original_ic = normalize_degrees(orig.midheaven + 180);
  r.original_house_cusps = orig.cusps;
  r.relocated_ascendant = reloc.ascendant;
  r.relocated_midheaven = reloc.midheaven;
  r.relocated_descendant = normalize_degrees(reloc.ascendant + 180);
  r.relocated_ic = normalize_degrees(reloc.midheaven + 180);
  r.relocated_house_cusps = reloc.cusps;
  r.ascendant_shift = shift(reloc.ascendant, orig.ascendant);
  r.midheaven_shift = shift(reloc.midheaven, orig.midheaven);
  r.planets.reserve(kPlanetCount);
  for (int i = 0; i < kPlanetCount; ++i) {
    const BodyLongitude lon = body_longitude(positions[i], ayanamsa);
    const double w = lon.working();
    const std::uint8_t h0 = house_of_longitude(w, orig.cusps), h1 = house_of_longitude(w, reloc.cusps);
    r.planets.push_back({planet_to_string(static_cast<Planet>(i)), lon.tropical, get_sign_name(sign_index_of(w)),
                         std::fmod(w, 30.0), h0, h1, h0 != h1});
  }
  r.house_system = std::string(house_system);
  r.zodiac_type = zodiac_name(use_sidereal);
  r.ayanamsa = ayanamsa;
  r.julian_date = ctx.jd_utc;
  r.calculation_time = 0;
  return r;
}

}  // namespace lineatlas
