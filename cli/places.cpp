/*
 * Turns the text of a place option into one city's coordinates. The city list found beside the
 * running program is parsed into records, the typed text is split at commas and folded, and each
 * city's folded name is graded against the first part while later parts filter by region or
 * country. Only the best grade counts: a single city there is returned, several raise an error
 * that lists them. Names and typed text must go through the same folding, or accents and dashes
 * would stop matches.
 */
#include "cli/places.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "cli/commands.hpp"
#include "cli/moment.hpp"

namespace lineatlas::cli {

namespace {

// Rows must stand in ascending cp order, because fold_place_text finds them by binary search.
struct FoldRow {
  std::uint32_t cp;
  const char* folded;
};
constexpr FoldRow kFold[] = {
#include "cli/place_fold_table.inc"
};

// The next code point of UTF-8 text at i (advancing i); a stray byte reads as itself.
std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length. For the bytes C3 A9, 0xC3 >> 5 is 6, so len is 2;
  // the mask keeps 3, and (3 << 6) | 0x29 gives 0xE9.
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A sequence cut short by the end of the text is read byte by byte, so i still advances and
  // nothing past the end is touched.
  if (len == 1 || i + len > s.size()) return s[i++] & 0xff;
  std::uint32_t cp = b & (0x7f >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += len;
  return cp;
}

// A letter or digit ends before `at` (the byte where a match starts).
bool word_char_before(std::string_view s, std::size_t at) {
  // Needs at > 0, which starts_a_word tests first. Stepping back over 10xxxxxx bytes reaches the
  // lead byte of the preceding character.
  std::size_t start = at - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xc0) == 0x80) --start;
  std::size_t i = start;
  const std::uint32_t cp = next_code_point(s, i);
  if (cp < 0x80) return std::isalnum(static_cast<int>(cp)) != 0;
  return !(cp >= 0x2000 && cp <= 0x206f);  // general punctuation (quotes) is no letter
}

// Tries later hits too, since an early one may sit inside a word: "ana" in "banana ana" fails at 1
// and 3 and succeeds at 7.
bool starts_a_word(std::string_view text, std::string_view q, std::size_t from = 0) {
  for (auto i = text.find(q, from); i != std::string_view::npos; i = text.find(q, i + 1))
    if (i == 0 || !word_char_before(text, i)) return true;
  return false;
}

// Match quality, best first: the whole name, its start, a word's start, anywhere; -1 none.
int quality(const std::string& name, const std::string& q) {
  // Both strings must already be folded. For "york", the name "york" gives 3, "yorkton" 2, "new
  // york" 1 and "newyork" 0.
  if (name == q) return 3;
  if (name.rfind(q, 0) == 0) return 2;
  const auto at = name.find(q);
  if (at == std::string::npos) return -1;
  return starts_a_word(name, q, at) ? 1 : 0;
}

std::string lower_ascii(std::string s) {
  // std::tolower is undefined for negative values, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string describe(const PlaceCity& c) {
  std::string s = c.name;
  if (!c.region.empty()) s += ", " + c.region;
  s += ", " + c.country + " (population " + std::to_string(static_cast<long long>(std::llround(c.population))) + ")";
  return s;
}

}  // namespace

// Maps characters first and tidies spaces second, because a dash between spaces leaves three in a
// row: " Stratford - Upon " ends as "stratford upon".
std::string fold_place_text(std::string_view text) {
  std::string mapped;
  mapped.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t begin = i;
    const std::uint32_t cp = next_code_point(text, i);
    if (cp < 0x80) {
      const char c = static_cast<char>(cp);
      mapped += c == '-' || std::isspace(static_cast<unsigned char>(c)) ? ' ' : static_cast<char>(std::tolower(c));
      continue;
    }
    // lower_bound gives the first row not below cp, so the row must still be compared with cp
    // before it is used.
    const auto row = std::lower_bound(std::begin(kFold), std::end(kFold), cp, [](const FoldRow& r, std::uint32_t v) { return r.cp < v; });
    if (row != std::end(kFold) && row->cp == cp) {
      mapped += row->folded;
    } else {
      mapped.append(text.substr(begin, i - begin));  // kept as written
    }
  }
  std::string out;
  for (char c : mapped) {
    // Dropping a space at the front or after another space leaves at most one at the end, which
    // the pop_back below removes.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<PlaceCity> read_place_file(const std::string& path) {
  const std::string text = read_text_file(path);
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw UsageError("cannot read the city list '" + path + "': " + e.what());
  }
  if (!list.is_array()) throw UsageError("cannot read the city list '" + path + "': not a list");
  std::vector<PlaceCity> out;
  out.reserve(list.size());
  for (const auto& c : list) {
    // One bad record refuses the whole list. Types are tested before get, whose own exception
    // would not be a UsageError; out.size() + 1 is the record's number counted from one.
    if (!c.is_object() || !c.contains("n") || !c["n"].is_string() || !c.contains("a") || !c["a"].is_number() ||
        !c.contains("o") || !c["o"].is_number())
      throw UsageError("cannot read the city list '" + path + "': record " + std::to_string(out.size() + 1) + " lacks n, a or o");
    PlaceCity p;
    p.name = c["n"].get<std::string>();
    p.lat = c["a"].get<double>();
    p.lng = c["o"].get<double>();
    // These three are optional: a missing or wrongly typed value leaves population 0 or the text
    // empty.
    if (c.contains("p") && c["p"].is_number()) p.population = c["p"].get<double>();
    if (c.contains("c") && c["c"].is_string()) p.country = c["c"].get<std::string>();
    if (c.contains("r") && c["r"].is_string()) p.region = c["r"].get<std::string>();
    out.push_back(std::move(p));
  }
  return out;
}

