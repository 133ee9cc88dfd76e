/*
 * Regroups a flat city ranking by country and orders both cities and countries by benefit score.
 * Host input passes through read_rankings, which checks the whole list before any grouping starts;
 * its ReadError leaves rank_countries_from_cities as a ScoutError. rank_countries then owns the
 * list and moves each city into its group.
 */
#include "scout/country_rank.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "scout/record_value.hpp"

namespace lineatlas::scout {

namespace {
// NaN compares false with every number, which would break the strict ordering std::stable_sort
// relies on; as minus infinity it sorts last in the descending orders below.
double sort_key(double x) { return std::isnan(x) ? -kInfinity : x; }
}  // namespace

std::vector<RankedCountry> rank_countries(std::vector<CityRanking> rankings) {
  std::vector<RankedCountry> groups;
  // Holds indexes into groups, not pointers, since growing the vector can move its elements.
  std::unordered_map<std::string, std::size_t> where;
  for (CityRanking& r : rankings) {
    // For countries A, B, A the third emplace inserts nothing and yields index 0, so groups form
    // in order of first appearance. r.country must be read before r is moved from.
    auto [it, fresh] = where.emplace(r.country, groups.size());
    if (fresh) groups.push_back(RankedCountry{r.country, {}, 0, 0});
    groups[it->second].cities.push_back(std::move(r));
  }
  for (RankedCountry& g : groups) {
    std::stable_sort(g.cities.begin(), g.cities.end(), [](const CityRanking& a, const CityRanking& b) {
      return sort_key(a.benefit_score) > sort_key(b.benefit_score);
    });
    // Any other nature, such as "mixed", counts in neither total, so the two may add up to less
    // than the number of cities.
    for (const CityRanking& c : g.cities) {
      if (c.nature == "beneficial") ++g.beneficial_count;
      else if (c.nature == "challenging") ++g.challenging_count;
    }
  }
  // front() is the best city only after the sort above, and exists because every group receives a
  // city right after its creation. With A at 60 and 80 and B at 70, A leads on its 80.
  std::stable_sort(groups.begin(), groups.end(), [](const RankedCountry& a, const RankedCountry& b) {
    return sort_key(a.cities.front().benefit_score) > sort_key(b.cities.front().benefit_score);
  });
  return groups;
}

namespace {

[[noreturn]] void invalid(const Value& got, const std::string& expected) {
  throw ReadError("invalid type: " + got.describe() + ", expected " + expected);
}
std::string str(const Value& v) {
  if (!v.is_string()) invalid(v, "a string");
  return v.as_string();
}
double num(const Value& v) {
  if (!v.is_number()) invalid(v, "f64");
  return v.as_number();
}

TopInfluence read_triple(const Value& v) {
  if (!v.is_array()) invalid(v, "a tuple of size 3");
  if (v.items().size() != 3)
    throw ReadError("invalid length " + std::to_string(v.items().size()) + ", expected a tuple of size 3");
  return {str(v.items()[0]), str(v.items()[1]), num(v.items()[2])};
}

CityRanking read_ranking(const Value& v) {
  if (!v.is_object()) invalid(v, "struct CityRanking");
  // The order here fixes the case numbers in the switch, and admin1 must stay last because the
  // missing-field loop stops one short.
  static const char* const keys[] = {"city_name",        "country",    "latitude",       "longitude",
                                     "benefit_score",    "intensity_score", "volatility_score", "mixed_flag",
                                     "top_influences",   "nature",     "admin1"};
  constexpr std::size_t nkeys = sizeof keys / sizeof keys[0];
  bool seen[nkeys] = {};
  CityRanking r;
  for (const auto& [key, x] : v.members()) {
    std::size_t k = 0;
    while (k < nkeys && key != keys[k]) ++k;
    // Unknown keys are ignored, even when repeated; a repeated known key throws.
    if (k == nkeys) continue;
    if (seen[k]) throw ReadError("duplicate field `" + key + "`");
    seen[k] = true;
    switch (k) {
      case 0: r.city_name = str(x); break;
      case 1: r.country = str(x); break;
      case 2: r.latitude = num(x); break;
      case 3: r.longitude = num(x); break;
      case 4: r.benefit_score = num(x); break;
      case 5: r.intensity_score = num(x); break;
      case 6: r.volatility_score = num(x); break;
      case 7:
        if (!x.is_bool()) invalid(x, "a boolean");
        r.mixed_flag = x.as_bool();
        break;
      case 8:
        if (!x.is_array()) invalid(x, "a sequence");
        for (const Value& t : x.items()) r.top_influences.push_back(read_triple(t));
        break;
      case 9: r.nature = str(x); break;
      case 10:
        // A null admin1 reads the same as an absent one.
        if (x.is_null()) r.admin1.reset();
        else r.admin1 = str(x);
        break;
    }
  }
  for (std::size_t k = 0; k + 1 < nkeys; ++k)
    if (!seen[k]) throw ReadError("missing field `" + std::string(keys[k]) + "`");
  return r;
}

}  // namespace

std::vector<CityRanking> read_rankings(const Value& v) {
  if (!v.is_array()) invalid(v, "a sequence");
  std::vector<CityRanking> out;
  out.reserve(v.items().size());
  // One unreadable item throws and discards the whole list.
  for (const Value& item : v.items()) out.push_back(read_ranking(item));
  return out;
}

std::vector<RankedCountry> rank_countries_from_cities(const Value& rankings_json) {
  std::vector<CityRanking> rankings;
  try {
    rankings = read_rankings(rankings_json);
  } catch (const ReadError& e) {
    throw ScoutError(std::string("Failed to parse rankings: ") + e.what());
  }
  return rank_countries(std::move(rankings));
}

Value to_value(const std::vector<RankedCountry>& countries) {
  Value a = Value::array();
  for (const RankedCountry& g : countries) a.push(record_value(g));
  return a;
}

}  // namespace lineatlas::scout
