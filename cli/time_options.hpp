// Moments of interest for the lines-through-time commands (lines --technique, timeline):
// a date alone is that date at the birth's clock time on the birth's clock (its zone, or UTC
// for a birth given in UTC); a date with a time is that wall time on the birth's clock; a
// trailing Z reads the time as UTC.
#pragma once

#include <string>

#include "cli/moment.hpp"

namespace lineatlas::cli {

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS][Z]" or "YYYY-MM-DD HH:MM[:SS][Z]" as a UTC Julian date;
// `option` names the option in errors.
double moment_on_birth_clock(const Moment& birth, const std::string& text, const std::string& option);

// "YYYY" (a year) and "YYYY-MM" (a month) of the return techniques.
int parse_year(const std::string& text, const std::string& option);
void parse_year_month(const std::string& text, const std::string& option, int& year, int& month);

}  // namespace lineatlas::cli
