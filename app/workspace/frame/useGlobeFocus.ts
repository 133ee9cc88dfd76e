// Where the globe's camera goes: to the selected place (a searched city, a favourite, a scout or
// duo spot), marked with its name, or to an analysed place, whichever was chosen last.
import { useCallback, useMemo, useState } from 'react';
import { isSmallScreen } from '../../map/globe/camera';
import type { MapFocus } from '../../map/MapView';
import type { SelectedPlace } from './CityCard';

/** Camera moves: an analysed place, and a chosen city up close. */
const ANALYSIS_ALTITUDE = 1.2;
const ANALYSIS_ALTITUDE_SMALL = 1.5;
const ANALYSIS_FLY_MS = 1000;
export const CITY_CLOSE_UP = { altitude: 0.4, durationMs: 1500 };

export type Selection = SelectedPlace & { key: number; altitude?: number; durationMs?: number };

export interface GlobeFocus {
  selected: Selection | null;
  /** selects a place (null: none); `closeUp` flies in close */
  select(place: SelectedPlace | null, closeUp?: boolean): void;
  /** flies to an analysed place, without marking it */
  focusAnalysis(lat: number, lng: number): void;
  focus: MapFocus | null;
}

export function useGlobeFocus(): GlobeFocus {
  const [selected, setSelected] = useState<Selection | null>(null);
  const [analysisFocus, setAnalysisFocus] = useState<{ lat: number; lng: number; key: number } | null>(null);
  const select = useCallback((place: SelectedPlace | null, closeUp = false) => {
    setSelected(place ? { lat: place.lat, lng: place.lng, name: place.name, key: performance.now(), ...(closeUp ? CITY_CLOSE_UP : {}) } : null);
  }, []);
  const focusAnalysis = useCallback((lat: number, lng: number) => setAnalysisFocus({ lat, lng, key: performance.now() }), []);
  const focus = useMemo((): MapFocus | null => {
    if (analysisFocus && (!selected || analysisFocus.key > selected.key)) {
      const small = isSmallScreen();
      return { lat: analysisFocus.lat, lng: analysisFocus.lng, key: analysisFocus.key, altitude: small ? ANALYSIS_ALTITUDE_SMALL : ANALYSIS_ALTITUDE, durationMs: ANALYSIS_FLY_MS, noMarker: true };
    }
    return selected
      ? {
          lat: selected.lat,
          lng: selected.lng,
          label: selected.name,
          key: selected.key,
          ...(selected.altitude != null ? { altitude: selected.altitude } : {}),
          ...(selected.durationMs != null ? { durationMs: selected.durationMs } : {}),
        }
      : null;
  }, [selected, analysisFocus]);
  return { selected, select, focusAnalysis, focus };
}
