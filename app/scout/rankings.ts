// From the engine's ranking records to what the panel shows: population lookup, the cut to the
// best and worst cities, the overall aggregation over the six categories, and the per-country
// grouping of a category.
import {
  CATEGORIES,
  type CategoryLocation,
  type CategoryResult,
  type CityRanking,
  type CountryGroup,
  type EngineCityRanking,
  type Nature,
  type OverallRanking,
  type ScoutCategory,
} from './types';
import { camelCityRanking } from '../engine/generated/engineRecordsCamel';

/** Weight of a challenging category in the overall total (the same in every mode). */
export const CHALLENGING_WEIGHT = 0.5;

export interface CityInfo {
  population: number;
  admin1: string | null;
}

/**
 * A city's identity: name, country and place. Many countries have several cities of one name
 * (Springfield, US), so name and country alone would merge different cities.
 */
export const cityId = (name: string, country: string, lat: number, lng: number) => `${name}\u0000${country}\u0000${lat.toFixed(4)}\u0000${lng.toFixed(4)}`;

export function toCityRanking(r: EngineCityRanking, info: ReadonlyMap<string, CityInfo>): CityRanking {
  const city = info.get(cityId(r.city_name, r.country, r.latitude, r.longitude));
  const { topInfluences, nature, admin1, ...plain } = camelCityRanking(r, {
    // benefit_score: whole points, as the lists sort and show it
    benefit_score: Math.round,
  });
  return {
    ...plain,
    // population: from the city list (the engine does not carry it)
    population: city?.population ?? 0,
    // influence_count: the top influences the engine kept
    influenceCount: topInfluences.length,
    // nature: one of the three the engine writes
    nature: (nature as Nature) ?? 'mixed',
    topInfluences,
    // min_distance_km: the nearest top influence (0 without)
    minDistanceKm: topInfluences.length ? Math.min(...topInfluences.map((t) => t.distanceKm)) : 0,
    // admin1: the engine's region, else the city list's, else none
    admin1: admin1 ?? city?.admin1 ?? null,
  };
}

/** A list's kept size: all of it up to 200 entries, else max(200, ⌈size × 0.05⌉). */
export const keptSize = (n: number): number => (n <= 200 ? n : Math.max(200, Math.ceil(n * 0.05)));

/** The best beneficial (and mixed) cities and the worst challenging ones, each list cut. */
export function reduceRankings(rankings: readonly CityRanking[]): CityRanking[] {
  const good = rankings.filter((r) => r.nature !== 'challenging').sort((a, b) => b.benefitScore - a.benefitScore);
  const bad = rankings.filter((r) => r.nature === 'challenging').sort((a, b) => a.benefitScore - b.benefitScore);
  return [...good.slice(0, keptSize(good.length)), ...bad.slice(0, keptSize(bad.length))];
}

export function totals(rankings: readonly CityRanking[]): { totalBeneficial: number; totalChallenging: number } {
  let totalBeneficial = 0;
  let totalChallenging = 0;
  for (const r of rankings) {
    if (r.nature === 'challenging') totalChallenging++;
    else totalBeneficial++;
  }
  return { totalBeneficial, totalChallenging };
}

/** One city's category scores, as the overall list adds them up. */
export interface OverallCell {
  city: OverallRanking['city'];
  scores: OverallRanking['categoryScores'];
  /** nearest line of the categories where it has influences (Infinity without) */
  distance: number;
}

/**
 * The overall list: per city, beneficial category scores add up and challenging ones count
 * against it at half weight. `split` gives the cut lists (more beneficial than challenging
 * categories by total descending, then the rest ascending); otherwise all by total descending.
 */
export function aggregateOverall(
  byCategory: Partial<Record<ScoutCategory, readonly CityRanking[]>>,
  info: ReadonlyMap<string, CityInfo>,
  split: boolean,
): OverallRanking[] {
  const cells = new Map<string, OverallCell>();
  let count = 0;
  for (const category of CATEGORIES) {
    const list = byCategory[category];
    if (!list) continue;
    count++;
    for (const r of list) {
      const id = cityId(r.cityName, r.country, r.latitude, r.longitude);
      let c = cells.get(id);
      if (!c) {
        const i = info.get(id);
        const city = { name: r.cityName, country: r.country, lat: r.latitude, lng: r.longitude, population: i?.population ?? r.population, admin1: r.admin1 ?? i?.admin1 ?? null };
        cells.set(id, (c = { city, scores: [], distance: Infinity }));
      }
      c.scores.push({ category, score: r.benefitScore, nature: r.nature === 'challenging' ? 'challenging' : 'beneficial' });
      if (r.topInfluences.length) c.distance = Math.min(c.distance, r.minDistanceKm);
    }
  }
  return overallOf(cells.values(), count, split);
}

/**
 * The cells of the engine's whole run, flat: per city its index into `cities`, then per category
 * (in category order) the benefit score, the nature code (-1 not ranked, 1 challenging) and the
 * nearest top influence in km (-1 without).
 */
