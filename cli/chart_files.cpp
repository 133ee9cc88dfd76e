/*
 * Converts the text of a chart file in one of three formats (JSON backup, CSV, AAF) into
 * ChartEntry values, and such values back into text. read_chart_file strips a byte order mark and
 * picks the reader for the format. A reader sets `refused` when the text as a whole cannot be
 * used; otherwise it takes charts one by one, and a bad one becomes an entry in `problems` while
 * reading goes on. Charts that pass their checks go through a Collector, which drops repeats. The
 * shared date and time parsers return a Parsed carrying the reason for a failure instead of
 * throwing.
 */
#include "cli/chart_files.hpp"
#include "cli/csv_cell.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace lineatlas::cli {

namespace {

using OJson = nlohmann::ordered_json;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Changes ASCII letters only; the bytes of accented UTF-8 letters pass through as they are, so "É"
// and "é" stay different in chart_key.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Non-negative integers of at most `max_digits` digits.
std::optional<long> small_int(std::string_view s, std::size_t max_digits) {
  // The digit limit keeps the value well inside a long (callers ask for 6 digits at most), which
  // is why the result of from_chars below needs no check. Signs and spaces are refused here, so a
  // caller that allows a minus strips it first.
  if (!all_digits(s) || s.size() > max_digits) return std::nullopt;
  long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// A decimal number, whole text, finite; nullopt otherwise.
std::optional<double> decimal(std::string_view s) {
  // from_chars does not accept a leading plus, so it is taken off here.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  // The fixed format leaves out exponents: for "1e3" parsing stops at the "e", `end` falls short
  // of the text's end, and the text is refused. from_chars does accept "inf" and "nan", hence the
  // isfinite test.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Quotes file text for a message, cut to its first 40 bytes so that a long field cannot flood the
// report.
std::string in_quotes(std::string_view s) {
  std::string shown(s.substr(0, 40));
  if (s.size() > 40) shown += "…";
  return "\"" + shown + "\"";
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Why a calendar date does not exist, or nullopt when it does.
std::optional<std::string> date_problem(long year, long month, long day) {
  // Must come first, because the month indexes both the table of days and kMonths below.
  if (month < 1 || month > 12) return "there is no month " + std::to_string(month);
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule for every year: 2000 is a leap year (divisible by 400), 1900 is not. Zero and
  // negative years go through the same remainders, so years 0 and -4 have a 29 February.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int max_day = days[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day < 1 || day > max_day)
    return std::string(kMonths[month - 1]) + " " + std::to_string(year) + " has " + std::to_string(max_day) + " days";
  return std::nullopt;
}

// A result or the reason it could not be read.
template <class T>
struct Parsed {
  // Empty exactly when reading failed, and then `why` holds the reason; callers test this before
  // they use either one.
  std::optional<T> value;
  std::string why;
};

// Year, month and day in that order as text pieces (a leading minus on the year allowed).
Parsed<Date> date_of(std::string_view y, std::string_view m, std::string_view d, std::string_view text,
                     const char* form) {
  // The minus is taken off before small_int, which accepts digits only, and put back once the year
  // is a number. `text` and `form` serve just the error message, so both the ISO and the AAF order
  // of fields can share this function.
  bool neg = !y.empty() && y[0] == '-';
  if (neg) y.remove_prefix(1);
  auto yy = small_int(y, 6), mm = small_int(m, 2), dd = small_int(d, 2);
  if (!yy || !mm || !dd) return {std::nullopt, "the date must be " + std::string(form) + ", got " + in_quotes(text)};
  const long year = neg ? -*yy : *yy;
  if (auto why = date_problem(year, *mm, *dd)) return {std::nullopt, *why};
  return {Date{static_cast<int>(year), static_cast<unsigned>(*mm), static_cast<unsigned>(*dd)}, ""};
}

// "YYYY-MM-DD".
Parsed<Date> iso_date(std::string_view text) {
  std::string_view t = text;
  // A leading minus belongs to the year, so the search for the first separator starts after it. In
  // "-0044-03-15" p1 is 5 and p2 is 8, which gives the pieces "-0044", "03" and "15".
  const std::size_t start = !t.empty() && t[0] == '-' ? 1 : 0;
  const auto p1 = t.find('-', start), p2 = t.rfind('-');
  // Covers no separator and a single one, as in "2024-05". Extra dashes get past this test but end
  // up inside the month piece ("2024-1-2-3" gives "1-2"), where date_of refuses them.
  if (p1 == std::string_view::npos || p1 == p2)
    return {std::nullopt, "the date must be YYYY-MM-DD, got " + in_quotes(text)};
  return date_of(t.substr(0, p1), t.substr(p1 + 1, p2 - p1 - 1), t.substr(p2 + 1), text, "YYYY-MM-DD");
}

// "HH:MM" or "HH:MM:SS"; `sep` also accepted in place of the colons.
Parsed<Time> clock_of(std::string_view text, char sep = ':') {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one step past the last character so that the final piece is pushed as well. An empty text
  // gives one empty piece and fails the count below.
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == ':' || text[i] == sep) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  const std::string form = "the time must be HH:MM or HH:MM:SS, got " + in_quotes(text);
  if (parts.size() < 2 || parts.size() > 3) return {std::nullopt, form};
  // The third slot stays 0 when the text has no seconds, so "14:30" and "14:30:00" give the same
  // Time.
  long v[3] = {0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto n = small_int(parts[i], 2);
    if (!n) return {std::nullopt, form};
    v[i] = *n;
  }
  if (v[0] > 23 || v[1] > 59 || v[2] > 59) return {std::nullopt, "there is no time of day " + in_quotes(text)};
  return {Time{static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]), static_cast<unsigned>(v[2])}, ""};
}

// The limits themselves are allowed: latitude 90 passes, 90.1 does not. `what` opens the message,
// so it should be the name a user would know the field by.
Parsed<double> coordinate(std::string_view text, const char* what, double limit) {
  auto v = decimal(text);
  if (!v) return {std::nullopt, std::string(what) + " " + in_quotes(text) + " is not a number"};
  if (std::fabs(*v) > limit)
    return {std::nullopt, std::string(what) + " " + std::string(text) + " is outside -" +
                              std::to_string(static_cast<int>(limit)) + " to " + std::to_string(static_cast<int>(limit))};
  return {*v, ""};
}

// An empty zone is allowed and means that the file names none; `exists` is not asked about it.
std::optional<std::string> zone_problem(const std::string& zone, const ZoneCheck& exists) {
  if (zone.empty() || exists(zone)) return std::nullopt;
  return "unknown time zone " + in_quotes(zone);
}

// Text that is equal for two entries counted as the same chart. Case and outer spaces of the name
// are ignored, seconds are dropped (14:30:05 and 14:30:50 both give minute 870), and coordinates
// are rounded to four decimals, so 48.85661 and 48.85664 both become 488566. Place, zone and
// gender play no part. The line breaks keep neighbouring parts from running together.
std::string chart_key(const ChartEntry& c) {
  const Time t = c.clock();
  std::string key = lower(trim(c.name));
  key += '\n' + date_text(c.date) + '\n' + std::to_string(t.hour * 60 + t.minute) + '\n';
  key += std::to_string(std::llround(c.latitude * 1e4)) + ',' + std::to_string(std::llround(c.longitude * 1e4));
  return key;
}

// Collects charts, skipping (and reporting) any already read.
class Collector {
 public:
  explicit Collector(ChartFileContents& out) : out_(out) {}
  void problem(std::string where, std::string reason) { out_.problems.push_back({std::move(where), std::move(reason)}); }
  // The first chart with a given key wins. emplace leaves an existing entry alone, so a third copy
  // is also reported against the first one's origin. Readers call this last, after all their
  // checks, so a chart that was rejected never blocks a later good one.
  void add(ChartEntry c) {
    auto [it, fresh] = seen_.emplace(chart_key(c), c.origin);
    if (!fresh) return problem(c.origin, "the same chart as " + it->second + " (" + c.name + ")");
    out_.charts.push_back(std::move(c));
  }

