// Records of the local workspace: people, projects, saved charts and favourite places.
// Field names are the stored names.
import { birthAt, type Birth } from '../../birth/birth';

export type Gender = 'he_him' | 'she_her' | 'they_them' | 'prefer_not_to_say';

export type { Person, PersonLocation } from '../../shared/person';
import type { Person, PersonLocation } from '../../shared/person';

export interface ProjectNode {
  id: string;
  type: 'person';
  position: { x: number; y: number };
  data: Person;
}

export interface Project {
  id: string;
  name: string;
  is_permanent: boolean;
  nodes: ProjectNode[];
  edges: unknown[];
  created_at?: string | undefined;
}

export interface ProjectSummary {
  id: string;
  name: string;
  is_permanent: boolean;
  created_at?: string | undefined;
}

export type { BirthChart } from '../../library/chart';

export type { FavoriteCity } from '../../places/favorite';

/** The record the quick entry from the globe produces. */
export interface QuickBirthEntry {
  lat: number;
  lng: number;
  date: string;
  time: string;
  cityName?: string | undefined;
  chartId: string;
  avatarSeed: string | null;
  avatarUrl: string | null;
}

export const DEFAULT_NAME = 'My Birth Map';

/** The person's birth location, the first entry of type "birth". */
export function birthLocation(person: Person | null | undefined): PersonLocation | undefined {
  return person?.locations?.find((l) => l && l.type === 'birth');
}

/** Birth date, birth time and a birth location with non-zero coordinates. */
export function hasBirthData(person: Person | null | undefined): boolean {
  const loc = birthLocation(person);
  return !!(person?.birthDate && person.birthTime && loc && loc.lat && loc.lng);
}

/**
 * The birth of a stored person (the one place where the stored person becomes the interface's
 * birth): a missing date reads as today (UTC), a missing time as 12:00; nothing without a birth
 * location with coordinates.
 */
export function birthOfPerson(person: Person | null | undefined, now = new Date()): Birth | null {
  const loc = birthLocation(person);
  if (!person || !loc || !Number.isFinite(loc.lat) || !Number.isFinite(loc.lng)) return null;
  return birthAt(
    person.birthDate || now.toISOString().slice(0, 10),
    person.birthTime || '12:00',
    { name: loc.place, latitude: loc.lat, longitude: loc.lng, zone: loc.tzId },
    person.timeUncertaintyMinutes,
  );
}
