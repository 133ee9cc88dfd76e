// The report's timeline of its best places: which places get one, and the rows each place's
// section lists (technique, body, angle, start – end, exact date, closest km). Pure: the
// intervals come from the engine worker before the document is built.
import { planetDisplayName } from '../../shared/bodies';
import type { PlaceTimelineInterval } from '../../engine/operations';
import { dateToJulianDate as dateToJd, julianDateToDate as jdToDate } from '../../birth/instant';
import { timelineTechniqueLabel } from '../../shared/lineTechniques';
import type { ReportLine } from './reportLayout';

/** The period the report's timeline covers, from the day it is made. */
export const REPORT_TIMELINE_YEARS = 5;
/** How many of the report's best places get a timeline. */
export const REPORT_TIMELINE_PLACES = 3;
/** The orb, as the place analysis and the Timeline panel take it. */
export const REPORT_TIMELINE_ORB_KM = 500;

export interface ReportPlace {
  name: string;
  country: string;
  lat: number;
  lng: number;
}

export interface ReportTimelineRow {
  technique: string;
  body: string;
  angle: string;
  /** "Mar 3, 2027 – Jun 1, 2027" */
  period: string;
  exact: string;
  closest: string;
}

export interface ReportTimeline {
  place: ReportPlace;
  /** "Jan 1, 2027 – Jan 1, 2032" */
  period: string;
  rows: ReportTimelineRow[];
}

/** The report's best places: its lines' cities by influence score (the nearer first on a tie),
 *  each city once, at most `limit`. */
export function bestReportPlaces(lines: readonly ReportLine[], limit = REPORT_TIMELINE_PLACES): ReportPlace[] {
  const all = lines.flatMap((l) => l.cities).sort((a, b) => b.influenceScore - a.influenceScore || a.distance - b.distance);
  const out: ReportPlace[] = [];
  const seen = new Set<string>();
  for (const c of all) {
    const key = `${c.city.name}|${c.city.country}|${c.city.lat}|${c.city.lng}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push({ name: c.city.name, country: c.city.country, lat: c.city.lat, lng: c.city.lng });
    if (out.length >= limit) break;
  }
  return out;
}

/** The period's start and end: the UTC day of `now`, and the same day `years` later. */
export function reportTimelinePeriod(now: Date, years = REPORT_TIMELINE_YEARS): { from: Date; to: Date } {
  const from = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate()));
  const to = new Date(Date.UTC(from.getUTCFullYear() + years, from.getUTCMonth(), from.getUTCDate()));
  return { from, to };
}

/** "Mar 3, 2027" (UTC) */
export const reportDay = (d: Date): string => d.toLocaleDateString('en-US', { year: 'numeric', month: 'short', day: 'numeric', timeZone: 'UTC' });

/** The section's rows: the intervals that touch the period, in the order of their exact
 *  crossings (an interval running past either end keeps its own start or end). */
export function timelineRows(intervals: readonly PlaceTimelineInterval[], fromJd: number, toJd: number): ReportTimelineRow[] {
  return intervals
    .filter((i) => i.endJd >= fromJd && i.startJd <= toJd && Number.isFinite(i.exactJd))
    .slice()
    .sort((a, b) => a.exactJd - b.exactJd || a.startJd - b.startJd)
    .map((i) => ({
      technique: timelineTechniqueLabel(i.technique),
      body: planetDisplayName(i.planet),
      angle: i.lineType,
      period: `${reportDay(jdToDate(i.startJd))} – ${reportDay(jdToDate(i.endJd))}`,
      exact: reportDay(jdToDate(i.exactJd)),
      closest: `${Math.round(i.closestKm)} km`,
    }));
}

/** A place's intervals over a period (UTC Julian dates), from the engine worker; nothing when it fails. */
export type TimelineSource = (place: ReportPlace, fromJd: number, toJd: number) => Promise<readonly PlaceTimelineInterval[] | undefined>;

export const TIMELINE_FAILED = 'The timeline could not be computed.';

/** The best places' timelines, one place after another, each step reported; a place whose
 *  timeline cannot be computed fails the whole report rather than print an empty section. */
export async function reportTimelines(
  places: readonly ReportPlace[],
  source: TimelineSource,
  now: Date,
  onProgress?: (done: number, total: number, place: ReportPlace) => void,
): Promise<ReportTimeline[]> {
  const { from, to } = reportTimelinePeriod(now);
  const fromJd = dateToJd(from);
  const toJd = dateToJd(to);
  const period = `${reportDay(from)} – ${reportDay(to)}`;
  const out: ReportTimeline[] = [];
  for (const [i, place] of places.entries()) {
    onProgress?.(i, places.length, place);
    const intervals = await source(place, fromJd, toJd);
    if (!intervals) throw new Error(`${TIMELINE_FAILED} (${place.name})`);
    out.push({ place, period, rows: timelineRows(intervals, fromJd, toJd) });
  }
  return out;
}