 private:
  // Borrowed from the reader that made the Collector, so it has to outlive it.
  ChartFileContents& out_;
  // From chart_key to the origin of the chart that first had it. It lives as long as one reading,
  // so repeats are found within a file and not against charts held elsewhere.
  std::unordered_map<std::string, std::string> seen_;
};

bool blank(std::string_view text) {
  for (char c : text)
    if (!is_space(c)) return false;
  return true;
}

// Left in place, the mark would stick to the first header name of a CSV file, or hide an "#A93:"
// at the very start of an AAF file.
std::string_view without_bom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// --- CSV ---------------------------------------------------------------------------------

struct CsvRecord {
  // Counted in lines of the file, not in records, since a quoted field may span several lines.
  std::size_t line;  // where it starts
  std::vector<std::string> fields;
};

// RFC 4180 records; an unclosed quote ends the reading with a problem at its line.
std::vector<CsvRecord> csv_records(std::string_view text, Collector& col) {
  std::vector<CsvRecord> out;
  std::size_t line = 1, i = 0;
  while (i < text.size()) {
    CsvRecord rec{line, {}};
    std::string field;
    bool done = false;
    while (!done) {
      // A quote has its special meaning only as the first character of a field; later ones, as in
      // ab"c, are kept as ordinary text.
      if (i < text.size() && text[i] == '"') {
        // Remembered because `line` moves on inside the field; the message should point to where
        // the quote was opened, not to the end of the file.
        const std::size_t quote_line = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            col.problem("line " + std::to_string(quote_line), "a quoted field is not closed");
            // The unfinished record is dropped, while the complete ones before it are still
            // returned and read.
            return out;
          }
          if (text[i] == '"') {
            // A doubled quote inside a quoted field stands for one quote character.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
      }
      // Unquoted text, or what follows a closing quote up to the separator.
      while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') field += text[i++];
      rec.fields.push_back(std::move(field));
      field.clear();
      // The end of the text closes the record too, so a last line without a line break counts.
      // After a final comma the loop comes round once more and adds an empty field.
      if (i >= text.size()) {
        done = true;
      } else if (text[i] == ',') {
        ++i;
      } else {
        // CR LF is taken as one line end, so `line` goes up once; a lone CR or LF also ends the
        // record.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        done = true;
      }
    }
    // Drops blank lines. A line of bare commas has several fields, so it is kept and later
    // reported for having no name.
    if (!(rec.fields.size() == 1 && blank(rec.fields[0]))) out.push_back(std::move(rec));
  }
  return out;
}

// Finds the columns by header name, so they may come in any order and extra ones are ignored. Each
// later record then gives either one chart or one problem, the first one found.
void read_csv(std::string_view text, const ZoneCheck& zone_exists, ChartFileContents& out) {
  Collector col(out);
  const auto records = csv_records(text, col);
  if (records.empty()) {
    // With no records but a problem noted, an unclosed quote has already explained the failure,
    // and "empty" would be untrue.
    if (out.problems.empty()) out.refused = "the file is empty";
    return;
  }
  const CsvRecord& header = records[0];
  const char* const names[] = {"name", "date", "time", "place", "latitude", "longitude", "zone"};
  int column[7] = {-1, -1, -1, -1, -1, -1, -1};
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string h = lower(trim(header.fields[i]));
    // Case and outer spaces in a header do not matter, and when a name occurs twice the first
    // column is used.
    for (int k = 0; k < 7; ++k)
      if (h == names[k] && column[k] < 0) column[k] = static_cast<int>(i);
  }
  std::string missing;
  // Indexes into `names`: name, date, latitude and longitude are required, while time, place and
  // zone may be absent.
  for (int k : {0, 1, 4, 5})
    if (column[k] < 0) missing += (missing.empty() ? "" : ", ") + std::string(names[k]);
  if (!missing.empty()) {
    // A refused file is explained by one reason alone, so an unclosed quote noted by csv_records
    // is discarded.
    out.problems.clear();
    out.refused = column[0] < 0 && column[1] < 0
                      ? "not a chart CSV file: its first line must be the header name,date,time,place,latitude,"
                        "longitude,zone"
                      : "the CSV header has no column " + missing;
    return;
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    const std::string where = "line " + std::to_string(rec.line);
    // Gives an empty string both for a column that the header lacks and for a row too short to
    // reach it, so the checks below treat the two like an empty cell.
    auto field = [&](int k) {
      // a text written as "'=..." so that spreadsheets show it as text reads back as "=..."
      return column[k] >= 0 && static_cast<std::size_t>(column[k]) < rec.fields.size()
                 ? csv_cell_text(trim(rec.fields[column[k]]))
                 : std::string();
    };
    ChartEntry c;
    c.origin = where;
    c.name = field(0);
    const std::string date = field(1), time = field(2), lat = field(4), lng = field(5);
    c.place = field(3);
    c.zone = field(6);
    if (c.name.empty()) { col.problem(where, "no name"); continue; }
    if (date.empty()) { col.problem(where, "no date"); continue; }
    auto d = iso_date(date);
    if (!d.value) { col.problem(where, d.why); continue; }
    c.date = *d.value;
    // Without a time the chart is still accepted, with `time` left unset, so that an unknown time
    // is not mistaken for midnight.
    if (!time.empty()) {
      auto t = clock_of(time);
      if (!t.value) { col.problem(where, t.why); continue; }
      c.time = t.value;
    }
    if (lat.empty()) { col.problem(where, "no latitude"); continue; }
    if (lng.empty()) { col.problem(where, "no longitude"); continue; }
    auto la = coordinate(lat, "latitude", 90), lo = coordinate(lng, "longitude", 180);
    if (!la.value) { col.problem(where, la.why); continue; }
    if (!lo.value) { col.problem(where, lo.why); continue; }
    c.latitude = *la.value;
    c.longitude = *lo.value;
    if (auto why = zone_problem(c.zone, zone_exists)) { col.problem(where, *why); continue; }
    col.add(std::move(c));
  }
}

