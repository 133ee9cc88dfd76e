// The scout settings ("scout-pipeline-settings", persisted as { state, version: 0 }) and the
// scoring configuration sent with every task.
import { KEYS, readPersistedState, writePersistedState } from '../storage/localStore';
import { CHART_MODULES, type ChartModule, type ScoutChart, type ScoutConfig } from './types';

export type PlanetSystem = 'western' | 'vedic' | 'custom';
export type Preset = 'personalized' | 'comprehensive';

export interface ScoutSettings {
  essentialDignity: boolean;
  houseRulership: boolean;
  eastWestAsymmetry: boolean;
  retrogradeModifier: boolean;
  natalAspects: boolean;
  paranSynergy: boolean;
  timingFactor: boolean;
  aspectLinesEnabled: boolean;
  vedicMode: boolean;
  planetSystem: PlanetSystem;
  excludedPlanets: string[];
  ayanamsaSystem: string;
  nodeDrishtiScheme: string;
  // The lunar-mansion filter: no scoring step has one; kept so that stored settings keep their
  // shape (older and newer versions read the same record). No control shows them.
  tarabalaFilterEnabled: boolean;
  tarabalaFilterMode: string;
  adventureFactor: number;
  materialFactor: number;
  stabilityPreference: number;
}

export const DEFAULT_SETTINGS: ScoutSettings = {
  essentialDignity: true,
  houseRulership: true,
  eastWestAsymmetry: true,
  retrogradeModifier: false,
  natalAspects: false,
  paranSynergy: false,
  timingFactor: false,
  aspectLinesEnabled: true,
  vedicMode: false,
  planetSystem: 'western',
  excludedPlanets: ['NorthNode', 'SouthNode'],
  ayanamsaSystem: 'lahiri',
  nodeDrishtiScheme: 'parasari',
  tarabalaFilterEnabled: false,
  tarabalaFilterMode: 'penalty',
  adventureFactor: 1,
  materialFactor: 1,
  stabilityPreference: 1,
};

export const SETTINGS_FIELDS = Object.keys(DEFAULT_SETTINGS) as (keyof ScoutSettings)[];

const SYSTEM_EXCLUDES: Record<PlanetSystem, string[]> = {
  western: ['NorthNode', 'SouthNode'],
  vedic: ['Uranus', 'Neptune', 'Pluto'],
  custom: [],
};

type Switch = 'essentialDignity' | 'houseRulership' | 'eastWestAsymmetry' | 'retrogradeModifier' | 'natalAspects' | 'paranSynergy' | 'timingFactor' | 'aspectLinesEnabled';

export const clampFactor = (v: number): number => (Number.isFinite(v) ? Math.min(1.3, Math.max(0.7, v)) : 1);

// Stored values are taken only when they have the field's type; sliders are clamped.
function sanitize(raw: Record<string, unknown>): ScoutSettings {
  const out: ScoutSettings = { ...DEFAULT_SETTINGS, excludedPlanets: [...DEFAULT_SETTINGS.excludedPlanets] };
  const o = out as unknown as Record<string, unknown>;
  for (const f of SETTINGS_FIELDS) {
    const v = raw[f];
    const d = DEFAULT_SETTINGS[f];
    if (Array.isArray(d)) {
      if (Array.isArray(v) && v.every((x) => typeof x === 'string')) o[f] = [...v];
    } else if (typeof v === typeof d) o[f] = v;
  }
  if (!['western', 'vedic', 'custom'].includes(out.planetSystem)) out.planetSystem = 'western';
  out.adventureFactor = clampFactor(out.adventureFactor);
  out.materialFactor = clampFactor(out.materialFactor);
  out.stabilityPreference = clampFactor(out.stabilityPreference);
  return out;
}

export interface SettingsStore {
  get(): ScoutSettings;
  subscribe(listener: () => void): () => void;
  setSwitch(name: Switch, on: boolean): void;
  setVedicMode(on: boolean): void;
  setPlanetSystem(system: PlanetSystem): void;
  togglePlanet(planet: string): void;
  applyPreset(preset: Preset): void;
  setFactor(name: 'adventureFactor' | 'materialFactor' | 'stabilityPreference', value: number): void;
  setOther(patch: Partial<Pick<ScoutSettings, 'ayanamsaSystem' | 'nodeDrishtiScheme' | 'tarabalaFilterEnabled' | 'tarabalaFilterMode'>>): void;
}

