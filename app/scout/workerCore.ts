// What a scout worker does, apart from the worker itself (tests drive it with stand-ins): start
// the engine (or fall back to the scorer without it), load the city list once, and answer
// "scoutCategory" and "scoutOverall" with rankings and progress.
//
// Two kinds: the parallel worker (the engine's thread pool) and the pool worker (single-threaded
// engine). Both leave out cities under the request's minimum population, rank all six
// categories at once and cut every list to the best and worst cities alike, so that the
// rankings and the cache do not depend on whether the host can share memory.
import { scoreCategory } from './fallbackScorer';
import type { RankedCity } from './types';
import { aggregateOverall, cellsOfRun, cityId, overallOf, reduceRankings, totals, toCityRanking, type CityInfo } from './rankings';
import {
  CATEGORIES,
  CATEGORY_LABELS,
  categoryCode,
  type Backend,
  type CategoryPayload,
  type CityRanking,
  type EngineCityRanking,
  type FromWorker,
  type OverallRanking,
  type ScoutCategory,
  type ScoutCategoryMessage,
  type ScoutCity,
  type ScoutConfig,
  type ScoutLine,
  type ScoutOverallMessage,
  type ToWorker,
  type WorkerKind,
  type ZenithData,
} from './types';

/** The engine's scout operations a worker calls. */
export interface ScoutEngine {
  scout_cities_for_category(cities: unknown, lines: unknown, category: number, sort: number, config: unknown, zenith: unknown): EngineCityRanking[];
  scout_cities_for_category_parallel?(cities: unknown, lines: unknown, category: number, sort: number, config: unknown, zenith: unknown): EngineCityRanking[];
  scout_cities_fast?(cities: unknown, lines: unknown, category: number, sort: number, config: unknown, zenith: unknown): EngineCityRanking[];
  is_parallel_available?(): boolean;
  thread_pool_size?(): number;
  /** reads the city list (JSON text) once for the runs that follow; returns its length */
  scout_load_cities?(cities: string): number;
  /** the six category rankings, cut, and every ranked city's cells, from one measuring */
  scout_run_loaded?(lines: string, sort: number, config: unknown, zenith: unknown, parallel: boolean): EngineRun;
}

/** What the engine's whole run hands back (see `cellsOfRun` for the cells). */
export interface EngineRun {
  categories: { rankings: EngineCityRanking[]; total_beneficial: number; total_challenging: number }[];
  cells: number[];
}

/** A shipped city as the worker needs it: the ranked city's fields. */
export type WorkerCity = RankedCity;

export interface WorkerHost {
  post(message: FromWorker): void;
  /** the engine, or undefined when it cannot start; `init` is what the page handed over */
  loadEngine(init: unknown): Promise<ScoutEngine | undefined>;
  loadCities(): Promise<WorkerCity[]>;
  crossOriginIsolated: boolean;
  now?(): number;
}

export const ENGINE_START_LIMIT_MS = 15_000;
export const ENGINE_START_TIMEOUT = 'Scout engine initialisation timed out';
export const DEFAULT_MIN_POPULATION = 15_000;
const BALANCED_BASE = { kernel_type: 'Gaussian', kernel_parameter: 150, max_distance_km: 500, volatility_penalty: 0.3 } as const;

function withLimit<T>(p: Promise<T>, ms: number, message: string): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const t = setTimeout(() => reject(new Error(message)), ms);
    p.then(
      (v) => (clearTimeout(t), resolve(v)),
      (e: unknown) => (clearTimeout(t), reject(e)),
    );
  });
}

const messageOf = (e: unknown) => (e instanceof Error ? e.message : typeof e === 'string' ? e : 'Scout task failed');

