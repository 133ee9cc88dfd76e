#include <gtest/gtest.h>

#include <cmath>

#include "astro/time_scales.hpp"
#include "units.hpp"

using namespace lineatlas;
using lineatlas::test::second_in_days;

struct JdCase {
  int y;
  unsigned mo, d, h, mi, s;
  double jd;
};

TEST(TimeScales, CalendarToJulianDate) {
  const JdCase cases[] = {
      {2000, 1, 1, 12, 0, 0, 2451545.0},  // J2000.0
      {1582, 10, 15, 0, 0, 0, 2299160.5}, // first Gregorian day
      {1582, 10, 4, 0, 0, 0, 2299149.5},  // read as proleptic Gregorian
      {-4712, 1, 1, 12, 0, 0, 38.0},      // Gregorian correction applies: not 0
      {1957, 10, 4, 19, 26, 24, 2436116.31}, // Meeus example 7.a (Sputnik)
      {1987, 6, 19, 12, 0, 0, 2446966.0},
      {2024, 2, 29, 0, 0, 0, 2460369.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
    EXPECT_NEAR(to_julian_date(c.y, c.mo, c.d, c.h, c.mi, c.s), c.jd, 1e-9);
  }
  // Out-of-range fields are not rejected: month 13 of 2023 is January 2024.
  EXPECT_DOUBLE_EQ(to_julian_date(2023, 13, 1, 0, 0, 0), to_julian_date(2024, 1, 1, 0, 0, 0));
  // An hour of 25 is 1 h of the next day.
  EXPECT_DOUBLE_EQ(to_julian_date(2000, 1, 1, 25, 0, 0), to_julian_date(2000, 1, 2, 1, 0, 0));
}

TEST(TimeScales, JulianDateToCalendar) {
  struct Case {
    double jd;
    int y;
    unsigned m, d;
  } cases[] = {
      {2451545.0, 2000, 1, 1},
      {2299149.5, 1582, 9, 24},  // before the reform: Julian calendar
      {2299160.5, 1582, 10, 15},
      {2436116.31, 1957, 10, 4},
      {2451544.49, 1999, 12, 31},  // floor(JD + 0.5) decides the day: …0.49 and …0.5 differ
      {2451544.5, 2000, 1, 1},
      {2460369.5, 2024, 2, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "JD " << c.jd);
    CalendarDate d = jd_to_calendar(c.jd);
    EXPECT_EQ(d.year, c.y);
    EXPECT_EQ(d.month, c.m);
    EXPECT_EQ(d.day, c.d);
  }
  // Round trip for every day of 1600..2400 (sampled every 97 days).
  for (double jd = 2305447.5; jd < 2597641.5; jd += 97.0) {
    CalendarDate d = jd_to_calendar(jd);
    ASSERT_DOUBLE_EQ(to_julian_date(d.year, d.month, d.day, 0, 0, 0), jd);
  }
}

TEST(TimeScales, DeltaT) {
  struct Case {
    int y;
    unsigned m;
    double dt, tol;
  } cases[] = {
      {2000, 1, 63.8738, 1e-4},
      {2024, 6, 69.16625, 1e-9},  // table interpolation: 2024.4583 between 69.18 and 69.15
      {2029, 12, 69.1396, 1e-4},
      {2030, 1, 53.6635, 1e-4},   // the 2050-2150 expression takes over: a jump of 15 s
      {1800, 1, 13.72 - 0.332447 / 24, 0.01},
      {1900, 1, -2.79 + 1.494119 / 24, 0.01},
      {2150, 6, -20 + 32 * std::pow((2150 + 5.5 / 12 - 1820) / 100, 2), 1e-9},
      {1600, 1, 120 - 0.9808 / 24, 0.01},
      {-600, 1, -20 + 32 * std::pow((-600 + 0.5 / 12 - 1820) / 100.0, 2), 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "/" << c.m);
    EXPECT_NEAR(calculate_delta_t(c.y, c.m), c.dt, c.tol);
  }
  // Month 0 and 13 shift the decimal year by a twelfth: no rejection.
  EXPECT_DOUBLE_EQ(calculate_delta_t(2024, 0), calculate_delta_t(2023, 12));
  EXPECT_DOUBLE_EQ(calculate_delta_t(2023, 13), calculate_delta_t(2024, 1));
}

TEST(TimeScales, DeltaTIsContinuousExceptAt2030) {
  // Piecewise boundaries of the polynomial model: the jump at each is small, except 2030.
  const int bounds[] = {1700, 1800, 1860, 1900, 1920, 1941, 1961, 1986, 2005, 2150};
  for (int b : bounds) {
    SCOPED_TRACE(b);
    EXPECT_NEAR(calculate_delta_t(b - 1, 12), calculate_delta_t(b, 1), 1.5);
  }
  EXPECT_GT(calculate_delta_t(2029, 12) - calculate_delta_t(2030, 1), 15.0);
}

TEST(TimeScales, Dut1) {
  // J2000.0: 0.355 + 0.012 + 0.007 + 0.003 sin(-40π/P).
  const double p = 433.0 / 365.25;
  EXPECT_NEAR(calculate_dut1(2451545.0), 0.355 + 0.012 + 0.007 + 0.003 * std::sin(-40.0 * M_PI / p), 1e-12);
  EXPECT_NEAR(calculate_dut1(2451545.0), 0.3762, 1e-4);
  // Never outside ±0.9 s, from 1800 to 2200.
  for (double jd = 2378496.5; jd < 2524593.5; jd += 3.7) {
    double v = calculate_dut1(jd);
    ASSERT_LE(std::fabs(v), 0.9) << "JD " << jd;
  }
  EXPECT_DOUBLE_EQ(utc_to_ut1(2451545.0), 2451545.0 + calculate_dut1(2451545.0) / 86400.0);
}

TEST(TimeScales, StandardChain) {
  // TT − UTC is ΔT + DUT1: about 69.2 s (+DUT1) in 2024, about 13.7 s in 1800.
  struct Case {
    double jd;
    double tt_minus_utc, tol;
  } cases[] = {
      {to_julian_date(2024, 3, 1, 0, 0, 0), 69.2, 0.9 + 0.05},
      {to_julian_date(1800, 1, 1, 0, 0, 0), 13.7, 0.9 + 0.05},
  };
  for (const auto& c : cases) {
    TimeChain tc = time_chain(c.jd);
    EXPECT_NEAR((tc.jd_tt - tc.jd_utc) * 86400.0, c.tt_minus_utc, c.tol);
    CalendarDate cal = jd_to_calendar(c.jd);
    EXPECT_DOUBLE_EQ(tc.jd_tt, ut_to_tt(c.jd, cal.year, cal.month));
    EXPECT_DOUBLE_EQ(tc.jd_ut1, utc_to_ut1(c.jd));
  }
  // ΔT's year and month come from the UTC date of the instant: 2029-12-31 23:59:59 and
  // 2030-01-01 00:00:00 differ by the 2030 jump, not by one second.
  TimeChain a = time_chain(to_julian_date(2029, 12, 31, 23, 59, 59));
  TimeChain b = time_chain(to_julian_date(2030, 1, 1, 0, 0, 0));
  EXPECT_NEAR((b.jd_tt - a.jd_tt) / second_in_days, 1.0 - 15.476, 0.01);
}