export function createSettingsStore(): SettingsStore {
  let state = sanitize(readPersistedState(KEYS.scoutSettings, SETTINGS_FIELDS));
  const listeners = new Set<() => void>();
  const set = (patch: Partial<ScoutSettings>) => {
    state = { ...state, ...patch };
    writePersistedState(KEYS.scoutSettings, SETTINGS_FIELDS, state as unknown as Record<string, unknown>);
    for (const l of listeners) l();
  };
  const system = (s: PlanetSystem): Partial<ScoutSettings> => ({
    planetSystem: s,
    excludedPlanets: [...SYSTEM_EXCLUDES[s]],
    ...(s === 'vedic' ? { vedicMode: true } : {}),
  });
  return {
    get: () => state,
    subscribe(l) {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    setSwitch: (name, on) => set({ [name]: on }),
    setVedicMode(on) {
      if (on) set({ ...system('vedic'), vedicMode: true });
      else set(state.planetSystem === 'vedic' ? { ...system('western'), vedicMode: false } : { vedicMode: false });
    },
    setPlanetSystem: (s) => set(system(s)),
    togglePlanet(planet) {
      const ex = state.excludedPlanets.includes(planet) ? state.excludedPlanets.filter((p) => p !== planet) : [...state.excludedPlanets, planet];
      set({ planetSystem: 'custom', excludedPlanets: ex });
    },
    applyPreset(preset) {
      const extra = preset === 'comprehensive';
      set({
        essentialDignity: true,
        houseRulership: true,
        eastWestAsymmetry: true,
        retrogradeModifier: extra,
        natalAspects: extra,
        paranSynergy: extra,
        timingFactor: false,
        aspectLinesEnabled: true,
        vedicMode: false,
        ...system('western'),
      });
    },
    setFactor: (name, value) => set({ [name]: clampFactor(value) }),
    setOther: (patch) => set(patch),
  };
}

let shared: SettingsStore | undefined;
/** The application's one settings store. */
export const scoutSettings = (): SettingsStore => (shared ??= createSettingsStore());

/** Which chart switches are on, by the engine's names. */
export function chartModulesOn(s: ScoutSettings): ChartModule[] {
  const on: Record<ChartModule, boolean> = {
    essential_dignity: s.essentialDignity,
    house_rulership: s.houseRulership,
    retrograde_modifier: s.retrogradeModifier,
    natal_aspects: s.natalAspects,
    paran_synergy: s.paranSynergy,
    timing_factor: s.timingFactor,
  };
  return CHART_MODULES.filter((m) => on[m]);
}

/** The switches among `on` that the chart has data for (the engine's own rule, see chart_factors). */
export function chartModulesApplied(on: readonly ChartModule[], chart: ScoutChart | undefined): ChartModule[] {
  const bodies = chart?.bodies ?? [];
  const has: Record<ChartModule, boolean> = {
    essential_dignity: bodies.length > 0,
    house_rulership: chart?.ascendant !== undefined,
    retrograde_modifier: bodies.some((b) => b.speed !== undefined || b.retrograde !== undefined),
    natal_aspects: bodies.length >= 2,
    paran_synergy: chart?.parans !== undefined,
    timing_factor: chart?.transit_lines !== undefined,
  };
  return on.filter((m) => has[m]);
}

// Only the parts of the chart that a switch that is on reads go with the configuration: the
// configuration names the cache entry, and a part no switch reads must not change it.
function chartFor(on: readonly ChartModule[], chart: ScoutChart | undefined): ScoutChart | undefined {
  if (!chart || on.length === 0) return undefined;
  const wants = (...m: ChartModule[]) => m.some((x) => on.includes(x));
  const out: ScoutChart = {};
  if (chart.bodies && wants('essential_dignity', 'retrograde_modifier', 'natal_aspects')) out.bodies = chart.bodies;
  if (chart.ascendant !== undefined && wants('house_rulership')) out.ascendant = chart.ascendant;
  if (chart.parans && wants('paran_synergy')) out.parans = chart.parans;
  if (chart.transit_lines && wants('timing_factor')) out.transit_lines = chart.transit_lines;
  return Object.keys(out).length > 0 ? out : undefined;
}

export function buildConfig(s: ScoutSettings, chart?: ScoutChart): ScoutConfig {
  const sent = chartFor(chartModulesOn(s), chart);
  return {
    kernel_type: 'Gaussian',
    kernel_parameter: 150,
    max_distance_km: 500,
    volatility_penalty: 0.3 * (2 - s.stabilityPreference),
    modules: {
      essential_dignity: s.essentialDignity,
      house_rulership: s.houseRulership,
      east_west_asymmetry: s.eastWestAsymmetry,
      retrograde_modifier: s.retrogradeModifier,
      natal_aspects: s.natalAspects,
      paran_synergy: s.paranSynergy,
      timing_factor: s.timingFactor,
      aspect_lines_enabled: s.aspectLinesEnabled,
      vedic_mode: s.vedicMode,
      adventure_factor: s.adventureFactor,
      material_factor: s.materialFactor,
      excluded_planets: [...s.excludedPlanets],
      ayanamsa_system: s.ayanamsaSystem,
      node_drishti_scheme: s.nodeDrishtiScheme,
    },
    ...(sent ? { chart: sent } : {}),
  };
}
