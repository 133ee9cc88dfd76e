/*
 * Translates the shared line options into the engine's LineOptions and star list, and adds star
 * results to a finished JSON record. Absent options fall back to the defaults, while a word
 * outside the accepted ones becomes a UsageError that names its option.
 */
#include "cli/line_options.hpp"

#include <stdexcept>

#include "lines/json.hpp"

namespace lineatlas::cli {

const std::vector<std::string> kLineOptionValued = {"lines-of", "moon-parallax", "refraction"};

const char* const kLineOptionHelp =
    "  --lines-of KIND        mundo (default: the body's own position) or zodiacal (its ecliptic\n"
    "                         longitude at ecliptic latitude 0)\n"
    "  --moon-parallax on|off the Moon's ASC/DSC where its topocentric altitude is 0 (default on)\n"
    "  --refraction on|off    ASC/DSC on the apparent horizon: true altitude -34', the upper limb\n"
    "                         for the Sun and Moon (default off: the geometric horizon)\n"
    "                         every line record names its lines_of and horizon\n";

const char* const kStarsHelp =
    "  --stars NAME,NAME      fixed stars of the catalogue (lineatlas stars --list): their lines\n"
    "                         (key star_lines, the star's name as planet) and parans with the\n"
    "                         bodies (key star_parans), their places (key stars)\n";

namespace {

// Just the exact lower-case words count; "On", "yes" or an empty value is an error and does not
// fall back to the default.
bool on_off(const Options& o, const char* name, bool by_default) {
  const std::string v = o.get(name).value_or(by_default ? "on" : "off");
  if (v == "on") return true;
  if (v == "off") return false;
  throw UsageError(std::string("--") + name + " must be on or off, got '" + v + "'");
}

}  // namespace

LineOptions line_options(const Options& o) {
  LineOptions r;
  const std::string l = o.get("lines-of").value_or("mundo");
  const auto lines_of = lines_of_from_string(l);
  if (!lines_of) throw UsageError("--lines-of must be mundo or zodiacal, got '" + l + "'");
  r.lines_of = *lines_of;
  r.moon_parallax = on_off(o, "moon-parallax", true);
  r.refraction = on_off(o, "refraction", false);
  return r;
}

// Tells an option given with its default value from one not given, which the LineOptions result
// cannot show.
bool has_line_options(const Options& o) {
  for (const auto& name : kLineOptionValued)
    if (o.has(name)) return true;
  return false;
}

std::vector<const CatalogueStar*> stars_option(const Options& o) {
  try {
    // Without --stars the list text is empty.
    return stars_from_list(o.get("stars").value_or(""));
  } catch (const std::invalid_argument& e) {
    // Rethrown as a usage error so that the message names the option and the program ends with
    // status 2.
    throw UsageError(std::string("--stars: ") + e.what() + "; lineatlas stars --list names the stars");
  }
}

std::string with_star_keys(std::string record_json, const StarLinesResult& s) {
  // Drops the closing brace, which is put back after the new keys. The record must therefore be an
  // object that ends exactly in "}", with no newline after it, and must already have a key,
  // because the added text starts with a comma.
  record_json.pop_back();
  record_json += ",\"stars\":" + to_json(s.stars) + ",\"star_lines\":" + to_json(s.star_lines) +
                 ",\"star_parans\":" + to_json(s.star_parans) + "}";
  return record_json;
}

}  // namespace lineatlas::cli