// At most six decimals, without idle zeros: 12.5 is printed as "12.500000" and cut to "12.5". For
// 10 the zeros go as far as the point, then the point itself, which leaves "10".
std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative value rounds to "-0.000000" and would otherwise be written as "-0".
  if (s == "-0") s = "0";
  return s;
}

// csv_neutral runs first, so the choice to quote is made on the text that is really written.
// Commas, quotes, line breaks and outer spaces call for quoting, and inner quotes are doubled: a
// "b" becomes "a ""b""".
std::string csv_field(const std::string& text) {
  const std::string s = csv_neutral(text);
  const bool needs = s.find_first_of(",\"\r\n") != std::string::npos ||
                     (!s.empty() && (is_space(s.front()) || is_space(s.back())));
  if (!needs) return s;
  std::string q = "\"";
  for (char ch : s) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return q + "\"";
}

// The header uses the names that read_csv looks for. Gender, the Julian date and the extra backup
// keys have no column here, so they do not survive a trip through CSV.
std::string write_csv(const std::vector<ChartEntry>& charts) {
  std::string out = "name,date,time,place,latitude,longitude,zone\r\n";
  for (const ChartEntry& c : charts)
    out += csv_field(c.name) + "," + date_text(c.date) + "," + (c.time ? time_text(*c.time) : "") + "," +
           csv_field(c.place) + "," + number_text(c.latitude) + "," + number_text(c.longitude) + "," +
           csv_field(c.zone) + "\r\n";
  return out;
}

