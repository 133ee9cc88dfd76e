// The result cache "scout-cache": overall lists and category results per chart, population
// tier and configuration. Entries expire after 7 days; each table keeps its newest 150.
// Failures are silent: a cache that cannot be read or written is a miss.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { packCategory, packOverallList, unpackCategory, unpackOverallList, type Packed, type StoredCategory } from './packed';
import { filterCategoryResult, filterOverall } from './rankings';
import type { CategoryResult, OverallRanking, ScoutCategory } from './types';

export const CACHE_DB = 'scout-cache';
export const MAX_AGE_MS = 604_800_000;
export const MAX_ENTRIES = 150;
/** Population tiers' minimums, smallest first. */
export const TIER_MINIMUMS = [15_000, 50_000, 100_000, 250_000, 500_000, 1_000_000] as const;

interface CategoryEntry {
  key: string;
  category: ScoutCategory;
  analysis: StoredCategory;
  timestamp: number;
}
interface OverallEntry {
  key: string;
  locations: OverallRanking[] | Packed;
  timestamp: number;
}

interface ScoutCacheSchema extends DBSchema {
  categoryResults: { key: string; value: CategoryEntry; indexes: { 'by-timestamp': number } };
  overallResults: { key: string; value: OverallEntry; indexes: { 'by-timestamp': number } };
}

type Table = 'categoryResults' | 'overallResults';
type List = ScoutCategory | 'overall';
const tableOf = (list: List): Table => (list === 'overall' ? 'overallResults' : 'categoryResults');

/** One chart's cached lists: the overall list and the categories found. */
export interface CachedLists {
  overall: OverallRanking[] | null;
  categories: Partial<Record<ScoutCategory, CategoryResult>>;
}

export interface ScoutCache {
  /** Every list of `lists` at once (one database transaction when all are there). */
  getLists(keyFor: (list: List, minPopulation?: number) => string, lists: readonly List[], minPopulation?: number): Promise<CachedLists>;
  getCategory(key: (minPopulation?: number) => string, category: ScoutCategory, minPopulation?: number): Promise<CategoryResult | null>;
  putCategory(key: string, category: ScoutCategory, analysis: CategoryResult): Promise<void>;
  getOverall(key: (minPopulation?: number) => string, minPopulation?: number): Promise<OverallRanking[] | null>;
  putOverall(key: string, locations: OverallRanking[]): Promise<void>;
}

type Entry = CategoryEntry | OverallEntry;
interface Wanted {
  table: Table;
  key: string;
}

