// The birth record: what the user entered (local date and time, place, zone when known), and
// the one derivation of the record the line backends and chart calls receive.
import type { BirthData } from './records';

/** A birth as entered: wall-clock date and time at the place, the place, its zone when known. */
export interface BirthRecord {
  /** "YYYY-MM-DD" */
  localDate: string;
  /** "HH:MM", 24-hour */
  localTime: string;
  lat: number;
  lng: number;
  /** IANA zone name of the birth place, when known */
  tzId?: string | undefined;
  /** display name of the place */
  place?: string | undefined;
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

const UNIX_EPOCH_JD = 2440587.5;
const MS_PER_DAY = 86_400_000;

/** The UTC instant of a Julian date (UTC), to the millisecond. */
export const julianDateToDate = (jd: number): Date => new Date(Math.round((jd - UNIX_EPOCH_JD) * MS_PER_DAY));
export const dateToJulianDate = (date: Date): number => date.getTime() / MS_PER_DAY + UNIX_EPOCH_JD;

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
export function approximateJulianDate(record: BirthRecord): number | undefined {
  const f = wallClockFields(record.localDate, record.localTime);
  if (!f || !Number.isFinite(record.lat) || !Number.isFinite(record.lng)) return undefined;
  const ms = Date.UTC(f[0], f[1] - 1, f[2], f[3], f[4]) - fallbackOffsetHours(record.lng, record.lat) * 3_600_000;
  if (!Number.isFinite(ms)) return undefined;
  return ms / MS_PER_DAY + UNIX_EPOCH_JD;
}

/** Whether a record can become an instant: a readable wall clock at a finite place. */
export const isReadableBirth = (record: BirthRecord | null | undefined): record is BirthRecord =>
  !!record && wallClockFields(record.localDate, record.localTime) !== undefined && Number.isFinite(record.lat) && Number.isFinite(record.lng);

/** The birth with the offset rule's instant, marked as such: what every caller uses when no engine answers. */
export function offsetBirthData(record: BirthRecord): BirthData | null {
  const jd = approximateJulianDate(record);
  return jd === undefined ? null : toBirthData(record, jd, 'offset');
}

/** The UTC Julian date of a birth record: its resolved instant, else the instant of its `date`. */
export const birthJulianDate = (b: Pick<BirthData, 'julianDate' | 'date'>): number =>
  typeof b.julianDate === 'number' && Number.isFinite(b.julianDate) ? b.julianDate : dateToJulianDate(new Date(b.date));

/** The record every calculation receives, with the instant resolved once for all of them. */
export function toBirthData(record: BirthRecord, julianDate: number, instantSource: BirthData['instantSource']): BirthData {
  const data: BirthData = {
    date: julianDateToDate(julianDate),
    julianDate,
    instantSource,
    latitude: record.lat,
    longitude: record.lng,
    localDate: record.localDate,
    localTime: record.localTime,
    lat: record.lat,
    lng: record.lng,
    tzId: record.tzId || undefined,
  };
  if (record.place !== undefined) data.cityName = record.place;
  return data;
}

/** Every field of a birth record that changes a calculation: the one key of a birth for recalculation and caching. */
export const birthRecordKey = (r: BirthRecord | null | undefined): string =>
  r ? [r.localDate, r.localTime, r.lat, r.lng, r.tzId ?? ''].join('|') : '';
