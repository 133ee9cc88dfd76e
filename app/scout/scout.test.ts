// The scout's records and keys: the cut to the best and worst cities, the overall total, the
// keys that tell charts apart, the cache with its tiers and expiry, and the settings store.
import 'fake-indexeddb/auto';
import { openDB } from 'idb';
import { beforeEach, describe, expect, it } from 'vitest';
import { createScoutCache, MAX_AGE_MS } from './cache';
import { chartResult, NEW_YORK_1990, shiftedChart } from './fixtures/chart';
import { cacheKey, hashText, linesKey, linesState, runKey } from './keys';
import { scoutLinesOf } from './lines';
import { aggregateOverall, categoryResult, CHALLENGING_WEIGHT, keptSize, reduceRankings, type CityInfo } from './rankings';
import { buildConfig, createSettingsStore, DEFAULT_SETTINGS } from './settings';
import type { CategoryResult, CityRanking, ScoutCategory } from './types';
import { KEYS } from '../storage/localStore';

const chart = NEW_YORK_1990;

function ranking(name: string, benefit: number, nature: CityRanking['nature'], population = 200_000, country = 'FR'): CityRanking {
  return {
    cityName: name, country, latitude: 10, longitude: 20, population, benefitScore: benefit, intensityScore: 10, volatilityScore: 5,
    mixedFlag: nature === 'mixed', influenceCount: 1, nature, topInfluences: [{ planet: 'Sun', angle: 'MC', distanceKm: 42.4 }], minDistanceKm: 42.4,
  };
}
const noInfo = new Map<string, CityInfo>();

describe('cutting a category to its best and worst cities', () => {
  it.each([
    [150, 150],
    [200, 200],
    [201, 200],
    [10_000, 500],
    [4_001, 201],
  ])('%i beneficial cities keep %i', (n, kept) => {
    expect(keptSize(n)).toBe(kept);
    const list = Array.from({ length: n }, (_, i) => ranking(`c${i}`, 53 + (i % 40), 'beneficial'));
    expect(reduceRankings(list)).toHaveLength(kept);
  });
  it('keeps the highest beneficial and the lowest challenging scores, mixed counting as beneficial', () => {
    const list = [
      ...Array.from({ length: 300 }, (_, i) => ranking(`g${i}`, 53 + (i % 47), i % 5 ? 'beneficial' : 'mixed')),
      ...Array.from({ length: 250 }, (_, i) => ranking(`b${i}`, i % 47, 'challenging')),
    ];
    const out = reduceRankings(list);
    const good = out.filter((r) => r.nature !== 'challenging');
    const bad = out.filter((r) => r.nature === 'challenging');
    expect([good.length, bad.length]).toEqual([200, 200]);
    expect(Math.min(...good.map((r) => r.benefitScore))).toBeGreaterThanOrEqual(Math.max(...list.filter((r) => r.nature !== 'challenging' && !good.includes(r)).map((r) => r.benefitScore)));
    expect(bad[0]!.benefitScore).toBe(0);
    expect(bad.map((r) => r.benefitScore)).toEqual([...bad.map((r) => r.benefitScore)].sort((a, b) => a - b));
  });
});

describe('the overall total', () => {
  const cats = (scores: [ScoutCategory, number, CityRanking['nature']][]) =>
    Object.fromEntries(scores.map(([c, s, n]) => [c, [ranking('Lyon', s, n)]])) as Partial<Record<ScoutCategory, CityRanking[]>>;
  it.each([true, false])('a city beneficial in three categories and challenging in one: the three minus half the fourth (split %s)', (split) => {
    const [o] = aggregateOverall(cats([['career', 70, 'beneficial'], ['love', 60, 'beneficial'], ['home', 55, 'mixed'], ['health', 30, 'challenging']]), noInfo, split);
    expect(CHALLENGING_WEIGHT).toBe(0.5);
    expect(o!.totalScore).toBe(70 + 60 + 55 - 0.5 * 30);
    expect(o!.averageScore).toBe(Math.round((170 / 4)));
    expect([o!.beneficialCategories, o!.challengingCategories]).toEqual([3, 1]);
    expect(o!.categoryScores.map((s) => s.score)).toEqual([70, 60, 55, 30]);
    expect(o!.distance).toBe(42);
  });
  it('two cities of one name in one country stay two cities', () => {
    const a = ranking('Springfield', 70, 'beneficial', 150_000, 'US');
    const b = { ...ranking('Springfield', 30, 'challenging', 160_000, 'US'), latitude: 39.8, longitude: -89.6 };
    const list = aggregateOverall({ career: [a, b], love: [a, b] }, noInfo, false);
    expect(list.map((o) => [o.city.lat, o.beneficialCategories, o.challengingCategories])).toEqual([[10, 2, 0], [39.8, 0, 2]]);
  });
  it('split lists: mostly beneficial cities by total descending, then the rest ascending', () => {
    const by: Partial<Record<ScoutCategory, CityRanking[]>> = {
      career: [ranking('A', 80, 'beneficial'), ranking('B', 60, 'beneficial'), ranking('C', 20, 'challenging'), ranking('D', 40, 'challenging')],
    };
    expect(aggregateOverall(by, noInfo, true).map((o) => o.city.name)).toEqual(['A', 'B', 'D', 'C']);
    expect(aggregateOverall(by, noInfo, false).map((o) => o.city.name)).toEqual(['A', 'B', 'C', 'D']);
  });
});

