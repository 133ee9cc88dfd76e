// The duo analysis off the interface thread: two persons' lines in, the named analysis out. The
// worker reads the shipped city list itself, once (as the scout workers do): parsing 33,000
// cities and looking up every place stays off the page.
import { CITIES_URL, expandCity, type City, type CompactCity } from '../../places/cities';
import { analyzeCompatibility, CITIES_FAILED } from './analysis';
import type { AnalysisRequest } from './runAnalysis';

let cities: Promise<City[]> | null = null;
function loadCities(): Promise<City[]> {
  cities ??= fetch(CITIES_URL)
    .then(async (res) => {
      if (!res.ok) throw new Error(`${res.status} ${res.statusText}`);
      return ((await res.json()) as CompactCity[]).map(expandCity);
    })
    .catch((e: unknown) => {
      // a failed load is tried again with the next request
      cities = null;
      throw e;
    });
  return cities;
}

self.addEventListener('message', (event: MessageEvent<AnalysisRequest>) => {
  const { id, person1, person2, mode, person1Name, person2Name } = event.data;
  void loadCities().then(
    (list) => {
      try {
        self.postMessage({ id, analysis: analyzeCompatibility(person1, person2, mode, person1Name, person2Name, list) });
      } catch (e) {
        self.postMessage({ id, error: e instanceof Error ? e.message : 'analysis failed' });
      }
    },
    (e: unknown) => self.postMessage({ id, error: `${CITIES_FAILED} (${e instanceof Error ? e.message : String(e)})` }),
  );
});
