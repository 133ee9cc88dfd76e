// The chart entry points with the real position pipeline: the birth moment, the bodies'
// positions and the assembly fit together.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/charts.hpp"
#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"

namespace lineatlas {
namespace {

double angle_diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

std::array<PlanetaryPosition, kPlanetCount> pipeline_positions(const InstantContext& ctx) {
  std::array<PlanetaryPosition, kPlanetCount> p{};
  for (int i = 0; i < kPlanetCount; ++i)
    p[i] = calculate_planetary_position_tt(static_cast<Planet>(i), ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
  return p;
}

TEST(ChartEntry, NatalChartIsTheAssemblyOfThePipelinePositions) {
  struct Case { double lat, lng, jd; const char* system; bool sidereal; };
  const Case cases[] = {
      {51.5, -0.1, J2000, "placidus", false},
      {-33.87, 151.21, 2460000.25, "Koch", true},
      {90, 0, 2440000.5, "campanus", true},
      {64.1, -21.9, 2415020.0, "whole_sign", false},
  };
  for (const auto& c : cases) {
    NatalChartResult got = calculate_natal_chart_utc(c.lat, c.lng, c.jd, c.system, c.sidereal, "lahiri");
    const InstantContext ctx = make_instant_context(c.jd);
    NatalChartResult want = build_natal_chart(c.lat, c.lng, ctx, pipeline_positions(ctx), c.system, c.sidereal, "lahiri");
    EXPECT_GE(got.calculation_time, 0.0);
    EXPECT_LT(got.calculation_time, 10000.0);
    got.calculation_time = want.calculation_time = 0;
    EXPECT_EQ(chart_to_json(got), chart_to_json(want)) << c.system;
  }
}

TEST(ChartEntry, TheSunAtJ2000) {
  // The apparent solar longitude at 2000-01-01 12:00 is 280.37° (mean longitude 280.466°,
  // equation of centre −0.08°, aberration and nutation −0.01°).
  NatalChartResult c = calculate_natal_chart_utc(0, 0, J2000, "equal", true, "lahiri");
  EXPECT_NEAR(c.planets[0].longitude, 280.37, 0.01);
  EXPECT_NEAR(*c.planets[0].longitude_sidereal, 280.37 - 23.85309, 0.01);
  EXPECT_EQ(c.planets[0].sign_name, "Sagittarius");
  EXPECT_NEAR(angle_diff(c.planets[11].longitude + 180, c.planets[12].longitude), 0, 0.02);
}

TEST(ChartEntry, SiderealPlacidusFirstCuspIsTheSiderealAscendant) {
  // Stockholm, 20 Nov 1985 06:15 local, Placidus, Lahiri: the sidereal ascendant is 197.52°;
  // houses derived from the reduced MC put cusp 1 at 206.87°.
  const NatalChartResult c = calculate_natal_chart(59.3293, 18.0686, 1985, 11, 20, 6, 15, 0, "placidus", true, "lahiri");
  EXPECT_NEAR(c.ascendant, 197.52, 0.02);
  EXPECT_NEAR(angle_diff(c.house_cusps[0], c.ascendant), 0, 1e-7);
  EXPECT_NEAR(angle_diff(c.house_cusps[9], c.midheaven), 0, 1e-7);
  const NatalChartResult t = calculate_natal_chart(59.3293, 18.0686, 1985, 11, 20, 6, 15, 0, "placidus", false, "");
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(angle_diff(c.house_cusps[i], t.house_cusps[i] - *c.ayanamsa), 0, 1e-9);
}

TEST(ChartEntry, LocalTimeEntryPointsConvertTheBirthMomentOnce) {
  const double jd = local_to_utc_julian_date(48.85, 2.35, 1990, 4, 12, 14, 30, 0);
  NatalChartResult local = calculate_natal_chart(48.85, 2.35, 1990, 4, 12, 14, 30, 0, "placidus", false, "");
  NatalChartResult utc = calculate_natal_chart_utc(48.85, 2.35, jd, "placidus", false, "");
  EXPECT_EQ(local.julian_date, jd);
  local.calculation_time = utc.calculation_time = 0;
  EXPECT_EQ(chart_to_json(local), chart_to_json(utc));

  RelocationChartResult rel = calculate_relocation_chart(48.85, 2.35, 48.85, 2.35, 1990, 4, 12, 14, 30, 0, "koch",
                                                         true, "raman");
  EXPECT_EQ(rel.julian_date, jd);
  EXPECT_EQ(rel.ascendant_shift, 0.0);
  for (const auto& p : rel.planets) EXPECT_FALSE(p.house_changed);
}

}  // namespace
}  // namespace lineatlas