describe('keys', () => {
  const a = scoutLinesOf(chartResult(chart));
  const b = scoutLinesOf(chartResult(shiftedChart(chart, 37)));
  it('hashes with the 33 × h XOR c rule in unsigned base 36', () => {
    expect(hashText('')).toBe((5381).toString(36));
    expect(hashText('a')).toBe((((5381 * 33) ^ 97) >>> 0).toString(36));
  });
  // a deep copy, with `edit` applied to it
  const copy = (edit: (c: typeof a) => void = () => undefined) => {
    const c = structuredClone(a);
    edit(c);
    return c;
  };
  const keyOf = (c: typeof a) => linesKey(c.planetaryLines, c.aspectLines);
  it('a sidereal chart is scored without its aspect lines, under its own key', () => {
    const sidereal = scoutLinesOf(chartResult(chart), true);
    expect(a.aspectLines.length).toBeGreaterThan(0);
    expect(sidereal.aspectLines).toEqual([]);
    expect(sidereal.planetaryLines).toEqual(a.planetaryLines);
    expect(keyOf(sidereal)).not.toBe(keyOf(a));
  });
  it('equal charts get equal keys, whatever the line order or a coordinate’s last bits', () => {
    const lk = keyOf(a);
    expect(lk).toMatch(/^lines-[0-9a-z]+$/);
    expect(keyOf(copy())).toBe(lk);
    expect(keyOf(copy((c) => c.planetaryLines.reverse()))).toBe(lk);
    expect(keyOf(copy((c) => c.aspectLines.reverse()))).toBe(lk);
    expect(keyOf(copy((c) => (c.planetaryLines[3]!.points[5]![1] += 1e-9)))).toBe(lk);
    expect(cacheKey(linesState(a.planetaryLines, a.aspectLines), 'career', 100_000)).toBe(cacheKey(linesState(copy().planetaryLines, copy().aspectLines), 'career', 100_000));
  });
  it.each<[string, (c: typeof a) => void]>([
    ['one vertex moved 0.001° north', (c) => (c.planetaryLines[3]!.points[5]![0] += 0.001)],
    ['one aspect vertex moved 0.001° east', (c) => (c.aspectLines[0]!.points[0]![1] += 0.001)],
    ['a vertex’s latitude and longitude swapped', (c) => c.planetaryLines[0]!.points[1]!.reverse()],
    ['an aspect line counted as a planetary line', (c) => c.planetaryLines.push(c.aspectLines.pop()!)],
    ['another rating', (c) => (c.planetaryLines[0]!.rating = 1)],
    ['one vertex fewer', (c) => c.planetaryLines[2]!.points.pop()],
  ])('a chart changed in one place gets another key: %s', (_name, edit) => {
    expect(keyOf(copy(edit))).not.toBe(keyOf(a));
  });
  it('two charts with the same lines counts get different run and cache keys', () => {
    expect(b.planetaryLines.length).toBe(a.planetaryLines.length);
    expect(b.aspectLines.length).toBe(a.aspectLines.length);
    expect(linesKey(a.planetaryLines, a.aspectLines)).not.toBe(linesKey(b.planetaryLines, b.aspectLines));
    const ia = linesState(a.planetaryLines, a.aspectLines);
    const ib = linesState(b.planetaryLines, b.aspectLines);
    expect(cacheKey(ia, 'career', 100_000)).not.toBe(cacheKey(ib, 'career', 100_000));
  });
  it('population and configuration change the run key; the list, population and configuration the cache key', () => {
    const config = buildConfig(DEFAULT_SETTINGS);
    const other = buildConfig({ ...DEFAULT_SETTINGS, stabilityPreference: 1.2 });
    const lk = linesKey(a.planetaryLines, a.aspectLines);
    const keys = new Set([runKey(lk), runKey(lk, 100_000), runKey(lk, 250_000), runKey(lk, 100_000, config), runKey(lk, 100_000, other)]);
    expect(keys.size).toBe(5);
    const id = linesState(a.planetaryLines, a.aspectLines);
    const cache = new Set([cacheKey(id, 'career', 100_000, config), cacheKey(id, 'love', 100_000, config), cacheKey(id, 'overall', 100_000, config),
      cacheKey(id, 'career', 250_000, config), cacheKey(id, 'career', 100_000, other), cacheKey(id, 'career', 100_000)]);
    expect(cache.size).toBe(6);
  });
});