export function cellsOfRun(flat: ArrayLike<number>, cities: readonly OverallRanking['city'][]): OverallCell[] {
  const width = 1 + 3 * CATEGORIES.length;
  const out: OverallCell[] = [];
  for (let at = 0; at + width <= flat.length; at += width) {
    const cell: OverallCell = { city: cities[flat[at]!]!, scores: [], distance: Infinity };
    CATEGORIES.forEach((category, k) => {
      const nature = flat[at + 2 + 3 * k]!;
      if (nature < 0) return;
      cell.scores.push({ category, score: Math.round(flat[at + 1 + 3 * k]!), nature: nature === 1 ? 'challenging' : 'beneficial' });
      const km = flat[at + 3 + 3 * k]!;
      if (km >= 0) cell.distance = Math.min(cell.distance, km);
    });
    out.push(cell);
  }
  return out;
}

/** Totals, counts and the order of the overall list from its cells (`count` categories ranked). */
export function overallOf(cells: Iterable<OverallCell>, count: number, split: boolean): OverallRanking[] {
  const out: OverallRanking[] = [];
  for (const c of cells) {
    let total = 0;
    let good = 0;
    let bad = 0;
    for (const s of c.scores) {
      if (s.nature === 'challenging') {
        total -= CHALLENGING_WEIGHT * s.score;
        bad++;
      } else {
        total += s.score;
        good++;
      }
    }
    out.push({
      city: c.city,
      totalScore: total,
      averageScore: Math.round(total / Math.max(count, 1)),
      categoryScores: [...c.scores].sort((a, b) => b.score - a.score),
      beneficialCategories: good,
      challengingCategories: bad,
      distance: Number.isFinite(c.distance) ? Math.round(c.distance) : 0,
    });
  }
  if (!split) return out.sort((a, b) => b.totalScore - a.totalScore);
  const good = out.filter((o) => o.beneficialCategories > o.challengingCategories).sort((a, b) => b.totalScore - a.totalScore);
  const rest = out.filter((o) => o.beneficialCategories <= o.challengingCategories).sort((a, b) => a.totalScore - b.totalScore);
  return [...good.slice(0, keptSize(good.length)), ...rest.slice(0, keptSize(rest.length))];
}

const influenceRating = (benefit: number) => Math.min(5, Math.max(1, Math.round(benefit / 20)));

export function toLocation(r: CityRanking, category: ScoutCategory, info: ReadonlyMap<string, CityInfo>): CategoryLocation {
  const i = info.get(cityId(r.cityName, r.country, r.latitude, r.longitude));
  const score = Math.round(r.benefitScore);
  return {
    city: { name: r.cityName, country: r.country, lat: r.latitude, lng: r.longitude, population: r.population, admin1: r.admin1 ?? i?.admin1 ?? null },
    category,
    nature: r.nature === 'challenging' ? 'challenging' : 'beneficial',
    overallScore: score,
    benefitScore: score,
    intensityScore: Math.round(r.intensityScore),
    volatilityScore: Math.round(r.volatilityScore),
    mixedFlag: r.mixedFlag,
    influences: r.topInfluences.map((t) => ({
      planet: t.planet,
      lineType: t.angle,
      rating: influenceRating(r.benefitScore),
      isAspect: false,
      title: `${t.planet} ${t.angle}`,
      description: `${Math.round(t.distanceKm)} km away`,
    })),
    distance: Math.round(r.minDistanceKm),
  };
}

function groupCountries(locations: readonly CategoryLocation[]): CountryGroup[] {
  const groups = new Map<string, CountryGroup>();
  for (const l of locations) {
    let g = groups.get(l.city.country);
    if (!g) groups.set(l.city.country, (g = { country: l.city.country, locations: [], beneficialCount: 0, challengingCount: 0 }));
    g.locations.push(l);
    if (l.nature === 'challenging') g.challengingCount++;
    else g.beneficialCount++;
  }
  const out = [...groups.values()];
  for (const g of out) g.locations.sort((a, b) => b.overallScore - a.overallScore);
  return out.sort((a, b) => (b.locations[0]?.overallScore ?? 0) - (a.locations[0]?.overallScore ?? 0));
}

export function categoryResult(
  category: ScoutCategory,
  rankings: readonly CityRanking[],
  info: ReadonlyMap<string, CityInfo>,
  counts?: { totalBeneficial: number; totalChallenging: number },
): CategoryResult {
  const locations = rankings.map((r) => toLocation(r, category, info));
  const t = counts ?? totals(rankings);
  return { category, countries: groupCountries(locations), totalBeneficial: t.totalBeneficial, totalChallenging: t.totalChallenging };
}

/** A category result reduced to cities of at least `minPopulation` (counts recomputed, empty countries dropped). */
export function filterCategoryResult(r: CategoryResult, minPopulation: number): CategoryResult {
  const locations = r.countries.flatMap((c) => c.locations).filter((l) => l.city.population >= minPopulation);
  const countries = groupCountries(locations);
  return {
    category: r.category,
    countries,
    totalBeneficial: countries.reduce((s, c) => s + c.beneficialCount, 0),
    totalChallenging: countries.reduce((s, c) => s + c.challengingCount, 0),
  };
}

export const filterOverall = (list: readonly OverallRanking[], minPopulation: number): OverallRanking[] =>
  list.filter((o) => o.city.population >= minPopulation);