// --- AAF ---------------------------------------------------------------------------------

std::vector<std::string> aaf_fields(std::string_view data) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= data.size(); ++i)
    if (i == data.size() || data[i] == ',') {
      out.push_back(trim(data.substr(start, i - start)));
      start = i + 1;
    }
  return out;
}

bool unknown(const std::string& f) { return f.empty() || f == "*"; }

// "48n51", "48n51:24", "2e21", "74w0" (degrees, hemisphere, minutes, optional seconds).
Parsed<double> aaf_angle(const std::string& text, char plus, char minus, double limit, const char* what) {
  // Sums degrees, minutes and seconds, and the letter gives the sign: "48n51:24" is 48 + 51/60 +
  // 24/3600, about 48.8567, and "74w0" is -74. The degrees must be plain digits, so a minus sign
  // is refused. Missing minutes or seconds count as 0.
  const std::string bad = std::string(what) + " " + in_quotes(text) + " is not like " + (plus == 'n' ? "48n51" : "2e21");
  const std::string t = lower(text);
  const auto h = t.find_first_of(std::string{plus, minus});
  if (h == std::string::npos) return {std::nullopt, bad};
  auto deg = small_int(std::string_view(t).substr(0, h), 3);
  std::string_view rest = std::string_view(t).substr(h + 1);
  std::string_view min_text = rest, sec_text;
  if (auto colon = rest.find(':'); colon != std::string_view::npos) {
    min_text = rest.substr(0, colon);
    sec_text = rest.substr(colon + 1);
  }
  auto mins = min_text.empty() ? std::optional<long>(0) : small_int(min_text, 2);
  std::optional<double> secs = sec_text.empty() ? std::optional<double>(0.0) : decimal(sec_text);
  if (!deg || !mins || !secs || *mins >= 60 || *secs < 0 || *secs >= 60) return {std::nullopt, bad};
  double v = *deg + *mins / 60.0 + *secs / 3600.0;
  // Tested on the sum, so that 90n00 passes while 90n01 is refused although its degrees alone are
  // within the limit.
  if (v > limit) return {std::nullopt, std::string(what) + " " + in_quotes(text) + " is beyond " +
                                           std::to_string(static_cast<int>(limit)) + " degrees"};
  return {t[h] == minus ? -v : v, ""};
}

// The zone field holds an IANA name or an offset ("1he00", "5hw", "-1", "0e21:48"); an offset
// names no zone.
bool looks_like_offset(const std::string& f) {
  // True for an optional sign, at least one digit, and then nothing but digits, "h", "e", "w", ":"
  // and ".". "Europe/Paris" fails at the first step, since it does not start with a digit.
  const std::string t = lower(f);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == digits) return false;
  for (; i < t.size(); ++i)
    if (!(t[i] == 'h' || t[i] == 'e' || t[i] == 'w' || t[i] == ':' || t[i] == '.' || (t[i] >= '0' && t[i] <= '9')))
      return false;
  return true;
}

struct AafRecord {
  std::size_t line;
  std::vector<std::string> a;
  // Unset until a #B93 line follows the #A93 line; the coordinates come from it, so a record
  // without it gives no chart.
  std::optional<std::vector<std::string>> b;
  // Problems in the second line are reported at its own number, as other lines may stand between
  // the two.
  std::size_t b_line = 0;
};

