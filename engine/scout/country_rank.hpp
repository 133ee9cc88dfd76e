// Country ranking: a city ranking regrouped by country, best benefit first, with the counts of
// beneficial and challenging cities of each country.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scout/city_scout.hpp"
#include "scout/value.hpp"

namespace lineatlas::scout {

struct RankedCountry {
  std::string country;
  std::vector<CityRanking> cities;  // best benefit first
  std::uint32_t beneficial_count = 0;
  std::uint32_t challenging_count = 0;
};
constexpr auto describe(RecordTag<RankedCountry>) {
  using R = RankedCountry;
  return host_record("RankedCountry", field("country", &R::country), field("cities", &R::cities),
                     field("beneficial_count", &R::beneficial_count),
                     field("challenging_count", &R::challenging_count));
}

std::vector<RankedCountry> rank_countries(std::vector<CityRanking> rankings);

// Reader of a CityRanking list (every key required except admin1); throws ReadError.
std::vector<CityRanking> read_rankings(const Value& v);

// Entry point on host values: unreadable input raises ScoutError "Failed to parse rankings: ...".
std::vector<RankedCountry> rank_countries_from_cities(const Value& rankings_json);

Value to_value(const std::vector<RankedCountry>& countries);

}  // namespace lineatlas::scout
