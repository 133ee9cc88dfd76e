// The quick entry's triggers from the globe: a double tap sets the pending birth point and
// opens the dialog 1500 ms later (another double tap moves the point and restarts the delay);
// choosing a city in the globe's search while no birth data exists opens it at once.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { QuickCity } from './QuickEntryDialog';

export const QUICK_ENTRY_DELAY_MS = 1500;

export interface QuickEntryState {
  pendingPoint: { lat: number; lng: number } | null;
  open: boolean;
  city: QuickCity | null;
  /** the place was chosen elsewhere: only birth date and time are asked */
  placeOnly?: boolean;
}

export function useQuickEntry(hasBirthData: boolean) {
  const [state, setState] = useState<QuickEntryState>({ pendingPoint: null, open: false, city: null });
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stop = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => stop, []);

  const handleGlobeDoubleTap = useCallback((lat: number, lng: number) => {
    stop();
    setState({ pendingPoint: { lat, lng }, open: false, city: null });
    timer.current = setTimeout(() => setState((s) => ({ ...s, open: true })), QUICK_ENTRY_DELAY_MS);
  }, []);

  /** True when the quick entry opened; false means the caller selects the city instead. */
  const handleCitySearchSelect = useCallback(
    (lat: number, lng: number, name: string) => {
      if (hasBirthData) return false;
      stop();
      setState({ pendingPoint: null, open: true, city: { lat, lng, name } });
      return true;
    },
    [hasBirthData],
  );

  /** The birth date and time for a place chosen elsewhere (no location step). */
  const openOnPlace = useCallback((lat: number, lng: number, name: string) => {
    stop();
    setState({ pendingPoint: null, open: true, city: { lat, lng, name }, placeOnly: true });
  }, []);

  const openNew = useCallback(() => {
    stop();
    setState((s) => ({ ...s, open: true, city: null, placeOnly: false }));
  }, []);

  const close = useCallback(() => {
    stop();
    setState((s) => ({ ...s, open: false, city: null, placeOnly: false }));
  }, []);

  const clear = useCallback(() => {
    stop();
    setState({ pendingPoint: null, open: false, city: null });
  }, []);

  return { ...state, handleGlobeDoubleTap, handleCitySearchSelect, openOnPlace, openNew, close, clear };
}
