#include "scout/city_scout.hpp"

#include <algorithm>
#include <cmath>

#include "core/thread_pool.hpp"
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
  double B = 0.0, I = 0.0, P = 0.0, N = 0.0, V = 0.0;
  for (std::size_t i = 0; i < contrib.size() && i < 7; ++i) {
    double w = kRankWeights[i];
    const Contribution& c = contrib[i];
    B += w * c.benefit;
    I += w * c.intensity;
    P += w * std::max(c.benefit, 0.0);
    N += w * std::max(-c.benefit, 0.0);
    V += w * c.volatility;
  }
  double zb = 0.0;
  if (category && config.modules.zenith_belt) zb = calculate_zenith_belt_bonus(city_lat, zenith, *category, config);
  r.benefit_score = std::clamp(50.0 + 10.5 * (B + zb), 0.0, 100.0);
  r.intensity_score = std::clamp(21.0 * I, 0.0, 100.0);
  r.volatility_score = std::clamp(42.0 * std::max(std::sqrt(P * N), V), 0.0, 100.0);
  r.mixed_flag = P > 0.5 && N > 0.5;
  r.influence_count = static_cast<std::uint32_t>(influences.size());
  for (const Influence& inf : influences) r.min_distance_km = std::min(r.min_distance_km, inf.distance_km);
  return r;
}

std::vector<std::vector<Influence>> collect_influences(const std::vector<CityData>& cities,
                                                       const std::vector<LineData>& lines, const ScoringConfig& config,
                                                       LineMeasure measure, const ScoutOptions& options,
                                                       std::optional<LifeCategory> skip_zero_for,
                                                       const ScoutProgress* progress) {
  const double m = config.max_distance_km;
  const std::size_t nl = lines.size();
  std::vector<char> measured(nl, 1);
  if (skip_zero_for)
    for (std::size_t l = 0; l < nl; ++l)
      measured[l] = line_rating(lines[l].planet, lines[l].angle, *skip_zero_for, config.modules) != 0;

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

  auto one_city = [&](std::size_t i) {
    const CityData& c = cities[i];
    Site p(c.lat, c.lon);
    std::vector<Influence> out;
    auto accept = [&](std::uint32_t l) {
      if (measure == LineMeasure::Fast) return !fast_line_rejected(p, fast[l], m);
      return box_contains(full[l].box, full[l].buffer_deg, p.lat, p.lon);
    };
    if (index) {
      index->query(p, accept, [&](std::uint32_t l, double d) { out.push_back(influence_of(lines[l], d)); });
      return out;
    }
    // The definition: every line, every segment.
    for (std::size_t l = 0; l < nl; ++l) {
      if (!measured[l]) continue;
      std::optional<double> d = measure == LineMeasure::Fast ? fast_line_distance(p, fast[l], m)
                                                             : box_line_distance(p, full[l], m);
      if (d) out.push_back(influence_of(lines[l], *d));
    }
    return out;
  };

  const std::size_t n = cities.size();
  if (options.parallel) return parallel_map<std::vector<Influence>>(n, one_city);
  std::vector<std::vector<Influence>> all(n);
  const std::size_t step = std::max<std::size_t>(n / 20, 1);
  for (std::size_t i = 0; i < n; ++i) {
    all[i] = one_city(i);
    if (progress && i > 0 && i % step == 0) {
      unsigned pct = static_cast<unsigned>(std::min<std::size_t>(10 + 70 * i / n, 80));
      report(progress, pct, "computing", "Analyzing cities... (" + std::to_string(100 * i / n) + "%)");
    }
  }
  return all;
}

std::vector<CityRanking> rank_cities_by_category(const std::vector<CityData>& cities,
                                                 std::vector<std::vector<Influence>>& influences,
                                                 LifeCategory category, SortMode sort_mode, const ScoringConfig& config,
                                                 const std::vector<ZenithData>& zenith) {
  std::vector<CityRanking> out;
  std::vector<Influence> kept;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const CityData& c = cities[i];
    kept.clear();
    for (const Influence& inf : influences[i])
      if (auto f = filter_for_category(inf, category, config.modules)) kept.push_back(*f);
    if (kept.empty()) continue;
    std::stable_sort(kept.begin(), kept.end(), [](const Influence& a, const Influence& b) {
      return sort_key(a.distance_km) < sort_key(b.distance_km);
    });
    CityRanking r;
    for (std::size_t k = 0; k < kept.size() && k < 3; ++k)
      r.top_influences.push_back({*kept[k].planet, *kept[k].angle, kept[k].distance_km});
    ScoreResult s = calculate_city_score(kept, config, category, zenith, c.lat, c.lon);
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
    out.push_back(std::move(r));
  }
  auto key = [&](const CityRanking& r) {
    switch (sort_mode) {
      case SortMode::BenefitFirst: return sort_key(r.benefit_score);
      case SortMode::IntensityFirst: return sort_key(r.intensity_score);
      case SortMode::BalancedBenefit: return sort_key(r.benefit_score - config.volatility_penalty * r.volatility_score);
    }
    return 0.0;
  };
  std::stable_sort(out.begin(), out.end(), [&](const CityRanking& a, const CityRanking& b) { return key(a) > key(b); });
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
  auto influences = collect_influences(cities, lines, config, measure, options, category, progress);
  report(progress, 85, "aggregating", "Ranking locations...");
  auto ranked = rank_cities_by_category(cities, influences, category, sort_mode, config, zenith);
  report(progress, 95, "aggregating", "Finalizing...");
  return ranked;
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

Value to_value(const CityScore& s) {
  Value o = Value::object();
  o.set("city_name", Value::string(s.city_name));
  o.set("country", Value::string(s.country));
  o.set("latitude", Value::number(s.latitude));
  o.set("longitude", Value::number(s.longitude));
  o.set("benefit_score", Value::number(s.benefit_score));
  o.set("intensity_score", Value::number(s.intensity_score));
  o.set("volatility_score", Value::number(s.volatility_score));
  o.set("mixed_flag", Value::boolean(s.mixed_flag));
  o.set("influence_count", Value::integer(s.influence_count));
  o.set("min_distance_km", Value::number(s.min_distance_km));
  if (s.admin1) o.set("admin1", Value::string(*s.admin1));
  return o;
}

Value to_value(const CityRanking& r) {
  Value o = Value::object();
  o.set("city_name", Value::string(r.city_name));
  o.set("country", Value::string(r.country));
  o.set("latitude", Value::number(r.latitude));
  o.set("longitude", Value::number(r.longitude));
  o.set("benefit_score", Value::number(r.benefit_score));
  o.set("intensity_score", Value::number(r.intensity_score));
  o.set("volatility_score", Value::number(r.volatility_score));
  o.set("mixed_flag", Value::boolean(r.mixed_flag));
  Value top = Value::array();
  for (const TopInfluence& t : r.top_influences) {
    Value triple = Value::array();
    triple.push(Value::string(t.planet));
    triple.push(Value::string(t.angle));
    triple.push(Value::number(t.distance_km));
    top.push(std::move(triple));
  }
  o.set("top_influences", std::move(top));
  o.set("nature", Value::string(r.nature));
  if (r.admin1) o.set("admin1", Value::string(*r.admin1));
  return o;
}

Value to_value(const std::vector<CityRanking>& list) {
  Value a = Value::array();
  for (const CityRanking& r : list) a.push(to_value(r));
  return a;
}

}  // namespace lineatlas::scout