// Turns one pair of lines into a chart, or into one problem, by returning at the first fault. The
// #A93 fields are last name, first name, sex, date, time, place and country; from #B93 it uses the
// Julian date, latitude, longitude and zone.
void read_aaf_record(const AafRecord& r, const ZoneCheck& zone_exists, Collector& col) {
  const std::string where = "line " + std::to_string(r.line);
  if (r.a.size() != 7) {
    col.problem(where, "the #A93 record has " + std::to_string(r.a.size()) + " fields, not 7");
    return;
  }
  ChartEntry c;
  c.origin = where;
  const std::string last = unknown(r.a[0]) ? "" : r.a[0], first = unknown(r.a[1]) ? "" : r.a[1];
  c.name = first.empty() ? last : last.empty() ? first : first + " " + last;
  if (c.name.empty()) return col.problem(where, "no name");
  const std::string sex = lower(r.a[2]);
  c.gender = sex == "m" ? "male" : sex == "f" || sex == "w" ? "female" : "";
  if (unknown(r.a[3])) return col.problem(where, "no date");
  {
    const std::string& t = r.a[3];
    // The pieces are day, month and year, so they are handed to date_of in reverse: "14.3.1879"
    // has its dots at 2 and 4 and gives "1879", "3", "14". `d` starts out as the failure, which
    // stands when there are fewer than two dots.
    const auto p1 = t.find('.'), p2 = t.rfind('.');
    Parsed<Date> d{std::nullopt, "the date must be D.M.YYYY, got " + in_quotes(t)};
    if (p1 != std::string::npos && p1 != p2)
      d = date_of(std::string_view(t).substr(p2 + 1), std::string_view(t).substr(p1 + 1, p2 - p1 - 1),
                  std::string_view(t).substr(0, p1), t, "D.M.YYYY");
    if (!d.value) return col.problem(where, d.why);
    c.date = *d.value;
  }
  if (!unknown(r.a[4])) {
    // A dot is accepted as well as a colon here, so "14.30" is half past two.
    auto t = clock_of(r.a[4], '.');
    if (!t.value) return col.problem(where, t.why);
    c.time = t.value;
  }
  const std::string place = unknown(r.a[5]) ? "" : r.a[5], country = unknown(r.a[6]) ? "" : r.a[6];
  c.place = country.empty() ? place : place.empty() ? country : place + ", " + country;
  if (!r.b) return col.problem(where, "no latitude or longitude (no #B93 record follows)");
  const std::vector<std::string>& b = *r.b;
  const std::string bwhere = "line " + std::to_string(r.b_line);
  if (b.size() != 5) return col.problem(bwhere, "the #B93 record has " + std::to_string(b.size()) + " fields, not 5");
  if (!unknown(b[0])) {
    auto jd = decimal(b[0]);
    if (!jd || *jd < 0 || *jd > 1e8) return col.problem(bwhere, "the Julian date " + in_quotes(b[0]) + " is not a number");
    // Kept as given and not compared with the date and time of the #A93 line.
    c.jd_utc = *jd;
  }
  if (unknown(b[1])) return col.problem(bwhere, "no latitude");
  if (unknown(b[2])) return col.problem(bwhere, "no longitude");
  auto la = aaf_angle(b[1], 'n', 's', 90, "latitude"), lo = aaf_angle(b[2], 'e', 'w', 180, "longitude");
  if (!la.value) return col.problem(bwhere, la.why);
  if (!lo.value) return col.problem(bwhere, lo.why);
  c.latitude = *la.value;
  c.longitude = *lo.value;
  // An offset is passed over and the zone stays empty, because it does not say which zone's rules
  // apply.
  if (!unknown(b[3]) && !looks_like_offset(b[3])) {
    c.zone = b[3];
    if (auto why = zone_problem(c.zone, zone_exists)) return col.problem(bwhere, *why);
  }
  col.add(std::move(c));
}

// Goes through the text line by line and holds one #A93 record back in `current` until the next
// #A93 line or the end of the text, since its #B93 line comes later.
void read_aaf(std::string_view text, const ZoneCheck& zone_exists, ChartFileContents& out) {
  if (blank(text)) {
    out.refused = "the file is empty";
    return;
  }
  Collector col(out);
  std::optional<AafRecord> current;
  bool any = false;
  std::size_t line = 0, i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    const std::string_view l = text.substr(i, end - i);
    ++line;
    i = end;
    // Steps over the line end, with CR LF as one, so that the line numbers match what an editor
    // shows.
    if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (i < text.size()) ++i;
    if (l.substr(0, 5) == "#A93:") {
      // A new #A93 line shows that the record before it is complete, so that one is read now, with
      // or without its #B93 line.
      if (current) read_aaf_record(*current, zone_exists, col);
      current = AafRecord{line, aaf_fields(l.substr(5)), std::nullopt};
      any = true;
    } else if (l.substr(0, 5) == "#B93:") {
      if (!current) col.problem("line " + std::to_string(line), "a #B93 record without an #A93 record before it");
      else if (current->b) col.problem("line " + std::to_string(line), "a second #B93 record for one chart");
      else {
        current->b = aaf_fields(l.substr(5));
        current->b_line = line;
      }
    }
    // "#:" comments, other chunks and their continuation lines are not charts.
  }
  // The last record has no #A93 line after it to set it off; without this call the final chart of
  // every file would be lost.
  if (current) read_aaf_record(*current, zone_exists, col);
  if (!any) {
    // Stray #B93 lines may have been noted, but the refusal replaces them as the single reason.
    out.problems.clear();
    out.refused = "not an AAF file: it has no #A93 record";
  }
}

