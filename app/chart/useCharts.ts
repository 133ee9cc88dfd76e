// The natal and relocation charts of the shown person, through the engine client.
import { useCallback, useEffect, useState } from 'react';
import type { NatalChart, RelocationChart } from '../engine/records';
import { engineClient, type BirthData } from '../engine/engineBridge';
import type { ChartSettings } from './settings';

export interface NatalChartState {
  chart: NatalChart | null;
  /** the chart one day later (the bodies' daily motion) */
  dayLater: NatalChart | null;
  loading: boolean;
  error: string | null;
}

export function useNatalChart(birth: BirthData | null, settings: ChartSettings): NatalChartState {
  const [state, setState] = useState<NatalChartState>({ chart: null, dayLater: null, loading: false, error: null });
  const { houseSystem, zodiacType, ayanamsaSystem } = settings;
  useEffect(() => {
    if (!birth) {
      setState({ chart: null, dayLater: null, loading: false, error: null });
      return;
    }
    let live = true;
    setState((s) => ({ ...s, loading: true, error: null }));
    void (async () => {
      try {
        const c = await engineClient();
        if (!c) throw new Error('The engine is not available for the chart calculation');
        const sidereal = zodiacType === 'sidereal';
        const chart = await c.calculateNatalChart(birth, houseSystem, sidereal, ayanamsaSystem);
        if (!chart) throw new Error('Natal chart calculation returned null');
        const dayLater = (await c.calculateNatalChart({ ...birth, julianDate: birth.julianDate + 1 }, houseSystem, sidereal, ayanamsaSystem)) ?? null;
        if (live) setState({ chart, dayLater, loading: false, error: null });
      } catch (e) {
        if (live) setState({ chart: null, dayLater: null, loading: false, error: e instanceof Error ? e.message : String(e) });
      }
    })();
    return () => {
      live = false;
    };
  }, [birth, houseSystem, zodiacType, ayanamsaSystem]);
  return state;
}

export interface RelocationState {
  result: RelocationChart | null;
  loading: boolean;
  error: string | null;
  recalculate: () => void;
}

export const RELOCATION_NULL = 'Relocation chart calculation returned null';
export const RELOCATION_NO_ENGINE = 'The engine is not available for the relocation chart calculation';

/** The relocation chart for a target place; re-runs on every change of birth, place or settings, and on recalculate. */
export function useRelocationChart(birth: BirthData | null, target: { lat: number; lng: number } | null, settings: ChartSettings): RelocationState {
  const [state, setState] = useState<Omit<RelocationState, 'recalculate'>>({ result: null, loading: false, error: null });
  const [round, setRound] = useState(0);
  const { houseSystem, zodiacType, ayanamsaSystem } = settings;
  const lat = target?.lat;
  const lng = target?.lng;
  useEffect(() => {
    if (!birth || lat === undefined || lng === undefined || !birth.localDate || !birth.localTime) {
      setState({ result: null, loading: false, error: null });
      return;
    }
    let live = true;
    setState((s) => ({ ...s, loading: true, error: null }));
    void (async () => {
      try {
        const c = await engineClient();
        if (!c) throw new Error(RELOCATION_NO_ENGINE);
        const r = await c.calculateRelocationChart(birth, lat, lng, houseSystem, zodiacType === 'sidereal', ayanamsaSystem);
        if (!r) throw new Error(RELOCATION_NULL);
        if (live) setState({ result: r, loading: false, error: null });
      } catch (e) {
        if (live) setState({ result: null, loading: false, error: e instanceof Error ? e.message : String(e) });
      }
    })();
    return () => {
      live = false;
    };
  }, [birth, lat, lng, houseSystem, zodiacType, ayanamsaSystem, round]);
  const recalculate = useCallback(() => setRound((r) => r + 1), []);
  return { ...state, recalculate };
}
