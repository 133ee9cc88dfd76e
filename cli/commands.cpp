#include "cli/commands.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lineatlas::cli {

Options::Options(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                 const std::vector<std::string>& flags) {
  auto is_in = [](const std::vector<std::string>& v, const std::string& s) {
    for (const auto& x : v)
      if (x == s) return true;
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0 || a == "--") throw UsageError("unexpected argument '" + a + "' (see --help)");
    std::string name = a.substr(2), value;
    bool inline_value = false;
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inline_value = true;
    }
    if (is_in(flags, name)) {
      if (inline_value) throw UsageError("option --" + name + " takes no value");
      values_[name].push_back("");
    } else if (is_in(valued, name)) {
      if (!inline_value) {
        if (i + 1 >= args.size()) throw UsageError("option --" + name + " needs a value");
        value = args[++i];
      }
      values_[name].push_back(value);
    } else {
      throw UsageError("unknown option --" + name);
    }
  }
}

static std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.insert(out.end(), g.begin(), g.end());
  return out;
}

Options::Options(const std::vector<std::string>& args, std::initializer_list<std::vector<std::string>> valued,
                 std::initializer_list<std::vector<std::string>> flags)
    : Options(args, joined(valued), joined(flags)) {}

std::optional<std::string> Options::get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> Options::all(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::string Options::require(const std::string& name) const {
  auto v = get(name);
  if (!v) throw UsageError("missing option --" + name);
  return *v;
}

double Options::number(const std::string& name, double lo, double hi) const {
  return parse_number(require(name), "--" + name, lo, hi);
}

double Options::number_or(const std::string& name, double fallback, double lo, double hi) const {
  auto v = get(name);
  return v ? parse_number(*v, "--" + name, lo, hi) : fallback;
}

double parse_number(const std::string& text, const std::string& what, double lo, double hi) {
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d))
    throw UsageError(what + " must be a number, got '" + text + "'");
  if (d < lo || d > hi)
    throw UsageError(what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                     ", got " + text);
  return d;
}

static bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

Date parse_date(const std::string& text) {
  // Optional leading minus for astronomical years before 1 CE.
  std::string t = text;
  bool neg = !t.empty() && t[0] == '-';
  if (neg) t = t.substr(1);
  auto p1 = t.find('-'), p2 = t.rfind('-');
  if (p1 == std::string::npos || p1 == p2) throw UsageError("date must be YYYY-MM-DD, got '" + text + "'");
  std::string ys = t.substr(0, p1), ms = t.substr(p1 + 1, p2 - p1 - 1), ds = t.substr(p2 + 1);
  if (!all_digits(ys) || !all_digits(ms) || !all_digits(ds) || ys.size() > 6)
    throw UsageError("date must be YYYY-MM-DD, got '" + text + "'");
  // Month and day saturate (a long run of digits is no month, not an overflow), so every
  // such date gets the message below.
  auto small = [](const std::string& digits) {
    unsigned v = 0;
    for (char c : digits) v = std::min(v * 10 + static_cast<unsigned>(c - '0'), 1000u);
    return v;
  };
  int y = std::stoi(ys) * (neg ? -1 : 1);
  unsigned m = small(ms), d = small(ds);
  // The reasons in the words the interface's date fields use.
  if (m < 1 || m > 12) throw UsageError("no month " + ms + " in date '" + text + "': Months go from 1 to 12");
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  unsigned max_day = days[m - 1] + (m == 2 && leap ? 1 : 0);
  if (d < 1)
    throw UsageError("no day " + ds + " in date '" + text + "': Days go from 1 to " + std::to_string(max_day));
  if (d > max_day)
    throw UsageError("no day " + ds + " in date '" + text + "': " + names[m - 1] + (m == 2 ? " " + std::to_string(y) : "") +
                     " has " + std::to_string(max_day) + " days");
  return {y, m, d};
}

Time parse_time(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto c = text.find(':', start);
    parts.push_back(text.substr(start, c == std::string::npos ? std::string::npos : c - start));
    if (c == std::string::npos) break;
    start = c + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) throw UsageError("time must be HH:MM or HH:MM:SS, got '" + text + "'");
  for (const auto& p : parts)
    if (!all_digits(p) || p.size() > 2) throw UsageError("time must be HH:MM or HH:MM:SS, got '" + text + "'");
  Time t{static_cast<unsigned>(std::stoul(parts[0])), static_cast<unsigned>(std::stoul(parts[1])),
         parts.size() == 3 ? static_cast<unsigned>(std::stoul(parts[2])) : 0u};
  const char* reason = t.hour > 23 ? "Hours go from 0 to 23" : t.minute > 59 ? "Minutes go from 0 to 59" : "Seconds go from 0 to 59";
  if (t.hour > 23 || t.minute > 59 || t.second > 59) throw UsageError("no such time of day '" + text + "': " + reason);
  return t;
}

}  // namespace lineatlas::cli
