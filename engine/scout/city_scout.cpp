#include "scout/city_scout.hpp"

#include <algorithm>
#include <cmath>

#include "core/thread_pool.hpp"
#include "scout/chart_factors.hpp"
#include "scout/record_value.hpp"
#include "scout/segment_index.hpp"

namespace lineatlas::scout {

namespace {

constexpr double kRankWeights[7] = {1.0, 0.6, 0.35, 0.2, 0.1, 0.08, 0.05};

// Sort key that orders NaN below every number, so sorts stay well defined on any input.
double sort_key(double x) { return std::isnan(x) ? -kInfinity : x; }

Influence influence_of(const LineData& line, double distance_km) {
  Influence inf;
  inf.planet = &line.planet;
  inf.angle = &line.angle;
  inf.aspect = line.aspect;
  inf.rating = line.rating;
  inf.distance_km = distance_km;
  return inf;
}

void report(const ScoutProgress* progress, unsigned percent, const char* phase, const std::string& detail) {
  if (!progress || !*progress) return;
  try {
    (*progress)(percent, phase, detail);
  } catch (...) {
    // The caller's callback failing does not stop the scout.
  }
}

}  // namespace

const char* city_nature(bool mixed_flag, double benefit_score) {
  if (mixed_flag) return "mixed";
  if (benefit_score > 52.0) return "beneficial";
  if (benefit_score < 48.0) return "challenging";
  return "mixed";
}

namespace {

// The weighted sums over the seven strongest contributions, and the scores they give.
struct Sums {
  double B = 0.0, I = 0.0, P = 0.0, N = 0.0, V = 0.0;
  void add(double w, const Contribution& c) {
    B += w * c.benefit;
    I += w * c.intensity;
    P += w * std::max(c.benefit, 0.0);
    N += w * std::max(-c.benefit, 0.0);
    V += w * c.volatility;
  }
};

void finish_scores(ScoreResult& r, const Sums& s, double zb) {
  r.benefit_score = std::clamp(50.0 + 10.5 * (s.B + zb), 0.0, 100.0);
  r.intensity_score = std::clamp(21.0 * s.I, 0.0, 100.0);
  r.volatility_score = std::clamp(42.0 * std::max(std::sqrt(s.P * s.N), s.V), 0.0, 100.0);
  r.mixed_flag = s.P > 0.5 && s.N > 0.5;
}

}  // namespace

ScoreResult calculate_city_score(const std::vector<Influence>& influences, const ScoringConfig& config,
                                 std::optional<LifeCategory> category, const std::vector<ZenithData>& zenith,
                                 double city_lat, double city_lon) {
  ScoreResult r;
  if (influences.empty()) return r;
  std::vector<Contribution> contrib;
  contrib.reserve(influences.size());
  for (const Influence& inf : influences)
    contrib.push_back(calculate_influence_contribution(inf, config, city_lat, city_lon, zenith));
  std::stable_sort(contrib.begin(), contrib.end(), [](const Contribution& a, const Contribution& b) {
    return sort_key(std::fabs(a.benefit)) > sort_key(std::fabs(b.benefit));
  });
  Sums sums;
  for (std::size_t i = 0; i < contrib.size() && i < 7; ++i) sums.add(kRankWeights[i], contrib[i]);
  double zb = 0.0;
  if (category && config.modules.zenith_belt) zb = calculate_zenith_belt_bonus(city_lat, zenith, *category, config);
  if (category && config.modules.paran_synergy) zb += calculate_paran_bonus(city_lat, *category, config);
  finish_scores(r, sums, zb);
  r.influence_count = static_cast<std::uint32_t>(influences.size());
  for (const Influence& inf : influences) r.min_distance_km = std::min(r.min_distance_km, inf.distance_km);
  return r;
}

namespace {

// One line within reach of a city.
struct Hit {
  std::uint32_t line;
  double km;
};

// The hits of every city, each city's hits in line order. Cities are measured in an order that
// keeps neighbours together (the index data they read stays in cache); slot[i] is city i's
// place in that order, and its hits are [start[slot[i]], start[slot[i] + 1]).
struct CityHits {
  std::vector<std::uint32_t> slot;
  std::vector<std::size_t> start;
  std::vector<Hit> hits;
  std::pair<std::size_t, std::size_t> of(std::size_t city) const { return {start[slot[city]], start[slot[city] + 1]}; }
};

// Cities in Morton order of 1-degree cells (places without a cell last, in input order).
std::vector<std::uint32_t> measuring_order(const std::vector<CityData>& cities) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed(cities.size());
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const CityData& c = cities[i];
    std::uint32_t key = 0xFFFFFFFFu;
    if (std::fabs(c.lat) <= 90.0 && std::fabs(c.lon) <= 180.0) {
      auto row = static_cast<std::uint32_t>(std::min(c.lat + 90.0, 179.0));
      auto col = static_cast<std::uint32_t>(std::min(c.lon + 180.0, 359.0));
      key = 0;
      for (int b = 0; b < 9; ++b) key |= ((row >> b) & 1u) << (2 * b + 1) | ((col >> b) & 1u) << (2 * b);
    }
    keyed[i] = {key, static_cast<std::uint32_t>(i)};
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::uint32_t> order(cities.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
  return order;
}

// Whether each line is measured: its rating is not 0 for at least one of `categories` (all
// lines when none is given).
std::vector<char> lines_measured(const std::vector<LineData>& lines, const ScoringConfig& config,
                                 const std::vector<LifeCategory>& categories) {
  std::vector<char> measured(lines.size(), categories.empty() ? 1 : 0);
  for (std::size_t l = 0; l < lines.size(); ++l)
    for (LifeCategory c : categories)
      if (line_rating(lines[l].planet, lines[l].angle, c, config.modules) != 0) measured[l] = 1;
  return measured;
}

CityHits collect_hits(const std::vector<CityData>& cities, const std::vector<LineData>& lines,
                      const ScoringConfig& config, LineMeasure measure, const ScoutOptions& options,
                      const std::vector<char>& measured, const ScoutProgress* progress) {
  const double m = config.max_distance_km;
  const std::size_t nl = lines.size();
  std::vector<SimplifiedLine> fast;
  std::vector<OptimizedLine> full;
  std::vector<const PreparedPolyline*> polylines(nl, nullptr);
  if (measure == LineMeasure::Fast) {
    fast.reserve(nl);
    for (const LineData& l : lines) fast.push_back(make_simplified_line(l, m));
    for (std::size_t l = 0; l < nl; ++l)
      if (measured[l]) polylines[l] = &fast[l].polyline;
  } else {
    full.reserve(nl);
    for (const LineData& l : lines) full.push_back(make_optimized_line(l, m));
    for (std::size_t l = 0; l < nl; ++l)
      if (measured[l]) polylines[l] = &full[l].polyline;
  }
  std::optional<SegmentIndex> index;
  if (options.use_index && SegmentIndex::supports(m)) {
    std::vector<LatLon> places;
    places.reserve(cities.size());
    for (const CityData& c : cities) places.push_back({c.lat, c.lon});
    index.emplace(polylines, m, &places);
  }
  report(progress, 8, "initializing", "Spatial index ready...");

  auto one_city = [&](std::size_t i, std::vector<Hit>& out) {
    const CityData& c = cities[i];
    Site p(c.lat, c.lon);
    auto accept = [&](std::uint32_t l, std::uint32_t hint) {
      if (measure == LineMeasure::Fast) return !fast_line_rejected(p, fast[l], m, hint);
      return box_contains(full[l].box, full[l].buffer_deg, p.lat, p.lon);
    };
    if (index) {
      index->query(p, accept, [&](std::uint32_t l, double d) { out.push_back({l, d}); });
      return;
    }
    // The definition: every line, every segment.
    for (std::size_t l = 0; l < nl; ++l) {
      if (!measured[l]) continue;
      std::optional<double> d = measure == LineMeasure::Fast ? fast_line_distance(p, fast[l], m)
                                                             : box_line_distance(p, full[l], m);
      if (d) out.push_back({static_cast<std::uint32_t>(l), *d});
    }
  };

  const std::size_t n = cities.size();
  const std::vector<std::uint32_t> order = measuring_order(cities);
  CityHits h;
  h.slot.resize(n);
  for (std::size_t k = 0; k < n; ++k) h.slot[order[k]] = static_cast<std::uint32_t>(k);
  h.start.reserve(n + 1);
  h.start.push_back(0);
  h.hits.reserve(16 * n);
  if (options.parallel) {
    auto per_city = parallel_map<std::vector<Hit>>(n, [&](std::size_t k) {
      std::vector<Hit> out;
      one_city(order[k], out);
      return out;
    });
    for (const auto& v : per_city) {
      h.hits.insert(h.hits.end(), v.begin(), v.end());
      h.start.push_back(h.hits.size());
    }
    return h;
  }
  const std::size_t step = std::max<std::size_t>(n / 20, 1);
  for (std::size_t k = 0; k < n; ++k) {
    one_city(order[k], h.hits);
    h.start.push_back(h.hits.size());
    if (progress && k > 0 && k % step == 0) {
      unsigned pct = static_cast<unsigned>(std::min<std::size_t>(10 + 70 * k / n, 80));
      report(progress, pct, "computing", "Analyzing cities... (" + std::to_string(100 * k / n) + "%)");
    }
  }
  return h;
}

// Stable descending sort of the rankings by the sort mode's key.
void sort_rankings(std::vector<CityRanking>& out, SortMode sort_mode, const ScoringConfig& config) {
  auto key = [&](const CityRanking& r) {
    switch (sort_mode) {
      case SortMode::BenefitFirst: return sort_key(r.benefit_score);
      case SortMode::IntensityFirst: return sort_key(r.intensity_score);
      case SortMode::BalancedBenefit: return sort_key(r.benefit_score - config.volatility_penalty * r.volatility_score);
    }
    return 0.0;
  };
  // Keys with the input position as tie-break: the order of a stable sort, moving each record once.
  std::vector<std::pair<double, std::uint32_t>> order(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) order[i] = {key(out[i]), static_cast<std::uint32_t>(i)};
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
  });
  std::vector<CityRanking> sorted;
  sorted.reserve(out.size());
  for (const auto& o : order) sorted.push_back(std::move(out[o.second]));
  out = std::move(sorted);
}

