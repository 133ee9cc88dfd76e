// The guest's one saved chart ("guest_birth_map"), kept in step with the current person.
import { KEYS, isRecord, readJSONAs, readText, removeKey, writeText } from '../../storage/localStore';
import { DEFAULT_NAME, birthLocation, type BirthChart, type Person } from './types';

export function readGuestChart(): BirthChart | null {
  return readJSONAs(KEYS.guestBirthMap, (v) => (isRecord(v) && typeof v.id === 'string' ? (v as unknown as BirthChart) : null));
}

function nowIso(now: number): string {
  return new Date(now).toISOString();
}

/** A fresh guest chart shell: id "guest-" + milliseconds, default, user "guest". */
export function guestChartShell(now = Date.now()): Pick<BirthChart, 'id' | 'user_id' | 'is_default' | 'created_at' | 'updated_at'> {
  return { id: `guest-${now}`, user_id: 'guest', is_default: true, created_at: nowIso(now), updated_at: nowIso(now) };
}

/**
 * The chart built from a person, or null while the birth date or a non-zero birth latitude and
 * longitude is missing. Identity fields come from the stored chart when there is one, and so does
 * its name: a chart once named (from the project, by the user, or "<city> Chart" of a quick entry)
 * keeps that name; only a chart without one takes the project's or the person's name.
 */
export function chartFromPerson(
  person: Person | null,
  projectName: string | null | undefined,
  stored: BirthChart | null,
  now = Date.now(),
): BirthChart | null {
  if (!person?.birthDate) return null;
  const loc = birthLocation(person);
  if (!loc || !loc.lat || !loc.lng) return null;
  const shell = stored
    ? { id: stored.id, user_id: stored.user_id, is_default: stored.is_default, created_at: stored.created_at, updated_at: stored.updated_at }
    : guestChartShell(now);
  return {
    id: shell.id,
    user_id: shell.user_id,
    name: stored?.name || projectName || person.name || DEFAULT_NAME,
    birth_date: person.birthDate,
    birth_time: person.birthTime || null,
    latitude: loc.lat,
    longitude: loc.lng,
    city_name: loc.place || null,
    timezone: loc.tzId || null,
    is_default: shell.is_default,
    gender: person.gender || null,
    avatar_seed: person.avatarSeed || null,
    avatar_url: person.avatarUrl || null,
    created_at: shell.created_at,
    updated_at: shell.updated_at,
  };
}

/** Writes the chart built from the person only when it differs from the stored one. */
export function syncGuestChart(person: Person | null, projectName: string | null | undefined, now = Date.now()): boolean {
  const stored = readGuestChart();
  const chart = chartFromPerson(person, projectName, stored, now);
  if (!chart) return false;
  if (JSON.stringify(chart) === readText(KEYS.guestBirthMap)) return false;
  return writeText(KEYS.guestBirthMap, JSON.stringify({ ...chart, updated_at: nowIso(now) }));
}

/** Makes `chart` the one on screen: "guest_birth_map" holds it as it is. The text it held
 *  before (to put back if what follows fails), or null. */
export function mirrorGuestChart(chart: BirthChart): { previous: string | null; ok: boolean } {
  const previous = readText(KEYS.guestBirthMap);
  return { previous, ok: writeText(KEYS.guestBirthMap, JSON.stringify(chart)) };
}

/** Puts back what "guest_birth_map" held before `mirrorGuestChart`. */
export function restoreGuestMirror(previous: string | null): void {
  if (previous === null) removeKey(KEYS.guestBirthMap);
  else writeText(KEYS.guestBirthMap, previous);
}
