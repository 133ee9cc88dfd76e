// What the studio does with stored values it cannot use. A value that does not parse, has the
// wrong shape or comes from a newer format is set aside, never dropped: local store values are
// copied to "recovered:<key>:<milliseconds>" and record database entries to the database
// "LineatlasRecovery", then the original is removed so the store starts again from its defaults
// (a project entry stays in place, its id still opening, until the next save replaces it). A
// value that cannot be copied (the store is full) stays where it is and nothing is written over
// it for the rest of the run. The user is told what was reset, and once when the store refused
// a write (the state in memory stays in use).
import { openDB, type IDBPDatabase } from 'idb';

export const RECOVERED_PREFIX = 'recovered:';
export const RECOVERY_DB = 'LineatlasRecovery';
const RECOVERY_STORE = 'records';

export type StorageLike = Pick<Storage, 'getItem'> & Partial<Pick<Storage, 'setItem' | 'removeItem' | 'key'>> & { readonly length?: number };

/** Why a stored value was set aside. */
export type Fault = 'unreadable' | 'malformed' | 'newer';

// ---- what the user is told ----

/** The name of the stored value in the user's words. */
export function storeName(key: string): string {
  if (key.startsWith('guest_project_')) return 'project';
  const names: Record<string, string> = {
    'astro-store': 'line display settings',
    'natal-chart-store': 'chart settings',
    'compatibility-store': 'partner settings',
    'scout-pipeline-settings': 'scout settings',
    'lineatlas-map-view': 'map view settings',
    astro_partner_chart: 'partner chart',
    guest_birth_map: 'current chart',
    guest_favorite_cities: 'favourite places',
    pending_birth_map: 'pending birth entry',
  };
  return names[key] ?? 'stored settings';
}

interface NoticeState {
  /** Names of what was reset, in the order found. */
  reset: readonly string[];
  /** Names of what a newer version wrote, left as it is. */
  newer: readonly string[];
  saveFailed: boolean;
  dismissed: boolean;
}

let notice: NoticeState = { reset: [], newer: [], saveFailed: false, dismissed: false };
let saveFailureTold = false;
const listeners = new Set<() => void>();

function setNotice(next: NoticeState) {
  notice = next;
  for (const l of listeners) l();
}

function noteReset(name: string) {
  if (notice.reset.includes(name) && !notice.dismissed) return;
  const reset = notice.reset.includes(name) ? notice.reset : [...notice.reset, name];
  // after a dismissal only the new finding is shown
  setNotice(notice.dismissed ? { reset: [name], newer: [], saveFailed: false, dismissed: false } : { ...notice, reset });
}

/** A record database a newer version of the studio wrote: it cannot be opened and is left as
 *  it is (opening it would need its format). */
export function noteNewerDatabase(name: string): void {
  if (notice.newer.includes(name)) return;
  setNotice(notice.dismissed ? { reset: [], newer: [name], saveFailed: false, dismissed: false } : { ...notice, newer: [...notice.newer, name] });
}

/** Whether opening a record database failed because a newer version wrote it. */
export const isNewerDatabase = (e: unknown): boolean => typeof e === 'object' && e !== null && (e as { name?: unknown }).name === 'VersionError';

/** A write the store refused: told once per run. */
export function noteSaveFailure(): void {
  if (saveFailureTold) return;
  saveFailureTold = true;
  setNotice(notice.dismissed ? { reset: [], newer: [], saveFailed: true, dismissed: false } : { ...notice, saveFailed: true });
}

export const subscribeNotice = (l: () => void): (() => void) => {
  listeners.add(l);
  return () => listeners.delete(l);
};
export const noticeState = (): NoticeState => notice;
export const dismissNotice = (): void => setNotice({ ...notice, dismissed: true });

