// The workspace's one door to the engine client (app/engine), loaded on first use in its own
// chunk. When it cannot be loaded its operations yield nothing, exactly as the engine client
// itself answers when the engine cannot start.
import type { Birth } from '../birth/birth';
import { offsetResolvedBirth, type ResolvedBirth } from '../birth/instant';
import type { AstroLinesState } from '.';

export type { AstroLinesResult, CalcProgress, LocalSpaceResult } from './records';
import type { LocalSpaceResult } from './records';
import type { LineOptionSettings } from '../lines/lineOptions';
export type { AstroLinesState } from '.';

/** The line controller `AstroLines` as the workspace drives it. */
export interface LineController {
  /** The birth whose lines the controller keeps; the engine worker resolves its instant. */
  setBirth(birth: Birth | null): void;
  /** How the lines are drawn; a change recalculates. */
  setLineOptions?(options: LineOptionSettings): void;
  getState(): AstroLinesState;
  subscribe(listener: () => void): () => void;
  recalculate(): void;
}

export type EngineClient = typeof import('.');

let client: Promise<EngineClient | null> | null = null;

/** The engine client (loaded on first use), or null when it fails to load. */
export function engineClient(): Promise<EngineClient | null> {
  client ??= import('.').then(
    (m) => m,
    () => null,
  );
  return client;
}

/** The IANA zone at a point from the engine, or nothing. Never throws. */
export async function getTimezoneFromCoords(lat: number, lng: number): Promise<string | undefined> {
  try {
    const c = await engineClient();
    return c ? await c.getTimezoneFromCoords(lat, lng) : undefined;
  } catch {
    return undefined;
  }
}

/** The birth with its one UTC instant (see `resolveBirth` of the engine client). Never throws. */
export async function resolveBirth(birth: Birth | null): Promise<ResolvedBirth | null> {
  if (!birth) return null;
  try {
    const c = await engineClient();
    if (c) return await c.resolveBirth(birth);
  } catch {
    // the offset rule below
  }
  return offsetResolvedBirth(birth);
}

/** Local space lines of the birth instant seen from `from`, or nothing. Never throws. */
export async function calculateLocalSpace(
  resolved: ResolvedBirth,
  maxDistanceKm: number,
  stepKm: number,
  from: { lat: number; lng: number },
  moonParallax?: boolean,
): Promise<LocalSpaceResult | undefined> {
  try {
    const c = await engineClient();
    return c ? await c.calculateLocalSpace(resolved, maxDistanceKm, stepKm, from, moonParallax) : undefined;
  } catch {
    return undefined;
  }
}

/** A line controller over the engine client's `AstroLines`, or null without it. */
export async function createLineController(): Promise<LineController | null> {
  try {
    const c = await engineClient();
    return c ? new c.AstroLines(null, { enabled: true }) : null;
  } catch {
    return null;
  }
}

/** Starts the engine (in the engine worker) ahead of its first use, once. Never throws. */
export function startEngine(): void {
  void engineClient()
    .then((c) => c?.loadEngine())
    .catch(() => undefined);
}
