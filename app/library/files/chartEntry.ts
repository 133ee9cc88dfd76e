// What the chart file readers give and the writers take: a chart's name and birth in the stored
// chart's field names, the problems found on the way, and the rule that tells two charts apart.
import type { BirthChart } from '../chart';
import { checkLocalDate, checkLocalTime, checkTimeZone } from '../../birth/wallClock';

/** A chart read from a file: the stored chart's name and birth fields. A backup also gives the
 *  stored chart's other fields (id, timestamps, avatar; fields this version does not know are kept
 *  on the object as read); `chartOfEntry` fills in what a file did not give. A stored chart is a
 *  ChartEntry, so the writers take the library's charts as they are. */
export interface ChartEntry extends Partial<Omit<BirthChart, ChartEntryKey>> {
  name: string;
  /** "YYYY-MM-DD" */
  birth_date: string | null;
  /** "HH:MM" or "HH:MM:SS" */
  birth_time: string | null;
  /** degrees north */
  latitude: number | null;
  /** degrees east */
  longitude: number | null;
  city_name: string | null;
  /** IANA zone name; null: the zone at the place */
  timezone: string | null;
  gender: string | null;
  /** The birth instant (UTC Julian date) when the file gives it (an AAF `#B93` record): it takes
   *  the place of the conversion of date and time. Not a stored chart field; a chart that keeps
   *  it keeps it under this name, which a backup writes and reads back like any other field. */
  julian_date?: number | undefined;
}

type ChartEntryKey = 'name' | 'birth_date' | 'birth_time' | 'latitude' | 'longitude' | 'city_name' | 'timezone' | 'gender';

/** A row, record or chart that could not be read: `line` in a CSV or AAF file (1 is the first
 *  line), `chart` / `favorite` in a backup (1 is the first of its list). */
export type FileProblem = { line: number; reason: string } | { chart: number; reason: string } | { favorite: number; reason: string };

/** "line 7: February 1990 has 28 days", for a person. */
export function problemText(p: FileProblem): string {
  if ('line' in p) return `line ${p.line}: ${p.reason}`;
  if ('chart' in p) return `chart ${p.chart}: ${p.reason}`;
  return `favourite place ${p.favorite}: ${p.reason}`;
}

/** A whole file refused (empty, another format, a newer backup): one message for the person. */
export class ChartFileError extends Error {
  override name = 'ChartFileError';
}

export interface ReadCharts {
  charts: ChartEntry[];
  problems: FileProblem[];
}

const timeKey = (t: string | null): string => (t ?? '').slice(0, 5);
const coordinateKey = (x: number | null): string => (x === null || !Number.isFinite(x) ? '' : (Math.round(x * 1e4) / 1e4 + 0).toFixed(4));

/** Two charts are the same when name (trimmed, any case), birth date, birth time (to the minute)
 *  and coordinates (to 4 decimals) are equal. */
export function sameChart(
  a: Pick<ChartEntry, 'name' | 'birth_date' | 'birth_time' | 'latitude' | 'longitude'>,
  b: Pick<ChartEntry, 'name' | 'birth_date' | 'birth_time' | 'latitude' | 'longitude'>,
): boolean {
  return (
    a.name.trim().toLowerCase() === b.name.trim().toLowerCase() &&
    (a.birth_date ?? '') === (b.birth_date ?? '') &&
    timeKey(a.birth_time) === timeKey(b.birth_time) &&
    coordinateKey(a.latitude) === coordinateKey(b.latitude) &&
    coordinateKey(a.longitude) === coordinateKey(b.longitude)
  );
}

/** Adds a read chart unless the same chart was read before, which becomes a problem naming the
 *  first one ("the same chart as line 3"). */
export function addUnlessSame<W>(read: { entry: ChartEntry; where: W }[], entry: ChartEntry, where: W, at: (w: W) => string): string | undefined {
  const first = read.find((r) => sameChart(r.entry, entry));
  if (first) return `the same chart as ${at(first.where)} (${first.entry.name.trim()})`;
  read.push({ entry, where });
  return undefined;
}

/** Checks a read birth's fields; the first reason found, else the fields as stored. */
export function checkBirthFields(fields: {
  date: string | null;
  time: string | null;
  latitude: number | null;
  longitude: number | null;
  zone: string | null;
}): { ok: true; value: Pick<ChartEntry, 'birth_date' | 'birth_time' | 'latitude' | 'longitude' | 'timezone'> } | { ok: false; reason: string } {
  const date = fields.date === null ? null : checkLocalDate(fields.date);
  if (date && !date.ok) return date;
  const time = fields.time === null ? null : checkLocalTime(fields.time);
  if (time && !time.ok) return time;
  for (const [what, value, limit] of [['latitude', fields.latitude, 90], ['longitude', fields.longitude, 180]] as const) {
    if (value !== null && !(Number.isFinite(value) && Math.abs(value) <= limit))
      return { ok: false, reason: `${what} ${value} is not between -${limit} and ${limit}` };
  }
  const zone = fields.zone === null ? null : checkTimeZone(fields.zone);
  if (zone && !zone.ok) return zone;
  return {
    ok: true,
    value: {
      birth_date: date ? date.value.text : null,
      birth_time: time ? time.value.text : null,
      latitude: fields.latitude === null ? null : fields.latitude + 0,
      longitude: fields.longitude === null ? null : fields.longitude + 0,
      timezone: zone ? zone.value : null,
    },
  };
}

/**
 * The stored chart of a read entry, for the library to save: what the entry gives (a backup's
 * id, timestamps, avatar and kept fields included), else a new id, the user, `now` as both
 * timestamps, not the default chart, no avatar. An entry's `julian_date` stays on the record.
 */
export function chartOfEntry(entry: ChartEntry, assign: { id: () => string; userId: string; now: Date }): BirthChart & Pick<ChartEntry, 'julian_date'> {
  const now = assign.now.toISOString();
  const text = (v: unknown): string | null => (typeof v === 'string' ? v : null);
  return {
    ...entry,
    id: typeof entry.id === 'string' && entry.id ? entry.id : assign.id(),
    user_id: typeof entry.user_id === 'string' && entry.user_id ? entry.user_id : assign.userId,
    is_default: entry.is_default === true,
    avatar_seed: text(entry.avatar_seed),
    avatar_url: text(entry.avatar_url),
    created_at: text(entry.created_at) ?? now,
    updated_at: text(entry.updated_at) ?? now,
  };
}
