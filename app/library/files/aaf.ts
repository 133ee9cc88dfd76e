// AAF, the astrological exchange format ("Astrologisches Austauschformat", Garms and Happel,
// 1993), as described in "AAF Format Definition" (3 Feb 1997, astrowissen.de/aaf/eng/lib/
// aafspec2.htm) and "AAF-Definition, Stand 1.11.2005", part B (astrowissen.de/aaf/aaf97/
// AAFX0031.HTM). A file is a sequence of records; a record is an `#A93:` chunk followed by other
// chunks up to the next `#A93:`. Fields are separated by commas (a field holds none), spaces around
// a field are ignored, and `*` stands for an unknown value.
//
// Read:
//   #A93: 0 name (last name or title), 1 first name, 2 sex (m → he_him; f, w → she_her; anything
//         else → none), 3 date d.m.yyyy (a year before 1 CE with a minus), 4 time h:mm or h:mm:ss
//         (also with dots, "1.10"), 5 place, 6 country. The name is "first last"; the place is
//         "place, country". A record of six fields whose third is a date has no sex field (the
//         definition's own sample file has one). An unknown time reads as 12:00, as in a CSV file.
//   #B93: 1 Julian date (UT, the chart's instant: carried as `julian_date`), 2 latitude "48n24"
//         or "48n24:30" (degrees, n/s, minutes, seconds), 3 longitude "10e0" / "122w25".
//         4 zone difference and 5 daylight saving are not used: the Julian date holds the instant,
//         and without one the date and time are read in the zone of the place (as the command
//         line reads them). A record without #B93 has no coordinates.
//   #: comment lines, every other chunk (#ZNAM, #COM, #SRC, #LPOS, ...) and lines that continue a
//         chunk are skipped.
// Written, per chart:
//   #A93:name,,sex,d.m.yyyy,hh:mm[:ss],place,country — the whole name in field 0 and an empty first
//         name; sex m / f / *; the place split at its last ", " into place and country (further
//         commas become "/"); commas in the name become ";"; `*` for what the chart does not know.
//   #B93:julian date,latitude,longitude,zone,0 — when the chart has coordinates or an instant.
//         Coordinates to the arc minute (the precision of the published examples). The Julian date
//         (6 decimals) only when the chart carries one; the zone field then holds the whole offset
//         of the clock from UT at the birth ("1he00", "5hw00", "0he21:48"), so the daylight saving
//         field is 0; without an instant both are `*`.
import { checkDateFields, checkTimeFields } from '../../birth/wallClock';
import { addUnlessSame, ChartFileError, type ChartEntry, type FileProblem, type ReadCharts } from './chartEntry';
import { anotherFormat } from './sniff';

const unknown = (f: string | undefined): boolean => f === undefined || f === '' || f === '*';

interface Coordinate {
  value: number | null;
  reason?: string;
}

/** "48n24", "48n24:30", "122w25"; `*` is no value. */
function readCoordinate(text: string | undefined, what: 'latitude' | 'longitude'): Coordinate {
  if (unknown(text)) return { value: null };
  const m = /^(\d{1,3})([nsew])(\d{1,2})(?::(\d{1,2}(?:\.\d+)?))?$/i.exec(text!);
  const hemispheres = what === 'latitude' ? 'ns' : 'ew';
  if (!m || !hemispheres.includes(m[2]!.toLowerCase()))
    return { value: null, reason: `${what} "${text}" is not written like ${what === 'latitude' ? '48n24' : '10e0'}` };
  const degrees = Number(m[1]);
  const minutes = Number(m[3]);
  const seconds = m[4] === undefined ? 0 : Number(m[4]);
  const limit = what === 'latitude' ? 90 : 180;
  if (minutes > 59 || seconds >= 60) return { value: null, reason: `${what} "${text}": minutes and seconds go from 0 to 59` };
  const value = (degrees + minutes / 60 + seconds / 3600) * ('sw'.includes(m[2]!.toLowerCase()) ? -1 : 1);
  if (Math.abs(value) > limit) return { value: null, reason: `${what} "${text}" is not between -${limit} and ${limit}` };
  return { value: value + 0 };
}