describe('the result cache', () => {
  let now = 1_000_000;
  let dbCount = 0;
  // each test its own database
  const fresh = () => createScoutCache(() => now, `scout-cache-${++dbCount}`);
  const info = new Map<string, CityInfo>();
  const result = (): CategoryResult => {
    const rs = [ranking('Big', 70, 'beneficial', 2_000_000, 'FR'), ranking('Mid', 60, 'beneficial', 300_000, 'DE'), ranking('Small', 30, 'challenging', 120_000, 'DE'), ranking('Tiny', 58, 'beneficial', 110_000, 'IT')];
    return categoryResult('career', rs, info);
  };
  const keyFor = (min?: number) => cacheKey('chart', 'career', min);
  beforeEach(() => {
    now = 1_000_000;
  });

  it('raising the tier from medium to large reuses the medium entry, filtered and stored under the large key', async () => {
    const cache = fresh();
    await cache.putCategory(keyFor(100_000), 'career', result());
    const large = await cache.getCategory(keyFor, 'career', 250_000);
    expect(large!.countries.map((c) => [c.country, c.locations.map((l) => l.city.name)])).toEqual([['FR', ['Big']], ['DE', ['Mid']]]);
    expect([large!.totalBeneficial, large!.totalChallenging]).toEqual([2, 0]);
    // now stored under its own key: still there after the medium entry expires
    now += MAX_AGE_MS / 2;
    const medium = await cache.getCategory(keyFor, 'career', 100_000);
    expect(medium!.totalBeneficial + medium!.totalChallenging).toBe(4);
  });
  it('lowering the tier from medium to all cannot reuse the medium entry', async () => {
    const cache = fresh();
    await cache.putCategory(keyFor(100_000), 'career', result());
    expect(await cache.getCategory(keyFor, 'career', 15_000)).toBeNull();
  });
  it('a run’s lists in one read: exact hits, a smaller tier filtered up, expired and absent ones missing', async () => {
    const cache = fresh();
    const key = (list: string, min?: number) => cacheKey('chart', list as ScoutCategory, min);
    await cache.putOverall(key('overall', 250_000), []);
    await cache.putCategory(key('love', 250_000), 'love', categoryResult('love', [ranking('Big', 70, 'beneficial', 2_000_000)], info));
    await cache.putCategory(key('career', 15_000), 'career', categoryResult('career', [], info));
    now += MAX_AGE_MS / 2;
    await cache.putCategory(key('career', 100_000), 'career', result());
    now += MAX_AGE_MS / 2 + 1; // the first three entries are now older than 7 days
    await cache.putCategory(key('health', 50_000), 'health', result());
    const got = await cache.getLists(key, ['overall', 'career', 'love', 'health', 'home'], 250_000);
    expect(got.overall).toBeNull();
    expect(Object.keys(got.categories).sort()).toEqual(['career', 'health']);
    // career: the 15,000 entry comes first among the smaller tiers but has expired: the 100,000 one serves
    expect(got.categories.career!.totalBeneficial).toBe(2);
    expect(got.categories.health!.countries.map((c) => c.country)).toEqual(['FR', 'DE']);
    // the filtered lists are stored under the requested key
    expect((await cache.getLists(key, ['health'], 250_000)).categories.health!.totalBeneficial).toBe(2);
    // without a population, only the exact key
    expect(await cache.getLists(key, ['health'])).toEqual({ overall: null, categories: {} });
  });
  describe('stored packed', () => {
    const varied = (): CityRanking[] => [
      { ...ranking('Évry', 71, 'beneficial', 55_000), admin1: 'Île-de-France', intensityScore: 10.6, topInfluences: [{ planet: 'Sun', angle: 'MC', distanceKm: 42.4 }, { planet: 'Venus', angle: 'DSC', distanceKm: 7.6 }], minDistanceKm: 7.6 },
      { ...ranking('Lyon', 55, 'mixed', 500_000), admin1: '', latitude: 45.75, longitude: 4.85 },
      { ...ranking('Köln', 21, 'challenging', 1_000_000, 'DE'), latitude: 50.94, longitude: 6.96, volatilityScore: 33.5 },
      { ...ranking('Nowhere', 50, 'beneficial', 0, 'XX'), topInfluences: [], minDistanceKm: 0 },
    ];
    const raw = async (table: 'categoryResults' | 'overallResults', key: string) => (await openDB(`scout-cache-${dbCount}`, 1)).get(table, key);

    it('a category and the overall list come back exactly as they were stored', async () => {
      const cache = fresh();
      const category = categoryResult('love', varied(), info);
      const overall = aggregateOverall({ love: varied(), career: varied().slice(2, 3).map((r) => ({ ...r, benefitScore: 22 })) }, info, false);
      expect(overall.some((o) => !Number.isInteger(o.totalScore))).toBe(true);
      await cache.putCategory('c', 'love', category);
      await cache.putOverall('o', overall);
      const got = await cache.getLists((l) => (l === 'overall' ? 'o' : 'c'), ['overall', 'love']);
      expect(got.categories.love).toEqual(category);
      expect(got.overall).toEqual(overall);
      // what the database holds is the compact form
      expect((await raw('categoryResults', 'c')).analysis.countries.packed).toBe(1);
      expect((await raw('overallResults', 'o')).locations.packed).toBe(1);
    });
    it('a list that does not pack exactly is stored as records; records stored before packing read as they are', async () => {
      const cache = fresh();
      const odd = categoryResult('love', [{ ...ranking('Half', 60, 'beneficial'), population: 1.5 }], info);
      await cache.putCategory('odd', 'love', odd);
      expect((await raw('categoryResults', 'odd')).analysis).toEqual(odd);
      expect(await cache.getCategory(() => 'odd', 'love')).toEqual(odd);
      const plain = categoryResult('home', varied(), info);
      const db = await openDB(`scout-cache-${dbCount}`, 1);
      await db.put('categoryResults', { key: 'old', category: 'home', analysis: plain, timestamp: now });
      await db.put('overallResults', { key: 'old-o', locations: [], timestamp: now });
      expect(await cache.getCategory(() => 'old', 'home')).toEqual(plain);
      expect(await cache.getOverall(() => 'old-o')).toEqual([]);
    });
  });
  it('entries older than 7 days are misses and are deleted', async () => {
    const cache = fresh();
    await cache.putOverall('o1', []);
    now += MAX_AGE_MS + 1;
    expect(await cache.getOverall(() => 'o1')).toBeNull();
    now -= MAX_AGE_MS + 1;
    expect(await cache.getOverall(() => 'o1')).toBeNull();
  });
  it('keeps the newest 150 entries of a table', async () => {
    const cache = fresh();
    for (let i = 0; i < 155; i++) {
      now = 2_000_000 + i;
      await cache.putOverall(`k${i}`, []);
    }
    for (const i of [0, 4]) expect(await cache.getOverall(() => `k${i}`)).toBeNull();
    for (const i of [5, 154]) expect(await cache.getOverall(() => `k${i}`)).toEqual([]);
  });
});

