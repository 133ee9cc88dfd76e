// The coordinator with stand-in workers (the real worker logic over a stand-in engine that
// scores with the fallback scorer): pool and parallel modes, the cache, progress, re-runs,
// cancellation and the mends (keys from the lines themselves, the tier in pool mode).
import 'fake-indexeddb/auto';
import { describe, expect, it, vi } from 'vitest';
import { createScoutCache } from './cache';
import { createScoutCoordinator, type ScoutWorkerLike } from './coordinator';
import { scoreCategory } from './fallbackScorer';
import { chartResult, NEW_YORK_1990, shiftedChart } from './fixtures/chart';
import { scoutLinesOf } from './lines';
import { buildConfig, DEFAULT_SETTINGS } from './settings';
import { createWorkerCore, type ScoutEngine, type WorkerCity } from './workerCore';
import { CATEGORIES, type FromWorker, type ScoutProgress, type ScoutRequest, type ToWorker, type WorkerKind } from './types';

// 240 places spread over the globe, populations from 20,000 to 2,000,000.
const CITIES: WorkerCity[] = Array.from({ length: 240 }, (_, i) => ({
  name: `City ${i}`,
  country: ['FR', 'US', 'BR', 'JP', 'AU', 'ZA'][i % 6]!,
  lat: -55 + ((i * 7) % 120),
  lng: -180 + ((i * 37) % 360),
  population: 20_000 + ((i * 7919) % 1_980_000),
  admin1: null,
}));

// The stand-in engine scores with the fallback scorer, each distinct call once.
const memo = new Map<string, ReturnType<typeof scoreCategory>>();
const stubEngine = (threads: number): ScoutEngine => {
  const score = (c: unknown, l: unknown, cat: number, _s: number, cfg: unknown, z: unknown) => {
    const key = `${c as string}#${l as string}#${cat}#${JSON.stringify(cfg)}`;
    let r = memo.get(key);
    if (!r) memo.set(key, (r = scoreCategory(JSON.parse(c as string), JSON.parse(l as string), cat, cfg as never, z as never)));
    return structuredClone(r);
  };
  return {
    scout_cities_for_category: score,
    scout_cities_for_category_parallel: score,
    thread_pool_size: () => threads,
  };
};

interface Options {
  shared?: boolean;
  parallelBackend?: 'engine' | 'fallback';
  failOverall?: boolean;
  delayMs?: number;
}

// A worker over the real worker logic, answering after `delayMs`.
function harness(o: Options = {}) {
  const sent: { kind: WorkerKind; message: ToWorker }[] = [];
  const created: WorkerKind[] = [];
  const createWorker = (kind: WorkerKind): ScoutWorkerLike => {
    created.push(kind);
    const listeners: ((e: { data: FromWorker }) => void)[] = [];
    const core = createWorkerCore({
      post: (m) => setTimeout(() => listeners.forEach((l) => l({ data: m })), o.delayMs ?? 0),
      loadEngine: async () => (kind === 'parallel' && o.parallelBackend === 'fallback' ? undefined : stubEngine(kind === 'parallel' ? 2 : 0)),
      loadCities: async () => CITIES,
      crossOriginIsolated: !!o.shared,
    });
    return {
      postMessage(message) {
        sent.push({ kind, message });
        if (o.failOverall && message.type === 'scoutOverall') {
          setTimeout(() => listeners.forEach((l) => l({ data: { type: 'error', id: message.id, error: 'boom' } })), 0);
          return;
        }
        setTimeout(() => void core.handle(message), 0);
      },
      addEventListener(type: string, l: (e: never) => void) {
        if (type === 'message') listeners.push(l as (e: { data: FromWorker }) => void);
      },
      terminate() {},
    };
  };
  return { sent, created, createWorker };
}

vi.setConfig({ testTimeout: 60_000 });

const tasks = (sent: { kind: WorkerKind; message: ToWorker }[]) => sent.filter((s) => s.message.type !== 'init');

function request(shift = 0, minPopulation = 100_000): ScoutRequest {
  const lines = scoutLinesOf(chartResult(shift ? shiftedChart(NEW_YORK_1990, shift) : NEW_YORK_1990));
  return { ...lines, minPopulation, config: buildConfig(DEFAULT_SETTINGS) };
}

let dbs = 0;
const newCache = () => createScoutCache(Date.now, `coordinator-cache-${++dbs}`);

function coordinator(o: Options = {}, cache = newCache()) {
  const h = harness(o);
  const c = createScoutCoordinator({ createWorker: h.createWorker, sharedMemory: () => !!o.shared, hardwareConcurrency: () => 2, cache });
  const progress: ScoutProgress[] = [];
  c.onProgress((p) => progress.push(p));
  return { c, h, progress, cache };
}

const cityNames = (c: ReturnType<typeof createScoutCoordinator>) =>
  CATEGORIES.map((k) => c.getResults().categories[k]!.countries.flatMap((g) => g.locations.map((l) => l.city.name)).join(','));

