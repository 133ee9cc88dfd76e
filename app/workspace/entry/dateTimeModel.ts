// The date and time fields' model: what the user typed in each field, kept as typed, read into
// the stored form ("YYYY-MM-DD", "HH:MM" or "HH:MM:SS") or refused with the reason in words
// (the checks of birth/wallClock). Also the reading of a whole date or time pasted into a field.
import { checkDateFields, checkTimeFields, MONTH_NAMES } from '../../birth/wallClock';

export type DatePart = 'day' | 'month' | 'year';

export interface DateDraft {
  day: string;
  month: string;
  year: string;
}

export type Meridiem = '' | 'AM' | 'PM';

export interface TimeDraft {
  hours: string;
  minutes: string;
  seconds: string;
  /** whether the seconds field is shown (and read) */
  withSeconds: boolean;
  /** the AM/PM choice of a 12-hour clock ('' when none is chosen, or on a 24-hour clock) */
  meridiem: Meridiem;
}

/** The stored form, or null with the reason; both null when nothing was typed. */
export interface Reading {
  value: string | null;
  reason: string | null;
}

export const EMPTY_DATE: DateDraft = { day: '', month: '', year: '' };
export const EMPTY_TIME: TimeDraft = { hours: '', minutes: '', seconds: '', withSeconds: false, meridiem: '' };

/** Day, month and year in the order the locale writes them ("en-US": month, day, year). */
export function dateOrder(locale?: string): DatePart[] {
  const parts = new Intl.DateTimeFormat(locale, { day: 'numeric', month: 'numeric', year: 'numeric' }).formatToParts(new Date(2000, 10, 22));
  const order = parts.map((p) => p.type).filter((t): t is DatePart => t === 'day' || t === 'month' || t === 'year');
  return order.length === 3 ? order : ['day', 'month', 'year'];
}

/** Whether the locale's clock counts hours 1-12 with AM/PM. */
export function usesTwelveHours(locale?: string): boolean {
  const o = new Intl.DateTimeFormat(locale, { hour: 'numeric' }).resolvedOptions();
  return o.hourCycle ? o.hourCycle === 'h11' || o.hourCycle === 'h12' : !!o.hour12;
}

const PART_WORD: Record<DatePart, string> = { day: 'day', month: 'month', year: 'year' };
const DIGITS = /^\d+$/;
const YEAR = /^-?\d+$/;

export function readDate(d: DateDraft, order: DatePart[] = ['day', 'month', 'year']): Reading {
  const text = { day: d.day.trim(), month: d.month.trim(), year: d.year.trim() };
  if (!text.day && !text.month && !text.year) return { value: null, reason: null };
  for (const part of order) if (!text[part]) return { value: null, reason: `Type the ${PART_WORD[part]}` };
  for (const part of order) {
    if (!(part === 'year' ? YEAR : DIGITS).test(text[part])) return { value: null, reason: `Type the ${PART_WORD[part]} as a number` };
  }
  const c = checkDateFields(Number(text.year), Number(text.month), Number(text.day));
  return c.ok ? { value: c.value.text, reason: null } : { value: null, reason: c.reason };
}

/** The hour of the 24-hour clock: a 12-hour clock reads 1-12 with AM/PM, and an hour it cannot
 *  hold (0, 13-23) as a 24-hour hour; anything else is left for the check to refuse. */
function hour24(hours: number, meridiem: Meridiem, twelveHour: boolean): number | 'meridiem' {
  if (!twelveHour || hours < 1 || hours > 12) return hours;
  if (!meridiem) return 'meridiem';
  return (hours % 12) + (meridiem === 'PM' ? 12 : 0);
}

/** Whether the AM/PM choice is read for these hours (it is not for a 24-hour hour). */
export const meridiemApplies = (t: TimeDraft, twelveHour: boolean): boolean => {
  if (!twelveHour) return false;
  const h = Number(t.hours.trim());
  return !DIGITS.test(t.hours.trim()) || (h >= 1 && h <= 12);
};

export function readTime(t: TimeDraft, twelveHour = false): Reading {
  const hours = t.hours.trim();
  const minutes = t.minutes.trim();
  const seconds = t.withSeconds ? t.seconds.trim() : '';
  if (!hours && !minutes && !seconds) return { value: null, reason: null };
  if (!hours) return { value: null, reason: 'Type the hours' };
  if (!minutes) return { value: null, reason: 'Type the minutes' };
  for (const [word, text] of [['hours', hours], ['minutes', minutes], ['seconds', seconds]] as const)
    if (text && !DIGITS.test(text)) return { value: null, reason: `Type the ${word} as a number` };
  const h = hour24(Number(hours), t.meridiem, twelveHour);
  if (h === 'meridiem') return { value: null, reason: 'Choose AM or PM' };
  const c = checkTimeFields(h, Number(minutes), seconds ? Number(seconds) : undefined);
  return c.ok ? { value: c.value.text, reason: null } : { value: null, reason: c.reason };
}