CityRanking ranking_record(const CityData& c, const ScoreResult& s) {
  CityRanking r;
  r.city_name = c.name;
  r.country = c.country;
  r.latitude = c.lat;
  r.longitude = c.lon;
  r.benefit_score = s.benefit_score;
  r.intensity_score = s.intensity_score;
  r.volatility_score = s.volatility_score;
  r.mixed_flag = s.mixed_flag;
  r.nature = city_nature(s.mixed_flag, s.benefit_score);
  r.admin1 = c.admin1;
  return r;
}

// The ranking from the hits: the same steps as rank_cities_by_category, with each line's
// rating and contribution terms worked out once, and the two stable sorts done as sorts with
// the position as tie-break (by distance) and a selection of the seven strongest.
std::vector<CityRanking> rank_hits(const std::vector<CityData>& cities, const std::vector<LineData>& lines,
                                   const CityHits& h, LifeCategory category, SortMode sort_mode,
                                   const ScoringConfig& config, const std::vector<ZenithData>& zenith) {
  const std::size_t nl = lines.size();
  const ChartWeights chart(config, category);
  const TransitReach transits(config);
  std::vector<std::int8_t> rating(nl);
  std::vector<LineTerms> terms(nl);
  std::vector<std::uint32_t> body_bit(nl, 0);
  for (std::size_t l = 0; l < nl; ++l) {
    const LineData& line = lines[l];
    std::int8_t r = line_rating(line.planet, line.angle, category, config.modules);
    rating[l] = r;
    if (int b = chart_body_index(line.planet); b >= 0) body_bit[l] = 1u << b;
    if (r != 0)
      terms[l] = line_terms(line.planet, line.angle, line.aspect,
                            chart.apply(line.planet, preference_scale(line.planet, line.angle, config.modules) * (2.0 * r / 5.0)),
                            config, zenith);
  }
  struct Kept {
    double key;  // sort_key(distance)
    std::uint32_t pos;
    const Hit* hit;
  };
  std::vector<Kept> kept;
  std::vector<Contribution> contrib;
  std::vector<CityRanking> out;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const CityData& c = cities[i];
    kept.clear();
    auto [first, last] = h.of(i);
    for (std::size_t k = first; k < last; ++k)
      if (rating[h.hits[k].line] != 0)
        kept.push_back({sort_key(h.hits[k].km), static_cast<std::uint32_t>(kept.size()), &h.hits[k]});
    if (kept.empty()) continue;
    std::sort(kept.begin(), kept.end(),
              [](const Kept& a, const Kept& b) { return a.key < b.key || (a.key == b.key && a.pos < b.pos); });
    contrib.clear();
    ScoreResult s;
    const std::uint32_t timed = transits.active() ? transits.bodies_near(c.lat, c.lon) : 0u;
    for (const Kept& k : kept) {
      if (timed & body_bit[k.hit->line]) {
        LineTerms t = terms[k.hit->line];
        t.base *= kTimingFactor;
        contrib.push_back(contribution_of(t, k.hit->km, config, c.lat, c.lon));
      } else {
        contrib.push_back(contribution_of(terms[k.hit->line], k.hit->km, config, c.lat, c.lon));
      }
    }
    // The seven strongest by |benefit|, in the order of a stable descending sort.
    std::size_t top[7];
    double top_key[7];
    std::size_t n_top = 0;
    for (std::size_t j = 0; j < contrib.size(); ++j) {
      double key = sort_key(std::fabs(contrib[j].benefit));
      std::size_t at = n_top;
      while (at > 0 && top_key[at - 1] < key) --at;
      if (at >= 7) continue;
      for (std::size_t t = std::min<std::size_t>(n_top, 6); t > at; --t) {
        top[t] = top[t - 1];
        top_key[t] = top_key[t - 1];
      }
      top[at] = j;
      top_key[at] = key;
      n_top = std::min<std::size_t>(n_top + 1, 7);
    }
    Sums sums;
    for (std::size_t t = 0; t < n_top; ++t) sums.add(kRankWeights[t], contrib[top[t]]);
    double zb = config.modules.zenith_belt ? calculate_zenith_belt_bonus(c.lat, zenith, category, config) : 0.0;
    if (config.modules.paran_synergy) zb += calculate_paran_bonus(c.lat, category, config);
    finish_scores(s, sums, zb);
    CityRanking r = ranking_record(c, s);
    for (std::size_t k = 0; k < kept.size() && k < 3; ++k) {
      const LineData& line = lines[kept[k].hit->line];
      r.top_influences.push_back({line.planet, line.angle, kept[k].hit->km});
    }
    out.push_back(std::move(r));
  }
  sort_rankings(out, sort_mode, config);
  return out;
}

}  // namespace

