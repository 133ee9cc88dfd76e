// Wall-clock times a zone skipped (clocks went forward) or had twice (clocks went back), found
// with Intl.DateTimeFormat in the zone, and the sentence the time field shows about them. The
// engine reads such a time by its own rule (engine/astro/timezone.cpp): a repeated time is the
// earlier moment; a skipped one is read at the longitude's offset, the nearest half hour of
// longitude / 15.
import { checkLocalDate, checkLocalTime, MONTH_NAMES } from '../../birth/wallClock';

export interface WallClock {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second?: number;
}

/** Offsets in minutes east of UTC (the day before and the day after); a repeated time's two
 *  instants in ms since 1970. */
export type ClockChange =
  | { kind: 'skipped'; offsetBefore: number; offsetAfter: number }
  | { kind: 'repeated'; earlier: number; later: number; offsetBefore: number; offsetAfter: number };

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(zone: string): Intl.DateTimeFormat {
  let f = formatters.get(zone);
  if (!f) {
    f = new Intl.DateTimeFormat('en-US', {
      timeZone: zone, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric', era: 'short',
    });
    formatters.set(zone, f);
  }
  return f;
}

/** The wall clock as if it were UTC, in ms (years 0-99 as written, not 1900+). */
function wallMs(w: WallClock): number {
  const d = new Date(Date.UTC(2000, w.month - 1, w.day, w.hour, w.minute, w.second ?? 0));
  d.setUTCFullYear(w.year);
  return d.getTime();
}

/** The zone's offset from UTC at an instant, in minutes. */
export function offsetMinutes(zone: string, ms: number): number {
  const parts = Object.fromEntries(formatter(zone).formatToParts(new Date(ms)).map((p) => [p.type, p.value]));
  const year = parts.era === 'BC' || parts.era === 'B' ? 1 - Number(parts.year) : Number(parts.year);
  const local = wallMs({ year, month: Number(parts.month), day: Number(parts.day), hour: Number(parts.hour), minute: Number(parts.minute), second: Number(parts.second) });
  return Math.round((local - Math.floor(ms / 1000) * 1000) / 60000);
}

const DAY_MS = 86_400_000;

/**
 * Whether the zone skipped or repeated this wall-clock time: the offsets a day before and a day
 * after differ, and the wall time read with each offset comes back as itself with both (repeated)
 * or with neither (skipped). Null for an ordinary time, and for a zone Intl does not know.
 */
export function clockChangeAt(zone: string, w: WallClock): ClockChange | null {
  const wall = wallMs(w);
  let before: number;
  let after: number;
  try {
    before = offsetMinutes(zone, wall - DAY_MS);
    after = offsetMinutes(zone, wall + DAY_MS);
  } catch {
    return null;
  }
  if (before === after) return null;
  const withBefore = wall - before * 60000;
  const withAfter = wall - after * 60000;
  const holdsBefore = offsetMinutes(zone, withBefore) === before;
  const holdsAfter = offsetMinutes(zone, withAfter) === after;
  if (holdsBefore && holdsAfter)
    return { kind: 'repeated', earlier: Math.min(withBefore, withAfter), later: Math.max(withBefore, withAfter), offsetBefore: before, offsetAfter: after };
  if (!holdsBefore && !holdsAfter) return { kind: 'skipped', offsetBefore: before, offsetAfter: after };
  return null;
}

/** The engine's offset for a time the zone skipped: the nearest half hour of longitude / 15
 *  (halves away from zero, as C++ std::round). */
export function longitudeOffsetMinutes(lng: number): number {
  const halves = (2 * lng) / 15;
  return 30 * Math.sign(halves) * Math.round(Math.abs(halves));
}

const pad = (n: number) => String(n).padStart(2, '0');

function utcOffsetText(minutes: number): string {
  if (minutes === 0) return 'UTC';
  const a = Math.abs(minutes);
  return `UTC${minutes < 0 ? '−' : '+'}${Math.floor(a / 60)}${a % 60 ? `:${pad(a % 60)}` : ''}`;
}

/** "EDT", or "GMT+2" where the zone has no common abbreviation in English. */
function zoneAbbreviation(zone: string, ms: number): string {
  const part = new Intl.DateTimeFormat('en-US', { timeZone: zone, timeZoneName: 'short' }).formatToParts(new Date(ms)).find((p) => p.type === 'timeZoneName');
  return part?.value ?? '';
}

/** "America/New_York" → "New York"; "America/Argentina/Buenos_Aires" → "Buenos Aires". */
export function zoneCity(zone: string): string {
  return (zone.split('/').pop() ?? zone).replace(/_/g, ' ');
}

function clockAt(zone: string, ms: number): string {
  const parts = Object.fromEntries(formatter(zone).formatToParts(new Date(ms)).map((p) => [p.type, p.value]));
  return `${pad(Number(parts.hour))}:${parts.minute}`;
}

/**
 * The sentence about a skipped or repeated time, or null: "This time did not exist in New York on
 * 10 March 2024 (clocks went forward); it is read at the longitude's offset UTC−5, that is 03:30
 * EDT" / "This time happened twice in New York on 3 November 2024 (clocks went back); the earlier
 * one is meant (EDT)". `lng` is the birth place's longitude (null when not chosen yet).
 */
export function clockChangeNote(zone: string, w: WallClock, lng: number | null): string | null {
  if (!zone || w.year < 1) return null;
  const change = clockChangeAt(zone, w);
  if (!change) return null;
  const where = `in ${zoneCity(zone)} on ${w.day} ${MONTH_NAMES[w.month - 1]} ${w.year}`;
  if (change.kind === 'repeated')
    return `This time happened twice ${where} (clocks went back); the earlier one is meant (${zoneAbbreviation(zone, change.earlier)})`;
  const lead = `This time did not exist ${where} (clocks went forward)`;
  if (lng === null || !Number.isFinite(lng)) return `${lead}; it is read at the offset of the place's longitude`;
  const offset = longitudeOffsetMinutes(lng);
  const instant = wallMs(w) - offset * 60000;
  return `${lead}; it is read at the longitude's offset ${utcOffsetText(offset)}, that is ${clockAt(zone, instant)} ${zoneAbbreviation(zone, instant)}`;
}

/** The note for a stored date and time in a zone, or null (either missing or not readable). */
export function birthClockNote(zone: string | null | undefined, date: string, time: string, lng: number | null | undefined): string | null {
  if (!zone) return null;
  const d = checkLocalDate(date);
  const t = checkLocalTime(time);
  if (!d.ok || !t.ok) return null;
  return clockChangeNote(zone, { ...d.value, hour: t.value.hour, minute: t.value.minute, second: t.value.second }, lng ?? null);
}
