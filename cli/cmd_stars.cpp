// lineatlas stars | parans: the fixed-star catalogue, and the parans of a birth chart (of its
// bodies, or of chosen fixed stars with its bodies).
#include <cstdio>
#include <iostream>

#include "astro/planets.hpp"
#include "cli/commands.hpp"
#include "cli/line_options.hpp"
#include "cli/moment.hpp"
#include "lines/all_lines.hpp"
#include "lines/json.hpp"
#include "lines/star_lines.hpp"

namespace lineatlas::cli {

#ifdef LINEATLAS_HAVE_POSITIONS
namespace {

// Only prints the catalogue and needs no moment or kernel. --list is required, so a bare "stars"
// ends in a usage error.
int run_stars(const std::vector<std::string>& args) {
  const Options o(args, {"max-mag", "format"}, {"list"});
  if (!o.has("list")) throw UsageError("lineatlas stars needs --list");
  // Smaller magnitudes are brighter, so this is an upper bound: 2 keeps a star of 1.5 and leaves
  // out one of 2.5. The default equals the largest accepted value.
  const double max_mag = o.number_or("max-mag", 99.0, -2.0, 99.0);
  const std::string f = o.get("format").value_or("table");
  if (f != "table" && f != "json") throw UsageError("--format must be table or json, got '" + f + "'");
  const std::vector<StarCatalogueEntry> stars = list_stars(max_mag);
  if (f == "json") {
    std::cout << to_json(stars) << "\n";
    return 0;
  }
  // The widths must match those of the rows below for the columns to line up. Five characters are
  // enough for a negative magnitude such as -1.46.
  std::printf("%-18s %-9s %-20s %5s\n", "name", "bayer", "constellation", "mag");
  for (const StarCatalogueEntry& s : stars)
    std::printf("%-18s %-9s %-20s %5.2f\n", s.name.c_str(), s.designation.c_str(), s.constellation.c_str(),
                s.magnitude);
  return 0;
}

// Prints the Julian date, the gmst and the line kind, then either the bodies' parans or those of
// the chosen stars. The text is built whole and printed last, so an error leaves no half JSON
// object on standard output.
int run_parans(const std::vector<std::string>& args) {
  const Options o(args, {kMomentValued, kChartValued, kEngineValued, kLineOptionValued, {"stars"}},
                  {kMomentFlags, kEngineFlags});
  // Both options are refused by name, because taking them without any effect would suggest that
  // they had changed the result.
  if (o.has("moon-parallax")) throw UsageError("--moon-parallax does not change parans (drawn on the geometric horizon)");
  if (o.has("refraction")) throw UsageError("--refraction does not change parans (drawn on the geometric horizon)");
  const LineOptions options = line_options(o);
  const bool with_stars = o.has("stars");
  // stars_option is asked only when --stars is given. The empty vector is spelled out so that both
  // arms have the same type.
  const std::vector<const CatalogueStar*> stars = with_stars ? stars_option(o) : std::vector<const CatalogueStar*>{};
  const Moment m = read_moment(o, true);
  apply_kernel_options(o);
  report_verbose(o, m);
  // Computed once and used by whichever branch runs, so the printed gmst belongs to the same
  // inputs as the parans.
  const LineInputs in = compute_line_inputs(m.jd_utc, true);
  std::string out = "{\"julian_date\":";
  append_json_number(out, m.jd_utc);
  out += ",\"gmst\":";
  append_json_number(out, in.gmst);
  out += ",\"lines_of\":\"";
  out += lines_of_to_string(options.lines_of);
  out += "\"";
  if (with_stars) {
    // The star calculation takes the terrestrial time of the moment beside the inputs, so jd_utc
    // is converted through the instant context instead of being passed as it is.
    const StarLinesResult s =
        calculate_star_lines_from_inputs(in, make_instant_context(m.jd_utc).jd_tt, stars, 1.0, options);
    // Each branch adds its own keys and the closing brace, so a key meant for both outputs has to
    // be added before the if.
    out += ",\"stars\":" + to_json(s.stars) + ",\"star_parans\":" + to_json(s.star_parans) + "}";
  } else {
    // This computes the full set of the bodies' lines, of which only the parans are printed.
    const AstroResult r = calculate_all_lines_from_inputs_with_options(in, 1.0, options);
    out += ",\"paran_lines\":" + to_json(r.paran_lines) + "}";
  }
  std::cout << out << "\n";
  return 0;
}

}  // namespace

void register_cmd_stars(CommandTable& t) {
  t.add({"stars", "the fixed-star catalogue",
         "usage: lineatlas stars --list [--max-mag MAG] [--format table|json]\n\n"
         "The bright stars the engine knows (from the Yale Bright Star Catalogue), brightest first:\n"
         "name, Bayer designation, constellation and visual magnitude. Their names are what --stars\n"
         "of lines, transit and parans takes (any case).\n\n"
         "  --list                 list the catalogue\n"
         "  --max-mag MAG          only stars at least this bright\n"
         "  --format FORMAT        table (default) or json\n",
         run_stars});
  t.add({"parans", "a birth chart's parans, or those of fixed stars with its bodies",
         "usage: lineatlas parans --date YYYY-MM-DD --time HH:MM[:SS] --lat DEG --lng DEG\n"
         "                        [--zone NAME | --utc] [--stars NAME,NAME] [--lines-of KIND]\n"
         "                        [--kernel FILE]... [--verbose]\n"
         "       lineatlas parans --chart FILE [--name NAME] [options]\n\n"
         "Latitudes where two points are angular at once: the bodies' parans (key paran_lines), or\n"
         "with --stars each star's parans with the thirteen bodies (key star_parans, the star first\n"
         "or second as its angle pair says; both rising and both setting included), the bodies'\n"
         "places of the birth held through the day.\n\n" +
             moment_help("birth", true) + kChartHelp +
             "  --stars NAME,NAME      fixed stars of the catalogue (lineatlas stars --list)\n"
             "  --lines-of KIND        mundo (default) or zodiacal\n" +
             kEngineHelp,
         run_parans});
}
#else
// Lets callers register the commands without a condition of their own. In such a build neither
// stars nor parans exists, not even the plain catalogue list.
void register_cmd_stars(CommandTable&) {}  // needs the position pipeline
#endif

}  // namespace lineatlas::cli
