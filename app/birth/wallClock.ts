// Checks of a wall-clock date, time and zone name as a person types or a file gives them, with
// the reason in words when one cannot be read. Shared by the chart file readers and the birth
// dialog, so nothing here knows a file format.

export type Checked<T> = { ok: true; value: T } | { ok: false; reason: string };

/** The years the engine reads: the command line takes a sign and at most six digits
 *  (cli/commands.cpp parse_date) and the engine's wall-clock conversion has no tighter limit. */
export const MIN_YEAR = -999_999;
export const MAX_YEAR = 999_999;

/** The month names, January first. */
export const MONTH_NAMES: readonly string[] = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];

/** Gregorian rule, proleptic (as the engine counts): 1900 is not a leap year, 2000 is. */
export const isLeapYear = (year: number): boolean => (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;

export const daysInMonth = (year: number, month: number): number =>
  month === 2 ? (isLeapYear(year) ? 29 : 28) : [4, 6, 9, 11].includes(month) ? 30 : 31;

export interface LocalDate {
  year: number;
  month: number;
  day: number;
  /** "YYYY-MM-DD" (a year before 1 CE as "-YYYY", astronomical numbering) */
  text: string;
}

export interface LocalTime {
  hour: number;
  minute: number;
  second: number;
  /** "HH:MM", or "HH:MM:SS" when seconds were given */
  text: string;
}

const pad = (n: number, width = 2): string => String(Math.abs(n)).padStart(width, '0');

/** The date "YYYY-MM-DD" of the fields (no check). */
export const formatLocalDate = (year: number, month: number, day: number): string =>
  `${year < 0 ? '-' : ''}${pad(year, 4)}-${pad(month)}-${pad(day)}`;

/** A calendar date from its fields: a real day of the Gregorian calendar within the engine's years. */
export function checkDateFields(year: number, month: number, day: number): Checked<LocalDate> {
  if (!Number.isInteger(year) || year < MIN_YEAR || year > MAX_YEAR)
    return { ok: false, reason: `Years go from ${MIN_YEAR} to ${MAX_YEAR} (the years the engine reads)` };
  if (!Number.isInteger(month) || month < 1 || month > 12) return { ok: false, reason: 'Months go from 1 to 12' };
  const days = daysInMonth(year, month);
  if (!Number.isInteger(day) || day < 1) return { ok: false, reason: `Days go from 1 to ${days}` };
  if (day > days) {
    const monthName = MONTH_NAMES[month - 1]!;
    return { ok: false, reason: month === 2 ? `${monthName} ${year} has ${days} days` : `${monthName} has ${days} days` };
  }
  return { ok: true, value: { year, month, day, text: formatLocalDate(year, month, day) } };
}

/** A time of day from its fields. */
export function checkTimeFields(hour: number, minute: number, second?: number): Checked<LocalTime> {
  if (!Number.isInteger(hour) || hour < 0 || hour > 23) return { ok: false, reason: 'Hours go from 0 to 23' };
  if (!Number.isInteger(minute) || minute < 0 || minute > 59) return { ok: false, reason: 'Minutes go from 0 to 59' };
  if (second !== undefined && (!Number.isInteger(second) || second < 0 || second > 59))
    return { ok: false, reason: 'Seconds go from 0 to 59' };
  const text = `${pad(hour)}:${pad(minute)}${second === undefined ? '' : `:${pad(second)}`}`;
  return { ok: true, value: { hour, minute, second: second ?? 0, text } };
}

const DATE_RE = /^(-?\d{1,6})-(\d{1,2})-(\d{1,2})$/;
const TIME_RE = /^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?$/;

/** A date written "YYYY-MM-DD" (surrounding spaces ignored). */
export function checkLocalDate(text: string): Checked<LocalDate> {
  const m = DATE_RE.exec(text.trim());
  if (!m) return { ok: false, reason: `"${text.trim()}" is not a date (YYYY-MM-DD)` };
  return checkDateFields(Number(m[1]), Number(m[2]), Number(m[3]));
}

/** A time written "HH:MM" or "HH:MM:SS", 24-hour (surrounding spaces ignored). */
export function checkLocalTime(text: string): Checked<LocalTime> {
  const m = TIME_RE.exec(text.trim());
  if (!m) return { ok: false, reason: `"${text.trim()}" is not a time (HH:MM or HH:MM:SS)` };
  return checkTimeFields(Number(m[1]), Number(m[2]), m[3] === undefined ? undefined : Number(m[3]));
}

let knownZones: Map<string, string> | null | undefined;

/** Zone names by lower case, from Intl.supportedValuesOf when the runtime has it. */
function zoneList(): Map<string, string> | null {
  if (knownZones !== undefined) return knownZones;
  const supported = (Intl as { supportedValuesOf?: (key: string) => string[] }).supportedValuesOf;
  knownZones = typeof supported === 'function' ? new Map(supported('timeZone').map((z) => [z.toLowerCase(), z])) : null;
  return knownZones;
}

const AREA_LOCATION_RE = /^[A-Za-z][A-Za-z0-9_+-]*(?:\/[A-Za-z0-9_+-]+)+$/;

/**
 * An IANA zone name ("Europe/Paris"), spelled as the zone database spells it when only the case
 * differed. Known names are those of Intl.supportedValuesOf('timeZone') and, since that list holds
 * only each runtime's preferred names (Node 20 lists "Asia/Calcutta" but not "Asia/Kolkata"), any
 * other name Intl.DateTimeFormat accepts as a zone (links such as "Asia/Kolkata", "UTC"; the
 * engine's zone table holds the links too). Offsets ("+05:00") are not zone names. Where the
 * runtime has no such list, any Area/Location form is accepted as well.
 */
export function checkTimeZone(text: string): Checked<string> {
  const name = text.trim();
  const unknown = { ok: false as const, reason: `unknown time zone "${name}"` };
  if (!name || /^[+-]/.test(name)) return unknown;
  const list = zoneList();
  const listed = list?.get(name.toLowerCase());
  if (listed) return { ok: true, value: listed };
  try {
    const resolved = new Intl.DateTimeFormat('en-US', { timeZone: name }).resolvedOptions().timeZone;
    return { ok: true, value: resolved.toLowerCase() === name.toLowerCase() ? resolved : name };
  } catch {
    // not a zone this runtime knows
  }
  return !list && AREA_LOCATION_RE.test(name) ? { ok: true, value: name } : unknown;
}