function joinNames(names: readonly string[]): string {
  if (names.length <= 1) return names[0] ?? '';
  return `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;
}

/** The sentences shown (none when there is nothing to tell). */
// "settings", "places", "charts" take the plural verb even alone
const plural = (names: readonly string[]) => names.length > 1 || names[0]!.endsWith('s');

export function noticeSentences(s: NoticeState = notice): string[] {
  if (s.dismissed) return [];
  const out: string[] = [];
  if (s.reset.length > 0) {
    const one = s.reset.length === 1;
    out.push(`Your ${joinNames(s.reset)} could not be read and ${plural(s.reset) ? 'were' : 'was'} reset; the old ${one ? 'copy is' : 'copies are'} kept.`);
  }
  if (s.newer.length > 0) {
    const [were, are] = plural(s.newer) ? ['were', 'are left as they are'] : ['was', 'is left as it is'];
    out.push(`Your ${joinNames(s.newer)} ${were} saved by a newer version of Lineatlas and ${are}.`);
  }
  if (s.saveFailed) out.push('Your latest changes could not be saved because the storage is full; they stay in use until the studio closes.');
  return out;
}

/** Tests start from nothing found and nothing told. */
export function resetRecoveryForTests(): void {
  notice = { reset: [], newer: [], saveFailed: false, dismissed: false };
  saveFailureTold = false;
  pinned = new WeakMap();
  const open = recoveryDb;
  recoveryDb = null;
  void open?.then((d) => d.close(), () => undefined);
  for (const l of listeners) l();
}

// ---- the local key–value store ----

/** Keys (per store) whose unreadable value could not be copied aside: left as they are for
 *  this run. */
let pinned = new WeakMap<object, Set<string>>();

const isPinned = (store: object | null, key: string): boolean => (store ? (pinned.get(store)?.has(key) ?? false) : false);

function pin(store: object, key: string) {
  const keys = pinned.get(store) ?? new Set<string>();
  keys.add(key);
  pinned.set(store, keys);
}

function defaultStorage(): StorageLike | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The key a recovered value is copied to: never one already in use. */
function recoveryKey(store: StorageLike, key: string, now: number): string {
  const base = `${RECOVERED_PREFIX}${key}:${now}`;
  let k = base;
  for (let n = 2; store.getItem(k) !== null; n++) k = `${base}-${n}`;
  return k;
}

export interface AsideOptions {
  /** Copy only: the value stays under its key (a copy already holding the same text is enough). */
  keepInPlace?: boolean;
}

function hasCopy(store: StorageLike, key: string, raw: string): boolean {
  if (!store.key || store.length === undefined) return false;
  for (let i = 0; i < store.length; i++) {
    const k = store.key(i);
    if (k?.startsWith(`${RECOVERED_PREFIX}${key}:`) && store.getItem(k) === raw) return true;
  }
  return false;
}

/** Sets the value held under `key` aside and reports it; the key reads as absent afterwards
 *  (unless kept in place). */
export function setAside(key: string, _fault: Fault, store: StorageLike | null = defaultStorage(), now = Date.now(), options: AsideOptions = {}): void {
  noteReset(storeName(key));
  if (!store || isPinned(store, key)) return;
  try {
    const raw = store.getItem(key);
    if (raw === null) return;
    if (!store.setItem || (!options.keepInPlace && !store.removeItem)) throw new Error('read-only store');
    if (options.keepInPlace && hasCopy(store, key, raw)) return;
    store.setItem(recoveryKey(store, key, now), raw);
    if (!options.keepInPlace) store.removeItem!(key);
  } catch {
    pin(store, key);
  }
}

/** The text under `key`, or null when absent or unavailable. */
export function readStoredText(key: string, store: StorageLike | null = defaultStorage()): string | null {
  if (!store) return null;
  try {
    return store.getItem(key);
  } catch {
    return null;
  }
}

/** The JSON value under `key`; undefined when absent. Text that does not parse is set aside. */
export function readStoredJSON(key: string, store: StorageLike | null = defaultStorage()): unknown {
  const text = readStoredText(key, store);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    setAside(key, 'unreadable', store);
    return undefined;
  }
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The `state` of a persisted settings store ({ state, version 0 }); undefined when absent.
 *  Anything else — not JSON, no state record, another version — is set aside. */
export function readStoredState(key: string, store: StorageLike | null = defaultStorage()): Record<string, unknown> | undefined {
  const v = readStoredJSON(key, store);
  if (v === undefined) return undefined;
  if (!isObject(v) || !isObject(v.state)) {
    setAside(key, 'malformed', store);
    return undefined;
  }
  // values written before the version was kept count as version 0
  if (v.version !== undefined && v.version !== 0) {
    setAside(key, typeof v.version === 'number' && v.version > 0 ? 'newer' : 'malformed', store);
    return undefined;
  }
  return v.state;
}

/** The JSON value under `key` as `accept` reads it; null when absent. A value `accept` refuses
 *  (null) is set aside. */
export function readStoredAs<T>(key: string, accept: (v: unknown) => T | null, store: StorageLike | null = defaultStorage(), options: AsideOptions = {}): T | null {
  const text = readStoredText(key, store);
  if (text === null) return null;
  let out: T | null = null;
  try {
    out = accept(JSON.parse(text) as unknown);
  } catch {
    out = null;
  }
  if (out === null) setAside(key, 'malformed', store, Date.now(), options);
  return out;
}

/** Writes a value; false when the store refused it (the old value stays, the user is told once). */
export function writeStoredText(key: string, value: string, store: Partial<Pick<Storage, 'setItem'>> | null = defaultStorage()): boolean {
  if (!store?.setItem) return false;
  if (isPinned(store, key)) {
    noteSaveFailure();
    return false;
  }
  try {
    store.setItem(key, value);
    return true;
  } catch {
    noteSaveFailure();
    return false;
  }
}

/** Removes a value, unless it is one left alone after a failed recovery. */
export function removeStored(key: string, store: StorageLike | null = defaultStorage()): void {
  if (isPinned(store, key)) return;
  try {
    store?.removeItem?.(key);
  } catch {
    /* nothing to undo */
  }
}

/** Every recovered copy in the local store, by key. */
export function recoveredCopies(store: StorageLike | null = defaultStorage()): Record<string, string> {
  const out: Record<string, string> = {};
  if (!store?.key || store.length === undefined) return out;
  for (let i = 0; i < store.length; i++) {
    const k = store.key(i);
    if (k?.startsWith(RECOVERED_PREFIX)) out[k] = store.getItem(k) ?? '';
  }
  return out;
}

// ---- the record databases ----

export interface RecoveredRecord {
  id: string;
  database: string;
  store: string;
  key: IDBValidKey;
  value: unknown;
  fault: Fault;
  at: number;
}

let recoveryDb: Promise<IDBPDatabase> | null = null;

function recoveryDatabase(): Promise<IDBPDatabase> {
  recoveryDb ??= openDB(RECOVERY_DB, 1, {
    upgrade(db) {
      db.createObjectStore(RECOVERY_STORE, { keyPath: 'id' });
    },
  }).catch((e: unknown) => {
    recoveryDb = null;
    throw e;
  });
  return recoveryDb;
}

/** Copies a record aside; true once the copy is stored. */
async function keepRecord(r: Omit<RecoveredRecord, 'id'>): Promise<boolean> {
  try {
    const db = await recoveryDatabase();
    const tx = db.transaction(RECOVERY_STORE, 'readwrite');
    const base = `${r.database}/${r.store}/${String(r.key)}@${r.at}`;
    let id = base;
    for (let n = 2; (await tx.store.getKey(id)) !== undefined; n++) id = `${base}-${n}`;
    await tx.store.put({ ...r, id });
    await tx.done;
    return true;
  } catch {
    return false;
  }
}

export interface RecordSource {
  database: string;
  store: string;
  /** What the records are in the user's words ("chart library"). */
  name: string;
  /** Removes a record once its copy is kept. */
  remove(key: IDBValidKey): Promise<unknown>;
}

/**
 * The records that pass `accept`; every other one is copied to the recovery database, then
 * removed from its own (a record whose copy fails stays where it is), and reported.
 */
export async function guardRecords<T>(
  source: RecordSource,
  entries: readonly { key: IDBValidKey; value: unknown }[],
  accept: (v: unknown) => v is T,
  now = Date.now(),
): Promise<T[]> {
  const good: T[] = [];
  for (const { key, value } of entries) {
    if (accept(value)) {
      good.push(value);
      continue;
    }
    noteReset(source.name);
    if (await keepRecord({ database: source.database, store: source.store, key, value, fault: 'malformed', at: now })) {
      try {
        await source.remove(key);
      } catch {
        /* the copy is kept; the original is skipped again next time */
      }
    }
  }
  return good;
}

/** Every record set aside so far (oldest first). */
export async function recoveredRecords(): Promise<RecoveredRecord[]> {
  try {
    const all = (await (await recoveryDatabase()).getAll(RECOVERY_STORE)) as RecoveredRecord[];
    return all.sort((a, b) => a.at - b.at);
  } catch {
    return [];
  }
}
