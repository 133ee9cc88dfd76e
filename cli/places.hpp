// Places by name (--place): the shipped city list searched the way the studio's place fields
// search it — accents and case folded, the whole name before its start, a word's start and
// anywhere, the larger city first — and one city chosen, or the candidates named.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"

namespace lineatlas::cli {

struct PlaceCity {
  std::string name, region, country;  // as shipped; country is the two-letter code
  double lat = 0, lng = 0;
  double population = 0;
};

// Lower case, accents stripped (ß → ss, ø → o, ł → l and the like), dashes and runs of spaces
// as one space, trimmed.
std::string fold_place_text(std::string_view text);

// The shipped list's records ({"n", "a", "o", "p", "c", "r"}, largest first); a usage error
// names a file that cannot be read or parsed.
std::vector<PlaceCity> read_place_file(const std::string& path);
// build/data/geonames-cities.json beside the program's bin folder; a usage error without it.
std::string shipped_city_file();

// The city a place text names: "Name", "Name, Region" or "Name, CC" (any qualifier after a
// comma narrows by region or country code). The best match-quality group must hold one city;
// otherwise a usage error lists the candidates (name, region, country, population).
const PlaceCity& resolve_place(const std::vector<PlaceCity>& cities, std::string_view text);

// A second place of a command: --PREFIX-place NAME (a shipped city, found as --place finds it)
// or --PREFIX-lat DEG --PREFIX-lng DEG; nullopt when none of them is given. Both forms, or one
// coordinate alone, are usage errors.
std::optional<std::pair<double, double>> prefixed_place(const Options& o, const std::string& prefix);

}  // namespace lineatlas::cli
