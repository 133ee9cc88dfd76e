// From a person's birth record to the `BirthData` record of the line calculation: the
// approximate UTC instant through the offset cache and the fallback offset boxes.
import type { BirthData } from './engineBridge';

interface OffsetBox {
  lng: [number, number];
  lat: [number, number];
  hours: number;
  name: string;
}

const BOXES: readonly OffsetBox[] = [
  { lng: [80, 89], lat: [26, 31], hours: 5.75, name: 'NPT' },
  { lng: [68, 97], lat: [6, 36], hours: 5.5, name: 'IST' },
  { lng: [44, 64], lat: [25, 40], hours: 3.5, name: 'IRST' },
  { lng: [60, 75], lat: [29, 39], hours: 4.5, name: 'AFT' },
  { lng: [92, 102], lat: [9, 29], hours: 6.5, name: 'MMT' },
  { lng: [79, 82], lat: [5, 10], hours: 5.5, name: 'IST' },
  { lng: [-60, -52], lat: [46, 52], hours: -3.5, name: 'NST' },
  { lng: [-141, -138], lat: [-11, -7], hours: -9.5, name: 'MART' },
  { lng: [-177, -176], lat: [-45, -43], hours: 12.75, name: 'CHAST' },
  { lng: [129, 141], lat: [-38, -10], hours: 9.5, name: 'ACST' },
];

/** Hours east of UTC: the first box holding the point, else longitude / 15 to the half hour. */
export function fallbackOffsetHours(lng: number, lat: number): number {
  for (const b of BOXES) {
    if (lng >= b.lng[0] && lng <= b.lng[1] && lat >= b.lat[0] && lat <= b.lat[1]) return b.hours;
  }
  return Math.round((lng / 15) * 2) / 2 + 0;
}

export interface CachedOffset {
  zoneName: string;
  offsetHours: number;
}

export const offsetKey = (lat: number, lng: number) => `${lat.toFixed(2)},${lng.toFixed(2)}`;

/** Offsets by place. The online time-zone service is not part of this build: a new entry takes the fallback rule. */
export class OffsetCache {
  private readonly entries = new Map<string, CachedOffset>();

  get(lat: number, lng: number): CachedOffset | undefined {
    return this.entries.get(offsetKey(lat, lng));
  }

  fill(lat: number, lng: number): CachedOffset {
    const key = offsetKey(lat, lng);
    const existing = this.entries.get(key);
    if (existing) return existing;
    const hours = fallbackOffsetHours(lng, lat);
    const entry = { zoneName: `UTC${hours >= 0 ? '+' : ''}${hours}`, offsetHours: hours };
    this.entries.set(key, entry);
    return entry;
  }
}

const DATE_RE = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const TIME_RE = /^(\d{1,2}):(\d{2})$/;

export function buildBirthData(
  birthDate: string | undefined,
  birthTime: string | undefined,
  lat: number | null | undefined,
  lng: number | null | undefined,
  tzId: string | undefined,
  cache: OffsetCache,
  cityName?: string,
  now = new Date(),
): BirthData | null {
  if (lat === null || lat === undefined || lng === null || lng === undefined || !Number.isFinite(lat) || !Number.isFinite(lng)) return null;
  const localDate = birthDate || now.toISOString().slice(0, 10);
  const localTime = birthTime || '12:00';
  const d = DATE_RE.exec(localDate);
  const t = TIME_RE.exec(localTime);
  if (!d || !t) return null;
  const offset = (cache.get(lat, lng) ?? { offsetHours: fallbackOffsetHours(lng, lat) }).offsetHours;
  const ms = Date.UTC(Number(d[1]), Number(d[2]) - 1, Number(d[3]), Number(t[1]), Number(t[2])) - offset * 3_600_000;
  if (!Number.isFinite(ms)) return null;
  const record: BirthData = { date: new Date(ms), latitude: lat, longitude: lng, localDate, localTime, lat, lng, tzId };
  if (cityName !== undefined) record.cityName = cityName;
  return record;
}

/** The key that changes whenever birth data changes (date, time, latitude, longitude). */
export const birthRecordKey = (date: string | undefined, time: string | undefined, lat: number, lng: number) =>
  [date ?? '', time ?? '', lat, lng].join('-');
