// The shared chart settings ("natal-chart-store": {state, version: 0}, only the settings) and the
// widget's view state that other views may open (minimised, settings shown; not persisted).
import { useSyncExternalStore } from 'react';
import { AYANAMSA_SYSTEMS, type AyanamsaSystem } from '../shared/ayanamsas';
import { readStoredState, writeStoredText } from '../storage/recovery';

export const CHART_STORE_KEY = 'natal-chart-store';

export const HOUSE_SYSTEMS = [
  { value: 'placidus', label: 'Placidus', description: 'Most popular Western system' },
  { value: 'whole_sign', label: 'Whole Sign', description: 'Traditional/Vedic style' },
  { value: 'equal', label: 'Equal', description: 'Equal 30° houses from ASC' },
  { value: 'koch', label: 'Koch', description: 'Alternative time-based system' },
  { value: 'campanus', label: 'Campanus', description: 'Prime vertical division' },
  { value: 'regiomontanus', label: 'Regiomontanus', description: 'Celestial equator system' },
  { value: 'porphyry', label: 'Porphyry', description: 'Trisection of quadrants' },
  { value: 'morinus', label: 'Morinus', description: 'Equator-based system' },
] as const;
export type HouseSystem = (typeof HOUSE_SYSTEMS)[number]['value'];

export const CHART_STYLES = [
  { value: 'western', label: 'Western', description: 'Circular wheel chart' },
  { value: 'northIndian', label: 'North Indian', description: 'Diamond (Kundli) layout' },
  { value: 'southIndian', label: 'South Indian', description: 'Fixed-sign grid layout' },
] as const;
export type ChartStyle = (typeof CHART_STYLES)[number]['value'];

export interface ChartSettings {
  houseSystem: HouseSystem;
  zodiacType: 'tropical' | 'sidereal';
  ayanamsaSystem: AyanamsaSystem;
  showHouses: boolean;
  showAspects: boolean;
  chartStyle: ChartStyle;
}

export const DEFAULT_CHART_SETTINGS: ChartSettings = {
  houseSystem: 'placidus',
  zodiacType: 'tropical',
  ayanamsaSystem: 'lahiri',
  showHouses: true,
  showAspects: false,
  chartStyle: 'western',
};

const oneOf = <T extends string>(values: readonly { value: T }[] | readonly { key: T }[], v: unknown, d: T): T =>
  (values as readonly Record<string, unknown>[]).some((o) => (o.value ?? o.key) === v) ? (v as T) : d;

/** Settings from anything stored: each field kept when valid, else its default; other fields dropped. */
export function sanitizeSettings(raw: unknown): ChartSettings {
  const s = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
  const d = DEFAULT_CHART_SETTINGS;
  const zodiacType = s.zodiacType === 'sidereal' ? 'sidereal' : 'tropical';
  return {
    houseSystem: oneOf(HOUSE_SYSTEMS, s.houseSystem, d.houseSystem),
    zodiacType,
    ayanamsaSystem: oneOf(AYANAMSA_SYSTEMS, s.ayanamsaSystem, d.ayanamsaSystem),
    showHouses: typeof s.showHouses === 'boolean' ? s.showHouses : d.showHouses,
    showAspects: typeof s.showAspects === 'boolean' ? s.showAspects : d.showAspects,
    // the square layouts belong to the sidereal zodiac
    chartStyle: zodiacType === 'sidereal' ? oneOf(CHART_STYLES, s.chartStyle, d.chartStyle) : 'western',
  };
}

/** Turning the sidereal switch: off also returns the style to the wheel. */
export function withSidereal(s: ChartSettings, on: boolean): ChartSettings {
  return on ? { ...s, zodiacType: 'sidereal' } : { ...s, zodiacType: 'tropical', chartStyle: 'western' };
}

export function loadSettings(storage: Storage | undefined = globalThis.localStorage): ChartSettings {
  try {
    return sanitizeSettings(storage ? readStoredState(CHART_STORE_KEY, storage) : undefined);
  } catch {
    return { ...DEFAULT_CHART_SETTINGS };
  }
}

export function saveSettings(s: ChartSettings, storage: Storage | undefined = globalThis.localStorage): void {
  // storage full or unavailable: the settings live for this run
  if (storage) writeStoredText(CHART_STORE_KEY, JSON.stringify({ state: sanitizeSettings(s), version: 0 }), storage);
}

export interface ChartViewState {
  settings: ChartSettings;
  minimized: boolean;
  settingsOpen: boolean;
}

let state: ChartViewState | null = null;
const listeners = new Set<() => void>();
const current = (): ChartViewState => (state ??= { settings: loadSettings(), minimized: true, settingsOpen: false });

export const chartStore = {
  getState: current,
  subscribe(l: () => void): () => void {
    listeners.add(l);
    return () => listeners.delete(l);
  },
  setSettings(settings: ChartSettings) {
    const s = sanitizeSettings(settings);
    saveSettings(s);
    state = { ...current(), settings: s };
    listeners.forEach((l) => l());
  },
  setView(v: Partial<Pick<ChartViewState, 'minimized' | 'settingsOpen'>>) {
    state = { ...current(), ...v };
    listeners.forEach((l) => l());
  },
  /** Tests: forget the in-memory state (the next read loads the stored settings). */
  reset() {
    state = null;
  },
};

export function useChartStore(): ChartViewState {
  return useSyncExternalStore(chartStore.subscribe, chartStore.getState);
}
