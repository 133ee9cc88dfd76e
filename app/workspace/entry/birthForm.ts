// The birth-data form's rules: validation in order, the zone lookup's stale-answer rule and
// the person the form saves.
import { deriveAvatarSeed } from '../store/avatar';
import { DEFAULT_NAME, type Person, type PersonLocation } from '../store/types';

export interface BirthForm {
  id: string;
  name: string;
  birthDate: string;
  birthTime: string;
  gender: string;
  status: string;
  place: string;
  lat: number | null;
  lng: number | null;
  tzId: string;
  avatarSeed: string | null;
  avatarUrl: string | null;
}

export const MESSAGES = {
  date: 'Birth date is required for astrocartography.',
  time: 'Birth time is required for accurate planetary positions.',
  place: 'Birth location with coordinates is required.',
} as const;

/** The first failing rule's message, or null. A zero latitude or longitude counts as missing. */
export function validateBirthForm(f: Pick<BirthForm, 'birthDate' | 'birthTime' | 'place' | 'lat' | 'lng'>): string | null {
  if (!f.birthDate) return MESSAGES.date;
  if (!f.birthTime) return MESSAGES.time;
  if (!f.place.trim() || !f.lat || !f.lng) return MESSAGES.place;
  return null;
}

/** Applies a zone answer only while the form still holds the coordinates it was asked for. */
export function applyZoneAnswer<T extends Pick<BirthForm, 'lat' | 'lng' | 'tzId'>>(form: T, lat: number, lng: number, zone: string | undefined): T {
  if (!zone || form.lat === null || form.lng === null) return form;
  if (Math.abs(form.lat - lat) > 1e-9 || Math.abs(form.lng - lng) > 1e-9) return form;
  return { ...form, tzId: zone };
}

export interface Prefill {
  place: string;
  lat: number;
  lng: number;
}

export function formFromPerson(person: Person | null, newId: () => string, prefill?: Prefill | null): BirthForm {
  const loc = person?.locations.find((l) => l.type === 'birth');
  return {
    id: person?.id || newId(),
    name: person?.name ?? '',
    birthDate: person?.birthDate ?? '',
    birthTime: person?.birthTime ?? '',
    gender: person?.gender ?? 'prefer_not_to_say',
    status: person?.status ?? 'alive',
    place: prefill?.place ?? loc?.place ?? '',
    lat: prefill?.lat ?? loc?.lat ?? null,
    lng: prefill?.lng ?? loc?.lng ?? null,
    tzId: prefill ? '' : (loc?.tzId ?? ''),
    avatarSeed: person?.avatarSeed ?? null,
    avatarUrl: person?.avatarUrl ?? null,
  };
}

/** The person saved by the dialog: the form over the existing person, with one birth location. */
export async function personFromForm(f: BirthForm, existing: Person | null): Promise<Person> {
  const birth: PersonLocation = { type: 'birth', place: f.place, lat: f.lat ?? 0, lng: f.lng ?? 0, tzId: f.tzId || undefined, date: f.birthDate };
  const avatarSeed =
    f.avatarSeed || f.avatarUrl
      ? f.avatarSeed
      : await deriveAvatarSeed({ name: f.name || DEFAULT_NAME, birthDate: f.birthDate, birthTime: f.birthTime, lat: birth.lat, lng: birth.lng });
  return {
    ...(existing ?? {}),
    id: f.id,
    name: f.name || DEFAULT_NAME,
    birthDate: f.birthDate,
    birthTime: f.birthTime,
    gender: f.gender,
    status: f.status,
    locations: [birth],
    avatarSeed,
    avatarUrl: f.avatarUrl,
  };
}
