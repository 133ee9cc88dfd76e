// Charts as CSV: UTF-8 (a leading BOM skipped), RFC 4180 quoting, CRLF or LF line ends, the header
// name,date,time,place,latitude,longitude,zone (columns found by name, any order and case; name,
// date, latitude and longitude required). An empty time reads as 12:00, an empty zone as the zone
// at the place. Rows that cannot be read are reported by line; the rest are read.
import { addUnlessSame, ChartFileError, checkBirthFields, type ChartEntry, type FileProblem, type ReadCharts } from './chartEntry';
import { anotherFormat } from './sniff';
import { csvCell, csvCellText } from '../../shared/safeText';

export const CSV_COLUMNS = ['name', 'date', 'time', 'place', 'latitude', 'longitude', 'zone'] as const;
type Column = (typeof CSV_COLUMNS)[number];
const REQUIRED: readonly Column[] = ['name', 'date', 'latitude', 'longitude'];

interface Row {
  /** line of the row's first character (a quoted field may span lines) */
  line: number;
  fields: string[];
}

/** The rows of RFC 4180 text; a quote inside a quoted field is doubled. */
function parseRows(text: string): { rows: Row[]; unclosedAt?: number } {
  const rows: Row[] = [];
  let fields: string[] = [];
  let field = '';
  let line = 1;
  let rowLine = 1;
  let quoted = false;
  let quoteLine = 0;
  let i = 0;
  const endRow = () => {
    fields.push(field);
    rows.push({ line: rowLine, fields });
    fields = [];
    field = '';
  };
  while (i < text.length) {
    const c = text[i]!;
    if (quoted) {
      if (c === '"') {
        if (text[i + 1] === '"') {
          field += '"';
          i += 2;
          continue;
        }
        quoted = false;
      } else {
        if (c === '\n' || (c === '\r' && text[i + 1] !== '\n')) line++;
        field += c;
      }
      i++;
      continue;
    }
    if (c === '"' && field === '') {
      quoted = true;
      quoteLine = line;
    } else if (c === ',') {
      fields.push(field);
      field = '';
    } else if (c === '\r' || c === '\n') {
      if (c === '\r' && text[i + 1] === '\n') i++;
      endRow();
      line++;
      rowLine = line;
    } else {
      field += c;
    }
    i++;
  }
  if (quoted) return { rows, unclosedAt: quoteLine };
  if (field !== '' || fields.length > 0) endRow();
  return { rows };
}

const number = (text: string, what: string): { value: number | null } | { reason: string } => {
  const t = text.trim();
  if (t === '') return { value: null };
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(t)) return { reason: `${what} "${t}" is not a number in degrees` };
  return { value: Number(t) };
};

/** The charts of a CSV file. A file without the required columns is refused (ChartFileError). */
export function readCsv(text: string): ReadCharts {
  const body = text.replace(/^\uFEFF/, '');
  if (body.trim() === '') throw new ChartFileError('The file is empty.');
  const other = anotherFormat(body, 'csv');
  if (other) throw new ChartFileError(`This is ${other}, not a CSV file of charts.`);
  const { rows, unclosedAt } = parseRows(body);
  const header = rows[0]!;
  const at = new Map<string, number>();
  header.fields.forEach((name, i) => {
    const key = name.trim().toLowerCase();
    if (!at.has(key)) at.set(key, i);
  });
  const missing = REQUIRED.filter((c) => !at.has(c));
  if (missing.length > 0)
    throw new ChartFileError(
      `Not a CSV file of charts: its first line has no ${missing.map((c) => `"${c}"`).join(', ')} column (expected ${CSV_COLUMNS.join(',')}).`,
    );
  const problems: FileProblem[] = [];
  const read: { entry: ChartEntry; where: number }[] = [];
  for (const row of rows.slice(1)) {
    if (row.fields.every((f) => f.trim() === '')) continue;
    const get = (c: Column): string => {
      const i = at.get(c);
      // a text written as "'=…" so that spreadsheets show it as text reads back as "=…"
      return i === undefined ? '' : csvCellText(row.fields[i] ?? '');
    };
    const reason = readRow(get, (entry) => addUnlessSame(read, entry, row.line, (l) => `line ${l}`));
    if (reason) problems.push({ line: row.line, reason });
  }
  if (unclosedAt !== undefined) problems.push({ line: unclosedAt, reason: 'a quote opened here is never closed; the rest of the file was not read' });
  return { charts: read.map((r) => r.entry), problems };
}

function readRow(get: (c: Column) => string, add: (entry: ChartEntry) => string | undefined): string | undefined {
  const name = get('name').trim();
  if (!name) return 'no name';
  const date = get('date').trim();
  if (!date) return 'no date';
  const lat = number(get('latitude'), 'latitude');
  if ('reason' in lat) return lat.reason;
  if (lat.value === null) return 'no latitude';
  const lng = number(get('longitude'), 'longitude');
  if ('reason' in lng) return lng.reason;
  if (lng.value === null) return 'no longitude';
  const time = get('time').trim();
  const zone = get('zone').trim();
  const birth = checkBirthFields({ date, time: time || '12:00', latitude: lat.value, longitude: lng.value, zone: zone || null });
  if (!birth.ok) return birth.reason;
  const place = get('place').trim();
  return add({ name, ...birth.value, city_name: place || null, gender: null });
}


/** Degrees with up to 6 decimals, no exponent, no "-0". */
export const degreesText = (x: number | null): string => (x === null || !Number.isFinite(x) ? '' : String(Number(x.toFixed(6)) + 0));

/** The charts as CSV text: the header, one row a chart, CRLF line ends; a text that starts
 *  like a spreadsheet formula is written with a leading apostrophe. */
export function writeCsv(charts: readonly ChartEntry[]): string {
  const lines = [CSV_COLUMNS.join(',')];
  for (const c of charts) {
    lines.push(
      [c.name, c.birth_date ?? '', c.birth_time ?? '', c.city_name ?? '', degreesText(c.latitude), degreesText(c.longitude), c.timezone ?? '']
        .map(csvCell)
        .join(','),
    );
  }
  return lines.join('\r\n') + '\r\n';
}