std::vector<std::vector<Influence>> collect_influences(const std::vector<CityData>& cities,
                                                       const std::vector<LineData>& lines, const ScoringConfig& config,
                                                       LineMeasure measure, const ScoutOptions& options,
                                                       std::optional<LifeCategory> skip_zero_for,
                                                       const ScoutProgress* progress) {
  std::vector<LifeCategory> cats;
  if (skip_zero_for) cats.push_back(*skip_zero_for);
  CityHits h = collect_hits(cities, lines, config, measure, options, lines_measured(lines, config, cats), progress);
  std::vector<std::vector<Influence>> all(cities.size());
  for (std::size_t i = 0; i < cities.size(); ++i) {
    auto [first, last] = h.of(i);
    all[i].reserve(last - first);
    for (std::size_t k = first; k < last; ++k)
      all[i].push_back(influence_of(lines[h.hits[k].line], h.hits[k].km));
  }
  return all;
}

std::vector<CityRanking> rank_cities_by_category(const std::vector<CityData>& cities,
                                                 std::vector<std::vector<Influence>>& influences,
                                                 LifeCategory category, SortMode sort_mode, const ScoringConfig& config,
                                                 const std::vector<ZenithData>& zenith) {
  std::vector<CityRanking> out;
  std::vector<Influence> kept;
  const ChartWeights chart(config, category);
  const TransitReach transits(config);
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const CityData& c = cities[i];
    kept.clear();
    const std::uint32_t timed = transits.active() ? transits.bodies_near(c.lat, c.lon) : 0u;
    for (const Influence& inf : influences[i])
      if (auto f = filter_for_category(inf, category, config.modules)) {
        f->weight = chart.apply(*f->planet, *f->weight);
        if (int b = chart_body_index(*f->planet); b >= 0 && (timed & (1u << b))) *f->weight *= kTimingFactor;
        kept.push_back(*f);
      }
    if (kept.empty()) continue;
    std::stable_sort(kept.begin(), kept.end(), [](const Influence& a, const Influence& b) {
      return sort_key(a.distance_km) < sort_key(b.distance_km);
    });
    CityRanking r = ranking_record(c, calculate_city_score(kept, config, category, zenith, c.lat, c.lon));
    for (std::size_t k = 0; k < kept.size() && k < 3; ++k)
      r.top_influences.push_back({*kept[k].planet, *kept[k].angle, kept[k].distance_km});
    out.push_back(std::move(r));
  }
  sort_rankings(out, sort_mode, config);
  return out;
}

