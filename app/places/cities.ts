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
  return list.map(expandCity);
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

export interface PlaceSuggestion {
  place_id: string;
  description: string;
  structured_formatting: { main_text: string; secondary_text: string };
  types?: string[];
  latitude: number;
  longitude: number;
}

/**
 * Local search: exact names score 3,000,000 + population, prefixes 1,000,000 + population,
 * other substrings their population; the best five.
 */
export function searchCities(list: readonly City[], text: string, country?: string, limit = 5): PlaceSuggestion[] {
  const q = text.trim().toLowerCase();
  if (!q) return [];
  const cc = country?.toUpperCase();
  const scored: { city: City; score: number }[] = [];
  for (const city of list) {
    if (cc && city.countryCode.toUpperCase() !== cc) continue;
    const name = city.name.toLowerCase();
    const score = name === q ? 3_000_000 + city.population : name.startsWith(q) ? 1_000_000 + city.population : name.includes(q) ? city.population : -1;
    if (score >= 0) scored.push({ city, score });
  }
  scored.sort((a, b) => b.score - a.score);
  return scored.slice(0, limit).map(({ city }) => {
    const country = countryName(city.countryCode);
    return {
      place_id: String(city.geonameId),
      description: `${city.name}, ${country}`,
      structured_formatting: { main_text: city.name, secondary_text: country },
      types: ['locality'],
      latitude: city.lat,
      longitude: city.lng,
    };
  });
}
