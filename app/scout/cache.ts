// The result cache "scout-cache": overall lists and category results per chart, population
// tier and configuration. Entries expire after 7 days; each table keeps its newest 150.
// Failures are silent: a cache that cannot be read or written is a miss.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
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
  analysis: CategoryResult;
  timestamp: number;
}
interface OverallEntry {
  key: string;
  locations: OverallRanking[];
  timestamp: number;
}

interface ScoutCacheSchema extends DBSchema {
  categoryResults: { key: string; value: CategoryEntry; indexes: { 'by-timestamp': number } };
  overallResults: { key: string; value: OverallEntry; indexes: { 'by-timestamp': number } };
}

type Table = 'categoryResults' | 'overallResults';

export interface ScoutCache {
  getCategory(key: (minPopulation?: number) => string, category: ScoutCategory, minPopulation?: number): Promise<CategoryResult | null>;
  putCategory(key: string, category: ScoutCategory, analysis: CategoryResult): Promise<void>;
  getOverall(key: (minPopulation?: number) => string, minPopulation?: number): Promise<OverallRanking[] | null>;
  putOverall(key: string, locations: OverallRanking[]): Promise<void>;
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

  async function read<T extends Table>(table: T, key: string): Promise<ScoutCacheSchema[T]['value'] | null> {
    try {
      const d = await open();
      const entry = await d.get(table, key);
      if (!entry) return null;
      if (now() - entry.timestamp > MAX_AGE_MS) {
        await d.delete(table, key).catch(() => undefined);
        return null;
      }
      return entry;
    } catch {
      return null;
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

  // The exact tier, else the smaller tiers in order, filtered up and stored under the exact key.
  async function withTiers<V>(
    table: Table,
    keyFor: (minPopulation?: number) => string,
    minPopulation: number | undefined,
    pick: (entry: never) => V,
    filter: (v: V, min: number) => V,
    store: (key: string, v: V) => Promise<void>,
  ): Promise<V | null> {
    const exact = await read(table, keyFor(minPopulation));
    if (exact) return pick(exact as never);
    if (minPopulation === undefined) return null;
    for (const tier of TIER_MINIMUMS) {
      if (tier >= minPopulation) break;
      const hit = await read(table, keyFor(tier));
      if (!hit) continue;
      const filtered = filter(pick(hit as never), minPopulation);
      await store(keyFor(minPopulation), filtered);
      return filtered;
    }
    return null;
  }

  const cache: ScoutCache = {
    getCategory: (keyFor, category, minPopulation) =>
      withTiers<CategoryResult>('categoryResults', keyFor, minPopulation, (e: CategoryEntry) => e.analysis, filterCategoryResult, (k, v) => cache.putCategory(k, category, v)),
    putCategory: (key, category, analysis) => write('categoryResults', { key, category, analysis, timestamp: now() }),
    getOverall: (keyFor, minPopulation) =>
      withTiers<OverallRanking[]>('overallResults', keyFor, minPopulation, (e: OverallEntry) => e.locations, filterOverall, (k, v) => cache.putOverall(k, v)),
    putOverall: (key, locations) => write('overallResults', { key, locations, timestamp: now() }),
  };
  return cache;
}
