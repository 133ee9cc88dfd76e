// Birth-time uncertainty bands against the lines themselves: meridian bands are the span of
// the interval's MC/IC meridians; horizon bands hold every line of the interval and their
// edges match a brute-force envelope from exact positions; outlines split at the antimeridian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "lines/all_lines.hpp"
#include "lines/angle_lines.hpp"
#include "lines/geojson.hpp"
#include "lines/uncertainty_bands.hpp"

namespace lineatlas {
namespace {

constexpr double kDeg = kDegToRad;

// Longitude v moved by whole turns next to ref.
double near(double v, double ref) { return v + 360.0 * std::round((ref - v) / 360.0); }

const UncertaintyBandResult& band(const UncertaintyBandsResult& r, const char* planet, const char* type) {
  for (const auto& b : r.bands)
    if (b.planet == planet && b.line_type == type) return b;
  throw std::runtime_error("no band");
}

// West and east edge at a latitude, straight between rows; false outside the rows.
bool edges_at(const std::vector<BandRow>& rows, double lat, double& west, double& east) {
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const BandRow &a = rows[i], &b = rows[i + 1];
    if (lat < a.lat || lat > b.lat) continue;
    const double t = b.lat > a.lat ? (lat - a.lat) / (b.lat - a.lat) : 0.0;
    west = a.west + t * (b.west - a.west);
    east = a.east + t * (b.east - a.east);
    return true;
  }
  return false;
}

TEST(UncertaintyBands, MeridianBandsAreTheSpanOfTheIntervalsMeridians) {
  const double jd = 2447999.2708333335;  // 1990-05-17 18:30 UTC
  for (double minutes : {5.0, 90.0}) {
    const UncertaintyBandsResult r = calculate_uncertainty_bands(jd, minutes);
    ASSERT_EQ(r.bands.size(), 52u);
    const LineInputs early = compute_line_inputs(jd - minutes / 1440.0, false);
    const LineInputs late = compute_line_inputs(jd + minutes / 1440.0, false);
    for (int i = 0; i < kPlanetCount; ++i) {
      const auto name = planet_to_string(static_cast<Planet>(i));
      for (const char* type : {"MC", "IC"}) {
        const bool mc = type[0] == 'M';
        auto meridian = [&](const LineInputs& in) {
          const auto& p = in.positions[i];
          return mc ? calculate_mc_longitude(p.right_ascension, in.gmst)
                    : calculate_ic_longitude(p.right_ascension, in.gmst);
        };
        const UncertaintyBandResult& b = band(r, name, type);
        ASSERT_EQ(b.rows.size(), 90u);
        for (const BandRow& row : b.rows) {
          // The meridian runs west as time goes on: the late one is the west edge.
          EXPECT_NEAR(near(meridian(late), row.west), row.west, 1e-7) << name << " " << type;
          EXPECT_NEAR(near(meridian(early), row.east), row.east, 1e-7) << name << " " << type;
          EXPECT_NEAR(row.east - row.west, 2.0 * minutes * 0.2507, 2.0 * minutes * 0.01) << name;
        }
        EXPECT_FALSE(b.rings.empty());
      }
    }
  }
}

// The horizon curves of one body at many moments of the interval against its bands.
struct HorizonCase {
  const char* what;
  double jd;
  double minutes;
  Planet planet;
  double min_abs_dec_deg;  // the case is only meaningful with a body this far from the equator
};

TEST(UncertaintyBands, HorizonBandsHoldEveryLineAndFollowTheEnvelope) {
  const HorizonCase cases[] = {
      // The Moon at its greatest declination of the 2006 standstill: δ turns within the hour.
      {"Moon at 28.7 deg, 2 h", 2453993.625, 120.0, Planet::Moon, 28.0},
      {"Moon at 28.7 deg, 15 min", 2453993.625, 15.0, Planet::Moon, 28.0},
      // The Sun at the September equinox: δ changes sign inside the interval.
      {"Sun at the equinox, 1 h", 2454001.669, 60.0, Planet::Sun, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UncertaintyBandsResult r = calculate_uncertainty_bands(c.jd, c.minutes);
    const auto name = planet_to_string(c.planet);
    // Exact positions every 1/20 minute over the interval.
    const int steps = static_cast<int>(c.minutes * 40.0);
    struct Exact {
      double g_deg, dec, gmst, ra;
    };
    std::vector<Exact> exact;
    for (int k = 0; k <= steps; ++k) {
      const double jd = c.jd + (-c.minutes + 2.0 * c.minutes * k / steps) / 1440.0;
      const InstantContext ctx = make_instant_context(jd);
      const PlanetaryPosition p = calculate_planetary_position_tt(c.planet, ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
      exact.push_back({(p.right_ascension - ctx.gast) / kDeg, p.declination, ctx.gast, p.right_ascension});
    }
    EXPECT_GE(std::fabs(exact[steps / 2].dec) / kDeg, c.min_abs_dec_deg);

    for (const char* type : {"ASC", "DSC"}) {
      SCOPED_TRACE(type);
      const double side = type[0] == 'A' ? -1.0 : 1.0;
      const UncertaintyBandResult& b = band(r, name, type);
      ASSERT_GT(b.rows.size(), 100u);
      // Brute-force envelope at each row.
      double worst = 0.0;
      for (const BandRow& row : b.rows) {
        const double tl = std::tan(row.lat * kDeg);
        double lo = 1e9, hi = -1e9;
        const double ref = 0.5 * (row.west + row.east);
        double anchor = 0.0;
        bool anchored = false;
        for (const Exact& e : exact) {
          const double x = -tl * std::tan(e.dec);
          if (std::fabs(x) > 1.0) continue;
          double v = e.g_deg + side * std::acos(x) / kDeg;
          // Continuous along the interval, then placed next to the band.
          if (!anchored) {
            anchor = near(v, ref) - v;
            anchored = true;
          }
          v += anchor;
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        if (!anchored) continue;
        // Distances as degrees of arc along the parallel. The band holds every moment (up to
        // the interpolation of positions, which matters only where the body is about to turn
        // circumpolar) and its edges are the envelope's.
        const double arc = std::cos(row.lat * kDeg);
        EXPECT_LE((row.west - lo) * arc, 1e-3) << "lat " << row.lat;
        EXPECT_LE((hi - row.east) * arc, 1e-3) << "lat " << row.lat;
        worst = std::max({worst, (lo - row.west) * arc, (row.east - hi) * arc});
      }
      EXPECT_LT(worst, 0.1);

      // The engine's own lines, every minute, fall inside the band between its rows too.
      for (std::size_t k = 0; k < exact.size(); k += 40) {
        const Exact& e = exact[k];
        const PlanetLines lines =
            calculate_planet_lines(PlanetaryPosition{c.planet, e.ra, e.dec, 0.0}, e.gmst, 0.25);
        const auto& pts = lines.lines[side < 0 ? 2 : 3].points;
        ASSERT_FALSE(pts.empty());
        for (const GlobePoint& p : pts) {
          double west, east;
          if (std::fabs(p.lat) > 89.99) continue;  // rows stop short of the poles
          if (!edges_at(b.rows, p.lat, west, east)) {
            ADD_FAILURE() << "point at lat " << p.lat << " outside the rows " << b.rows.front().lat << ".."
                          << b.rows.back().lat;
            return;
          }
          // Outside by at most 0.03° of arc along the parallel (straight edges between rows).
          const double lng = near(p.lng, 0.5 * (west + east));
          const double outside = std::max({0.0, west - lng, lng - east}) * std::cos(p.lat * kDeg);
          EXPECT_LE(outside, 0.03) << "moment " << k << " lat " << p.lat << " lng " << lng << " band " << west
                                   << ".." << east;
        }
      }
    }
  }
}

TEST(UncertaintyBands, OutlinesSplitAtTheAntimeridianInGeoJson) {
  // A band leaning across 180°: 170..190 at the bottom, 178..198 at the top.
  const std::vector<BandRow> rows = {{-10.0, 170.0, 190.0}, {0.0, 174.0, 194.0}, {10.0, 178.0, 198.0}};
  const auto rings = lines_detail::band_rings(rows);
  ASSERT_EQ(rings.size(), 2u);
  UncertaintyBandsResult r;
  r.uncertainty_minutes = 30.0;
  r.bands.push_back({"Moon", "MC", "#C0C0C0", rows, rings});
  const auto j = nlohmann::json::parse(to_geojson(r));
  ASSERT_EQ(j.at("features").size(), 1u);
  const auto& f = j["features"][0];
  EXPECT_EQ(f["properties"]["kind"], "band");
  EXPECT_EQ(f["properties"]["planet"], "Moon");
  EXPECT_EQ(f["properties"]["angle"], "MC");
  EXPECT_EQ(f["properties"]["uncertainty_minutes"], 30.0);
  ASSERT_EQ(f["geometry"]["type"], "MultiPolygon");
  const auto& polys = f["geometry"]["coordinates"];
  ASSERT_EQ(polys.size(), 2u);
  // Each piece within −180..180, closed, counter-clockwise; one ends on +180, the other on −180;
  // at the equator their widths add up to the band's 20°.
  double width_at_equator = 0.0;
  int on_east_edge = 0, on_west_edge = 0;
  for (const auto& poly : polys) {
    const auto& ring = poly[0];
    EXPECT_EQ(ring.front(), ring.back());
    double area2 = 0.0, lo = 1e9, hi = -1e9;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      const double x0 = ring[i][0], y0 = ring[i][1], x1 = ring[i + 1][0], y1 = ring[i + 1][1];
      EXPECT_GE(x0, -180.0);
      EXPECT_LE(x0, 180.0);
      area2 += x0 * y1 - x1 * y0;
      if (std::fabs(y0) < 1e-9) {
        lo = std::min(lo, x0);
        hi = std::max(hi, x0);
      }
    }
    EXPECT_GT(area2, 0.0);
    width_at_equator += hi - lo;
    on_east_edge += hi == 180.0;
    on_west_edge += lo == -180.0;
  }
  EXPECT_NEAR(width_at_equator, 20.0, 1e-9);
  EXPECT_EQ(on_east_edge, 1);
  EXPECT_EQ(on_west_edge, 1);

  // A band that leaves the turn and comes back gives two pieces on the same side.
  const std::vector<BandRow> wave = {{-20.0, 160.0, 170.0}, {0.0, 185.0, 195.0}, {20.0, 160.0, 170.0}};
  int pieces_in_turn = 0;
  for (const auto& ring : lines_detail::band_rings(wave)) pieces_in_turn += ring.points[0].lng > 0.0;
  EXPECT_EQ(pieces_in_turn, 2);
}

TEST(UncertaintyBands, RealBandsAcrossTheAntimeridianAndBadUncertainties) {
  // Find a body whose MC band at this moment straddles ±180, and check its outline there.
  const UncertaintyBandsResult r = calculate_uncertainty_bands(2451545.0, 120.0);
  int straddling = 0;
  for (const auto& b : r.bands) {
    for (const auto& ring : b.rings)
      for (const auto& p : ring.points) {
        ASSERT_GE(p.lng, -180.0);
        ASSERT_LE(p.lng, 180.0);
      }
    if (b.line_type != "MC" && b.line_type != "IC") continue;
    const BandRow& row = b.rows[0];
    if (row.west < -180.0 || row.east > 180.0) {
      ++straddling;
      EXPECT_EQ(b.rings.size(), 2u) << b.planet << " " << b.line_type;
    } else {
      EXPECT_EQ(b.rings.size(), 1u) << b.planet << " " << b.line_type;
    }
  }
  const auto j = nlohmann::json::parse(to_geojson(r));
  EXPECT_EQ(j.at("features").size(), 52u);
  for (double bad : {0.0, -5.0, 721.0, std::nan("")})
    EXPECT_THROW(calculate_uncertainty_bands(2451545.0, bad), std::invalid_argument) << bad;
  EXPECT_GT(straddling, 0);
}

}  // namespace
}  // namespace lineatlas
