#include "cli/about.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "astro/charts.hpp"
#include "astro/ephemeris.hpp"
#include "astro/houses.hpp"
#include "astro/tzdb.hpp"

#ifndef LINEATLAS_VERSION
#define LINEATLAS_VERSION "0.0.0"
#endif
#ifndef LINEATLAS_BUILD
#define LINEATLAS_BUILD "unknown"
#endif

namespace lineatlas::cli {

const char* const kExitStatusHelp =
    "exit status:\n"
    "  0  success\n"
    "  2  bad input: an unknown command or option, a value that cannot be read\n"
    "  3  a data or kernel error: a file that cannot be used, the engine's data refused\n";

bool colour_on(int fd) {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour && *no_colour) return false;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return ::isatty(fd) == 1;
}

std::string error_prefix() { return colour_on(STDERR_FILENO) ? "\033[1;31mlineatlas:\033[0m " : "lineatlas: "; }

std::string version_text() {
  const OwnKernelsInfo k = own_kernels_info();
  std::string source = "VSOP87B, ELP/MPP02 and Meeus theories";
  if (k.origin == "embedded" || k.origin == "given")
    source = "SPK kernels planets_small.bsp (" + std::to_string(k.planets_bytes) + " bytes) and chiron.bsp (" +
             std::to_string(k.chiron_bytes) + " bytes), " + k.origin + "; " + source + " beyond them";
  return std::string("lineatlas ") + LINEATLAS_VERSION + "\n" + "engine build: " + LINEATLAS_BUILD + "\n" +
         "ephemeris: " + source + "\n" + "tzdata: " + TzDatabase::builtin().version() + "\n";
}

namespace {

// Candidate names for --house-system, kept only when the engine's reader knows them.
const char* const kHouseNames[] = {"placidus", "koch",  "regiomontanus", "campanus",
                                   "porphyry", "morinus", "equal",       "whole_sign"};

std::vector<std::string> options_in(const std::string& help) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  static const std::regex option(R"((^|[\s\[|(,])(--[a-z][a-z0-9-]*))");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[2];
    if (seen.insert(name).second) out.push_back(name);
  }
  if (seen.insert("--help").second) out.push_back("--help");
  return out;
}

// "--format a|b|c" (or "--format F  a, b or c"): the names the command's --format takes.
std::vector<std::string> formats_in(const std::string& help) {
  std::vector<std::string> out;
  std::smatch m;
  static const std::regex listed(R"(--format ([a-z0-9]+(\|[a-z0-9]+)+))");
  if (std::regex_search(help, m, listed)) {
    const std::string names = m[1];
    std::size_t start = 0;
    for (;;) {
      const auto bar = names.find('|', start);
      out.push_back(names.substr(start, bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
  return out;
}

}  // namespace

std::string describe_json(const CommandTable& commands, const std::string& help, const std::string& call_help) {
  nlohmann::ordered_json out;
  out["version"] = LINEATLAS_VERSION;
  out["help"] = help;
  auto cmds = nlohmann::ordered_json::array();
  cmds.push_back({{"name", "call"},
                  {"summary", "call an engine operation by name"},
                  {"help", call_help},
                  {"options", options_in(call_help)},
                  {"formats", nlohmann::ordered_json::array()}});
  for (const auto& c : commands.all())
    cmds.push_back({{"name", c.name},
                    {"summary", c.summary},
                    {"help", c.help},
                    {"options", options_in(c.help)},
                    {"formats", formats_in(c.help)}});
  out["commands"] = cmds;
  auto houses = nlohmann::ordered_json::array();
  for (const char* h : kHouseNames)
    if (is_house_system_name(h)) houses.push_back(h);
  out["house_systems"] = houses;
  auto ayanamsas = nlohmann::ordered_json::array();
  for (const auto& a : ayanamsa_systems()) ayanamsas.push_back(a.name);
  out["ayanamsas"] = ayanamsas;
  out["zones"] = TzDatabase::builtin().names();
  return out.dump(1) + "\n";
}

}  // namespace lineatlas::cli