// A field as AAF can hold it: no commas, no line breaks, an asterisk for nothing.
std::string aaf_field(const std::string& s) {
  std::string f;
  // The cast matters where char is signed: the bytes of UTF-8 letters would be negative there,
  // compare as less than 0x20, and turn into spaces.
  for (char c : s) f += c == ',' ? ';' : (static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  f = trim(f);
  return f.empty() ? "*" : f;
}

std::string aaf_angle_text(double v, char plus, char minus) {
  // Rounding to whole seconds before the split lets the carry reach minutes and degrees: 10.99999
  // gives 39600 seconds and so "11n00", not "10n59:60". 48.8566 gives 175884, which is written as
  // "48n51:24".
  const long long total = std::llround(std::fabs(v) * 3600.0);
  char buf[48];
  const long long sec = total % 60;
  if (sec == 0) std::snprintf(buf, sizeof buf, "%lld%c%02lld", total / 3600, v < 0 ? minus : plus, (total / 60) % 60);
  else std::snprintf(buf, sizeof buf, "%lld%c%02lld:%02lld", total / 3600, v < 0 ? minus : plus, (total / 60) % 60, sec);
  return buf;
}

std::string write_aaf(const std::vector<ChartEntry>& charts) {
  std::string out;
  for (const ChartEntry& c : charts) {
    // "First Last" goes in as last name and first name when it reads back the same.
    std::string last = c.name, first;
    // Splits at the last space, so "Ada Lovelace" becomes first name Ada and last name Lovelace,
    // which read_aaf_record joins again with one space. If a half has outer spaces (from a double
    // space) or a comma, the whole name goes in as the last name.
    if (auto sp = c.name.rfind(' '); sp != std::string::npos && sp > 0 && sp + 1 < c.name.size()) {
      const std::string f = c.name.substr(0, sp), l = c.name.substr(sp + 1);
      if (trim(f) == f && trim(l) == l && f.find(',') == std::string::npos && l.find(',') == std::string::npos) {
        first = f;
        last = l;
      }
    }
    std::string place = c.place, country;
    // The text after the last ", " is taken as the country, the reverse of how the reader joins
    // the two. The place half may still hold commas, which aaf_field writes as semicolons: "New
    // York, NY, USA" gives "New York; NY" and "USA".
    if (auto cut = c.place.rfind(", "); cut != std::string::npos) {
      const std::string p = c.place.substr(0, cut), k = c.place.substr(cut + 2);
      if (!p.empty() && !k.empty() && trim(p) == p && trim(k) == k && k.find(',') == std::string::npos) {
        place = p;
        country = k;
      }
    }
    // AAF output knows two values here; any other gender text is written as unknown.
    const std::string sex = c.gender == "male" ? "m" : c.gender == "female" ? "f" : "*";
    out += "#A93:" + aaf_field(last) + "," + aaf_field(first) + "," + sex + "," + std::to_string(c.date.day) + "." +
           std::to_string(c.date.month) + "." + std::to_string(c.date.year) + "," +
           (c.time ? time_text(*c.time) : "*") + "," + aaf_field(place) + "," + aaf_field(country) + "\n";
    char jd[48] = "*";
    if (c.jd_utc) std::snprintf(jd, sizeof jd, "%.6f", *c.jd_utc);
    // The closing asterisk fills the fifth field, without which read_aaf_record would refuse the
    // line for its field count.
    out += std::string("#B93:") + jd + "," + aaf_angle_text(c.latitude, 'n', 's') + "," +
           aaf_angle_text(c.longitude, 'e', 'w') + "," + aaf_field(c.zone) + ",*\n";
  }
  return out;
}

// --- backup ------------------------------------------------------------------------------

const char* const kBackupFormat = "lineatlas-backup";
constexpr int kBackupVersion = 1;

// A missing key and a value that is not text both give nullopt, so callers need no type check of
// their own.
std::optional<std::string> text_field(const OJson& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Checks the envelope first (JSON object, format, version, chart list), where a fault refuses the
// whole file. After that a fault in one chart costs that chart alone.
void read_backup(std::string_view text, const ZoneCheck& zone_exists, ChartFileContents& out) {
  if (blank(text)) {
    out.refused = "the file is empty";
    return;
  }
  // The last argument turns exceptions off; bad JSON comes back as a discarded value, which the
  // next line tests.
  const OJson doc = OJson::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    out.refused = "not a Lineatlas backup: the file is not a JSON object";
    return;
  }
  const auto format = text_field(doc, "format");
  // An absent format compares unequal too, so both cases land here and the message tells them
  // apart.
  if (format != kBackupFormat) {
    out.refused = format ? "not a Lineatlas backup (its format is " + in_quotes(*format) + ")"
                         : "not a Lineatlas backup: it has no \"format\": \"lineatlas-backup\"";
    return;
  }
  const auto v = doc.find("version");
  if (v == doc.end() || !v->is_number_integer() || v->get<long long>() < 1) {
    out.refused = "the backup has no version number";
    return;
  }
  // A newer version is refused outright rather than read in part, since its fields might mean
  // something else.
  if (v->get<long long>() > kBackupVersion) {
    out.refused = "the backup is version " + std::to_string(v->get<long long>()) +
                  ", newer than this Lineatlas reads (version 1)";
    return;
  }
  const auto charts = doc.find("charts");
  if (charts == doc.end() || !charts->is_array()) {
    out.refused = "the backup has no chart list";
    return;
  }
  // Favorites and settings are carried along unread. A value of the wrong type is ignored and
  // leaves the default, without refusing the file.
  if (auto f = doc.find("favorites"); f != doc.end() && f->is_array()) out.rest.favorites = *f;
  if (auto s = doc.find("settings"); s != doc.end() && s->is_object()) out.rest.settings = *s;
  Collector col(out);
  std::size_t n = 0;
  for (const OJson& j : *charts) {
    // Counts from 1 and goes up for skipped entries too, so the number is the chart's place in the
    // list.
    const std::string where = "chart " + std::to_string(++n);
    if (!j.is_object()) { col.problem(where, "not a chart record"); continue; }
    ChartEntry c;
    c.origin = where;
    c.name = trim(text_field(j, "name").value_or(""));
    if (c.name.empty()) { col.problem(where, "no name"); continue; }
    const auto date = text_field(j, "birth_date");
    if (!date) { col.problem(where, "no birth date"); continue; }
    auto d = iso_date(*date);
    if (!d.value) { col.problem(where, d.why); continue; }
    c.date = *d.value;
    // A null or absent time means that it is unknown; a time of another type, such as a number, is
    // a problem.
    if (auto it = j.find("birth_time"); it != j.end() && !it->is_null()) {
      auto t = it->is_string() ? clock_of(it->get<std::string>()) : Parsed<Time>{std::nullopt, "the time is not text"};
      if (!t.value) { col.problem(where, t.why); continue; }
      c.time = t.value;
    }
    const auto lat = j.find("latitude"), lng = j.find("longitude");
    if (lat == j.end() || lat->is_null()) { col.problem(where, "no latitude"); continue; }
    if (lng == j.end() || lng->is_null()) { col.problem(where, "no longitude"); continue; }
    if (!lat->is_number() || std::fabs(lat->get<double>()) > 90) {
      col.problem(where, "latitude " + lat->dump() + " is not a number from -90 to 90");
      continue;
    }
    if (!lng->is_number() || std::fabs(lng->get<double>()) > 180) {
      col.problem(where, "longitude " + lng->dump() + " is not a number from -180 to 180");
      continue;
    }
    c.latitude = lat->get<double>();
    c.longitude = lng->get<double>();
    c.place = text_field(j, "city_name").value_or("");
    c.zone = trim(text_field(j, "timezone").value_or(""));
    if (auto why = zone_problem(c.zone, zone_exists)) { col.problem(where, *why); continue; }
    c.gender = text_field(j, "gender").value_or("");
    // Keys that this reader does not use itself are kept in `extra`, so that write_backup can put
    // them back and a read followed by a write does not lose them.
    for (auto it = j.begin(); it != j.end(); ++it) {
      static const char* const own[] = {"name", "birth_date", "birth_time", "latitude", "longitude",
                                        "city_name", "timezone", "gender"};
      bool is_own = false;
      for (const char* k : own) is_own = is_own || it.key() == k;
      if (!is_own) c.extra[it.key()] = it.value();
    }
    col.add(std::move(c));
  }
}

// Writes an empty string as null; text_field turns that null into nullopt, and read_backup makes
// it an empty string again.
OJson or_null(const std::string& s) { return s.empty() ? OJson(nullptr) : OJson(s); }

std::string write_backup(const std::vector<ChartEntry>& charts, const std::string& exported_at,
                         const BackupRest& rest) {
  OJson doc = OJson::object();
  doc["format"] = kBackupFormat;
  doc["version"] = kBackupVersion;
  doc["exported_at"] = or_null(exported_at);
  OJson list = OJson::array();
  for (const ChartEntry& c : charts) {
    OJson j = OJson::object();
    // For keys that every written chart has but ChartEntry has no field for: the value read
    // earlier if there is one, else the fallback. The order of these calls is the order of keys in
    // the file, because ordered_json keeps insertion order.
    auto kept = [&](const char* key, OJson fallback) {
      auto it = c.extra.find(key);
      j[key] = it != c.extra.end() ? *it : std::move(fallback);
    };
    kept("id", nullptr);
    j["name"] = c.name;
    j["birth_date"] = date_text(c.date);
    j["birth_time"] = c.time ? OJson(time_text(*c.time)) : OJson(nullptr);
    j["latitude"] = c.latitude;
    j["longitude"] = c.longitude;
    j["city_name"] = or_null(c.place);
    j["timezone"] = or_null(c.zone);
    j["gender"] = or_null(c.gender);
    kept("avatar_seed", nullptr);
    kept("avatar_url", nullptr);
    kept("is_default", false);
    kept("created_at", nullptr);
    kept("updated_at", nullptr);
    // Adds what is left of `extra` at the end. The contains test keeps it from overwriting a key
    // already set from the entry's own fields.
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
      if (!j.contains(it.key())) j[it.key()] = it.value();
    list.push_back(std::move(j));
  }
  doc["charts"] = std::move(list);
  doc["favorites"] = rest.favorites;
  doc["settings"] = rest.settings;
  // The replace handler puts a replacement character in place of invalid UTF-8, where the default
  // would throw and the export would fail because of one bad name.
  return doc.dump(2, ' ', false, OJson::error_handler_t::replace) + "\n";
}

// Only the path is lowered, so `suffix` must be given in lower case.
bool ends_with_lower(std::string_view path, std::string_view suffix) {
  if (path.size() < suffix.size()) return false;
  return lower(std::string(path.substr(path.size() - suffix.size()))) == suffix;
}

}  // namespace