export function createWorkerCore(host: WorkerHost) {
  const now = host.now ?? (() => performance.now());
  let kind: WorkerKind = 'pool';
  let engine: ScoutEngine | undefined;
  let started: Promise<void> | undefined;
  let cities: WorkerCity[] = [];
  let citiesError: string | undefined;
  let info = new Map<string, CityInfo>();
  // the city argument per minimum population: the engine reads JSON text fastest
  const cityArgs = new Map<number, { list: ScoutCity[]; text: string; cities: OverallRanking['city'][] }>();
  const backend = (): Backend => (!engine ? 'fallback' : kind === 'parallel' ? 'engine-parallel' : 'engine');

  async function start(m: Extract<ToWorker, { type: 'init' }>) {
    kind = m.kind;
    const wantEngine = m.kind === 'parallel' || m.engineEnabled !== false;
    const [e, list] = await Promise.all([
      wantEngine ? withLimit(host.loadEngine(m.engineInit), ENGINE_START_LIMIT_MS, ENGINE_START_TIMEOUT).catch(() => undefined) : Promise.resolve(undefined),
      host.loadCities().catch((err: unknown) => {
        citiesError = messageOf(err);
        return [] as WorkerCity[];
      }),
    ]);
    engine = e;
    cities = list;
    info = new Map(list.map((c) => [cityId(c.name, c.country, c.lat, c.lng), { population: c.population, admin1: c.admin1 }]));
    const threads = engine?.thread_pool_size?.() ?? 0;
    host.post({
      type: 'ready',
      backend: backend(),
      ...(kind === 'parallel' ? { parallel: threads > 0, numThreads: threads, threadPoolInitializing: false } : { numThreads: 1 }),
      crossOriginIsolated: host.crossOriginIsolated,
    });
  }

  function cityArg(minPopulation: number) {
    let a = cityArgs.get(minPopulation);
    if (!a) {
      const kept = cities.filter((c) => c.population >= minPopulation);
      const list = kept.map((c) => ({ name: c.name, country: c.country, lat: c.lat, lon: c.lng, admin1: c.admin1 }));
      a = { list, text: JSON.stringify(list), cities: kept.map((c) => ({ name: c.name, country: c.country, lat: c.lat, lng: c.lng, population: c.population, admin1: c.admin1 })) };
      cityArgs.set(minPopulation, a);
    }
    return a;
  }

  interface Task {
    id: number;
    lines: ScoutLine[];
    linesText: string;
    config: ScoutConfig;
    zenith: ZenithData[];
    minPopulation: number;
  }

  function taskOf(m: ScoutCategoryMessage | ScoutOverallMessage): Task {
    const lines = [...m.planetaryLines, ...m.aspectLines];
    return {
      id: m.id,
      lines,
      linesText: JSON.stringify(lines),
      config: { ...BALANCED_BASE, ...(m.config ?? {}) } as ScoutConfig,
      zenith: m.zenithPoints ?? [],
      minPopulation: m.minPopulation ?? DEFAULT_MIN_POPULATION,
    };
  }

  // The last request's run: every category's cut list and totals, and the overall list. Later
  // tasks of the same request (a pool worker's categories after its overall) answer at once.
  interface RunResult {
    categories: Record<ScoutCategory, CategoryPayload>;
    overall: OverallRanking[];
  }
  let memoKey = '';
  let memo: RunResult | undefined;
  let loadedMin: number | undefined;

  function runOf(t: Task): RunResult {
    const key = `${t.minPopulation}\u0000${JSON.stringify(t.config)}\u0000${JSON.stringify(t.zenith)}\u0000${t.linesText}`;
    if (key !== memoKey || !memo) {
      memo = undefined;
      memo = runAnew(t);
      memoKey = key;
    }
    return memo;
  }

  function runAnew(t: Task): RunResult {
    const c = cityArg(t.minPopulation);
    if (engine?.scout_load_cities && engine.scout_run_loaded) {
      // The engine measures every city once for all six categories and cuts the lists itself.
      if (loadedMin !== t.minPopulation) {
        loadedMin = undefined;
        engine.scout_load_cities(c.text);
        loadedMin = t.minPopulation;
      }
      const parallel = kind === 'parallel' && (engine.thread_pool_size?.() ?? 0) > 0;
      const run = engine.scout_run_loaded(t.linesText, 2, t.config, t.zenith, parallel);
      const categories = {} as Record<ScoutCategory, CategoryPayload>;
      CATEGORIES.forEach((cat, k) => {
        const r = run.categories[k]!;
        categories[cat] = { rankings: r.rankings.map((x) => toCityRanking(x, info)), totalBeneficial: r.total_beneficial, totalChallenging: r.total_challenging };
      });
      return { categories, overall: overallOf(cellsOfRun(run.cells, c.cities), CATEGORIES.length, true) };
    }
    const full = {} as Record<ScoutCategory, CityRanking[]>;
    for (const cat of CATEGORIES) full[cat] = rankCategory(t, c, cat);
    const categories = {} as Record<ScoutCategory, CategoryPayload>;
    for (const cat of CATEGORIES) categories[cat] = { rankings: reduceRankings(full[cat]), ...totals(full[cat]) };
    return { categories, overall: aggregateOverall(full, info, true) };
  }

  // One category's full ranking, by an engine without the whole run or by the fallback scorer.
  function rankCategory(t: Task, c: ReturnType<typeof cityArg>, category: ScoutCategory): CityRanking[] {
    const code = categoryCode(category);
    let raw: EngineCityRanking[];
    if (!engine) raw = scoreCategory(c.list, t.lines, code, t.config, t.zenith);
    else if (kind === 'parallel' && engine.scout_cities_for_category_parallel && (engine.thread_pool_size?.() ?? 0) > 0)
      raw = engine.scout_cities_for_category_parallel(c.text, t.linesText, code, 2, t.config, t.zenith);
    else if (typeof engine.scout_cities_for_category === 'function') raw = engine.scout_cities_for_category(c.text, t.linesText, code, 2, t.config, t.zenith);
    else raw = engine.scout_cities_fast!(c.text, t.linesText, code, 2, t.config, t.zenith);
    return raw.map((r) => toCityRanking(r, info));
  }

  const progress = (id: number, percent: number, phase: string, detail: string) =>
    host.post({ type: 'progress', id, percent: Math.round(percent), phase, detail });

  function category(m: ScoutCategoryMessage) {
    const t0 = now();
    progress(m.id, 10, 'computing', `Analyzing ${CATEGORY_LABELS[m.category]}...`);
    const r = runOf(taskOf(m)).categories[m.category];
    host.post({ type: 'categoryResult', id: m.id, category: m.category, ...r, backend: backend(), timeMs: now() - t0 });
  }

  function overall(m: ScoutOverallMessage) {
    const t0 = now();
    const t = taskOf(m);
    progress(m.id, 5, 'initializing', 'Preparing data...');
    progress(m.id, 10, 'computing', 'Analyzing all categories...');
    const r = runOf(t);
    progress(m.id, 95, 'aggregating', 'Finalizing results...');
    progress(m.id, 100, 'complete', 'Complete!');
    host.post({ type: 'overallResult', id: m.id, rankings: r.overall, backend: backend(), timeMs: now() - t0, categoryResults: r.categories });
  }

  // Messages are handled one at a time, in order.
  let queue: Promise<void> = Promise.resolve();
  return {
    handle(m: ToWorker): Promise<void> {
      queue = queue.then(async () => {
        if (m.type === 'init') {
          started ??= start(m);
          return started;
        }
        try {
          await started;
          if (citiesError) throw new Error(citiesError);
          if (m.type === 'scoutCategory') category(m);
          else if (m.type === 'scoutOverall') overall(m);
        } catch (e) {
          host.post({ type: 'error', id: m.id, error: messageOf(e) });
        }
      }).catch(() => undefined);
      return queue;
    },
  };
}