/** The fields of a stored date ("" or an unreadable text gives empty fields). */
export function dateDraftOf(stored: string | null | undefined): DateDraft {
  const m = /^(-?\d{1,6})-(\d{1,2})-(\d{1,2})$/.exec(stored?.trim() ?? '');
  return m ? { year: m[1]!, month: String(Number(m[2])), day: String(Number(m[3])) } : { ...EMPTY_DATE };
}

const TIME_TEXT = /^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*(?:([AaPp])\.?\s*[Mm]\.?)?$/;

/** The fields of a time written "HH:MM[:SS]" (24-hour) or "H:MM[:SS] AM/PM": on a 12-hour clock
 *  the 24-hour hours 0-23 are shown as 12-hour hours with AM/PM; other digits stay as written. */
export function timeDraftOf(text: string | null | undefined, twelveHour = false): TimeDraft | null {
  const m = TIME_TEXT.exec(text?.trim() ?? '');
  if (!m) return null;
  let hours = m[1]!;
  let meridiem: Meridiem = m[4] ? (m[4].toUpperCase() === 'A' ? 'AM' : 'PM') : '';
  const h = Number(hours);
  if (!m[4] && twelveHour && h <= 23) {
    meridiem = h < 12 ? 'AM' : 'PM';
    hours = String(h % 12 === 0 ? 12 : h % 12);
  } else if (m[4] && !twelveHour && h >= 1 && h <= 12) {
    hours = String((h % 12) + (meridiem === 'PM' ? 12 : 0)).padStart(2, '0');
    meridiem = '';
  }
  const minutes = m[2]!.padStart(2, '0');
  return { hours, minutes, seconds: m[3] ?? '', withSeconds: m[3] !== undefined, meridiem };
}

// ---- a whole date pasted into a field

export type PastedDate =
  | { kind: 'date'; date: DateDraft }
  /** day and month could be either way round: the two readings, day-first first */
  | { kind: 'ambiguous'; choices: [DateDraft, DateDraft] }
  | { kind: 'none' };

function monthByName(name: string, locale?: string): number | null {
  const key = name.toLowerCase().replace(/\.$/, '');
  if (key.length < 3) return null;
  const names: string[][] = MONTH_NAMES.map((n) => [n.toLowerCase()]);
  try {
    for (const style of ['long', 'short'] as const) {
      const f = new Intl.DateTimeFormat(locale, { month: style, timeZone: 'UTC' });
      for (let i = 0; i < 12; i++) names[i]!.push(f.format(Date.UTC(2000, i, 15)).toLowerCase().replace(/\.$/, ''));
    }
  } catch {
    // English names only
  }
  const found = names.findIndex((list) => list.some((n) => n === key || (n.startsWith(key) && key.length >= 3 && /^[a-z]+$/.test(key))));
  return found < 0 ? null : found + 1;
}

const draft = (day: number | string, month: number | string, year: string): DateDraft => ({ day: String(day), month: String(month), year });

/**
 * A whole date as people paste it: "1990-05-17", "1990/05/17", "17/05/1990", "05/17/1990",
 * "17.05.1990" (dots are day first), "May 17, 1990", "17 May 1990". Numbers that could be day
 * or month either way ("03/04/1990") give both readings. Years need at least three digits, so
 * "17/05/90" is not read (its century is a guess).
 */
export function readPastedDate(text: string, locale?: string): PastedDate {
  const t = text.trim().replace(/\s+/g, ' ');
  let m = /^(-?\d{3,6})[-/.](\d{1,2})[-/.](\d{1,2})$/.exec(t);
  if (m) return { kind: 'date', date: draft(Number(m[3]), Number(m[2]), m[1]!) };
  m = /^(\d{1,2})([/.-])(\d{1,2})\2(\d{3,6})$/.exec(t);
  if (m) {
    const a = Number(m[1]);
    const b = Number(m[3]);
    const year = m[4]!;
    if (m[2] === '.' || a > 12 || a === b) return { kind: 'date', date: draft(a, b, year) };
    if (b > 12) return { kind: 'date', date: draft(b, a, year) };
    return { kind: 'ambiguous', choices: [draft(a, b, year), draft(b, a, year)] };
  }
  m = /^(\d{1,2})\.? ([^\d\s,]+),? (-?\d{3,6})$/.exec(t);
  if (m) {
    const month = monthByName(m[2]!, locale);
    return month ? { kind: 'date', date: draft(Number(m[1]), month, m[3]!) } : { kind: 'none' };
  }
  m = /^([^\d\s,]+) (\d{1,2})(?:st|nd|rd|th)?,? (-?\d{3,6})$/i.exec(t);
  if (m) {
    const month = monthByName(m[1]!, locale);
    return month ? { kind: 'date', date: draft(Number(m[2]), month, m[3]!) } : { kind: 'none' };
  }
  return { kind: 'none' };
}

/** A date in words, day first ("3 April 1990"), for the choice between two readings. */
export function dateInWords(d: DateDraft): string {
  const month = MONTH_NAMES[Number(d.month) - 1];
  return month ? `${Number(d.day)} ${month} ${d.year}` : `${d.day}/${d.month}/${d.year}`;
}