// Judges by the name alone and does not open the file. A plain ".json" is not enough for a backup;
// the full ".lineatlas.json" ending is needed.
std::optional<ChartFormat> chart_format_of(std::string_view path) {
  if (ends_with_lower(path, ".lineatlas.json")) return ChartFormat::Backup;
  if (ends_with_lower(path, ".csv")) return ChartFormat::Csv;
  if (ends_with_lower(path, ".aaf")) return ChartFormat::Aaf;
  return std::nullopt;
}

// For callers that cannot go on without a format: it throws UsageError where chart_format_of gives
// nullopt.
ChartFormat chart_format_of_path(const std::string& path) {
  if (auto f = chart_format_of(path)) return *f;
  throw UsageError("'" + path + "' is not a chart file: the name must end in .lineatlas.json, .csv or .aaf");
}

// File faults come back in the result, so callers should look at `refused` and `problems` as well
// as `charts`.
ChartFileContents read_chart_file(std::string_view text, ChartFormat format, const ZoneCheck& zone_exists) {
  ChartFileContents out;
  text = without_bom(text);
  switch (format) {
    case ChartFormat::Backup: read_backup(text, zone_exists, out); break;
    case ChartFormat::Csv: read_csv(text, zone_exists, out); break;
    case ChartFormat::Aaf: read_aaf(text, zone_exists, out); break;
  }
  return out;
}