CityScore scout_city(const std::string& name, const std::string& country, double lat, double lon,
                     const std::vector<LineData>& lines, const ScoringConfig& config, const std::vector<ZenithData>& zenith) {
  Site p(lat, lon);
  std::vector<Influence> influences;
  for (const LineData& l : lines) {
    double d = polyline_distance_km(p, prepare_polyline(l.points));
    if (d <= config.max_distance_km) influences.push_back(influence_of(l, d));
  }
  ScoreResult s = calculate_city_score(influences, config, std::nullopt, zenith, lat, lon);
  CityScore out;
  out.city_name = name;
  out.country = country;
  out.latitude = lat;
  out.longitude = lon;
  out.benefit_score = s.benefit_score;
  out.intensity_score = s.intensity_score;
  out.volatility_score = s.volatility_score;
  out.mixed_flag = s.mixed_flag;
  out.influence_count = s.influence_count;
  out.min_distance_km = s.min_distance_km;
  return out;
}

std::vector<CityRanking> scout_cities(const std::vector<CityData>& cities, const std::vector<LineData>& lines,
                                      LifeCategory category, SortMode sort_mode, const ScoringConfig& config,
                                      const std::vector<ZenithData>& zenith, LineMeasure measure,
                                      const ScoutOptions& options, const ScoutProgress* progress) {
  if (!options.use_index) {
    // The definition, step by step.
    auto influences = collect_influences(cities, lines, config, measure, options, category, progress);
    report(progress, 85, "aggregating", "Ranking locations...");
    auto ranked = rank_cities_by_category(cities, influences, category, sort_mode, config, zenith);
    report(progress, 95, "aggregating", "Finalizing...");
    return ranked;
  }
  CityHits h = collect_hits(cities, lines, config, measure, options, lines_measured(lines, config, {category}), progress);
  report(progress, 85, "aggregating", "Ranking locations...");
  auto ranked = rank_hits(cities, lines, h, category, sort_mode, config, zenith);
  report(progress, 95, "aggregating", "Finalizing...");
  return ranked;
}

