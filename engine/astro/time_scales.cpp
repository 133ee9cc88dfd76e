#include "astro/time_scales.hpp"

#include <cmath>
#include <cstddef>

namespace lineatlas {

namespace {

// ΔT in seconds at the start-of-year points 2005 … 2030, interpolated linearly.
struct DeltaTRow {
  double year;
  double seconds;
};
constexpr DeltaTRow kDeltaTTable[] = {
    {2005, 64.69}, {2006, 64.99}, {2007, 65.46}, {2008, 65.78}, {2009, 66.07}, {2010, 66.32},
    {2011, 66.6},  {2012, 66.91}, {2013, 67.28}, {2014, 67.62}, {2015, 67.97}, {2016, 68.4},
    {2017, 68.8},  {2018, 69.07}, {2019, 69.28}, {2020, 69.36}, {2021, 69.36}, {2022, 69.3},
    {2023, 69.22}, {2024, 69.18}, {2025, 69.15}, {2026, 69.14}, {2027, 69.13}, {2028, 69.13},
    {2029, 69.13}, {2030, 69.14},
};

// UT1 − UTC in seconds at the start of each year 1972 … 2026.
struct Dut1Row {
  std::int32_t year;
  double seconds;
};
constexpr Dut1Row kDut1Table[] = {
    {1972, -0.043}, {1973, -0.114}, {1974, -0.029}, {1975, -0.061}, {1976, -0.179}, {1977, -0.293},
    {1978, -0.401}, {1979, -0.52},  {1980, -0.625}, {1981, -0.747}, {1982, -0.245}, {1983, -0.357},
    {1984, -0.498}, {1985, -0.611}, {1986, 0.183},  {1987, 0.006},  {1988, -0.193}, {1989, -0.405},
    {1990, -0.605}, {1991, -0.245}, {1992, -0.422}, {1993, 0.123},  {1994, 0.072},  {1995, 0.018},
    {1996, -0.339}, {1997, 0.176},  {1998, 0.097},  {1999, 0.252},  {2000, 0.355},  {2001, 0.292},
    {2002, 0.193},  {2003, 0.064},  {2004, -0.062}, {2005, -0.182}, {2006, 0.334},  {2007, 0.226},
    {2008, 0.075},  {2009, -0.38},  {2010, -0.408}, {2011, -0.487}, {2012, -0.591}, {2013, 0.27},
    {2014, 0.166},  {2015, 0.043},  {2016, -0.461}, {2017, 0.272},  {2018, 0.06},   {2019, -0.108},
    {2020, -0.179}, {2021, -0.18},  {2022, -0.108}, {2023, -0.015}, {2024, 0.02},   {2025, 0.0},
    {2026, -0.02},
};

constexpr double kChandlerPeriodYears = 433.0 / 365.25;

double delta_t_from_table(double y) {
  constexpr std::size_t n = sizeof(kDeltaTTable) / sizeof(kDeltaTTable[0]);
  for (std::size_t j = 1; j < n; ++j) {
    if (kDeltaTTable[j].year > y) {
      const DeltaTRow& a = kDeltaTTable[j - 1];
      const DeltaTRow& b = kDeltaTTable[j];
      return a.seconds + (b.seconds - a.seconds) * (y - a.year) / (b.year - a.year);
    }
  }
  return 69.14;
}

}  // namespace

double to_julian_date(std::int32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                      std::uint32_t minute, std::uint32_t second) {
  double y = year, m = month;
  if (month < 3) {
    y -= 1.0;
    m += 12.0;
  }
  double a = std::floor(y / 100.0);
  double b = 2.0 - a + std::floor(a / 4.0);
  double frac = (hour + minute / 60.0 + second / 3600.0) / 24.0;
  return std::floor(365.25 * (y + 4716.0)) + std::floor(30.6001 * (m + 1.0)) + day + b - 1524.5 + frac;
}

CalendarDate jd_to_calendar(double jd) {
  auto z = static_cast<std::int64_t>(std::floor(jd + 0.5));
  std::int64_t a = z;
  if (z >= 2299161) {
    double alpha = std::floor((static_cast<double>(z) - 1867216.25) / 36524.25);
    a = z + 1 + static_cast<std::int64_t>(alpha) - static_cast<std::int64_t>(std::trunc(alpha / 4.0));
  }
  double b = static_cast<double>(a + 1524);
  double c = std::floor((b - 122.1) / 365.25);
  double dd = b - std::floor(365.25 * c);
  double e = std::floor(dd / 30.6001);
  double day = dd - std::floor(30.6001 * e);
  double month = e < 14.0 ? e - 1.0 : e - 13.0;
  double year = month > 2.0 ? c - 4716.0 : c - 4715.0;
  return {static_cast<std::int32_t>(year), static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day)};
}

