// The studio's one scout coordinator, with real workers, and the in-memory scout store (the
// population tier and the last run's request keys).
import { engineWorkerInit } from '../engine/loader';
import { createScoutCache } from './cache';
import { createScoutCoordinator, type ScoutCoordinator } from './coordinator';

export type { ScoutCoordinator } from './coordinator';

let coordinator: ScoutCoordinator | undefined;

/** Created on first use and kept for the life of the application. */
export function scoutCoordinator(): ScoutCoordinator {
  coordinator ??= createScoutCoordinator({
    createWorker: () => new Worker(new URL('./scout.worker.ts', import.meta.url), { type: 'module' }) as never,
    sharedMemory: () => globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function',
    hardwareConcurrency: () => (typeof navigator !== 'undefined' && navigator.hardwareConcurrency) || undefined,
    // scoring needs no ephemeris
    engineInit: () => engineWorkerInit({ ephemeris: false }),
    cache: createScoutCache(),
  });
  return coordinator;
}

/** Starts the scout workers without work (for pre-warming); false when they could not start. */
export const prewarmScout = (): Promise<boolean> => scoutCoordinator().prewarm();

export { DEFAULT_TIER, TIERS, tierMinimum, type PopulationTier } from './tiers';