describe('a run in pool mode', () => {
  it('fills the overall list and six categories, with progress that never falls and stays under 100 until done', async () => {
    const { c, h, progress } = coordinator();
    await c.computeAll(request());
    expect(c.getProgress()).toMatchObject({ phase: 'complete', overallPercent: 100, categoriesComplete: 7, detail: 'Scout analysis complete!' });
    const r = c.getResults();
    expect(r.overall!.length).toBeGreaterThan(10);
    for (const k of CATEGORIES) expect(r.categories[k]!.countries.length).toBeGreaterThan(0);
    // the tier holds in pool mode: no city under the minimum population anywhere
    const pops = [...r.overall!.map((o) => o.city.population), ...CATEGORIES.flatMap((k) => r.categories[k]!.countries.flatMap((g) => g.locations.map((l) => l.city.population)))];
    expect(Math.min(...pops)).toBeGreaterThanOrEqual(100_000);
    expect(tasks(h.sent).every((s) => (s.message as { minPopulation?: number }).minPopulation === 100_000)).toBe(true);
    const running = progress.filter((p) => p.phase === 'computing').map((p) => p.overallPercent);
    expect(running).toEqual([...running].sort((a, b) => a - b));
    expect(Math.max(...running)).toBeLessThanOrEqual(99);
    expect(h.created).toEqual(['pool', 'pool']);
    // one request: the overall run brings the six categories
    expect(tasks(h.sent)).toHaveLength(1);
  });

  it('re-running with the same lines, population and settings after completion does nothing', async () => {
    const { c, h } = coordinator();
    await c.computeAll(request());
    const before = h.sent.length;
    await c.computeAll(request());
    expect(h.sent.length).toBe(before);
    // a lower tier is a new run (the cached larger tier cannot serve it)
    await c.computeAll(request(0, 15_000));
    expect(h.sent.length).toBe(before + 1);
  });

  it('two charts with equal line counts get their own results, not the first chart’s', async () => {
    const cache = newCache();
    const a = coordinator({}, cache);
    await a.c.computeAll(request());
    const first = cityNames(a.c);
    await a.c.computeAll(request(60));
    const second = cityNames(a.c);
    expect(second).not.toEqual(first);
    // the same as a fresh coordinator without a cache gives for the second chart
    const fresh = coordinator({}, newCache());
    await fresh.c.computeAll(request(60));
    expect(second).toEqual(cityNames(fresh.c));
  });

  it('a newer run cancels the one in progress and drops its late answers', async () => {
    const { c } = coordinator({ delayMs: 5 });
    const first = c.computeAll(request());
    await new Promise((r) => setTimeout(r, 15));
    const second = c.computeAll(request(90));
    await Promise.all([first, second]);
    const fresh = coordinator();
    await fresh.c.computeAll(request(90));
    expect(cityNames(c)).toEqual(cityNames(fresh.c));
    expect(c.getResults().overall).toEqual(fresh.c.getResults().overall);
    expect(c.getProgress().phase).toBe('complete');
  });

  it('when the overall request fails, the categories are asked for one by one', async () => {
    const whole = coordinator();
    await whole.c.computeAll(request());
    const { c, h } = coordinator({ failOverall: true });
    await c.computeAll(request());
    expect(c.getResults().overall).toBeNull();
    expect(tasks(h.sent).filter((s) => s.message.type === 'scoutCategory')).toHaveLength(6);
    for (const k of CATEGORIES) expect(c.getResults().categories[k]).toEqual(whole.c.getResults().categories[k]);
    expect(c.getProgress()).toMatchObject({ phase: 'complete', overallPercent: 100 });
  });
});

describe('a run in parallel mode', () => {
  it('one overall request brings every category', async () => {
    const { c, h } = coordinator({ shared: true });
    await c.computeAll(request());
    expect(h.created).toEqual(['parallel']);
    expect(tasks(h.sent).map((s) => s.message.type)).toEqual(['scoutOverall']);
    expect(c.getProgress().phase).toBe('complete');
    for (const k of CATEGORIES) expect(c.getResults().categories[k]).toBeDefined();
    expect(c.getBackend()).toBe('engine-parallel');
  });
  it('a parallel worker without the engine is replaced by the pool for good', async () => {
    const { c, h } = coordinator({ shared: true, parallelBackend: 'fallback' });
    await c.computeAll(request());
    expect(h.created).toEqual(['parallel', 'pool', 'pool']);
    expect(tasks(h.sent).every((s) => s.kind === 'pool')).toBe(true);
    expect(c.getProgress().phase).toBe('complete');
  });
});

describe('the cache', () => {
  it('a second coordinator answers the same chart from the cache without any task; a raised tier reuses it filtered', async () => {
    const cache = newCache();
    const a = coordinator({}, cache);
    await a.c.computeAll(request());
    const b = coordinator({}, cache);
    await b.c.computeAll(request());
    expect(tasks(b.h.sent)).toHaveLength(0);
    expect(b.c.getProgress()).toMatchObject({ phase: 'complete', detail: 'Scout analysis complete!' });
    expect(cityNames(b.c)).toEqual(cityNames(a.c));
    await b.c.computeAll(request(0, 500_000));
    expect(tasks(b.h.sent)).toHaveLength(0);
    const pops = CATEGORIES.flatMap((k) => b.c.getResults().categories[k]!.countries.flatMap((g) => g.locations.map((l) => l.city.population)));
    expect(Math.min(...pops)).toBeGreaterThanOrEqual(500_000);
  });
});
