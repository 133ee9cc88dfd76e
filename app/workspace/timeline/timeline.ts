// A place's timeline as the panel draws it: one row per moving line (technique, body, angle),
// its intervals as bars placed on the period (fractions 0–1), and the axis's ticks in months
// or years by the period's length. Pure: intervals in, bars and ticks out.
import { LINE_TYPES, PLANETS, planetColor, planetDisplayName } from '../../shared/bodies';
import type { PlaceTimelineInterval } from '../../engine/operations';
import { julianDateToDate as jdToDate, dateToJulianDate as dateToJd } from '../../birth/instant';
import { TIMELINE_TECHNIQUES, timelineTechniqueLabel } from '../../shared/lineTechniques';

export type { PlaceTimelineInterval } from '../../engine/operations';

export interface TimelineBar {
  interval: PlaceTimelineInterval;
  /** start and width within the period, fractions of it (clipped to it) */
  left: number;
  width: number;
  /** the exact crossing within the period, a fraction of it */
  exact: number;
}

export interface TimelineRow {
  key: string;
  technique: string;
  planet: string;
  lineType: string;
  /** "Transit Jupiter MC" */
  label: string;
  /** "Jupiter MC", under its technique's heading */
  body: string;
  color: string;
  bars: TimelineBar[];
}

export interface AxisTick {
  /** fraction of the period */
  at: number;
  label: string;
}

export interface TimelineView {
  rows: TimelineRow[];
  ticks: AxisTick[];
  /** the axis's unit: months for a period up to two years, else years */
  unit: 'month' | 'year';
}

const order = (list: readonly string[], x: string): number => {
  const i = list.indexOf(x);
  return i < 0 ? list.length : i;
};
const techniqueOrder = (t: string) => order(TIMELINE_TECHNIQUES.map((x) => x.technique), t);
const clamp01 = (x: number) => Math.min(1, Math.max(0, x));

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** Ticks at the first of each month (UTC), or of each year (every 2, 5 or 10 years on long periods), inside the period. */
export function axisTicks(fromJd: number, toJd: number): { ticks: AxisTick[]; unit: 'month' | 'year' } {
  const span = toJd - fromJd;
  if (!(span > 0)) return { ticks: [], unit: 'year' };
  const from = jdToDate(fromJd);
  const to = jdToDate(toJd);
  const ticks: AxisTick[] = [];
  const at = (d: Date) => (dateToJd(d) - fromJd) / span;
  if (span <= 2 * 366) {
    for (let d = new Date(Date.UTC(from.getUTCFullYear(), from.getUTCMonth() + (from.getUTCDate() === 1 && from.getUTCHours() === 0 ? 0 : 1), 1)); d <= to; d = new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth() + 1, 1))) {
      const m = d.getUTCMonth();
      ticks.push({ at: at(d), label: m === 0 ? String(d.getUTCFullYear()) : MONTHS[m]! });
    }
    return { ticks, unit: 'month' };
  }
  const years = span / 365.25;
  const every = years <= 15 ? 1 : years <= 30 ? 2 : years <= 60 ? 5 : 10;
  let y = from.getUTCFullYear() + (from.getTime() === Date.UTC(from.getUTCFullYear(), 0, 1) ? 0 : 1);
  y = Math.ceil(y / every) * every;
  for (; ; y += every) {
    const d = new Date(Date.UTC(y, 0, 1));
    if (d > to) break;
    ticks.push({ at: at(d), label: String(y) });
  }
  return { ticks, unit: 'year' };
}

/** The rows (by technique, body and angle order) and ticks of a period's intervals; intervals outside the period are left out. */
export function buildTimeline(intervals: readonly PlaceTimelineInterval[], fromJd: number, toJd: number): TimelineView {
  const span = toJd - fromJd;
  const rows = new Map<string, TimelineRow>();
  if (span > 0) {
    for (const interval of intervals) {
      if (!(interval.endJd >= fromJd && interval.startJd <= toJd)) continue;
      const key = `${interval.technique}|${interval.planet}|${interval.lineType}`;
      let row = rows.get(key);
      if (!row) {
        row = {
          key,
          technique: interval.technique,
          planet: interval.planet,
          lineType: interval.lineType,
          label: `${timelineTechniqueLabel(interval.technique)} ${planetDisplayName(interval.planet)} ${interval.lineType}`,
          body: `${planetDisplayName(interval.planet)} ${interval.lineType}`,
          color: planetColor(interval.planet),
          bars: [],
        };
        rows.set(key, row);
      }
      const left = clamp01((interval.startJd - fromJd) / span);
      const right = clamp01((interval.endJd - fromJd) / span);
      row.bars.push({ interval, left, width: right - left, exact: clamp01((interval.exactJd - fromJd) / span) });
    }
  }
  const sorted = [...rows.values()].sort(
    (a, b) =>
      techniqueOrder(a.technique) - techniqueOrder(b.technique) ||
      order(PLANETS, a.planet) - order(PLANETS, b.planet) ||
      order(LINE_TYPES, a.lineType) - order(LINE_TYPES, b.lineType),
  );
  for (const r of sorted) r.bars.sort((a, b) => a.interval.startJd - b.interval.startJd);
  return { rows: sorted, ...axisTicks(fromJd, toJd) };
}

const dateText = (jd: number): string => jdToDate(jd).toLocaleDateString('en-US', { year: 'numeric', month: 'short', day: 'numeric', timeZone: 'UTC' });

/** The hover card of an interval: a title and its facts, label and value. */
export function intervalCard(i: PlaceTimelineInterval): { title: string; facts: [string, string][] } {
  return {
    title: `${timelineTechniqueLabel(i.technique)} ${planetDisplayName(i.planet)} ${i.lineType}`,
    facts: [
      ['Technique', timelineTechniqueLabel(i.technique)],
      ['Body', planetDisplayName(i.planet)],
      ['Angle', i.lineType],
      ['Start', dateText(i.startJd)],
      ['End', dateText(i.endJd)],
      ['Exact', dateText(i.exactJd)],
      ['Closest', `${Math.round(i.closestKm)} km`],
    ],
  };
}