function readA93(fields: string[]): { entry: ChartEntry } | { reason: string } {
  if (fields.length === 6 && /^\d{1,2}\.\d{1,2}\.-?\d+$/.test(fields[2]!)) fields.splice(2, 0, '*');
  if (fields.length < 5) return { reason: `the #A93 record has ${fields.length} fields, not 7` };
  const [last, first, sex, date, time, place, country] = fields;
  const name = [first, last].filter((f) => !unknown(f)).join(' ');
  if (!name) return { reason: 'no name' };
  if (unknown(date)) return { reason: 'no date' };
  const d = /^(\d{1,2})\.(\d{1,2})\.(-?\d{1,6})$/.exec(date!);
  if (!d) return { reason: `"${date}" is not a date (d.m.yyyy)` };
  const day = checkDateFields(Number(d[3]), Number(d[2]), Number(d[1]));
  if (!day.ok) return day;
  let clock = '12:00';
  if (!unknown(time)) {
    const t = /^(\d{1,2})[:.](\d{1,2})(?:[:.](\d{1,2}))?$/.exec(time!);
    if (!t) return { reason: `"${time}" is not a time (hh:mm or hh:mm:ss)` };
    const checked = checkTimeFields(Number(t[1]), Number(t[2]), t[3] === undefined ? undefined : Number(t[3]));
    if (!checked.ok) return checked;
    clock = checked.value.text;
  }
  const s = (sex ?? '').toLowerCase();
  const cityName = [place, country].filter((f) => !unknown(f)).join(', ');
  return {
    entry: {
      name,
      birth_date: day.value.text,
      birth_time: clock,
      latitude: null,
      longitude: null,
      city_name: cityName || null,
      timezone: null,
      gender: s === 'm' ? 'he_him' : s === 'f' || s === 'w' ? 'she_her' : null,
    },
  };
}

function readB93(fields: string[], entry: ChartEntry): string | undefined {
  const [jd, lat, lng] = fields;
  const latitude = readCoordinate(lat, 'latitude');
  if (latitude.reason) return latitude.reason;
  const longitude = readCoordinate(lng, 'longitude');
  if (longitude.reason) return longitude.reason;
  if ((latitude.value === null) !== (longitude.value === null)) return latitude.value === null ? 'no latitude' : 'no longitude';
  entry.latitude = latitude.value;
  entry.longitude = longitude.value;
  if (!unknown(jd)) {
    if (!/^\d+(\.\d+)?$/.test(jd!)) return `Julian date "${jd}" is not a number`;
    entry.julian_date = Number(jd);
  }
  return undefined;
}

/** The charts of an AAF file. A file without an #A93 record is refused (ChartFileError). */
export function readAaf(text: string): ReadCharts {
  const body = text.replace(/^\uFEFF/, '');
  if (body.trim() === '') throw new ChartFileError('The file is empty.');
  const other = anotherFormat(body, 'aaf');
  if (other) throw new ChartFileError(`This is ${other}, not an AAF file.`);
  const lines = body.split(/\r\n|\n|\r/);
  const problems: FileProblem[] = [];
  const read: { entry: ChartEntry; where: number }[] = [];
  let records = 0;
  // the record being read: its #A93 line, its chart (none once it failed), whether #B93 came
  let open: { line: number; entry: ChartEntry | null; b93: boolean } | null = null;
  const close = () => {
    if (open?.entry) {
      const same = addUnlessSame(read, open.entry, open.line, (l) => `line ${l}`);
      if (same) problems.push({ line: open.line, reason: same });
    }
    open = null;
  };
  for (const [i, raw] of lines.entries()) {
    const line = i + 1;
    const chunk = /^#([A-Za-z0-9]*):(.*)$/.exec(raw.trim());
    if (!chunk) continue;
    const id = chunk[1]!.toUpperCase();
    const fields = chunk[2]!.split(',').map((f) => f.trim());
    if (id === 'A93') {
      close();
      records++;
      const a = readA93(fields);
      if ('reason' in a) problems.push({ line, reason: a.reason });
      open = { line, entry: 'entry' in a ? a.entry : null, b93: false };
    } else if (id === 'B93') {
      if (!open) {
        problems.push({ line, reason: 'a #B93 record without an #A93 record before it' });
      } else if (open.b93) {
        problems.push({ line, reason: 'a second #B93 record for one chart; the first was read' });
      } else {
        open.b93 = true;
        const reason = open.entry ? readB93(fields, open.entry) : undefined;
        if (reason) {
          problems.push({ line, reason });
          open.entry = null;
        }
      }
    }
  }
  close();
  if (records === 0) throw new ChartFileError('Not an AAF file: it has no #A93 record.');
  return { charts: read.map((r) => r.entry), problems };
}

