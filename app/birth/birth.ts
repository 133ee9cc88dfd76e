// The birth as the user entered it: the wall-clock date and time at the place, the place with
// its zone when known, and how well the time is known. Every record that holds a birth (the
// person, a saved chart, a partner, the quick entry) is read into this one shape, and every
// calculation starts from it.

/** Where a birth took place. */
export interface BirthPlace {
  /** display name ("Kathmandu, Nepal"), else the point as text */
  name: string;
  region?: string | undefined;
  country?: string | undefined;
  /** degrees north */
  latitude: number;
  /** degrees east */
  longitude: number;
  /** IANA zone name, when known (else the engine finds the zone at the place) */
  zone?: string | undefined;
}

export interface Birth {
  /** wall-clock date at the place, "YYYY-MM-DD" */
  localDate: string;
  /** wall-clock time at the place, "HH:MM", 24-hour */
  localTime: string;
  place: BirthPlace;
  /** the time is known to ± this many minutes (0 < m ≤ 720); absent when exact */
  timeUncertaintyMinutes?: number | undefined;
}

export type WallClock = [year: number, month: number, day: number, hour: number, minute: number];

const DATE_RE = /^(-?\d{1,6})-(\d{1,2})-(\d{1,2})$/;
const TIME_RE = /^(\d{1,2}):(\d{2})(?::\d{2})?$/;

/** The wall-clock fields of a local date and time, or nothing when either is unreadable. */
export function wallClockFields(localDate: string | undefined, localTime: string | undefined): WallClock | undefined {
  const d = DATE_RE.exec(localDate ?? '');
  const t = TIME_RE.exec(localTime ?? '');
  if (!d || !t) return undefined;
  const fields = [d[1], d[2], d[3], t[1], t[2]].map((v) => Number.parseInt(v!, 10)) as WallClock;
  const [, month, day, hour, minute] = fields;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return undefined;
  return fields;
}

/** Whether a birth can become an instant: a readable wall clock at a finite place. */
export const isReadableBirth = (birth: Birth | null | undefined): birth is Birth =>
  !!birth &&
  wallClockFields(birth.localDate, birth.localTime) !== undefined &&
  Number.isFinite(birth.place?.latitude) &&
  Number.isFinite(birth.place?.longitude);

/** Every field of a birth that changes a calculation (not the place's name): the one key of a
 *  birth for recalculation and caching. */
export const birthKey = (b: Birth | null | undefined): string =>
  b ? [b.localDate, b.localTime, b.place.latitude, b.place.longitude, b.place.zone ?? ''].join('|') : '';

/** The point's own text, for a place without a name: "<lat>, <lng>" to four decimals. */
export const pointName = (latitude: number, longitude: number): string => `${latitude.toFixed(4)}, ${longitude.toFixed(4)}`;

/** A birth from its parts; an empty zone counts as none. */
export function birthAt(localDate: string, localTime: string, place: { name?: string | undefined; latitude: number; longitude: number; zone?: string | undefined }, timeUncertaintyMinutes?: number): Birth {
  const b: Birth = {
    localDate,
    localTime,
    place: { name: place.name || pointName(place.latitude, place.longitude), latitude: place.latitude, longitude: place.longitude, zone: place.zone || undefined },
  };
  if (timeUncertaintyMinutes !== undefined) b.timeUncertaintyMinutes = timeUncertaintyMinutes;
  return b;
}
