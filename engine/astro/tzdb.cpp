#include "astro/tzdb.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <stdexcept>

#include "astro/embedded_data.hpp"

namespace lineatlas {

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilTime civil_from_seconds(UnixSeconds s) {
  std::int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  std::int64_t secs = s - days * 86400;
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  CivilTime c;
  c.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  c.year = yoe + era * 400 + (c.month <= 2);
  c.hour = static_cast<unsigned>(secs / 3600);
  c.minute = static_cast<unsigned>(secs / 60 % 60);
  c.second = static_cast<unsigned>(secs % 60);
  return c;
}

// ---- POSIX TZ rules --------------------------------------------------------------------

namespace {

bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned month_days(std::int64_t y, unsigned m) {
  static constexpr unsigned k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : k[m - 1];
}

class TzParser {
 public:
  explicit TzParser(std::string_view s) : s_(s) {}
  bool done() const { return i_ == s_.size(); }
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  // Zone abbreviation: three or more letters, or <...> quoted.
  bool name() {
    if (eat('<')) {
      auto e = s_.find('>', i_);
      if (e == std::string_view::npos) return false;
      i_ = e + 1;
      return true;
    }
    std::size_t b = i_;
    while (i_ < s_.size() && ((s_[i_] >= 'A' && s_[i_] <= 'Z') || (s_[i_] >= 'a' && s_[i_] <= 'z'))) ++i_;
    return i_ - b >= 3;
  }
  bool number(int& v, int max_digits = 3) {
    std::size_t b = i_;
    v = 0;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9' && i_ - b < static_cast<std::size_t>(max_digits))
      v = v * 10 + (s_[i_++] - '0');
    return i_ > b;
  }
  // [+-]hh[:mm[:ss]] in seconds.
  bool hms(std::int32_t& out) {
    int sign = 1;
    if (eat('-')) sign = -1;
    else eat('+');
    int h = 0, m = 0, s = 0;
    if (!number(h)) return false;
    if (eat(':')) {
      if (!number(m, 2)) return false;
      if (eat(':') && !number(s, 2)) return false;
    }
    out = sign * (h * 3600 + m * 60 + s);
    return true;
  }
  bool date(PosixTzRule::Date& d) {
    if (eat('M')) {
      d.kind = 'M';
      if (!number(d.a, 2) || !eat('.') || !number(d.b, 1) || !eat('.') || !number(d.c, 1)) return false;
      if (d.a < 1 || d.a > 12 || d.b < 1 || d.b > 5 || d.c > 6) return false;
    } else if (eat('J')) {
      d.kind = 'J';
      if (!number(d.a) || d.a < 1 || d.a > 365) return false;
    } else {
      d.kind = 'N';
      if (!number(d.a) || d.a > 365) return false;
    }
    d.time = 7200;
    if (eat('/') && !hms(d.time)) return false;
    return true;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

// Local (wall-clock of the offset in force before it) seconds of a rule date's change in year y.
UnixSeconds rule_local(const PosixTzRule::Date& d, std::int64_t y) {
  std::int64_t day;
  if (d.kind == 'J') {
    day = days_from_civil(y, 1, 1) + d.a - 1 + (is_leap(y) && d.a >= 60 ? 1 : 0);
  } else if (d.kind == 'N') {
    day = days_from_civil(y, 1, 1) + d.a;
  } else {
    const auto m = static_cast<unsigned>(d.a);
    const std::int64_t first = days_from_civil(y, m, 1);
    const int wd_first = static_cast<int>(((first % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    int dom = 1 + (d.c - wd_first + 7) % 7 + 7 * (d.b - 1);
    while (dom > static_cast<int>(month_days(y, m))) dom -= 7;
    day = first + dom - 1;
  }
  return day * 86400 + d.time;
}

}  // namespace

bool PosixTzRule::parse(std::string_view text, PosixTzRule& out) {
  TzParser p(text);
  PosixTzRule r;
  std::int32_t off = 0;
  if (!p.name() || !p.hms(off)) return false;
  r.std_offset = -off;
  if (!p.done()) {
    if (!p.name()) return false;
    r.has_dst = true;
    r.dst_offset = r.std_offset + 3600;
    if (p.peek() != ',' && !p.done()) {
      if (!p.hms(off)) return false;
      r.dst_offset = -off;
    }
    // Without dates, POSIX's default (US rules) applies.
    r.start = {'M', 3, 2, 0, 7200};
    r.end = {'M', 11, 1, 0, 7200};
    if (p.eat(',')) {
      if (!p.date(r.start) || !p.eat(',') || !p.date(r.end)) return false;
    }
    if (!p.done()) return false;
  }
  out = r;
  return true;
}

bool PosixTzRule::is_dst_at(UnixSeconds utc) const {
  if (!has_dst) return false;
  const std::int64_t year = civil_from_seconds(utc + std_offset).year;
  const UnixSeconds start = rule_local(this->start, year) - std_offset;
  const UnixSeconds end = rule_local(this->end, year) - dst_offset;
  if (start < end) return utc >= start && utc < end;
  return !(utc >= end && utc < start);
}

std::int32_t PosixTzRule::offset_at(UnixSeconds utc) const { return is_dst_at(utc) ? dst_offset : std_offset; }

// ---- Database --------------------------------------------------------------------------

std::int32_t TzDatabase::Zone::offset_at(UnixSeconds utc) const {
  if (transitions.empty() || utc >= transitions.back()) {
    if (has_rule) return rule.offset_at(utc);
    return types[transitions.empty() ? 0 : type_after.back()].utc_offset;
  }
  if (utc < transitions.front()) return types[0].utc_offset;
  auto it = std::upper_bound(transitions.begin(), transitions.end(), utc);
  return types[type_after[static_cast<std::size_t>(it - transitions.begin()) - 1]].utc_offset;
}

TzDatabase::Resolution TzDatabase::resolve(const Zone& zone, UnixSeconds local) {
  // Candidate offsets: those in force within two days either side; each gives an instant
  // that is a solution when the zone really has that offset there.
  std::int32_t cands[3] = {zone.offset_at(local - 172800), zone.offset_at(local), zone.offset_at(local + 172800)};
  UnixSeconds found[3];
  int n = 0;
  for (std::int32_t off : cands) {
    const UnixSeconds t = local - off;
    if (zone.offset_at(t) != off) continue;
    if (std::find(found, found + n, t) == found + n) found[n++] = t;
  }
  for (int i = 1; i < n; ++i)  // at most three: insertion sort
    for (int j = i; j > 0 && found[j] < found[j - 1]; --j) std::swap(found[j], found[j - 1]);
  Resolution r;
  r.count = std::min(n, 2);
  if (n >= 1) r.instants[0] = found[0];
  if (n >= 2) r.instants[1] = found[n - 1];
  return r;
}

namespace {

class Reader {
 public:
  explicit Reader(std::span<const unsigned char> b) : b_(b) {}
  const unsigned char* take(std::size_t n) {
    if (b_.size() - at_ < n) throw std::runtime_error("time-zone database is truncated");
    const unsigned char* p = b_.data() + at_;
    at_ += n;
    return p;
  }
  std::uint8_t u8() { return *take(1); }
  std::uint16_t u16() { auto p = take(2); return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
  std::uint32_t u32() {
    auto p = take(4);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::int64_t i64() {
    std::uint64_t lo = u32(), hi = u32();
    return static_cast<std::int64_t>(lo | hi << 32);
  }
  std::string str8() {
    std::size_t n = u8();
    auto p = take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
  }
  bool done() const { return at_ == b_.size(); }

 private:
  std::span<const unsigned char> b_;
  std::size_t at_ = 0;
};

}  // namespace

TzDatabase::TzDatabase(std::span<const unsigned char> bytes) {
  Reader r(bytes);
  if (std::memcmp(r.take(4), "LTZD", 4) != 0 || r.u32() != 1) throw std::runtime_error("not a time-zone database");
  version_ = r.str8();
  zones_.resize(r.u32());
  for (Zone& z : zones_) {
    z.types.resize(r.u16());
    if (z.types.empty()) throw std::runtime_error("time-zone database: zone without types");
    for (Type& t : z.types) {
      t.utc_offset = static_cast<std::int32_t>(r.u32());
      t.is_dst = r.u8() != 0;
    }
    const std::uint32_t n = r.u32();
    z.transitions.resize(n);
    z.type_after.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      z.transitions[i] = r.i64();
      z.type_after[i] = r.u8();
      if (z.type_after[i] >= z.types.size() || (i && z.transitions[i] <= z.transitions[i - 1]))
        throw std::runtime_error("time-zone database: bad transition");
    }
    z.footer = r.str8();
    if (!z.footer.empty() && !PosixTzRule::parse(z.footer, z.rule))
      throw std::runtime_error("time-zone database: bad rule '" + z.footer + "'");
    z.has_rule = !z.footer.empty();
  }
  names_.resize(r.u32());
  for (auto& [name, zone] : names_) {
    name = r.str8();
    zone = r.u32();
    if (zone >= zones_.size()) throw std::runtime_error("time-zone database: bad zone index");
  }
  if (!r.done() || !std::is_sorted(names_.begin(), names_.end()))
    throw std::runtime_error("time-zone database: bad name table");
}

const TzDatabase& TzDatabase::builtin() {
  static const TzDatabase db(embedded::tzdb_bytes());
  return db;
}

const TzDatabase::Zone* TzDatabase::find(std::string_view name) const {
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const auto& e, std::string_view n) { return std::string_view(e.first) < n; });
  if (it == names_.end() || it->first != name) return nullptr;
  return &zones_[it->second];
}

std::vector<std::string> TzDatabase::names() const {
  std::vector<std::string> v;
  v.reserve(names_.size());
  for (const auto& e : names_) v.push_back(e.first);
  return v;
}

}  // namespace lineatlas
