// Answers time-zone questions line by line for the comparison scripts:
//   tz_probe find     reads "lat lng" lines, prints the finder's zone (or "-" for none)
//   tz_probe offsets  reads "zone unix_seconds" lines, prints the UTC offset in seconds
#include <iostream>
#include <sstream>
#include <string>

#include "astro/tz_finder.hpp"
#include "astro/tzdb.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::string mode = argc > 1 ? argv[1] : "";
  std::string line;
  if (mode == "find") {
    const auto& finder = lineatlas::TzFinder::builtin();
    while (std::getline(std::cin, line)) {
      std::istringstream in(line);
      double lat, lng;
      if (!(in >> lat >> lng)) return 2;
      auto z = finder.find(lng, lat);
      std::cout << (z.empty() ? std::string_view("-") : z) << '\n';
    }
    return 0;
  }
  if (mode == "offsets") {
    const auto& db = lineatlas::TzDatabase::builtin();
    while (std::getline(std::cin, line)) {
      std::istringstream in(line);
      std::string name;
      long long t;
      if (!(in >> name >> t)) return 2;
      const auto* zone = db.find(name);
      if (!zone) {
        std::cout << "missing\n";
        continue;
      }
      std::cout << zone->offset_at(t) << '\n';
    }
    return 0;
  }
  if (mode == "names") {
    for (const auto& n : lineatlas::TzDatabase::builtin().names()) std::cout << n << '\n';
    return 0;
  }
  std::cerr << "usage: tz_probe find|offsets|names\n";
  return 2;
}
