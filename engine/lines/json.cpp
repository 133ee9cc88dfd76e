#include "lines/json.hpp"
#include "lines/star_lines.hpp"

#include "core/json_writer.hpp"
#include "core/record_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lineatlas {

namespace {

// Writes the decimal digits of n (n < 2^63).
char* write_uint(char* p, std::uint64_t n) {
  char tmp[24];
  int len = 0;
  do {
    tmp[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (len) *p++ = tmp[--len];
  return p;
}

// The shortest decimal digits d1…dk and exponent n with |v| = 0.d1…dk × 10^n that read back
// to the same double (v positive and finite).
struct ShortestDigits {
  char digits[20];
  int count;
  int exponent;
};

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define LINEATLAS_HAVE_FLOAT_TO_CHARS 1
ShortestDigits shortest_digits_to_chars(double v) {
  char buf[40];
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  ShortestDigits s{};
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') s.digits[s.count++] = *p;
  int e = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), end, e);
  s.exponent = e + 1;
  return s;
}
#endif

// Standard libraries without floating-point to_chars: the nearest 15-, 16- or 17-digit
// rendering that reads back. A value that some k ≤ 15 digits represent is within half an ulp
// of them, so its 15-digit rounding is those digits padded with zeros. Subnormals have fewer
// significant bits and try every precision.
ShortestDigits shortest_digits_printf(double v) {
  char buf[40];
  for (int precision = v < 2.2250738585072014e-308 ? 1 : 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    if (precision < 17 && std::strtod(buf, nullptr) != v) continue;
    ShortestDigits s{};
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') s.digits[s.count++] = *p;
    while (s.count > 1 && s.digits[s.count - 1] == '0') --s.count;
    s.exponent = std::atoi(p + 1) + 1;
    return s;
  }
  return {};
}

ShortestDigits shortest_digits(double v, bool portable) {
#ifdef LINEATLAS_HAVE_FLOAT_TO_CHARS
  if (!portable) return shortest_digits_to_chars(v);
#endif
  (void)portable;
  return shortest_digits_printf(v);
}

// Writes the number's text at p (at most 32 characters) and returns its end.
char* write_number(char* p, double v, bool portable) {
  if (!std::isfinite(v)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  if (std::signbit(v)) *p++ = '-';
  const double a = std::fabs(v);
  // Multiples of 0.5 below 1e15 (every sampled longitude and the fixed latitudes of the
  // meridian lines) are written directly: their shortest form is the integer and ".0" or ".5".
  if (a < 1e15 && a * 2.0 == std::floor(a * 2.0)) {
    const auto whole = static_cast<std::uint64_t>(a);
    p = write_uint(p, whole);
    *p++ = '.';
    *p++ = (a == static_cast<double>(whole)) ? '0' : '5';
    return p;
  }
  // Laid out as JavaScript writes numbers: plain decimals from 1e-7 up to 1e21, exponent
  // notation outside; an integral value keeps ".0".
  const ShortestDigits s = shortest_digits(a, portable);
  const int k = s.count, n = s.exponent;
  if (k <= n && n <= 21) {
    std::memcpy(p, s.digits, k);
    p += k;
    for (int i = k; i < n; ++i) *p++ = '0';
    *p++ = '.';
    *p++ = '0';
  } else if (0 < n && n <= 21) {
    std::memcpy(p, s.digits, n);
    p += n;
    *p++ = '.';
    std::memcpy(p, s.digits + n, k - n);
    p += k - n;
  } else if (-6 < n && n <= 0) {
    *p++ = '0';
    *p++ = '.';
    for (int i = n; i < 0; ++i) *p++ = '0';
    std::memcpy(p, s.digits, k);
    p += k;
  } else {
    *p++ = s.digits[0];
    if (k > 1) {
      *p++ = '.';
      std::memcpy(p, s.digits + 1, k - 1);
      p += k - 1;
    }
    *p++ = 'e';
    int e = n - 1;
    *p++ = e < 0 ? '-' : '+';
    p = write_uint(p, static_cast<std::uint64_t>(e < 0 ? -e : e));
  }
  return p;
}

void append_number(std::string& out, double v, bool portable) {
  char buf[48];
  out.append(buf, write_number(buf, v, portable));
}

}  // namespace

namespace {


// Rough size of one encoded point, for reserving the output once.
constexpr std::size_t kBytesPerPoint = 44;

template <class R>
std::size_t count_points(const std::vector<R>& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.points.size();
  return n;
}

// Each point is assembled in a small buffer and appended once. Meridian lines repeat one
// longitude for all their points: its text is formatted once.
void append_points(std::string& out, const std::vector<GlobePoint>& pts) {
  out += '[';
  char lng_text[40];
  std::size_t lng_len = 0;
  double lng_prev = 0.0;
  char buf[128];
  for (std::size_t i = 0; i < pts.size(); ++i) {
    char* p = buf;
    if (i) *p++ = ',';
    std::memcpy(p, "{\"lat\":", 7);
    p = write_number(p + 7, pts[i].lat, false);
    std::memcpy(p, ",\"lng\":", 7);
    p += 7;
    const double lng = pts[i].lng;
    if (i == 0 || std::memcmp(&lng, &lng_prev, sizeof lng) != 0) {
      lng_len = static_cast<std::size_t>(write_number(lng_text, lng, false) - lng_text);
      lng_prev = lng;
    }
    std::memcpy(p, lng_text, lng_len);
    p += lng_len;
    *p++ = '}';
    out.append(buf, p);
  }
  out += ']';
}

template <class R>
void reserve_for(std::string& out, const R& r) {
  out.reserve(out.size() + 4096 + 300 * (r.aspect_lines.size() + r.planetary_lines.size() + r.paran_lines.size()) +
              kBytesPerPoint * (count_points(r.planetary_lines) + count_points(r.aspect_lines)));
}

}  // namespace

void append_json_number(std::string& out, double v) { append_number(out, v, false); }

namespace lines_detail {
std::string json_number_text_portable(double v) {
  std::string out;
  append_number(out, v, true);
  return out;
}
}  // namespace lines_detail

namespace {

// The line records' JSON convention: the numbers above, null for an absent optional, points
// through the packed writer.
struct LineJson {
  static void number(std::string& out, double v) { append_number(out, v, false); }
  static constexpr bool kOmitAbsent = false;
  static void write(std::string& out, const std::vector<GlobePoint>& pts) { append_points(out, pts); }
};

}  // namespace

void append_json(std::string& out, const GlobePoint& p) { append_record_json<LineJson>(out, p); }
void append_json(std::string& out, const PlanetaryPositionResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const PlanetaryLineResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const AspectLineResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const ParanLineResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const ZenithPointResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const LocalSpaceLineResult& r) { append_record_json<LineJson>(out, r); }

void append_json(std::string& out, const AstroResult& r) {
  reserve_for(out, r);
  append_record_json<LineJson>(out, r);
}

void append_json(std::string& out, const AstroResultLocal& r) {
  reserve_for(out, r);
  append_record_json<LineJson>(out, r);
}

void append_json(std::string& out, const LocalSpaceResultData& r) {
  out.reserve(out.size() + 1024 + kBytesPerPoint * count_points(r.lines));
  append_record_json<LineJson>(out, r);
}

void append_json(std::string& out, const UncertaintyBandsResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const StarPositionResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const StarLinesResult& r) { append_record_json<LineJson>(out, r); }
void append_json(std::string& out, const StarCatalogueEntry& r) { append_record_json<LineJson>(out, r); }

}  // namespace lineatlas
