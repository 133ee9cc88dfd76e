// The studio's one scout coordinator with real workers (loaded on first use, in its own chunk).
import { engineWorkerInit } from '../engine/loader';
import { createScoutCache } from './cache';
import { createScoutCoordinator, type ScoutCoordinator } from './coordinator';

export type { ScoutCoordinator } from './coordinator';

let coordinator: ScoutCoordinator | undefined;

/** A coordinator with real workers and the "scout-cache" database (the studio keeps one; benchmarks make more). */
export function createStudioCoordinator(): ScoutCoordinator {
  return createScoutCoordinator({
    createWorker: () => new Worker(new URL('./scout.worker.ts', import.meta.url), { type: 'module' }) as never,
    sharedMemory: () => globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function',
    hardwareConcurrency: () => (typeof navigator !== 'undefined' && navigator.hardwareConcurrency) || undefined,
    // scoring needs no ephemeris
    engineInit: () => engineWorkerInit({ ephemeris: false }),
    cache: createScoutCache(),
  });
}

/** Created on first use and kept for the life of the application. */
export const scoutCoordinator = (): ScoutCoordinator => (coordinator ??= createStudioCoordinator());

export { scoutLinesOf } from './lines';

/** Starts the scout workers without work (for pre-warming); false when they could not start. */
export const prewarmScout = (): Promise<boolean> => scoutCoordinator().prewarm();

export { DEFAULT_TIER, TIERS, tierMinimum, type PopulationTier } from './tiers';
export { buildConfig, DEFAULT_SETTINGS } from './settings';
