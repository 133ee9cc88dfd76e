// The library backup (*.lineatlas.json): one JSON object {format: "lineatlas-backup", version: 1,
// exported_at, charts, favorites, settings}. Charts keep every stored field, unknown ones too, so
// that a backup made by a later version loses nothing when read back here and written again.
import type { FavoriteCity } from '../../places/favorite';
import { addUnlessSame, ChartFileError, checkBirthFields, type ChartEntry, type FileProblem } from './chartEntry';
import { anotherFormat } from './sniff';

export const BACKUP_FORMAT = 'lineatlas-backup';
export const BACKUP_VERSION = 1;

export interface BackupContents {
  charts: readonly ChartEntry[];
  favorites: readonly FavoriteCity[];
  /** stored-settings keys and their values */
  settings: Readonly<Record<string, unknown>>;
}

export interface ReadBackup {
  charts: ChartEntry[];
  favorites: FavoriteCity[];
  settings: Record<string, unknown>;
  problems: FileProblem[];
}

/** The backup's text (two-space indented JSON), `now` as its export time. */
export function writeBackup(contents: BackupContents, now: Date): string {
  return (
    JSON.stringify(
      {
        format: BACKUP_FORMAT,
        version: BACKUP_VERSION,
        exported_at: now.toISOString(),
        charts: contents.charts,
        favorites: contents.favorites,
        settings: contents.settings,
      },
      null,
      2,
    ) + '\n'
  );
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function nullableText(record: Record<string, unknown>, key: string): { value: string | null } | { reason: string } {
  const v = record[key];
  if (v === undefined || v === null) return { value: null };
  if (typeof v !== 'string') return { reason: `${key} is not text` };
  return { value: v };
}

function nullableNumber(record: Record<string, unknown>, key: string): { value: number | null } | { reason: string } {
  const v = record[key];
  if (v === undefined || v === null) return { value: null };
  if (typeof v !== 'number' || !Number.isFinite(v)) return { reason: `${key} is not a number` };
  return { value: v };
}

function readChart(raw: unknown): { entry: ChartEntry } | { reason: string } {
  if (!isObject(raw)) return { reason: 'not a chart record' };
  const name = typeof raw.name === 'string' ? raw.name.trim() : '';
  if (!name) return { reason: 'no name' };
  const parts = {
    date: nullableText(raw, 'birth_date'),
    time: nullableText(raw, 'birth_time'),
    zone: nullableText(raw, 'timezone'),
    city: nullableText(raw, 'city_name'),
    gender: nullableText(raw, 'gender'),
    latitude: nullableNumber(raw, 'latitude'),
    longitude: nullableNumber(raw, 'longitude'),
  };
  for (const part of Object.values(parts)) if ('reason' in part) return part;
  const value = <T>(p: { value: T } | { reason: string }): T => (p as { value: T }).value;
  const birth = checkBirthFields({
    date: value(parts.date),
    time: value(parts.time),
    latitude: value(parts.latitude),
    longitude: value(parts.longitude),
    zone: value(parts.zone) || null,
  });
  if (!birth.ok) return birth;
  return { entry: { ...raw, name, ...birth.value, city_name: value(parts.city), gender: value(parts.gender) } };
}

function readFavorite(raw: unknown): { favorite: FavoriteCity } | { reason: string } {
  if (!isObject(raw)) return { reason: 'not a place record' };
  if (typeof raw.city_name !== 'string' || !raw.city_name.trim()) return { reason: 'no place name' };
  for (const [key, limit] of [['latitude', 90], ['longitude', 180]] as const) {
    const v = raw[key];
    if (typeof v !== 'number' || !Number.isFinite(v)) return { reason: `no ${key}` };
    if (Math.abs(v) > limit) return { reason: `${key} ${v} is not between -${limit} and ${limit}` };
  }
  return { favorite: raw as unknown as FavoriteCity };
}

/**
 * The charts, favourite places and settings of a backup. Another format, a newer version or text
 * that is not JSON is refused (ChartFileError); a chart or place that cannot be read is reported
 * by its number in its list and the rest are read.
 */
export function readBackup(text: string): ReadBackup {
  const body = text.replace(/^\uFEFF/, '');
  if (body.trim() === '') throw new ChartFileError('The file is empty.');
  let data: unknown;
  try {
    data = JSON.parse(body);
  } catch {
    const other = anotherFormat(body, 'backup');
    throw new ChartFileError(other ? `This is ${other}, not a Lineatlas backup.` : 'Not a Lineatlas backup: the file is not JSON.');
  }
  if (!isObject(data) || data.format !== BACKUP_FORMAT) {
    const format = isObject(data) && typeof data.format === 'string' ? ` (its format is "${data.format}")` : '';
    throw new ChartFileError(`Not a Lineatlas backup${format}.`);
  }
  const version = data.version;
  if (typeof version !== 'number' || !Number.isInteger(version) || version < 1)
    throw new ChartFileError('Not a Lineatlas backup: it has no version number.');
  if (version > BACKUP_VERSION)
    throw new ChartFileError(
      `This backup was made by a newer Lineatlas (backup version ${version}); this one reads backups up to version ${BACKUP_VERSION}.`,
    );
  const problems: FileProblem[] = [];
  const read: { entry: ChartEntry; where: number }[] = [];
  const charts = data.charts ?? [];
  if (!Array.isArray(charts)) throw new ChartFileError('Not a Lineatlas backup: its charts are not a list.');
  charts.forEach((raw, i) => {
    const r = readChart(raw);
    const reason = 'reason' in r ? r.reason : addUnlessSame(read, r.entry, i + 1, (n) => `chart ${n}`);
    if (reason) problems.push({ chart: i + 1, reason });
  });
  const favorites: FavoriteCity[] = [];
  const rawFavorites = data.favorites ?? [];
  if (!Array.isArray(rawFavorites)) throw new ChartFileError('Not a Lineatlas backup: its favourite places are not a list.');
  rawFavorites.forEach((raw, i) => {
    const r = readFavorite(raw);
    if ('reason' in r) problems.push({ favorite: i + 1, reason: r.reason });
    else favorites.push(r.favorite);
  });
  const settings = data.settings ?? {};
  if (!isObject(settings)) throw new ChartFileError('Not a Lineatlas backup: its settings are not an object.');
  return { charts: read.map((r) => r.entry), favorites, settings: { ...settings }, problems };
}
