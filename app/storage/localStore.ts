// The local key–value store (localStorage). Every access is guarded: a store that is missing,
// full or refusing leaves the previous state, and unreadable JSON is set aside and reads as nothing.
import { type AsideOptions, readStoredAs, readStoredJSON, readStoredState, readStoredText, removeStored, writeStoredText } from './recovery';

export const KEYS = {
  projectPrefix: 'guest_project_',
  guestCurrentProject: 'guestBirthChartCurrentProjectId',
  userCurrentProject: 'birthChartCurrentProjectId',
  guestBirthMap: 'guest_birth_map',
  pendingBirthMap: 'pending_birth_map',
  guestFavorites: 'guest_favorite_cities',
  migration: 'lineatlasStorageMigration',
  onboarded: 'lineatlas_desktop_onboarded',
  tourPhase1: 'lineatlas_tour_phase1',
  tourPhase2: 'lineatlas_tour_phase2',
  partnerChart: 'astro_partner_chart',
  anonymousUser: 'anonymous_user_id_for_merge',
  theme: 'heronbrook-ui-theme',
  astroStore: 'astro-store',
  natalChartStore: 'natal-chart-store',
  compatibilityStore: 'compatibility-store',
  scoutSettings: 'scout-pipeline-settings',
} as const;

/** Held only while the application runs (session storage). */
export const WELCOME_SHOWN_KEY = 'astro-welcome-shown';

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readText(key: string): string | null {
  return readStoredText(key, storage());
}

/** Writes a value; false when the store refused it (the old value stays). */
export function writeText(key: string, value: string): boolean {
  return writeStoredText(key, value, storage());
}

export function removeKey(key: string): void {
  removeStored(key, storage());
}

export function allKeys(): string[] {
  try {
    const s = storage();
    if (!s) return [];
    const keys: string[] = [];
    for (let i = 0; i < s.length; i++) {
      const k = s.key(i);
      if (k !== null) keys.push(k);
    }
    return keys;
  } catch {
    return [];
  }
}

/** The JSON value under `key`; text that does not parse is set aside and reads as nothing. */
export function readJSON(key: string): unknown {
  return readStoredJSON(key, storage());
}

/** The JSON value under `key` as `accept` reads it; a value it refuses is set aside. */
export function readJSONAs<T>(key: string, accept: (v: unknown) => T | null, options?: AsideOptions): T | null {
  return readStoredAs(key, accept, storage(), options);
}

export function writeJSON(key: string, value: unknown): boolean {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    return false;
  }
  return writeText(key, text);
}

export function isRecord(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** Persisted settings stores: JSON { state, version: 0 } holding only the listed fields (a value
 *  that is not such a record is set aside). */
export function readPersistedState(key: string, fields: readonly string[]): Record<string, unknown> {
  const state = readStoredState(key, storage());
  const out: Record<string, unknown> = {};
  if (!state) return out;
  for (const f of fields) if (f in state) out[f] = state[f];
  return out;
}

export function writePersistedState(key: string, fields: readonly string[], state: Record<string, unknown>): boolean {
  const picked: Record<string, unknown> = {};
  for (const f of fields) if (f in state) picked[f] = state[f];
  return writeJSON(key, { state: picked, version: 0 });
}

export const PERSISTED_FIELDS = {
  [KEYS.astroStore]: ['visibility'],
  [KEYS.natalChartStore]: ['settings'],
  [KEYS.compatibilityStore]: ['partnerChart', 'mode'],
} as const;

/** "astro-store": every stored visibility field that is not null overrides the default. */
export function readVisibility<T extends object>(defaults: T): T {
  const { visibility } = readPersistedState(KEYS.astroStore, PERSISTED_FIELDS[KEYS.astroStore]);
  const out = { ...defaults };
  if (isRecord(visibility)) {
    for (const [k, v] of Object.entries(visibility)) {
      if (v !== null && v !== undefined) (out as Record<string, unknown>)[k] = v;
    }
  }
  return out;
}

export function writeVisibility(visibility: object): boolean {
  return writePersistedState(KEYS.astroStore, PERSISTED_FIELDS[KEYS.astroStore], { visibility });
}
