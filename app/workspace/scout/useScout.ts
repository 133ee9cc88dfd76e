// The scout for the workspace: a run starts once the chart has planetary lines, and again when
// the lines, the population tier, the settings or the zodiac change (a sidereal chart is scored
// without aspect lines); progress and results follow the application's one coordinator (loaded
// on first use, in its own chunk).
import { useEffect, useState, useSyncExternalStore } from 'react';
import { chartStore } from '../../chart/settings';
import type { AstroLinesResult } from '../../engine/records';
import { engineClient } from '../../engine/engineBridge';
import { scoutChartOf, scoutLinesOf } from '../../scout/lines';
import { buildConfig, chartModulesApplied, chartModulesOn, scoutSettings, type ScoutSettings } from '../../scout/settings';
import { IDLE_PROGRESS, type ChartModule, type ScoutChart, type ScoutProgress, type ScoutResults } from '../../scout/types';
import { DEFAULT_TIER, tierMinimum, type PopulationTier } from '../../scout/tiers';

const EMPTY: ScoutResults = { overall: null, categories: {}, linesKey: null };

// The population tier lives for the session (in memory, like the results).
let tier: PopulationTier = DEFAULT_TIER;
const tierListeners = new Set<() => void>();
export function setPopulationTier(t: PopulationTier) {
  tier = t;
  for (const l of tierListeners) l();
}
const subscribeTier = (l: () => void) => {
  tierListeners.add(l);
  return () => void tierListeners.delete(l);
};

export interface ScoutState {
  progress: ScoutProgress;
  results: ScoutResults;
  tier: PopulationTier;
  settings: ScoutSettings;
  /** who computed the latest answer of this session; null while everything came from the cache */
  backend: string | null;
  /** how many runs this view has seen start (a run may go from start to complete between renders) */
  runs: number;
  /** the chart switches that are on and had their chart data in the latest request */
  modulesApplied: ChartModule[];
}

// The moment the timing factor reads the sky at: the start of the current UTC day, so that the
// request (and its cache entry) stays the same all day.
const todayJulianDate = (): number => Math.floor(Date.now() / 86_400_000) + 2440587.5;

// The natal chart and the sky's lines the chart switches that are on need; parts that cannot be
// computed stay out (their switches then report not applied).
async function chartData(result: AstroLinesResult, s: ScoutSettings, sidereal: boolean, ayanamsa: string): Promise<ScoutChart | undefined> {
  const on = chartModulesOn(s);
  if (on.length === 0) return undefined;
  const needsNatal = on.some((m) => m !== 'paran_synergy' && m !== 'timing_factor');
  const c = needsNatal || on.includes('timing_factor') ? await engineClient().catch(() => null) : null;
  const natal = needsNatal && c ? await c.calculateNatalChart(result.resolvedBirth, 'whole_sign', sidereal, ayanamsa).catch(() => undefined) : undefined;
  const transit = on.includes('timing_factor') && c ? await c.calculateTransitLines(todayJulianDate()).catch(() => undefined) : undefined;
  return scoutChartOf(result, natal ?? null, transit ?? null);
}

const loadScout = () => import('../../scout/scoutClient');

export function useScout(result: AstroLinesResult | null, enabled: boolean): ScoutState {
  const settingsStore = scoutSettings();
  const settings = useSyncExternalStore(settingsStore.subscribe, settingsStore.get);
  const currentTier = useSyncExternalStore(subscribeTier, () => tier);
  const sidereal = useSyncExternalStore(chartStore.subscribe, () => chartStore.getState().settings.zodiacType === 'sidereal');
  const ayanamsa = useSyncExternalStore(chartStore.subscribe, () => chartStore.getState().settings.ayanamsaSystem);
  const [modulesApplied, setModulesApplied] = useState<ChartModule[]>([]);
  const [progress, setProgress] = useState<ScoutProgress>(IDLE_PROGRESS);
  const [results, setResults] = useState<ScoutResults>(EMPTY);
  const [backend, setBackend] = useState<string | null>(null);
  const [runs, setRuns] = useState(0);

  useEffect(() => {
    let live = true;
    const offs: (() => void)[] = [];
    void loadScout().then((m) => {
      if (!live) return;
      const c = m.scoutCoordinator();
      let active = false;
      offs.push(
        c.onProgress((p) => {
          const now = p.phase === 'computing' || p.phase === 'initializing';
          if (now && !active) setRuns((n) => n + 1);
          active = now;
          setProgress(p);
        }),
        c.onResults((r) => {
          setResults(r);
          setBackend(c.getBackend());
        }),
      );
    });
    return () => {
      live = false;
      offs.forEach((off) => off());
    };
  }, []);

  useEffect(() => {
    if (!enabled || !result || result.planetaryLines.length === 0) return;
    let live = true;
    const lines = scoutLinesOf(result, sidereal);
    void chartData(result, settings, sidereal, ayanamsa)
      .catch(() => undefined)
      .then(async (chart) => {
        if (!live) return;
        const config = buildConfig(settings, chart);
        setModulesApplied(chartModulesApplied(chartModulesOn(settings), config.chart));
        const m = await loadScout();
        if (live) await m.scoutCoordinator().computeAll({ ...lines, minPopulation: tierMinimum(currentTier), config });
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [enabled, result, currentTier, settings, sidereal, ayanamsa]);

  return { progress, results, tier: currentTier, settings, backend, runs, modulesApplied };
}
