// The time scrubber's arithmetic: the moment's range, steps, windows, slider positions, the
// date inputs, and the transit filter. Pure functions over local date-times.
import { LINE_TYPES, PLANETS, type LineTypeName, type PlanetName } from '../../shared/bodies';
import type { TransitLines } from '../../engine/records';

export const DAY_MS = 86_400_000;
/** 1 January 1860 12:00 and 31 December 2050 12:00, local time. */
export const MIN_MOMENT = (): Date => new Date(1860, 0, 1, 12, 0, 0, 0);
export const MAX_MOMENT = (): Date => new Date(2050, 11, 31, 12, 0, 0, 0);
/** Days from the lower bound to the upper one. */
export const RANGE_DAYS = 69_761;

export type TransitStep = '1h' | '1d' | '1w' | '1m' | '1y';
export const TRANSIT_STEPS: readonly { step: TransitStep; days: number }[] = [
  { step: '1h', days: 1 / 24 },
  { step: '1d', days: 1 },
  { step: '1w', days: 7 },
  { step: '1m', days: 30 },
  { step: '1y', days: 365 },
];
export const DEFAULT_STEP: TransitStep = '1h';
export const stepDays = (s: TransitStep): number => TRANSIT_STEPS.find((t) => t.step === s)!.days;
export const isSubDaily = (s: TransitStep): boolean => stepDays(s) < 1;

export type TransitWindow = '1y' | '5y' | '10y' | 'all';
export const TRANSIT_WINDOWS: readonly { window: TransitWindow; days: number }[] = [
  { window: '1y', days: 365 },
  { window: '5y', days: 1825 },
  { window: '10y', days: 3650 },
  { window: 'all', days: RANGE_DAYS },
];
export const DEFAULT_WINDOW: TransitWindow = '5y';
export const windowDays = (w: TransitWindow): number => TRANSIT_WINDOWS.find((t) => t.window === w)!.days;

/** Playback moves one step this often. */
export const PLAY_INTERVAL_MS = 400;
/** A burst of moment changes is computed once, this long after its last change. */
export const BURST_MS = 150;

/** The moment kept within the range (a value outside becomes the nearer bound). */
export function clampMoment(d: Date): Date {
  const lo = MIN_MOMENT();
  const hi = MAX_MOMENT();
  if (d.getTime() < lo.getTime()) return lo;
  if (d.getTime() > hi.getTime()) return hi;
  return new Date(d.getTime());
}

/** Today at 12:00 local time (the moment at start), or now for a sub-daily step. */
export function today(step: TransitStep = '1d', now: Date = new Date()): Date {
  if (isSubDaily(step)) return clampMoment(now);
  return clampMoment(new Date(now.getFullYear(), now.getMonth(), now.getDate(), 12, 0, 0, 0));
}

/** The moment's offset from the lower bound, in days with fractions. */
export const dayOffset = (d: Date): number => (d.getTime() - MIN_MOMENT().getTime()) / DAY_MS;

/** The slider's span: the window around the moment, kept at its length at either bound. */
export function sliderRange(moment: Date, w: TransitWindow): { start: number; end: number } {
  if (w === 'all') return { start: 0, end: RANGE_DAYS };
  const len = windowDays(w);
  const offset = dayOffset(moment);
  let start = Math.max(0, offset - Math.floor(len / 2));
  const end = Math.min(RANGE_DAYS, start + len);
  start = Math.max(0, end - len);
  return { start, end };
}

/** The slider's granularity: hours under a daily step, else whole days. */
export const sliderStep = (s: TransitStep): number => (isSubDaily(s) ? 1 / 24 : 1);

/** The moment at a slider position (days from the lower bound). */
export const momentAt = (days: number): Date => clampMoment(new Date(MIN_MOMENT().getTime() + days * DAY_MS));

/** One step back (-1) or forward (+1), clamped to the range. */
export const stepMoment = (d: Date, s: TransitStep, direction: 1 | -1): Date =>
  clampMoment(new Date(d.getTime() + direction * stepDays(s) * DAY_MS));

/** Whether playback has reached the end of the range. */
export const atUpperBound = (d: Date): boolean => d.getTime() >= MAX_MOMENT().getTime();

/** The UTC Julian date of an instant. */
export const julianDateOf = (d: Date): number => d.getTime() / DAY_MS + 2_440_587.5;

