/*
 * Reads the dates, years and months typed for commands that work through time. A moment is split
 * into date and clock parts, what is missing is taken from the birth, and the engine's conversion
 * makes it a UTC Julian date. The year and month readers check shape and length before converting.
 */
#include "cli/time_options.hpp"

#include <cmath>

#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"

namespace lineatlas::cli {

namespace {

// Refuses empty text and signs, so std::stoi below is given plain digits.
bool digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The birth's wall-clock time of day, to the second.
Time birth_clock(const Moment& birth) {
  // Julian days begin at noon, so half a day is added before taking the fraction: 2451545.25 gives
  // 0.75, or 64800 seconds, which is 18:00:00.
  const double local = birth.local_jd.value_or(birth.jd_utc);
  auto secs = static_cast<long long>(std::llround((local + 0.5 - std::floor(local + 0.5)) * 86400.0));
  // Rounding can reach 86400 just before midnight; 23:59:59 keeps the time within the same date.
  if (secs >= 86400) secs = 86399;
  return {static_cast<unsigned>(secs / 3600), static_cast<unsigned>(secs / 60 % 60), static_cast<unsigned>(secs % 60)};
}

}  // namespace

double moment_on_birth_clock(const Moment& birth, const std::string& text, const std::string& option) {
  std::string date = text, time;
  if (const auto sep = text.find_first_of("T "); sep != std::string::npos) {
    date = text.substr(0, sep);
    time = text.substr(sep + 1);
    if (time.empty()) throw UsageError(option + " takes YYYY-MM-DD or YYYY-MM-DDTHH:MM, got '" + text + "'");
  }
  bool utc = birth.utc;
  // A trailing Z overrides the birth's zone for this text only.
  if (!time.empty() && time.back() == 'Z') {
    time.pop_back();
    utc = true;
  }
  Date d;
  Time t;
  try {
    d = parse_date(date);
    t = time.empty() ? birth_clock(birth) : parse_time(time);
  } catch (const UsageError& e) {
    throw UsageError(option + ": " + e.what());
  }
  if (utc) return to_julian_date(d.year, d.month, d.day, t.hour, t.minute, t.second);
  return local_wallclock_to_julian_date_utc(birth.lat, birth.lng, d.year, d.month, d.day, t.hour, t.minute, t.second,
                                            birth.zone);
}

int parse_year(const std::string& text, const std::string& option) {
  if (!digits(text) || text.size() > 4)
    throw UsageError(option + " takes a year YYYY for a solar return, got '" + text + "'");
  return std::stoi(text);
}

void parse_year_month(const std::string& text, const std::string& option, int& year, int& month) {
  const auto dash = text.find('-');
  // At most four year digits and two month digits keep std::stoi in range; "2024-3" passes as
  // month 3.
  if (dash == std::string::npos || !digits(text.substr(0, dash)) || dash > 4 || !digits(text.substr(dash + 1)) ||
      text.size() - dash - 1 > 2)
    throw UsageError(option + " takes a month YYYY-MM for a lunar return, got '" + text + "'");
  year = std::stoi(text.substr(0, dash));
  month = std::stoi(text.substr(dash + 1));
  if (month < 1 || month > 12)
    throw UsageError("no month " + text.substr(dash + 1) + " in '" + text + "': Months go from 1 to 12");
}

}  // namespace lineatlas::cli
