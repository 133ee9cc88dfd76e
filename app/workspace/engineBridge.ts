// The workspace's one door to the engine bridge (app/workers/bridge.ts), loaded on first use.
// When the bridge cannot be loaded its operations yield nothing, exactly as the bridge itself
// answers when the engine cannot start. Only this file adapts to its exports.

import type { AstroLinesResult, BirthData, CalcProgress } from '../workers/types';

export type { AstroLinesResult, BirthData, CalcProgress } from '../workers/types';

export interface AstroLinesState {
  result: AstroLinesResult | null;
  loading: boolean;
  error: string | null;
  backend: string | null;
  progress: CalcProgress | null;
}

/** The line controller `AstroLines` as the workspace drives it. */
export interface LineController {
  setBirthData(birthData: BirthData | null): void;
  getState(): AstroLinesState;
  subscribe(listener: () => void): () => void;
  recalculate(): void;
}

/** The bridge's exports that the workspace uses. */
export interface BridgeModule {
  loadEngine(onProgress?: (fraction: number) => void): Promise<unknown>;
  isEngineSupported(): boolean;
  getTimezoneFromCoords(lat: number, lng: number): Promise<string | null | undefined>;
  getTimezoneOffsetHours(lat: number, lng: number, y: number, mo: number, d: number, h: number, mi: number, s: number): Promise<number | null | undefined>;
  AstroLines: new (birthData: BirthData | null, settings?: { enabled?: boolean }) => LineController;
  prewarmScoutResources(): Promise<{ engine: boolean; cities: boolean; worker: boolean }>;
}

let bridge: Promise<BridgeModule | null> | null = null;

/** The bridge module (loaded on first use, in its own chunk), or null when it fails to load. */
export function engineBridge(): Promise<BridgeModule | null> {
  bridge ??= import('../workers/bridge').then(
    (m): BridgeModule => m,
    () => null,
  );
  return bridge;
}

/** The IANA zone at a point from the engine, or nothing. Never throws. */
export async function getTimezoneFromCoords(lat: number, lng: number): Promise<string | undefined> {
  try {
    const b = await engineBridge();
    const zone = b ? await b.getTimezoneFromCoords(lat, lng) : undefined;
    return typeof zone === 'string' && zone ? zone : undefined;
  } catch {
    return undefined;
  }
}

/** A line controller over the bridge's `AstroLines`, or null without the bridge. */
export async function createLineController(): Promise<LineController | null> {
  try {
    const b = await engineBridge();
    return b ? new b.AstroLines(null, { enabled: true }) : null;
  } catch {
    return null;
  }
}

/** Starts the engine, the city list and the scout workers ahead of a scout run. Never throws. */
export async function prewarmScoutResources(): Promise<{ engine: boolean; cities: boolean; worker: boolean }> {
  try {
    const b = await engineBridge();
    if (b) return await b.prewarmScoutResources();
  } catch {
    // nothing warmed
  }
  return { engine: false, cities: false, worker: false };
}

/** Pre-warming from an entry page: when the page is idle (at most 5 s later), or after 2 s. */
export function prewarmWhenIdle(): () => void {
  const run = () => void prewarmScoutResources();
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback(run, { timeout: 5000 });
    return () => cancelIdleCallback(handle);
  }
  const timer = setTimeout(run, 2000);
  return () => clearTimeout(timer);
}