std::array<std::vector<CityRanking>, kCategoryCount> scout_cities_all_categories(
    const std::vector<CityData>& cities, const std::vector<LineData>& lines, SortMode sort_mode,
    const ScoringConfig& config, const std::vector<ZenithData>& zenith, LineMeasure measure, const ScoutOptions& options) {
  std::array<std::vector<CityRanking>, kCategoryCount> out;
  if (!options.use_index) {
    for (int c = 0; c < kCategoryCount; ++c)
      out[c] = scout_cities(cities, lines, static_cast<LifeCategory>(c), sort_mode, config, zenith, measure, options);
    return out;
  }
  // A city's distance to a line does not depend on the category: measure once, rank six times.
  std::vector<LifeCategory> cats;
  for (int c = 0; c < kCategoryCount; ++c) cats.push_back(static_cast<LifeCategory>(c));
  CityHits h = collect_hits(cities, lines, config, measure, options, lines_measured(lines, config, cats), nullptr);
  for (int c = 0; c < kCategoryCount; ++c)
    out[c] = rank_hits(cities, lines, h, static_cast<LifeCategory>(c), sort_mode, config, zenith);
  return out;
}

std::vector<CityData> parse_cities_arg(const Value& v) {
  try {
    return read_cities(v);
  } catch (const ReadError& e) {
    throw ScoutError(std::string("Failed to parse cities: ") + e.what());
  }
}

