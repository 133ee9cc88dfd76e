// CSV cells that a spreadsheet shows as text: a text starting like a formula (= + - @, tab or
// CR) gets a leading apostrophe, numbers such as -12.5 stay as they are. Texts that already
// start with apostrophes before such a character get one more, so the reader gives back exactly
// what was written. The studio writes and reads its chart CSV by the same rule.
#pragma once

#include <string>
#include <string_view>

namespace lineatlas::cli {

inline bool csv_formula_start(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// A plain decimal number, optionally signed, with an optional exponent.
inline bool csv_is_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

// The text with the apostrophe that keeps a spreadsheet from running it (before quoting).
inline std::string csv_neutral(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == '\'') ++i;
  if (i < s.size() && csv_formula_start(s[i]) && !csv_is_number(s)) return "'" + std::string(s);
  return std::string(s);
}

// A field as read (after unquoting) back to the text `csv_neutral` was given.
inline std::string csv_cell_text(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == '\'') ++i;
  if (i > 0 && i < field.size() && csv_formula_start(field[i])) return std::string(field.substr(1));
  return std::string(field);
}

}  // namespace lineatlas::cli
