// The natal and relocation charts of the shown person, through the engine client.
import { useCallback, useState } from 'react';
import type { NatalChart, RelocationChart } from '../engine/records';
import type { ResolvedBirth } from '../birth/instant';
import { engineClient } from '../engine/engineBridge';
import { useAsyncResult } from '../shared/useAsyncResult';
import type { ChartSettings } from './settings';

export interface NatalChartState {
  chart: NatalChart | null;
  /** the chart one day later (the bodies' daily motion) */
  dayLater: NatalChart | null;
  loading: boolean;
  error: string | null;
}

const message = (e: unknown): string | null => (e === undefined ? null : e instanceof Error ? e.message : String(e));

export const NATAL_NO_ENGINE = 'Could not compute the chart. Reload the window to try again.';
export const NATAL_NULL = 'Could not compute the chart for this birth.';

export function useNatalChart(birth: ResolvedBirth | null, settings: ChartSettings): NatalChartState {
  const { houseSystem, zodiacType, ayanamsaSystem } = settings;
  // the shown chart stays while the next one is computed; a failure clears it
  const natal = useAsyncResult(
    (signal) =>
      !birth
        ? null
        : (async () => {
            const c = await engineClient();
            if (!c) throw new Error(NATAL_NO_ENGINE);
            const sidereal = zodiacType === 'sidereal';
            const chart = await c.calculateNatalChart(birth, houseSystem, sidereal, ayanamsaSystem);
            if (!chart) throw new Error(NATAL_NULL);
            // a superseded call skips the second chart
            signal.throwIfAborted();
            const dayLater = (await c.calculateNatalChart({ ...birth, instant: { ...birth.instant, julianDate: birth.instant.julianDate + 1 } }, houseSystem, sidereal, ayanamsaSystem)) ?? null;
            return { chart, dayLater };
          })(),
    [birth, houseSystem, zodiacType, ayanamsaSystem],
    { keep: true },
  );
  return { chart: natal.value?.chart ?? null, dayLater: natal.value?.dayLater ?? null, loading: natal.pending, error: message(natal.error) };
}

export interface RelocationState {
  result: RelocationChart | null;
  loading: boolean;
  error: string | null;
  recalculate: () => void;
}

export const RELOCATION_NULL = 'Could not compute the chart for this place.';
export const RELOCATION_NO_ENGINE = 'Could not compute the relocated chart. Reload the window to try again.';

/** The relocation chart for a target place; re-runs on every change of birth, place or settings, and on recalculate. */
export function useRelocationChart(birth: ResolvedBirth | null, target: { lat: number; lng: number } | null, settings: ChartSettings): RelocationState {
  const [round, setRound] = useState(0);
  const { houseSystem, zodiacType, ayanamsaSystem } = settings;
  const lat = target?.lat;
  const lng = target?.lng;
  const relocation = useAsyncResult(
    () =>
      !birth || lat === undefined || lng === undefined || !birth.birth.localDate || !birth.birth.localTime
        ? null
        : (async () => {
            const c = await engineClient();
            if (!c) throw new Error(RELOCATION_NO_ENGINE);
            const r = await c.calculateRelocationChart(birth, lat, lng, houseSystem, zodiacType === 'sidereal', ayanamsaSystem);
            if (!r) throw new Error(RELOCATION_NULL);
            return r;
          })(),
    [birth, lat, lng, houseSystem, zodiacType, ayanamsaSystem, round],
    { keep: true },
  );
  const recalculate = useCallback(() => setRound((r) => r + 1), []);
  return { result: relocation.value ?? null, loading: relocation.pending, error: message(relocation.error), recalculate };
}
