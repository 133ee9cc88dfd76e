// A quick birth entry waiting for sign-in ("pending_birth_map"): applied once when younger
// than one hour, otherwise discarded.
import { KEYS, isRecord, readJSON, removeKey, writeJSON } from '../../storage/localStore';
import type { QuickBirthEntry } from './types';

export const PENDING_MAX_AGE_MS = 3_600_000;

export function storePendingBirth(data: QuickBirthEntry, now = Date.now()): boolean {
  return writeJSON(KEYS.pendingBirthMap, { data, ts: now });
}

/** Takes the pending entry out of the store; it is returned only while still fresh. */
export function takePendingBirth(now = Date.now()): QuickBirthEntry | null {
  const v = readJSON(KEYS.pendingBirthMap);
  removeKey(KEYS.pendingBirthMap);
  if (!isRecord(v) || typeof v.ts !== 'number' || !isRecord(v.data)) return null;
  const d = v.data;
  if (typeof d.lat !== 'number' || typeof d.lng !== 'number' || typeof d.date !== 'string' || typeof d.time !== 'string') return null;
  if (now - v.ts >= PENDING_MAX_AGE_MS || now < v.ts) return null;
  return d as unknown as QuickBirthEntry;
}

/** The place text of an entry: its city name, else "lat, lng" with 4 decimals. */
export function entryPlace(entry: Pick<QuickBirthEntry, 'lat' | 'lng' | 'cityName'>): string {
  return entry.cityName || `${entry.lat.toFixed(4)}, ${entry.lng.toFixed(4)}`;
}
