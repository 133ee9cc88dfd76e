// What the tool says about itself: `lineatlas --version`, and the description of every command
// that the manual page and the shell completions are generated from (`lineatlas --describe`).
#pragma once

#include <string>

#include "cli/commands.hpp"

namespace lineatlas::cli {

// Exit statuses of every command (also printed by --help and the manual page).
inline constexpr int kExitOk = 0, kExitBadInput = 2, kExitDataError = 3;
extern const char* const kExitStatusHelp;

// Colour only on a terminal, and never when NO_COLOR is set (to anything non-empty) or the
// terminal is "dumb". `fd` is the stream's file descriptor.
bool colour_on(int fd);
// "lineatlas: " before an error message, in bold red when standard error takes colour.
std::string error_prefix();

// Version, engine build, ephemeris source and tzdata version, one per line.
std::string version_text();

// JSON: {"version", "help", "commands": [{"name", "summary", "help", "options": [...],
// "formats": [...]}], "house_systems", "ayanamsas", "zones"}. `help` is the tool's own --help;
// each command's options are those its --help names, so the help text is the one source.
std::string describe_json(const CommandTable& commands, const std::string& help, const std::string& call_help);

}  // namespace lineatlas::cli