// `exported_at` and `rest` are used for backups only; CSV and AAF have no place for them.
std::string write_chart_file(const std::vector<ChartEntry>& charts, ChartFormat format, const std::string& exported_at,
                             const BackupRest& rest) {
  switch (format) {
    case ChartFormat::Backup: return write_backup(charts, exported_at, rest);
    case ChartFormat::Csv: return write_csv(charts);
    case ChartFormat::Aaf: return write_aaf(charts);
  }
  return {};
}

// Uses the same key as the Collector, so this test agrees with what counts as a repeat within a
// file.
bool same_chart(const ChartEntry& a, const ChartEntry& b) { return chart_key(a) == chart_key(b); }

std::string date_text(const Date& d) {
  char buf[32];
  // The minus is written apart from the number because %04d counts it in the width: -44 would come
  // out as "-044", while this gives "-0044", a form that iso_date reads back.
  std::snprintf(buf, sizeof buf, d.year < 0 ? "-%04d-%02u-%02u" : "%04d-%02u-%02u", d.year < 0 ? -d.year : d.year,
                d.month, d.day);
  return buf;
}

std::string time_text(const Time& t) {
  char buf[40];
  // Seconds appear only when they are not zero; clock_of fills in 0 when they are absent, so the
  // time reads back unchanged.
  if (t.second) std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", t.hour, t.minute, t.second);
  else std::snprintf(buf, sizeof buf, "%02u:%02u", t.hour, t.minute);
  return buf;
}

}  // namespace lineatlas::cli