describe('the scout settings', () => {
  beforeEach(() => localStorage.clear());
  it('persists { state, version: 0 } with only the listed fields and clamps the sliders', () => {
    localStorage.setItem(KEYS.scoutSettings, JSON.stringify({ state: { adventureFactor: 5, materialFactor: 'x', stray: 1, vedicMode: true }, version: 0 }));
    const s = createSettingsStore();
    expect(s.get()).toMatchObject({ adventureFactor: 1.3, materialFactor: 1, vedicMode: true });
    s.setFactor('stabilityPreference', 0.1);
    const stored = JSON.parse(localStorage.getItem(KEYS.scoutSettings)!);
    expect(stored.version).toBe(0);
    expect(Object.keys(stored.state).sort()).toEqual(Object.keys(DEFAULT_SETTINGS).sort());
    expect(stored.state.stabilityPreference).toBe(0.7);
    expect(buildConfig(s.get()).volatility_penalty).toBeCloseTo(0.3 * 1.3);
  });
  it('planet systems, the Vedic switch and the presets', () => {
    const s = createSettingsStore();
    expect(s.get().excludedPlanets).toEqual(['NorthNode', 'SouthNode']);
    s.setPlanetSystem('vedic');
    expect(s.get()).toMatchObject({ planetSystem: 'vedic', vedicMode: true, excludedPlanets: ['Uranus', 'Neptune', 'Pluto'] });
    s.setVedicMode(false);
    expect(s.get()).toMatchObject({ planetSystem: 'western', vedicMode: false, excludedPlanets: ['NorthNode', 'SouthNode'] });
    s.togglePlanet('NorthNode');
    expect(s.get()).toMatchObject({ planetSystem: 'custom', excludedPlanets: ['SouthNode'] });
    s.setPlanetSystem('custom');
    expect(s.get().excludedPlanets).toEqual([]);
    s.applyPreset('comprehensive');
    expect(s.get()).toMatchObject({ retrogradeModifier: true, natalAspects: true, paranSynergy: true, planetSystem: 'western' });
    s.applyPreset('personalized');
    expect(s.get()).toMatchObject({ ...DEFAULT_SETTINGS });
    expect(createSettingsStore().get()).toEqual(s.get());
  });
});
