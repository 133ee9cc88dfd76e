// The birth-data form's rules: validation in order, the zone lookup's stale-answer rule and
// the person the form saves.
import { checkLocalDate, checkLocalTime } from '../../birth/wallClock';
import { chosenAvatarSeed, type AvatarSeedParts } from '../store/avatar';
import { DEFAULT_NAME, type Person, type PersonLocation } from '../store/types';
import { uncertaintyChoiceOf, uncertaintyMinutesOf, UNCERTAINTY_MESSAGE, type UncertaintyChoice } from '../uncertainty/timeUncertainty';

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
  /** how well the birth time is known: a preset, or custom minutes in `uncertaintyCustom` */
  uncertainty: UncertaintyChoice;
  uncertaintyCustom: string;
  /** why the typed date or time does not exist (the fields then give no value) */
  birthDateProblem?: string | null;
  birthTimeProblem?: string | null;
}

export const MESSAGES = {
  date: 'Birth date is required for astrocartography.',
  time: 'Birth time is required for accurate planetary positions.',
  place: 'Birth location with coordinates is required.',
  uncertainty: UNCERTAINTY_MESSAGE,
} as const;

/** The sentence for a date or time that does not exist: "Birth date: February 1990 has 28 days." */
export const dateProblem = (reason: string) => `Birth date: ${reason}.`;
export const timeProblem = (reason: string) => `Birth time: ${reason}.`;

/** The first failing rule's message, or null. A zero latitude or longitude counts as missing; a
 *  date or time that does not exist is refused with its reason. */
export function validateBirthForm(
  f: Pick<BirthForm, 'birthDate' | 'birthTime' | 'place' | 'lat' | 'lng'> &
    Partial<Pick<BirthForm, 'uncertainty' | 'uncertaintyCustom' | 'birthDateProblem' | 'birthTimeProblem'>>,
): string | null {
  if (f.birthDateProblem) return dateProblem(f.birthDateProblem);
  if (!f.birthDate) return MESSAGES.date;
  const date = checkLocalDate(f.birthDate);
  if (!date.ok) return dateProblem(date.reason);
  if (f.birthTimeProblem) return timeProblem(f.birthTimeProblem);
  if (!f.birthTime) return MESSAGES.time;
  const time = checkLocalTime(f.birthTime);
  if (!time.ok) return timeProblem(time.reason);
  if (!f.place.trim() || !f.lat || !f.lng) return MESSAGES.place;
  if (f.uncertainty && uncertaintyMinutesOf(f.uncertainty, f.uncertaintyCustom ?? '') === null) return MESSAGES.uncertainty;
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

/** The place an address with action=birth opens the dialog on: `lat` and `lng` as numbers,
 *  `place` (else the point at 4 decimals); null when the point is missing or off the globe, and
 *  the dialog then opens on the stored place. */
export function prefillFromAddress(params: URLSearchParams): Prefill | null {
  const number = (key: string) => {
    const text = params.get(key)?.trim();
    return text ? Number(text) : NaN;
  };
  const lat = number('lat');
  const lng = number('lng');
  if (!(Math.abs(lat) <= 90 && Math.abs(lng) <= 180)) return null;
  const place = params.get('place')?.trim() || `${lat.toFixed(4)}, ${lng.toFixed(4)}`;
  return { place, lat, lng };
}

export function formFromPerson(person: Person | null, newId: () => string, prefill?: Prefill | null): BirthForm {
  const loc = person?.locations.find((l) => l.type === 'birth');
  const uncertainty = uncertaintyChoiceOf(person?.timeUncertaintyMinutes);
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
    uncertainty: uncertainty.choice,
    uncertaintyCustom: uncertainty.custom,
  };
}

/** What the form's avatar seed is derived from when none is chosen (previewed and saved alike). */
export function formSeedParts(f: Pick<BirthForm, 'name' | 'birthDate' | 'birthTime' | 'lat' | 'lng'>): AvatarSeedParts {
  return { name: f.name || DEFAULT_NAME, birthDate: f.birthDate, birthTime: f.birthTime, lat: f.lat ?? 0, lng: f.lng ?? 0 };
}

/** The same for the quick entry: the city name (else the default name), date, time and point. */
export function quickSeedParts(point: { lat: number; lng: number; cityName?: string | undefined } | null, date: string, time: string): AvatarSeedParts {
  return { name: point?.cityName || DEFAULT_NAME, birthDate: date, birthTime: time, lat: point?.lat ?? 0, lng: point?.lng ?? 0 };
}

/** The person saved by the dialog: the form over the existing person, with one birth location. */
export async function personFromForm(f: BirthForm, existing: Person | null): Promise<Person> {
  const birth: PersonLocation = { type: 'birth', place: f.place, lat: f.lat ?? 0, lng: f.lng ?? 0, tzId: f.tzId || undefined, date: f.birthDate };
  const avatarSeed = await chosenAvatarSeed({ seed: f.avatarSeed, url: f.avatarUrl }, formSeedParts(f));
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
    // exact (or, never saved, an unusable custom text): the field is left out
    timeUncertaintyMinutes: uncertaintyMinutesOf(f.uncertainty, f.uncertaintyCustom) ?? undefined,
  };
}