std::string shipped_city_file() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // build/data beside build/bin, or the installed share/lineatlas beside bin.
    for (const char* dir : {"data", "share/lineatlas"}) {
      // Two parent_path steps drop the program's name and its folder: /opt/x/bin/prog looks in
      // /opt/x/data, then in /opt/x/share/lineatlas.
      auto p = exe.parent_path().parent_path() / dir / "geonames-cities.json";
      if (std::filesystem::exists(p, ec)) return p.string();
    }
  }
  throw UsageError("no city list found next to the program; give one with --cities FILE");
}

// The result refers into cities, so the caller must keep that vector alive and unchanged while
// using it.
const PlaceCity& resolve_place(const std::vector<PlaceCity>& cities, std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1)
    parts.push_back(fold_place_text(text.substr(start, comma - start)));
  parts.push_back(fold_place_text(text.substr(start)));
  const std::string q = parts.front();
  if (q.empty()) throw UsageError("--place needs a city name");
  std::vector<std::string> qualifiers;
  // Empty qualifiers are dropped, so "York," searches just as "York" does.
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (!parts[i].empty()) qualifiers.push_back(parts[i]);

  struct Found {
    const PlaceCity* city;
    int quality;
    std::size_t order;
  };
  std::vector<Found> found;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const PlaceCity& c = cities[i];
    const int qu = quality(fold_place_text(c.name), q);
    if (qu < 0) continue;
    bool ok = true;
    if (!qualifiers.empty()) {
      const std::string region = fold_place_text(c.region), cc = lower_ascii(c.country);
      // Every qualifier must fit, either as the exact country code or as the start of the region
      // or of a word in it.
      for (const std::string& x : qualifiers)
        ok = ok && (x == cc || region.rfind(x, 0) == 0 || starts_a_word(region, x));
    }
    if (ok) found.push_back({&c, qu, i});
  }
  if (found.empty()) throw UsageError("no city matches --place '" + std::string(text) + "'");
  // Population only orders the candidates within a grade; it never settles a tie, so two equally
  // good matches still end in the error below.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.quality != b.quality) return a.quality > b.quality;
    if (a.city->population != b.city->population) return a.city->population > b.city->population;
    return a.order < b.order;
  });
  const int best = found.front().quality;
  // After sorting, the best grade stands first. One exact name beside five that merely begin with
  // the text makes a group of 1, and the exact one wins.
  const auto group = static_cast<std::size_t>(
      std::count_if(found.begin(), found.end(), [best](const Found& f) { return f.quality == best; }));
  if (group == 1) return *found.front().city;
  std::string list;
  const std::size_t shown = std::min<std::size_t>(group, 10);
  for (std::size_t i = 0; i < shown; ++i) list += (i ? "; " : "") + describe(*found[i].city);
  if (group > shown) list += "; and " + std::to_string(group - shown) + " more";
  throw UsageError("--place '" + std::string(text) + "' matches " + std::to_string(group) +
                   " cities; add the region or country code after a comma (e.g. --place \"" + found.front().city->name +
                   (found.front().city->region.empty() ? ", " + found.front().city->country : ", " + found.front().city->region) +
                   "\"): " + list);
}

std::optional<std::pair<double, double>> prefixed_place(const Options& o, const std::string& prefix) {
  const std::string place = prefix + "-place", lat = prefix + "-lat", lng = prefix + "-lng";
  if (o.has(place)) {
    if (o.has(lat) || o.has(lng))
      throw UsageError("give the place either with --" + place + " NAME or with --" + lat + " and --" + lng + ", not both");
    const std::vector<PlaceCity> cities = read_place_file(shipped_city_file());
    try {
      const PlaceCity& c = resolve_place(cities, *o.get(place));
      // Copies the coordinates out, since c refers into the local list that ends with this block.
      return std::pair{c.lat, c.lng};
    } catch (const UsageError& e) {
      // The search speaks of --place; here the option has its prefix.
      std::string why = e.what();
      // The search resumes behind the inserted text, so a replacement that itself contains
      // "--place" is not replaced again without end.
      for (auto at = why.find("--place"); at != std::string::npos; at = why.find("--place", at + place.size() + 2))
        why.replace(at, 7, "--" + place);
      throw UsageError(why);
    }
  }
  if (!o.has(lat) && !o.has(lng)) return std::nullopt;
  if (o.has(lat) != o.has(lng)) throw UsageError("give --" + lat + " and --" + lng + " together");
  return std::pair{o.number(lat, -90, 90), o.number(lng, -180, 180)};
}

}  // namespace lineatlas::cli