export function createScoutCache(now: () => number = Date.now, name: string = CACHE_DB): ScoutCache {
  let db: Promise<IDBPDatabase<ScoutCacheSchema>> | null = null;
  const open = () =>
    (db ??= openDB<ScoutCacheSchema>(name, 1, {
      upgrade(d) {
        d.createObjectStore('categoryResults', { keyPath: 'key' }).createIndex('by-timestamp', 'timestamp');
        d.createObjectStore('overallResults', { keyPath: 'key' }).createIndex('by-timestamp', 'timestamp');
      },
    }).catch((e: unknown) => {
      db = null;
      throw e;
    }));
  const TABLES: Table[] = ['categoryResults', 'overallResults'];

  // Several entries in one transaction; expired ones are misses and are deleted.
  async function readMany(wanted: readonly Wanted[]): Promise<(Entry | null)[]> {
    if (wanted.length === 0) return [];
    try {
      const d = await open();
      const tx = d.transaction(TABLES, 'readonly');
      const entries: (Entry | undefined)[] = await Promise.all(wanted.map((w) => tx.objectStore(w.table).get(w.key)));
      const t = now();
      const stale: Wanted[] = [];
      const out = entries.map((e, i) => {
        if (!e) return null;
        if (t - e.timestamp <= MAX_AGE_MS) return e;
        stale.push(wanted[i]!);
        return null;
      });
      if (stale.length) {
        const del = d.transaction(TABLES, 'readwrite');
        await Promise.all([...stale.map((w) => del.objectStore(w.table).delete(w.key)), del.done]).catch(() => undefined);
      }
      return out;
    } catch {
      return wanted.map(() => null);
    }
  }

  // Which of `wanted` exist, without reading their values.
  async function existing(wanted: readonly Wanted[]): Promise<boolean[]> {
    if (wanted.length === 0) return [];
    try {
      const d = await open();
      const tx = d.transaction(TABLES, 'readonly');
      return (await Promise.all(wanted.map((w) => tx.objectStore(w.table).getKey(w.key)))).map((k) => k !== undefined);
    } catch {
      return wanted.map(() => false);
    }
  }

  async function write<T extends Table>(table: T, value: ScoutCacheSchema[T]['value']): Promise<void> {
    try {
      const d = await open();
      await d.put(table, value as never);
      const count = await d.count(table);
      if (count <= MAX_ENTRIES) return;
      const tx = d.transaction(table, 'readwrite');
      let cursor = await tx.store.index('by-timestamp').openCursor();
      let excess = count - MAX_ENTRIES;
      while (cursor && excess > 0) {
        await cursor.delete();
        excess--;
        cursor = await cursor.continue();
      }
      await tx.done;
    } catch {
      // a cache that cannot be written is simply not used
    }
  }

  const valueOf = (list: List, e: Entry) => (list === 'overall' ? unpackOverallList((e as OverallEntry).locations) : unpackCategory((e as CategoryEntry).analysis));

  // Each list at the exact tier, else from the first smaller tier found (in tier order), filtered
  // up and stored under the exact key.
  async function getLists(keyFor: (list: List, minPopulation?: number) => string, lists: readonly List[], minPopulation?: number): Promise<CachedLists> {
    const found = new Map<List, OverallRanking[] | CategoryResult>();
    const exact = await readMany(lists.map((l) => ({ table: tableOf(l), key: keyFor(l, minPopulation) })));
    lists.forEach((l, i) => {
      const e = exact[i];
      if (e) found.set(l, valueOf(l, e));
    });
    const misses = lists.filter((l) => !found.has(l));
    const tiers = minPopulation === undefined ? [] : TIER_MINIMUMS.filter((t) => t < minPopulation);
    if (misses.length && tiers.length) {
      const candidates = misses.flatMap((l) => tiers.map((tier) => ({ list: l, table: tableOf(l), key: keyFor(l, tier) })));
      const there = await existing(candidates);
      let left = candidates.filter((_c, i) => there[i]);
      const stores: Promise<void>[] = [];
      // the first existing smaller tier of each list; an expired one gives way to the next
      while (left.length) {
        const chosen = misses.flatMap((l) => left.filter((c) => c.list === l).slice(0, 1));
        left = left.filter((c) => !chosen.includes(c));
        const entries = await readMany(chosen);
        chosen.forEach((c, i) => {
          const e = entries[i];
          if (!e) return;
          left = left.filter((o) => o.list !== c.list);
          const key = keyFor(c.list, minPopulation);
          if (c.list === 'overall') {
            const v = filterOverall(unpackOverallList((e as OverallEntry).locations), minPopulation!);
            found.set('overall', v);
            stores.push(cache.putOverall(key, v));
          } else {
            const v = filterCategoryResult(unpackCategory((e as CategoryEntry).analysis), minPopulation!);
            found.set(c.list, v);
            stores.push(cache.putCategory(key, c.list, v));
          }
        });
      }
      await Promise.all(stores);
    }
    const categories: Partial<Record<ScoutCategory, CategoryResult>> = {};
    for (const [l, v] of found) if (l !== 'overall') categories[l] = v as CategoryResult;
    return { overall: (found.get('overall') as OverallRanking[] | undefined) ?? null, categories };
  }

  const cache: ScoutCache = {
    getLists,
    getCategory: async (keyFor, category, minPopulation) => (await getLists((_l, m) => keyFor(m), [category], minPopulation)).categories[category] ?? null,
    putCategory: (key, category, analysis) => write('categoryResults', { key, category, analysis: packCategory(analysis), timestamp: now() }),
    getOverall: async (keyFor, minPopulation) => (await getLists((_l, m) => keyFor(m), ['overall'], minPopulation)).overall,
    putOverall: (key, locations) => write('overallResults', { key, locations: packOverallList(locations), timestamp: now() }),
  };
  return cache;
}
