// The shipped city list "/data/geonames-cities.json" and the local place search over it.
import { loadOnce } from './loadOnce';

export interface CompactCity {
  id: number;
  n: string;
  a: number;
  o: number;
  p: number;
  c: string;
  z: string;
  r?: string | null;
}

export interface City {
  geonameId: number;
  name: string;
  lat: number;
  lng: number;
  population: number;
  countryCode: string;
  timezone: string;
  admin1: string | null;
}

export const CITIES_URL = '/data/geonames-cities.json';

export function expandCity(c: CompactCity): City {
  return { geonameId: c.id, name: c.n, lat: c.a, lng: c.o, population: c.p, countryCode: c.c, timezone: c.z, admin1: c.r ?? null };
}

const cities = loadOnce<City[]>(async () => {
  const res = await fetch(CITIES_URL);
  if (!res.ok) throw new Error(`Failed to load cities data: ${res.status} ${res.statusText}`);
  const list = (await res.json()) as CompactCity[];
  const expanded = list.map(expandCity);
  indexOf(expanded); // folded once, as the list arrives
  return expanded;
});

export const loadCities = (): Promise<City[]> => cities.load();
export const areCitiesLoaded = (): boolean => cities.get() !== undefined;
/** True once the city list load has settled, successfully or not. */
export const citiesSettled = (): boolean => cities.settled();
export function getCities(): City[] {
  const list = cities.get();
  if (!list) throw new Error('Cities not loaded. Call loadCities() first.');
  return list;
}
export const setCitiesForTest = (list: City[] | undefined) => cities.set(list);

export { countryName } from '../shared/countries';
import { countryName } from '../shared/countries';
import { foldText, startsAWord } from './fold';

export interface PlaceSuggestion {
  place_id: string;
  description: string;
  structured_formatting: { main_text: string; secondary_text: string };
  types?: string[];
  latitude: number;
  longitude: number;
}

// A city as the search compares it: folded name, region and country name, and whether other
// cities of the list share its folded name.
interface Entry {
  city: City;
  name: string;
  region: string;
  country: string;
  countryName: string;
  shared: boolean;
}

const indexes = new WeakMap<readonly City[], Entry[]>();

function indexOf(list: readonly City[]): Entry[] {
  let index = indexes.get(list);
  if (index) return index;
  const names = new Map<string, number>();
  const countries = new Map<string, string>();
  index = list.map((city) => {
    const name = foldText(city.name);
    names.set(name, (names.get(name) ?? 0) + 1);
    let cn = countries.get(city.countryCode);
    if (cn === undefined) countries.set(city.countryCode, (cn = countryName(city.countryCode)));
    return { city, name, region: foldText(city.admin1 ?? ''), country: city.countryCode.toLowerCase(), countryName: foldText(cn), shared: false };
  });
  for (const e of index) e.shared = names.get(e.name)! > 1;
  indexes.set(list, index);
  return index;
}

/** "Region, Country" under a city's name; the region left out when there is none. */
function secondaryText(city: City): string {
  const region = city.admin1?.trim();
  const country = countryName(city.countryCode);
  return region ? `${region}, ${country}` : country;
}

/**
 * What a chosen city stores as its place: "Name, Country", as it always has, and
 * "Name, Region, Country" when other cities share the name and the region tells them apart.
 */
function storedText(e: Entry): string {
  const region = e.city.admin1?.trim();
  const country = countryName(e.city.countryCode);
  return e.shared && region ? `${e.city.name}, ${region}, ${country}` : `${e.city.name}, ${country}`;
}

// Match quality, best first: the whole name, the name's start, a word's start, anywhere.
const EXACT = 3, PREFIX = 2, WORD = 1, INSIDE = 0;

function quality(name: string, q: string): number {
  if (name === q) return EXACT;
  if (name.startsWith(q)) return PREFIX;
  const at = name.indexOf(q);
  if (at < 0) return -1;
  return startsAWord(name, q, at) ? WORD : INSIDE;
}

// A qualifier after a comma ("Springfield, Illinois", "Paris, FR") narrows by region or country:
// the start of a word of either, or the country code.
function qualifies(e: Entry, qualifier: string): boolean {
  return (
    qualifier === e.country ||
    e.region.startsWith(qualifier) ||
    e.countryName.startsWith(qualifier) ||
    startsAWord(e.region, qualifier) ||
    startsAWord(e.countryName, qualifier)
  );
}

/**
 * Local search, accents and case folded: the whole name, then names that start with the
 * query, then names with a word that starts with it, then names that merely contain it; the
 * larger city first within each, the list's own order where that ties; the best `limit`.
 */
export function searchCities(list: readonly City[], text: string, country?: string, limit = 5): PlaceSuggestion[] {
  const [head = '', ...rest] = text.split(',');
  const q = foldText(head);
  if (!q) return [];
  const qualifiers = rest.map(foldText).filter(Boolean);
  const cc = country?.toLowerCase();
  const found: { e: Entry; quality: number; order: number }[] = [];
  const index = indexOf(list);
  for (let i = 0; i < index.length; i++) {
    const e = index[i]!;
    if (cc && e.country !== cc) continue;
    const qu = quality(e.name, q);
    if (qu < 0) continue;
    if (qualifiers.length && !qualifiers.every((x) => qualifies(e, x))) continue;
    found.push({ e, quality: qu, order: i });
  }
  found.sort((a, b) => b.quality - a.quality || b.e.city.population - a.e.city.population || a.order - b.order);
  return found.slice(0, limit).map(({ e }) => ({
    place_id: String(e.city.geonameId),
    description: storedText(e),
    structured_formatting: { main_text: e.city.name, secondary_text: secondaryText(e.city) },
    types: ['locality'],
    latitude: e.city.lat,
    longitude: e.city.lng,
  }));
}
