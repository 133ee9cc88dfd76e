// The chart library: every saved chart of this machine's user, in IndexedDB ("LineatlasLibrary",
// store "charts"), with no limit on their number. "guest_birth_map" in local storage mirrors the
// chart on screen (the workspace keeps it in step with the person); on the library's first start
// a chart already stored there becomes its first entry. Every call resolves (never throws): a
// store that cannot be opened or written gives null or false, and the caller says so.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { v7 } from 'uuid';
import { isRecord, KEYS, readJSONAs } from '../storage/localStore';
import { guardRecords, isNewerDatabase, noteNewerDatabase } from '../storage/recovery';
import { EMPTY_CHART_FIELDS, type BirthChart, type ChartFields } from './chart';

export const LIBRARY_DB = 'LineatlasLibrary';

interface LibrarySchema extends DBSchema {
  charts: { key: string; value: BirthChart };
}

/** The chart held under "guest_birth_map", when it is one. */
export function storedGuestChart(): BirthChart | null {
  return readJSONAs(KEYS.guestBirthMap, (v) => (isRecord(v) && typeof v.id === 'string' ? (v as unknown as BirthChart) : null));
}

let opening: Promise<IDBPDatabase<LibrarySchema>> | null = null;

function library(): Promise<IDBPDatabase<LibrarySchema>> {
  opening ??= openDB<LibrarySchema>(LIBRARY_DB, 1, {
    upgrade(db, oldVersion, _newVersion, tx) {
      if (oldVersion < 1) {
        const charts = db.createObjectStore('charts', { keyPath: 'id' });
        // the chart a guest kept before the library existed is its first entry
        const guest = storedGuestChart();
        if (guest) void charts.put({ ...guest, is_default: true });
      }
      void tx.done;
    },
  }).catch((e: unknown) => {
    opening = null;
    if (isNewerDatabase(e)) noteNewerDatabase('saved charts');
    throw e;
  });
  return opening;
}

/** Tests start from a fresh database. */
export async function closeLibraryForTests(): Promise<void> {
  const db = await opening?.catch(() => null);
  db?.close();
  opening = null;
}