double calculate_delta_t(std::int32_t year, std::uint32_t month) {
  const double y = year + (month - 0.5) / 12.0;
  if (y < -500.0) {
    double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
  }
  if (y < 500.0) {
    double u = y / 100.0;
    return 10583.6 - 1014.41 * u + 33.78311 * std::pow(u, 2) - 5.952053 * std::pow(u, 3) -
           0.1798452 * std::pow(u, 4) + 0.022174192 * std::pow(u, 5) + 0.0090316521 * std::pow(u, 6);
  }
  if (y < 1600.0) {
    double u = (y - 1000.0) / 100.0;
    return 1574.2 - 556.01 * u + 71.23472 * std::pow(u, 2) + 0.319781 * std::pow(u, 3) -
           0.8503463 * std::pow(u, 4) - 0.005050998 * std::pow(u, 5) + 0.0083572073 * std::pow(u, 6);
  }
  if (y < 1700.0) {
    double t = y - 1600.0;
    return 120.0 - 0.9808 * t - 0.01532 * t * t + std::pow(t, 3) / 7129.0;
  }
  if (y < 1800.0) {
    double t = y - 1700.0;
    return 8.83 + 0.1603 * t - 0.0059285 * t * t + 0.00013336 * std::pow(t, 3) - std::pow(t, 4) / 1174000.0;
  }
  if (y < 1860.0) {
    double t = y - 1800.0;
    return 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * std::pow(t, 3) - 0.00037436 * std::pow(t, 4) +
           0.0000121272 * std::pow(t, 5) - 0.0000001699 * std::pow(t, 6) + 0.000000000875 * std::pow(t, 7);
  }
  if (y < 1900.0) {
    double t = y - 1860.0;
    return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * std::pow(t, 3) - 0.0004473624 * std::pow(t, 4) +
           std::pow(t, 5) / 233174.0;
  }
  if (y < 1920.0) {
    double t = y - 1900.0;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * std::pow(t, 3) - 0.000197 * std::pow(t, 4);
  }
  if (y < 1941.0) {
    double t = y - 1920.0;
    return 21.20 + 0.84493 * t - 0.0761 * t * t + 0.0020936 * std::pow(t, 3);
  }
  if (y < 1961.0) {
    double t = y - 1950.0;
    return 29.07 + 0.407 * t - t * t / 233.0 + std::pow(t, 3) / 2547.0;
  }
  if (y < 1986.0) {
    double t = y - 1975.0;
    return 45.45 + 1.067 * t - t * t / 260.0 - std::pow(t, 3) / 718.0;
  }
  if (y < 2005.0) {
    double t = y - 2000.0;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * std::pow(t, 3) + 0.000651814 * std::pow(t, 4) +
           0.00002373599 * std::pow(t, 5);
  }
  if (y < 2030.0) return delta_t_from_table(y);
  double u = (y - 1820.0) / 100.0;
  if (y < 2150.0) return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
  return -20.0 + 32.0 * u * u;
}

double calculate_dut1(double jd_utc) {
  const double y = (jd_utc - J2000) / 365.25 + 2000.0;
  double base;
  if (y <= 1972.0) {
    base = -0.043;
  } else if (y >= 2026.0) {
    base = -0.02;
  } else {
    base = -0.02;
    constexpr std::size_t n = sizeof(kDut1Table) / sizeof(kDut1Table[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (kDut1Table[i].year <= y && y < kDut1Table[i + 1].year) {
        const double f = (y - kDut1Table[i].year) / (kDut1Table[i + 1].year - kDut1Table[i].year);
        base = kDut1Table[i].seconds + f * (kDut1Table[i + 1].seconds - kDut1Table[i].seconds);
        break;
      }
    }
  }
  constexpr double two_pi = 6.283185307179586;
  const double t = y - 2020.0;
  double dut1 = base + 0.022 * std::sin(two_pi * t) + 0.012 * std::cos(two_pi * t) +
                0.006 * std::sin(2.0 * two_pi * t) + 0.007 * std::cos(2.0 * two_pi * t) +
                0.003 * std::sin(two_pi * t / kChandlerPeriodYears);
  if (dut1 > 0.9) dut1 = 0.9;
  if (dut1 < -0.9) dut1 = -0.9;
  return dut1;
}

double utc_to_ut1(double jd_utc) { return jd_utc + calculate_dut1(jd_utc) / 86400.0; }

double ut_to_tt(double jd_utc, std::int32_t year, std::uint32_t month) {
  return utc_to_ut1(jd_utc) + calculate_delta_t(year, month) / 86400.0;
}

TimeChain time_chain(double jd_utc) {
  const CalendarDate cal = jd_to_calendar(jd_utc);
  const double ut1 = utc_to_ut1(jd_utc);
  return {jd_utc, ut1, ut1 + calculate_delta_t(cal.year, cal.month) / 86400.0};
}

}  // namespace lineatlas