const pad = (n: number, w = 2) => String(n).padStart(w, '0');
/** The date input's value: the local year-month-day. */
export const dateValue = (d: Date): string => `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
/** The date-and-time input's value: the local date and hour:minute. */
export const dateTimeValue = (d: Date): string => `${dateValue(d)}T${pad(d.getHours())}:${pad(d.getMinutes())}`;

export const DATE_MIN = '1860-01-01';
export const DATE_MAX = '2050-12-31';
export const DATE_TIME_MIN = '1860-01-01T00:00';
export const DATE_TIME_MAX = '2050-12-31T23:59';

/**
 * The moment for a date input's text (that day at 12:00) or a date-and-time input's text (as
 * entered), clamped to the range; null for unparsable text.
 */
export function parseMomentInput(text: string, withTime: boolean): Date | null {
  const m = withTime ? /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::\d{2}(?:\.\d+)?)?$/.exec(text) : /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!m) return null;
  const [y, mo, da] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const [h, mi] = withTime ? [Number(m[4]), Number(m[5])] : [12, 0];
  if (mo < 1 || mo > 12 || da < 1 || da > 31 || h > 23 || mi > 59) return null;
  const d = new Date(y, mo - 1, da, h, mi, 0, 0);
  // 31 February and the like roll over: not a date
  if (d.getFullYear() !== y || d.getMonth() !== mo - 1 || d.getDate() !== da) return null;
  return clampMoment(d);
}

/** The year at a slider position (the labels at the slider's ends). */
export const yearAt = (days: number): number => momentAt(days).getFullYear();

export interface ScrubberState {
  moment: Date;
  step: TransitStep;
  window: TransitWindow;
  playing: boolean;
}

/** One playback tick: a step forward; playback ends by itself at the range's end. */
export function playbackTick(s: ScrubberState): ScrubberState {
  if (atUpperBound(s.moment)) return { ...s, playing: false };
  const moment = stepMoment(s.moment, s.step, 1);
  return { ...s, moment, playing: !atUpperBound(moment) };
}

// ----- the transit filter

export interface TransitFilter {
  planets: Record<PlanetName, boolean>;
  lineTypes: Record<LineTypeName, boolean>;
  showAspects: boolean;
  showParans: boolean;
}

export const DEFAULT_TRANSIT_FILTER: TransitFilter = {
  planets: Object.fromEntries(PLANETS.map((p) => [p, true])) as Record<PlanetName, boolean>,
  lineTypes: Object.fromEntries(LINE_TYPES.map((t) => [t, true])) as Record<LineTypeName, boolean>,
  showAspects: false,
  showParans: true,
};

export const PLANET_SHORT_NAMES: Record<PlanetName, string> = {
  Sun: 'Sun', Moon: 'Moon', Mercury: 'Merc', Venus: 'Venus', Mars: 'Mars', Jupiter: 'Jupi', Saturn: 'Satu',
  Uranus: 'Uran', Neptune: 'Nept', Pluto: 'Pluto', Chiron: 'Chir', NorthNode: 'N.Node', SouthNode: 'S.Node',
};

/** Whether the filter hides anything or shows aspects (the filter button's marker). */
export const filterIsActive = (f: TransitFilter): boolean =>
  PLANETS.some((p) => !f.planets[p]) || LINE_TYPES.some((t) => !f.lineTypes[t]) || f.showAspects || !f.showParans;

export const setAllPlanets = (f: TransitFilter, on: boolean): TransitFilter => ({
  ...f,
  planets: Object.fromEntries(PLANETS.map((p) => [p, on])) as Record<PlanetName, boolean>,
});

const on = (m: Record<string, boolean>, k: string) => m[k] === true;

/** The transit lines the filter lets through. */
export function filterTransitLines(t: TransitLines, f: TransitFilter): TransitLines {
  return {
    julianDate: t.julianDate,
    planetaryLines: t.planetaryLines.filter((l) => on(f.planets, l.planet) && on(f.lineTypes, l.lineType)),
    aspectLines: f.showAspects ? t.aspectLines.filter((l) => on(f.planets, l.planet)) : [],
    paranLines: f.showParans ? t.paranLines.filter((l) => on(f.planets, l.planet1) && on(f.planets, l.planet2)) : [],
  };
}
