// Command-line line options shared by lines, transit, localspace and parans:
// --lines-of mundo|zodiacal, --moon-parallax on|off, --refraction on|off, --stars NAME,NAME.
#pragma once

#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "lines/line_options.hpp"
#include "lines/star_lines.hpp"

namespace lineatlas::cli {

extern const std::vector<std::string> kLineOptionValued;  // lines-of, moon-parallax, refraction
extern const char* const kLineOptionHelp;
extern const char* const kStarsHelp;

// The options given (defaults: mundo, the Moon's parallax on, refraction off).
LineOptions line_options(const Options& o);
// True when any of the three options was given.
bool has_line_options(const Options& o);

// The stars of --stars, each a catalogue name; an unknown one is a usage error that points
// to `lineatlas stars --list`.
std::vector<const CatalogueStar*> stars_option(const Options& o);

// The engine's JSON record with the star results as three more keys at its end.
std::string with_star_keys(std::string record_json, const StarLinesResult& stars);

}  // namespace lineatlas::cli
