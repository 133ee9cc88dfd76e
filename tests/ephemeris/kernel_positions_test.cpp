// The embedded kernels and the position pipeline: coverage, the kernel path against the
// analytic path of the same theories, against an independent ephemeris (astronomy-engine),
// Chiron's published 2018 events, the node paths, the Chiron counters.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"
#include "sky_helpers.hpp"
#include "astro/theories.hpp"
#include "astro/time_scales.hpp"

namespace lineatlas {
namespace {

constexpr double kArcsec = kArcsecToRad;
constexpr double kPlanetsStart = 2396752.5, kPlanetsEnd = 2506352.5;

using test::Instant;
using test::at_tt;
using test::separation;

TEST(EmbeddedKernels, CoverageMatchesTheFileLayout) {
  EXPECT_TRUE(init_spk_bytes({}, {}));
  EXPECT_TRUE(init_spk_bytes({}, {}));  // again: nothing more
  EXPECT_TRUE(is_spk_loaded());
  for (std::int32_t body : {1, 2, 4, 5, 6, 7, 8, 9, 10}) {
    // Light time reaches back before the start: a day in, every body has its vector.
    EXPECT_TRUE(planet_position_km(kPlanetsStart + 1.0, body)) << body;
    EXPECT_TRUE(planet_position_km(kPlanetsEnd, body)) << body;
    EXPECT_FALSE(planet_position_km(kPlanetsStart - 1e-6, body)) << body;
  }
  EXPECT_TRUE(moon_position_km(kPlanetsStart + 1.0));
  EXPECT_FALSE(moon_earth_state_vector_j2000_km(kPlanetsEnd - 0.5 / 86400.0));
  EXPECT_EQ(chiron_kernel_failure_reason(2451545.0), 3);
  EXPECT_EQ(chiron_kernel_failure_reason(2305424.5 - 1.0), 2);
  EXPECT_EQ(get_planets_spk().segments().size(), 14u);
}

TEST(EmbeddedKernels, ChironTelemetryCountsHitsAndFallbacks) {
  chiron_telemetry_reset();
  const Instant in = at_tt(2458000.5);
  (void)calculate_planetary_position_tt(Planet::Chiron, in.jd_tt, in.eps, in.nut);
  const Instant late = at_tt(2561117.5);  // 2300: outside the planets kernel
  (void)calculate_planetary_position_tt(Planet::Chiron, late.jd_tt, late.eps, late.nut);
  EXPECT_EQ(chiron_telemetry_json(),
            "{\"spk_hits\":1,\"fallback_no_kernel\":0,\"fallback_out_of_coverage\":0,\"fallback_eval_failed\":1,"
            "\"fallback_external_failed\":0,\"fallback_spk_not_loaded\":0}");
  chiron_telemetry_reset();
  EXPECT_EQ(chiron_counters().spk_hits.load(), 0u);
}

// The kernels are fitted to the same theories (VSOP87B, and the integrated Pluto and Chiron
// that the analytic fallbacks also use), so the two paths agree to well under an arcsecond;
// the Moon's analytic series is the abridged Meeus one, good to about 10″.
TEST(PositionPipeline, KernelPathAgreesWithAnalyticPath1850To2150) {
  double worst[kPlanetCount] = {};
  for (double jd = 2396800.5; jd < 2506300.0; jd += 1811.37) {
    const Instant in = at_tt(jd);
    for (int p = 0; p <= static_cast<int>(Planet::Chiron); ++p) {
      const auto planet = static_cast<Planet>(p);
      const PlanetaryPosition k = calculate_planetary_position_tt(planet, in.jd_tt, in.eps, in.nut);
      const PlanetaryPosition a = calculate_planetary_position_analytic_tt(planet, in.jd_tt, in.eps, in.nut);
      worst[p] = std::max(worst[p], separation(k, a));
    }
  }
  for (int p = 0; p <= static_cast<int>(Planet::Chiron); ++p) {
    const double tol = p == static_cast<int>(Planet::Moon) ? 15.0 : 1.0;
    EXPECT_LT(worst[p] / kArcsec, tol) << planet_to_string(static_cast<Planet>(p));
  }
}

struct Reference {
  int planet;
  double jd_tt, ra_deg, dec_deg;
};
constexpr Reference kReference[] = {
#include "astronomy_engine_reference.inc"
};

TEST(PositionPipeline, AgreesWithAstronomyEngineToAnArcminute) {
  for (const Reference& r : kReference) {
    const Instant in = at_tt(r.jd_tt);
    const PlanetaryPosition p = calculate_planetary_position_tt(static_cast<Planet>(r.planet), in.jd_tt, in.eps, in.nut);
    const double sep = separation(p.right_ascension, p.declination, r.ra_deg * kDegToRad, r.dec_deg * kDegToRad);
    EXPECT_LT(sep / kArcsec, 60.0) << planet_to_string(static_cast<Planet>(r.planet)) << " JD(TT) " << r.jd_tt;
  }
}

double chiron_longitude(double jd_utc) {
  return calculate_planetary_position(Planet::Chiron, jd_utc).ecliptic_longitude;
}

// Published: Chiron entered Aries on 2018-04-17 around 08–09 UTC; stationed retrograde on
// 2018-07-05 at about 2°25′ Aries, direct on 2018-12-09 at about 27°54′ Pisces.
TEST(PositionPipeline, Chiron2018Events) {
  const double apr17 = to_julian_date(2018, 4, 17, 8, 30, 0);
  double lo = apr17 - 3, hi = apr17 + 3;  // longitude rises through 360° → 0°
  ASSERT_GT(chiron_longitude(lo), 300.0);
  ASSERT_LT(chiron_longitude(hi), 60.0);
  for (int i = 0; i < 50; ++i) {
    const double mid = (lo + hi) / 2;
    (chiron_longitude(mid) > 180.0 ? lo : hi) = mid;
  }
  EXPECT_NEAR(lo, apr17, 3.0 / 24.0) << "ingress " << (lo - apr17) * 24 << " h from 08:30 UTC";

  // Stations: extremes of the longitude (unwrapped around 0°) over daily steps.
  const auto unwrapped = [](double jd) {
    const double l = chiron_longitude(jd);
    return l > 180.0 ? l - 360.0 : l;
  };
  const auto extreme = [&](double from, double to, bool max) {
    double best_jd = from, best = unwrapped(from);
    for (double jd = from; jd <= to; jd += 0.25) {
      const double l = unwrapped(jd);
      if (max ? l > best : l < best) best = l, best_jd = jd;
    }
    return std::pair{best_jd, best};
  };
  const auto [retro_jd, retro_lon] = extreme(to_julian_date(2018, 6, 15, 0, 0, 0), to_julian_date(2018, 7, 25, 0, 0, 0), true);
  EXPECT_NEAR(retro_jd, to_julian_date(2018, 7, 5, 12, 0, 0), 1.5);
  EXPECT_NEAR(retro_lon, 2.0 + 25.0 / 60.0, 2.0 / 60.0);
  const auto [direct_jd, direct_lon] = extreme(to_julian_date(2018, 11, 20, 0, 0, 0), to_julian_date(2018, 12, 30, 0, 0, 0), false);
  EXPECT_NEAR(direct_jd, to_julian_date(2018, 12, 9, 12, 0, 0), 1.5);
  EXPECT_NEAR(direct_lon, 27.0 + 54.0 / 60.0 - 30.0, 2.0 / 60.0);
}

// The fallback orbit against the integrated Chiron of the small-body kernel, within the three
// windows its element sets were fitted to (1600–1760, 1900–2100, 2240–2400), including both
// ends of the integration where the orbit takes over.
TEST(PositionPipeline, ChironFallbackOrbitWithinADegreeOfTheIntegration) {
  for (double jd : {2305424.5, 2330000.5, 2360000.5, 2420000.5, 2451545.0, 2480000.5, 2545000.5, 2570000.5,
                    2597600.5}) {
    const EclipticDirection orbit = chiron_orbit(jd);
    const EclipticDirection integrated = chiron_geocentric_fallback(jd);
    const double d = std::remainder(orbit.lon - integrated.lon, kTwoPi);
    EXPECT_LT(std::fabs(d) * kRadToDeg, 1.0) << "JD " << jd;
    EXPECT_LT(std::fabs(orbit.lat - integrated.lat) * kRadToDeg, 0.5) << "JD " << jd;
  }
}

TEST(PositionPipeline, UtcEntryPointIsTheStandardChain) {
  const double jd_utc = 2460400.25;
  const CalendarDate c = jd_to_calendar(jd_utc);
  const double jd_tt = utc_to_ut1(jd_utc) + calculate_delta_t(c.year, c.month) / 86400.0;
  const Nutation n = calculate_nutation(jd_tt);
  const double eps = calculate_obliquity(jd_tt) + n.delta_epsilon;
  for (int p = 0; p < kPlanetCount; ++p) {
    const PlanetaryPosition a = calculate_planetary_position(static_cast<Planet>(p), jd_utc);
    const PlanetaryPosition b = calculate_planetary_position_tt(static_cast<Planet>(p), jd_tt, eps, n);
    EXPECT_EQ(a.right_ascension, b.right_ascension);
    EXPECT_EQ(a.declination, b.declination);
    EXPECT_EQ(a.ecliptic_longitude, b.ecliptic_longitude);
  }
}

TEST(PositionPipeline, NodesOnBothPaths) {
  // Osculating (kernel) path: exactly opposite.
  const Instant in = at_tt(2451545.0);
  const PlanetaryPosition n = calculate_planetary_position_tt(Planet::NorthNode, in.jd_tt, in.eps, in.nut);
  const PlanetaryPosition s = calculate_planetary_position_tt(Planet::SouthNode, in.jd_tt, in.eps, in.nut);
  EXPECT_NEAR(std::remainder(s.ecliptic_longitude - n.ecliptic_longitude, 360.0), 180.0 * (s.ecliptic_longitude > n.ecliptic_longitude ? 1 : -1), 1e-9);
  EXPECT_NEAR(s.declination, -n.declination, 1e-12);
  // The osculating node lies within a few degrees of the mean-plus-periodic analytic node.
  const PlanetaryPosition na = calculate_planetary_position_analytic_tt(Planet::NorthNode, in.jd_tt, in.eps, in.nut);
  EXPECT_LT(std::fabs(std::remainder(n.ecliptic_longitude - na.ecliptic_longitude, 360.0)), 2.0);
  // Analytic path (2200): aberration moves both nodes the same way, so the difference departs
  // from 180° by up to about 40″.
  const Instant late = at_tt(2524593.5);
  const PlanetaryPosition nl = calculate_planetary_position_tt(Planet::NorthNode, late.jd_tt, late.eps, late.nut);
  const PlanetaryPosition sl = calculate_planetary_position_tt(Planet::SouthNode, late.jd_tt, late.eps, late.nut);
  const double diff = std::fabs(std::remainder(sl.ecliptic_longitude - nl.ecliptic_longitude, 360.0));
  EXPECT_NEAR(diff, 180.0, 45.0 / 3600.0);
  EXPECT_GT(std::fabs(diff - 180.0), 0.0);
}

TEST(PositionPipeline, OutputRanges) {
  for (double jd : {2305000.5, 2451545.0, 2600000.5}) {
    const Instant in = at_tt(jd);
    for (int p = 0; p < kPlanetCount; ++p) {
      const PlanetaryPosition x = calculate_planetary_position_tt(static_cast<Planet>(p), in.jd_tt, in.eps, in.nut);
      EXPECT_EQ(x.planet, static_cast<Planet>(p));
      EXPECT_GE(x.right_ascension, 0.0);
      EXPECT_LT(x.right_ascension, kTwoPi);
      EXPECT_LE(std::fabs(x.declination), kPi / 2);
      EXPECT_GE(x.ecliptic_longitude, 0.0);
      EXPECT_LT(x.ecliptic_longitude, 360.0);
    }
  }
}

}  // namespace
}  // namespace lineatlas