const pad2 = (n: number): string => String(n).padStart(2, '0');
const field = (text: string | null | undefined, comma = ';'): string => {
  const t = (text ?? '').replace(/[\r\n]+/g, ' ').replace(/,/g, comma).trim();
  return t === '' ? '*' : t;
};

/** Degrees as "48n24" (rounded to the arc minute). */
function coordinateText(x: number, positive: string, negative: string): string {
  const totalMinutes = Math.round(Math.abs(x) * 60);
  return `${Math.floor(totalMinutes / 60)}${x < 0 && totalMinutes > 0 ? negative : positive}${pad2(totalMinutes % 60)}`;
}

const UNIX_EPOCH_JD = 2440587.5;

/** Days from 1970-01-01 of a proleptic Gregorian date. */
function daysFromCivil(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const dayOfYear = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

/** The clock's offset from UT (seconds, east positive) implied by a wall clock and its instant. */
function offsetSeconds(date: string, time: string, julianDate: number): number | undefined {
  const d = /^(-?\d+)-(\d+)-(\d+)$/.exec(date);
  const t = /^(\d+):(\d+)(?::(\d+))?$/.exec(time);
  if (!d || !t) return undefined;
  const local = daysFromCivil(Number(d[1]), Number(d[2]), Number(d[3])) * 86400 + Number(t[1]) * 3600 + Number(t[2]) * 60 + Number(t[3] ?? 0);
  return Math.round(local - (julianDate - UNIX_EPOCH_JD) * 86400);
}

/** "1he00", "5hw00", "0he21:48". */
function zoneText(seconds: number): string {
  const s = Math.abs(seconds);
  const rest = s % 60;
  return `${Math.floor(s / 3600)}h${seconds < 0 ? 'w' : 'e'}${pad2(Math.floor((s % 3600) / 60))}${rest ? `:${pad2(rest)}` : ''}`;
}

function a93(c: ChartEntry): string {
  const d = c.birth_date ? /^(-?\d+)-(\d+)-(\d+)$/.exec(c.birth_date) : null;
  const date = d ? `${Number(d[3])}.${Number(d[2])}.${Number(d[1])}` : '*';
  const sex = c.gender === 'he_him' ? 'm' : c.gender === 'she_her' ? 'f' : '*';
  const city = (c.city_name ?? '').trim();
  const split = city.lastIndexOf(', ');
  const [place, country] = split > 0 ? [city.slice(0, split), city.slice(split + 2)] : [city, ''];
  return `#A93:${field(c.name)},,${sex},${date},${field(c.birth_time)},${field(place.replace(/,\s*/g, '/'))},${field(country)}`;
}

function b93(c: ChartEntry): string | undefined {
  const hasPlace = c.latitude !== null && c.longitude !== null && Number.isFinite(c.latitude) && Number.isFinite(c.longitude);
  const jd = typeof c.julian_date === 'number' && Number.isFinite(c.julian_date) ? c.julian_date : undefined;
  if (!hasPlace && jd === undefined) return undefined;
  const offset = jd !== undefined && c.birth_date && c.birth_time ? offsetSeconds(c.birth_date, c.birth_time, jd) : undefined;
  return [
    `#B93:${jd === undefined ? '*' : jd.toFixed(6)}`,
    hasPlace ? coordinateText(c.latitude!, 'n', 's') : '*',
    hasPlace ? coordinateText(c.longitude!, 'e', 'w') : '*',
    offset === undefined ? '*' : zoneText(offset),
    offset === undefined ? '*' : '0',
  ].join(',');
}

/** The charts as AAF text: an #A93 and, when the chart has a place or an instant, a #B93 record
 *  each; CRLF line ends. */
export function writeAaf(charts: readonly ChartEntry[]): string {
  const lines = ['#: Lineatlas charts'];
  for (const c of charts) {
    lines.push(a93(c));
    const b = b93(c);
    if (b) lines.push(b);
  }
  return lines.join('\r\n') + '\r\n';
}
