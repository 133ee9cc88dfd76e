// The scout for the workspace: a run starts once the chart has planetary lines, and again when
// the lines, the population tier, the settings or the zodiac change (a sidereal chart is scored
// without aspect lines); progress and results follow the application's one coordinator (loaded
// on first use, in its own chunk).
import { useEffect, useState, useSyncExternalStore } from 'react';
import { chartStore } from '../../chart/settings';
import type { AstroLinesResult } from '../../engine/records';
import { scoutLinesOf } from '../../scout/lines';
import { buildConfig, scoutSettings, type ScoutSettings } from '../../scout/settings';
import { IDLE_PROGRESS, type ScoutProgress, type ScoutResults } from '../../scout/types';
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
}

const loadScout = () => import('../../scout/scoutClient');

export function useScout(result: AstroLinesResult | null, enabled: boolean): ScoutState {
  const settingsStore = scoutSettings();
  const settings = useSyncExternalStore(settingsStore.subscribe, settingsStore.get);
  const currentTier = useSyncExternalStore(subscribeTier, () => tier);
  const sidereal = useSyncExternalStore(chartStore.subscribe, () => chartStore.getState().settings.zodiacType === 'sidereal');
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
    const lines = scoutLinesOf(result, sidereal);
    const request = { ...lines, minPopulation: tierMinimum(currentTier), config: buildConfig(settings) };
    void loadScout()
      .then((m) => m.scoutCoordinator().computeAll(request))
      .catch(() => undefined);
  }, [enabled, result, currentTier, settings, sidereal]);

  return { progress, results, tier: currentTier, settings, backend, runs };
}
