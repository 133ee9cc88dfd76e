// The shipped airport list "/data/airports.json": search and nearest airport.
import { haversineKm } from '../shared/sphere';
import { loadOnce } from './loadOnce';

export interface Airport {
  iataCode: string;
  name: string;
  city: string;
  country: string;
  coordinates: { lat: number; lng: number };
}

interface CompactAirport {
  i: string;
  n: string;
  c: string;
  co: string;
  la: number;
  lo: number;
}

export const AIRPORTS_URL = '/data/airports.json';

export function expandAirport(a: CompactAirport): Airport {
  return { iataCode: a.i, name: a.n, city: a.c, country: a.co, coordinates: { lat: a.la, lng: a.lo } };
}

const airports = loadOnce<Airport[]>(async () => {
  const res = await fetch(AIRPORTS_URL);
  if (!res.ok) throw new Error(`Failed to load airports: ${res.status}`);
  return ((await res.json()) as CompactAirport[]).map(expandAirport);
});

export const loadAirports = (): Promise<Airport[]> => airports.load();
export const setAirportsForTest = (list: Airport[] | undefined) => airports.set(list);
const current = () => airports.get() ?? [];

/** Code matches, then city prefixes, then any field containing the query; file order within. */
export function searchAirports(query: string, limit = 20, list: readonly Airport[] = current()): Airport[] {
  const q = query.trim().toLowerCase();
  if (!q) return list.slice(0, limit);
  const exact: Airport[] = [];
  const prefix: Airport[] = [];
  const contains: Airport[] = [];
  for (const a of list) {
    const code = a.iataCode.toLowerCase();
    const city = a.city.toLowerCase();
    if (code === q) exact.push(a);
    else if (city.startsWith(q)) prefix.push(a);
    else if (city.includes(q) || a.name.toLowerCase().includes(q) || code.includes(q) || a.country.toLowerCase().includes(q)) contains.push(a);
  }
  return [...exact, ...prefix, ...contains].slice(0, limit);
}

/** The airport nearest by great-circle distance; the first wins a tie. */
export function findNearestAirport(lat: number, lng: number, list: readonly Airport[] = current()): Airport | null {
  let best: Airport | null = null;
  let bestKm = Infinity;
  for (const a of list) {
    const km = haversineKm(lat, lng, a.coordinates.lat, a.coordinates.lng);
    if (km < bestKm) {
      bestKm = km;
      best = a;
    }
  }
  return best;
}