std::vector<LineData> parse_lines_arg(const Value& v) {
  try {
    return read_lines(v);
  } catch (const ReadError& e) {
    throw ScoutError(std::string("Failed to parse lines: ") + e.what());
  }
}

CityScore scout_city(const std::string& name, const std::string& country, double lat, double lon, const Value& lines_json,
                     const Value& config_json, const Value& zenith_json) {
  std::vector<LineData> lines = parse_lines_arg(lines_json);
  return scout_city(name, country, lat, lon, lines, read_config(config_json), read_zenith(zenith_json));
}

namespace {

std::vector<CityRanking> scout_value_call(const Value& cities_json, const Value& lines_json, std::uint32_t category,
                                          std::uint32_t sort_mode, const Value& config_json, const Value& zenith_json,
                                          LineMeasure measure, bool parallel, const ScoutProgress* progress) {
  LifeCategory cat = category_from_code(category);
  SortMode sort = sort_mode_from_code(sort_mode);
  std::vector<CityData> cities = parse_cities_arg(cities_json);
  std::vector<LineData> lines = parse_lines_arg(lines_json);
  ScoringConfig config = read_config(config_json);
  std::vector<ZenithData> zenith = read_zenith(zenith_json);
  report(progress, 5, "initializing", "Preparing data...");
  ScoutOptions opt;
  opt.parallel = parallel;
  return scout_cities(cities, lines, cat, sort, config, zenith, measure, opt, progress);
}

}  // namespace

std::array<std::vector<CityRanking>, kCategoryCount> scout_cities_all_categories(const Value& c, const Value& l,
                                                                                std::uint32_t sort, const Value& cfg,
                                                                                const Value& z, bool parallel) {
  const SortMode mode = sort_mode_from_code(sort);
  const std::vector<CityData> cities = parse_cities_arg(c);
  const std::vector<LineData> lines = parse_lines_arg(l);
  ScoutOptions opt;
  opt.parallel = parallel;
  return scout_cities_all_categories(cities, lines, mode, read_config(cfg), read_zenith(z), LineMeasure::Box, opt);
}

std::vector<CityRanking> scout_cities_fast(const Value& c, const Value& l, std::uint32_t cat, std::uint32_t sort,
                                           const Value& cfg, const Value& z) {
  return scout_value_call(c, l, cat, sort, cfg, z, LineMeasure::Fast, false, nullptr);
}
std::vector<CityRanking> scout_cities_fast_parallel(const Value& c, const Value& l, std::uint32_t cat,
                                                    std::uint32_t sort, const Value& cfg, const Value& z) {
  return scout_value_call(c, l, cat, sort, cfg, z, LineMeasure::Fast, true, nullptr);
}
std::vector<CityRanking> scout_cities_for_category(const Value& c, const Value& l, std::uint32_t cat,
                                                   std::uint32_t sort, const Value& cfg, const Value& z) {
  return scout_value_call(c, l, cat, sort, cfg, z, LineMeasure::Box, false, nullptr);
}
std::vector<CityRanking> scout_cities_for_category_parallel(const Value& c, const Value& l, std::uint32_t cat,
                                                            std::uint32_t sort, const Value& cfg, const Value& z) {
  return scout_value_call(c, l, cat, sort, cfg, z, LineMeasure::Box, true, nullptr);
}
std::vector<CityRanking> scout_cities_for_category_with_progress(const Value& c, const Value& l, std::uint32_t cat,
                                                                 std::uint32_t sort, const Value& cfg,
                                                                 const ScoutProgress& progress, const Value& z) {
  return scout_value_call(c, l, cat, sort, cfg, z, LineMeasure::Box, false, &progress);
}

Value to_value(const CityScore& s) { return record_value(s); }
Value to_value(const CityRanking& r) { return record_value(r); }

Value to_value(const std::vector<CityRanking>& list) {
  Value a = Value::array();
  for (const CityRanking& r : list) a.push(to_value(r));
  return a;
}

}  // namespace lineatlas::scout