const byAge = (a: BirthChart, b: BirthChart) => (a.created_at < b.created_at ? -1 : a.created_at > b.created_at ? 1 : a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

const text = (v: unknown) => typeof v === 'string';
const textOrNull = (v: unknown) => v === null || v === undefined || typeof v === 'string';
const numberOrNull = (v: unknown) => v === null || v === undefined || (typeof v === 'number' && Number.isFinite(v));

/** A stored record the library can show: its id, name and stamps as text, its birth fields as
 *  text or numbers where they are set. */
export function isStoredChart(v: unknown): v is BirthChart {
  if (!isRecord(v)) return false;
  return (
    text(v.id) && text(v.name) && text(v.created_at) &&
    textOrNull(v.updated_at) && textOrNull(v.birth_date) && textOrNull(v.birth_time) && textOrNull(v.city_name) && textOrNull(v.timezone) &&
    numberOrNull(v.latitude) && numberOrNull(v.longitude)
  );
}

/** Every chart, oldest first; null when the library cannot be read. A record that is no chart
 *  is moved to the recovery database and left out. */
export async function loadCharts(): Promise<BirthChart[] | null> {
  try {
    const db = await library();
    const tx = db.transaction('charts', 'readonly');
    const [keys, values] = await Promise.all([tx.store.getAllKeys(), tx.store.getAll(), tx.done]);
    const entries = keys.map((key, i) => ({ key, value: values[i] as unknown }));
    const source = { database: LIBRARY_DB, store: 'charts', name: 'saved charts', remove: (key: IDBValidKey) => db.delete('charts', key as string) };
    return (await guardRecords(source, entries, isStoredChart)).sort(byAge);
  } catch {
    return null;
  }
}

/** A new chart from its fields (not stored yet): a new id, stamped now. */
export function newChart(fields: ChartFields, now = Date.now()): BirthChart {
  const at = new Date(now).toISOString();
  return {
    id: v7(),
    user_id: 'guest',
    ...EMPTY_CHART_FIELDS,
    is_default: false,
    ...fields,
    created_at: at,
    updated_at: at,
  };
}

/** Stores a chart as it is (a new one, a chart put back by "Undo", or the mirrored chart on
 *  screen); the library's first chart becomes its default. The stored chart, or null. */
export async function putChart(chart: BirthChart): Promise<BirthChart | null> {
  try {
    const db = await library();
    const tx = db.transaction('charts', 'readwrite');
    const count = await tx.store.count();
    const onlyItself = count === 1 && (await tx.store.get(chart.id)) !== undefined;
    const stored = count === 0 || onlyItself ? { ...chart, is_default: true } : chart;
    await tx.store.put(stored);
    await tx.done;
    return stored;
  } catch {
    return null;
  }
}

/** Keeps the chart on screen (the "guest_birth_map" mirror) in the library: its fields as the
 *  mirror has them, its default mark as the library has it. */
export async function mirrorChart(chart: BirthChart): Promise<BirthChart | null> {
  try {
    const db = await library();
    const tx = db.transaction('charts', 'readwrite');
    const old = await tx.store.get(chart.id);
    const stored = { ...chart, is_default: old ? old.is_default : (await tx.store.count()) === 0 };
    await tx.store.put(stored);
    await tx.done;
    return stored;
  } catch {
    return null;
  }
}

/** Puts a deleted chart back exactly ("Undo"), its default mark included. */
export async function restoreChart(chart: BirthChart): Promise<boolean> {
  if (!(await putChart(chart))) return false;
  return chart.is_default ? setDefaultChart(chart.id) : true;
}

/** Stores many charts at once (an imported file), in one transaction: all or none. The library's
 *  first chart becomes its default when it had none. */
export async function putCharts(charts: readonly BirthChart[]): Promise<boolean> {
  try {
    const db = await library();
    const tx = db.transaction('charts', 'readwrite');
    const empty = (await tx.store.count()) === 0;
    await Promise.all(charts.map((c, i) => tx.store.put(empty && i === 0 ? { ...c, is_default: true } : c)));
    await tx.done;
    return true;
  } catch {
    return false;
  }
}

/** Saves a new chart made of `fields`; the stored chart, or null. */
export const saveChart = (fields: ChartFields, now = Date.now()): Promise<BirthChart | null> => putChart(newChart(fields, now));

/** Changes a chart's fields and stamps `updated_at`; the stored chart, or null when there is none. */
export async function updateChart(id: string, fields: ChartFields, now = Date.now()): Promise<BirthChart | null> {
  try {
    const db = await library();
    const tx = db.transaction('charts', 'readwrite');
    const old = await tx.store.get(id);
    if (!old) return null;
    const chart = { ...old, ...fields, id, updated_at: new Date(now).toISOString() };
    await tx.store.put(chart);
    await tx.done;
    return chart;
  } catch {
    return null;
  }
}

/** Removes a chart; the removed chart (for "Undo"), or null when there was none. A removed
 *  default passes its mark to the oldest chart left. */
export async function deleteChart(id: string): Promise<BirthChart | null> {
  try {
    const db = await library();
    const tx = db.transaction('charts', 'readwrite');
    const old = await tx.store.get(id);
    if (!old) return null;
    await tx.store.delete(id);
    if (old.is_default) {
      const rest = (await tx.store.getAll()).sort(byAge);
      if (rest[0] && !rest.some((c) => c.is_default)) await tx.store.put({ ...rest[0], is_default: true });
    }
    await tx.done;
    return old;
  } catch {
    return null;
  }
}

/** Marks exactly one chart as the default; false when there is no such chart or the store failed. */
export async function setDefaultChart(id: string): Promise<boolean> {
  try {
    const db = await library();
    const tx = db.transaction('charts', 'readwrite');
    const all = await tx.store.getAll();
    if (!all.some((c) => c.id === id)) return false;
    for (const c of all) if (c.is_default !== (c.id === id)) await tx.store.put({ ...c, is_default: c.id === id });
    await tx.done;
    return true;
  } catch {
    return false;
  }
}
