// The place search behind every place field. Without the online autocomplete service it
// searches the shipped city list; without the list it reports "ERROR", and the next search loads
// the list again (a failed load is forgotten), so one failure never leaves the field dead.
// Typed coordinates are offered as that point, list or no list.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useAsyncResult } from '../shared/useAsyncResult';
import { areCitiesLoaded, citiesSettled, getCities, loadCities, searchCities, type PlaceSuggestion } from './cities';
import { parseCoordinates, pointText } from './coordinates';

export interface SearchState {
  status: '' | 'OK' | 'ZERO_RESULTS' | 'ERROR';
  data: PlaceSuggestion[];
  loading: boolean;
}

export interface PlaceSearchOptions {
  types?: string[];
  country?: string | string[];
  debounceMs?: number;
}

const IDLE: SearchState = { status: '', data: [], loading: false };

/** One search over the local list (the online service is not part of this build). */
export function localPlaceSearch(text: string, country?: string): SearchState {
  const point = parseCoordinates(text);
  if (point) {
    const shown = pointText(point);
    const data = [{ place_id: `point:${shown}`, description: shown, structured_formatting: { main_text: shown, secondary_text: '' }, types: ['point'], latitude: point.lat, longitude: point.lng }];
    return { status: 'OK', data, loading: false };
  }
  if (!areCitiesLoaded()) return { status: 'ERROR', data: [], loading: false };
  const data = searchCities(getCities(), text, country);
  return { status: data.length ? 'OK' : 'ZERO_RESULTS', data, loading: false };
}

export function usePlaceSearch(options: PlaceSearchOptions = {}) {
  const delay = options.debounceMs ?? 300;
  const country = Array.isArray(options.country) ? options.country[0] : options.country;
  const [settledAtMount] = useState(citiesSettled);
  // ready once the first load settles, either way; a later retry never disables the field
  const firstLoad = useAsyncResult(() => loadCities().then(() => true, () => true), []);
  const ready = settledAtMount || firstLoad.value === true;
  const [value, setText] = useState('');
  const [suggestions, setSuggestions] = useState<SearchState>(IDLE);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The latest search; an answer for an older one (or after unmounting) is dropped.
  const latest = useRef(0);

  useEffect(() => () => {
    latest.current = -1;
    if (timer.current) clearTimeout(timer.current);
  }, []);

  const setValue = useCallback(
    (text: string, shouldSearch = true) => {
      setText(text);
      if (!shouldSearch) return;
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      const id = ++latest.current;
      if (!text.trim()) {
        setSuggestions(IDLE);
        return;
      }
      timer.current = setTimeout(() => {
        timer.current = null;
        if (areCitiesLoaded() || parseCoordinates(text)) {
          setSuggestions(localPlaceSearch(text, country));
          return;
        }
        // No list (still loading, or an earlier load failed): load it now, then search.
        setSuggestions((s) => ({ ...s, loading: true }));
        const answer = () => {
          if (latest.current !== id) return;
          setSuggestions(localPlaceSearch(text, country));
        };
        loadCities().then(answer, answer);
      }, delay);
    },
    [country, delay],
  );

  const clearSuggestions = useCallback(() => {
    latest.current++;
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    setSuggestions(IDLE);
  }, []);

  return { ready, value, suggestions, setValue, clearSuggestions };
}
