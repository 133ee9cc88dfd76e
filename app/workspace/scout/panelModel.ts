// What the scout panel shows, as pure functions of the results and the panel's filters.
import { keptSize } from '../../scout/rankings';
import type { CategoryLocation, CategoryResult, OverallRanking, ScoutCategory, ScoutResults } from '../../scout/types';
import type { ScoutPoint } from '../../map';

export type ScoutTab = 'overall' | ScoutCategory;
export type NatureFilter = 'beneficial' | 'challenging';
export type ViewFilter = 'top' | 'countries';

export const OVERALL_CAPTION = 'Cities ranked by combined scores across all life categories';
export const EMPTY_TITLE = 'No locations found';
export const EMPTY_HINT = 'Try adjusting your filters or ensure your birth chart has planetary lines calculated.';
export const ALL_COUNTRIES = 'All Countries';

/** One row of the panel's list. */
export interface ScoutRow {
  name: string;
  country: string;
  admin1: string | null;
  lat: number;
  lng: number;
  score: number;
  nature: NatureFilter;
  detail: string;
  population: number;
}

/** A category's top list: the chosen nature, ordered by score less the volatility penalty, cut. */
export function categoryTopList(result: CategoryResult, nature: NatureFilter, country: string | null, stabilityPreference: number): CategoryLocation[] {
  const all = result.countries.flatMap((c) => c.locations);
  const penalty = 0.3 * (2 - stabilityPreference);
  const key = (l: CategoryLocation) => l.overallScore - l.volatilityScore * penalty;
  return all
    .filter((l) => l.nature === nature && (!country || l.city.country === country))
    .sort((a, b) => key(b) - key(a))
    .slice(0, keptSize(all.length));
}

/** The overall list: cities mostly good (or mostly challenging), in the delivered order, cut. */
export function overallList(list: readonly OverallRanking[], nature: NatureFilter, country: string | null): OverallRanking[] {
  return list
    .filter((o) => (nature === 'beneficial' ? o.beneficialCategories > o.challengingCategories : o.challengingCategories > o.beneficialCategories))
    .filter((o) => !country || o.city.country === country)
    .slice(0, keptSize(list.length));
}

export function countriesOf(results: ScoutResults, tab: ScoutTab): string[] {
  const set = new Set<string>();
  if (tab === 'overall') for (const o of results.overall ?? []) set.add(o.city.country);
  else for (const c of results.categories[tab]?.countries ?? []) set.add(c.country);
  return [...set];
}

export function rowsFor(results: ScoutResults, tab: ScoutTab, nature: NatureFilter, country: string | null, stabilityPreference: number): ScoutRow[] {
  if (tab === 'overall') {
    return overallList(results.overall ?? [], nature, country).map((o) => ({
      name: o.city.name,
      country: o.city.country,
      admin1: o.city.admin1,
      lat: o.city.lat,
      lng: o.city.lng,
      score: o.averageScore,
      nature,
      detail: `${o.beneficialCategories} good · ${o.challengingCategories} challenging`,
      population: o.city.population,
    }));
  }
  const r = results.categories[tab];
  if (!r) return [];
  return categoryTopList(r, nature, country, stabilityPreference).map((l) => ({
    name: l.city.name,
    country: l.city.country,
    admin1: l.city.admin1,
    lat: l.city.lat,
    lng: l.city.lng,
    score: l.overallScore,
    nature: l.nature,
    detail: l.influences.map((i) => `${i.title} · ${i.description}`)[0] ?? '',
    population: l.city.population,
  }));
}

/** Rows grouped by country, countries in order of their best row. */
export function groupByCountry(rows: readonly ScoutRow[]): { country: string; rows: ScoutRow[] }[] {
  const groups = new Map<string, ScoutRow[]>();
  for (const r of rows) {
    const g = groups.get(r.country);
    if (g) g.push(r);
    else groups.set(r.country, [r]);
  }
  return [...groups].map(([country, rs]) => ({ country, rows: rs }));
}

export const scoutPoints = (rows: readonly ScoutRow[]): ScoutPoint[] => rows.map((r) => ({ lat: r.lat, lng: r.lng, name: r.name, nature: r.nature }));

/** The provisional bar while the scout starts: toward 85 % in steps of max(0.4, (85 − v) × 0.04). */
export const provisionalStep = (v: number): number => Math.min(85, v + Math.max(0.4, (85 - v) * 0.04));

/** Captions cycled while the scout starts (all local: there is no online scoring here). */
export const PROVISIONAL_CAPTIONS = [
  'Getting ready to scout…',
  'Loading the city list…',
  'Calibrating planetary lines…',
  'Preparing to score cities…',
  'Analysing birth chart…',
  'Almost ready to scout…',
];
