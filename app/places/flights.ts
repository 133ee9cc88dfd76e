// The flight helper's pure parts: the default date, the airport label and the offline notice.
import type { Airport } from './airports';

/** Tomorrow's date (local calendar) as YYYY-MM-DD. */
export function tomorrow(now = new Date()): string {
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

export const airportLabel = (a: Airport) => `${a.iataCode} · ${a.name}, ${a.city}`;

export const FLIGHT_SEARCH_OFFLINE = 'Flight search opens an outside booking page, which needs an internet connection; this studio works offline.';
