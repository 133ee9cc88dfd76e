// A birth with its UTC instant: what every calculation receives. The engine's zone database
// converts the wall clock (in the engine worker); without an engine the offset rule below gives
// an approximate instant, marked as such.
import { wallClockFields, type Birth } from './birth';

export interface BirthInstant {
  /** UTC Julian date of the birth moment */
  julianDate: number;
  /** who converted the wall clock: the engine's zone database, or the offset rule when no engine runs */
  source: 'engine' | 'offset';
}

/** The engine's input for a birth: the birth as entered and its one instant. */
export interface ResolvedBirth {
  birth: Birth;
  instant: BirthInstant;
}

const UNIX_EPOCH_JD = 2440587.5;
const MS_PER_DAY = 86_400_000;

/** The UTC instant of a Julian date (UTC), to the millisecond. */
export const julianDateToDate = (jd: number): Date => new Date(Math.round((jd - UNIX_EPOCH_JD) * MS_PER_DAY));
export const dateToJulianDate = (date: Date): number => date.getTime() / MS_PER_DAY + UNIX_EPOCH_JD;

/** The birth with its instant. */
export const resolvedBirth = (birth: Birth, julianDate: number, source: BirthInstant['source']): ResolvedBirth => ({ birth, instant: { julianDate, source } });

/** The UTC moment of a resolved birth. */
export const instantDate = (r: ResolvedBirth): Date => julianDateToDate(r.instant.julianDate);

interface OffsetBox {
  lng: [number, number];
  lat: [number, number];
  hours: number;
}

// Places whose standard offset is not a whole hour near longitude / 15.
const BOXES: readonly OffsetBox[] = [
  { lng: [80, 89], lat: [26, 31], hours: 5.75 },
  { lng: [68, 97], lat: [6, 36], hours: 5.5 },
  { lng: [44, 64], lat: [25, 40], hours: 3.5 },
  { lng: [60, 75], lat: [29, 39], hours: 4.5 },
  { lng: [92, 102], lat: [9, 29], hours: 6.5 },
  { lng: [79, 82], lat: [5, 10], hours: 5.5 },
  { lng: [-60, -52], lat: [46, 52], hours: -3.5 },
  { lng: [-141, -138], lat: [-11, -7], hours: -9.5 },
  { lng: [-177, -176], lat: [-45, -43], hours: 12.75 },
  { lng: [129, 141], lat: [-38, -10], hours: 9.5 },
];

/** Hours east of UTC without a zone database: the first box holding the point, else longitude / 15 to the half hour. */
export function fallbackOffsetHours(lng: number, lat: number): number {
  for (const b of BOXES) {
    if (lng >= b.lng[0] && lng <= b.lng[1] && lat >= b.lat[0] && lat <= b.lat[1]) return b.hours;
  }
  return Math.round((lng / 15) * 2) / 2 + 0;
}

/** The birth instant when no engine can convert it: the wall clock less the offset rule's hours. */
export function approximateJulianDate(birth: Birth): number | undefined {
  const f = wallClockFields(birth.localDate, birth.localTime);
  const { latitude, longitude } = birth.place;
  if (!f || !Number.isFinite(latitude) || !Number.isFinite(longitude)) return undefined;
  const ms = Date.UTC(f[0], f[1] - 1, f[2], f[3], f[4]) - fallbackOffsetHours(longitude, latitude) * 3_600_000;
  if (!Number.isFinite(ms)) return undefined;
  return ms / MS_PER_DAY + UNIX_EPOCH_JD;
}

/** The birth with the offset rule's instant, marked as such: what every caller uses when no engine answers. */
export function offsetResolvedBirth(birth: Birth): ResolvedBirth | null {
  const jd = approximateJulianDate(birth);
  return jd === undefined ? null : resolvedBirth(birth, jd, 'offset');
}
