// Calendar and time scales: Julian dates, ΔT (TT − UT1), DUT1 (UT1 − UTC), and the one chain
// UTC → UT1 → TT that every caller uses.
#pragma once

#include <cstdint>

namespace lineatlas {

inline constexpr double J2000 = 2451545.0;  // JD of 2000-01-01 12:00 TT

struct CalendarDate {
  std::int32_t year;   // astronomical numbering: 0 = 1 BCE
  std::uint32_t month;
  std::uint32_t day;
};

// Calendar date and time (proleptic Gregorian for every date, whole seconds) to a Julian
// date in the same time scale as the input (Meeus ch. 7). Nothing is validated: a month of
// 13 or an hour of 25 flows through the arithmetic.
double to_julian_date(std::int32_t year, std::uint32_t month, std::uint32_t day,
                      std::uint32_t hour, std::uint32_t minute, std::uint32_t second);

// Julian date to calendar date, the time of day dropped. Julian calendar before
// JD 2299160.5 (1582-10-15), so it inverts to_julian_date only from that date on.
CalendarDate jd_to_calendar(double jd);

// ΔT = TT − UT1 in seconds for a year and month (Espenak–Meeus polynomials, a table for
// 2005–2030, the 2050–2150 expression from 2030 on).
double calculate_delta_t(std::int32_t year, std::uint32_t month);

// UT1 − UTC in seconds at a UTC Julian date: the yearly table 1972–2026 interpolated, plus
// seasonal and Chandler terms, clamped to ±0.9 s.
double calculate_dut1(double jd_utc);

// JD(UTC) → JD(UT1).
double utc_to_ut1(double jd_utc);

// JD(UTC) → JD(TT) with ΔT taken for the given year and month. Despite the name the first
// argument is a UTC Julian date.
double ut_to_tt(double jd_utc, std::int32_t year, std::uint32_t month);

// The standard chain for a UTC instant: ΔT from the calendar date of jd_utc itself.
struct TimeChain {
  double jd_utc;
  double jd_ut1;
  double jd_tt;
};
TimeChain time_chain(double jd_utc);

// Julian centuries of TT from J2000.0.
inline double julian_centuries(double jd_tt) { return (jd_tt - J2000) / 36525.0; }

}  // namespace lineatlas
