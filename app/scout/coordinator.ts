// The scout coordinator (one per application): splits a run into the overall list and the six
// categories, answers what it can from the cache, sends the rest to the parallel worker (when
// the page can share memory) or to the pool of up to four workers, and reports progress and
// results as they arrive. A newer run cancels the one in progress; its late answers are dropped.
import { cacheKey, linesState, runKey } from './keys';
import { categoryResult } from './rankings';
import type { ScoutCache } from './cache';
import {
  CATEGORIES,
  CATEGORY_LABELS,
  IDLE_PROGRESS,
  type Backend,
  type CategoryResult,
  type FromWorker,
  type OverallRanking,
  type ScoutCategory,
  type ScoutProgress,
  type ScoutRequest,
  type ScoutResults,
  type ToWorker,
  type WorkerKind,
} from './types';

/** What the coordinator needs of a worker (a Web Worker, or a stand-in in tests). */
export interface ScoutWorkerLike {
  postMessage(message: ToWorker): void;
  addEventListener(type: 'message', listener: (event: { data: FromWorker }) => void): void;
  addEventListener(type: 'error', listener: (event: { message?: string }) => void): void;
  terminate(): void;
}

export interface CoordinatorHost {
  createWorker(kind: WorkerKind): ScoutWorkerLike;
  sharedMemory(): boolean;
  hardwareConcurrency(): number | undefined;
  /** what each worker's engine starts from (the page's compiled engine) */
  engineInit?(): Promise<unknown>;
  cache?: ScoutCache;
}

export const LIMITS = {
  workerStartMs: 30_000,
  parallelOverallMs: 180_000,
  categoryMs: 90_000,
};

export const TEXTS = {
  starting: 'Starting analysis...',
  complete: 'Scout analysis complete!',
  noResults: 'Could not score the cities in time. Run the scout again.',
  overallLabel: 'Overall Rankings',
  overallDetail: 'Scoring cities...',
  extracting: 'Sorting the scores by category...',
  finalizing: 'Finalizing results...',
  cancelledFallback: 'Cancelled due to parallel fallback',
  neverResponded: 'Worker never responded - script may have failed to load or parse',
  initTimeout: 'Parallel worker initialization timeout',
  loadFailed: (reason?: string) => `Worker failed to load: ${reason || 'script load failed'}`,
  parallelTimeout: (ms: number) => `Parallel overall request timed out after ${ms}ms`,
};

type Answer = Extract<FromWorker, { type: 'categoryResult' | 'overallResult' }>;

interface Pending {
  resolve(answer: Answer | null): void;
  reject(error: Error): void;
  onProgress(percent: number): void;
  timer: ReturnType<typeof setTimeout>;
  channel: Channel;
}

// One worker with its start-up state.
class Channel {
  readonly worker: ScoutWorkerLike;
  readonly ready: Promise<Extract<FromWorker, { type: 'ready' }>>;
  backend: Backend | null = null;
  private spoke = false;

  constructor(kind: WorkerKind, host: CoordinatorHost, onMessage: (m: FromWorker) => void) {
    let created: ScoutWorkerLike | null = null;
    let failure = '';
    try {
      created = host.createWorker(kind);
    } catch (e) {
      failure = e instanceof Error ? e.message : String(e);
    }
    if (!created) {
      this.worker = { postMessage() {}, addEventListener() {}, terminate() {} };
      this.ready = Promise.reject(new Error(TEXTS.loadFailed(failure)));
      this.ready.catch(() => undefined);
      return;
    }
    this.worker = created;
    this.ready = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(this.spoke ? TEXTS.initTimeout : TEXTS.neverResponded)), LIMITS.workerStartMs);
      this.worker.addEventListener('error', (e: { message?: string }) => {
        clearTimeout(timer);
        reject(new Error(TEXTS.loadFailed(e.message)));
      });
      this.worker.addEventListener('message', (e: { data: FromWorker }) => {
        this.spoke = true;
        const m = e.data;
        if (m.type === 'ready') {
          clearTimeout(timer);
          this.backend = m.backend;
          resolve(m);
        }
        onMessage(m);
      });
    });
    this.ready.catch(() => undefined);
    void Promise.resolve(host.engineInit?.())
      .catch(() => undefined)
      .then((engineInit) => this.worker.postMessage({ type: 'init', kind, ...(kind === 'pool' ? { engineEnabled: true } : {}), engineInit }));
  }
}

type Listener<T> = (value: T) => void;

interface Run {
  key: string;
  aborted: boolean;
  done: boolean;
  identity: number;
  request: ScoutRequest;
  // per pending task, its last reported percent
  percents: Map<string, number>;
  combined: boolean;
  combinedPercent: number;
  // cache writes of the lists received, made once the run has ended
  writes: (() => Promise<void> | undefined)[];
}

export function createScoutCoordinator(host: CoordinatorHost) {
  let mode: 'parallel' | 'pool' = 'parallel';
  let parallel: Channel | null = null;
  let pool: Channel[] = [];
  const pending = new Map<number, Pending>();
  let nextId = 1;
  let run: Run | null = null;
  let lastCompleted: string | null = null;
  let highWater = 0;
  let progress: ScoutProgress = IDLE_PROGRESS;
  let results: ScoutResults = { overall: null, categories: {}, linesKey: null };
  let backend: Backend | null = null;
  const progressListeners = new Set<Listener<ScoutProgress>>();
  const resultListeners = new Set<Listener<ScoutResults>>();

  const poolSize = () => Math.max(1, Math.min(host.hardwareConcurrency() ?? 4, 4));

  function onMessage(m: FromWorker) {
    if (m.type === 'ready' || m.type === 'threadPoolReady') return;
    const p = pending.get(m.id);
    if (!p) return; // an aborted or timed-out request: dropped
    if (m.type === 'progress') {
      p.onProgress(m.percent);
      return;
    }
    pending.delete(m.id);
    clearTimeout(p.timer);
    if (m.type === 'error') p.reject(new Error(m.error));
    else p.resolve(m);
  }

  const newChannel = (kind: WorkerKind) => new Channel(kind, host, onMessage);

  function request(channel: Channel, message: ToWorker & { id: number }, limitMs: number, onProgress: (p: number) => void, timeoutMessage?: string): Promise<Answer | null> {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        pending.delete(message.id);
        if (timeoutMessage) reject(new Error(timeoutMessage));
        else resolve(null);
      }, limitMs);
      pending.set(message.id, { resolve, reject, onProgress, timer, channel });
      channel.worker.postMessage(message);
    });
  }

  function setProgress(p: Partial<ScoutProgress>) {
    progress = { ...progress, ...p };
    for (const l of progressListeners) l(progress);
  }
  function publish() {
    for (const l of resultListeners) l(results);
  }

  const missing = (r: ScoutResults): ScoutCategory[] => CATEGORIES.filter((c) => !r.categories[c]);
  const doneCount = () => (results.overall ? 1 : 0) + (CATEGORIES.length - missing(results).length);

  // Never decreasing, at most 99 until all seven lists are there.
  function report(r: Run) {
    if (r.aborted) return;
    const done = doneCount();
    if (done === 7) return;
    let pct: number;
    if (r.combined && !results.overall) pct = 0.9 * r.combinedPercent;
    else if (r.combined) pct = 90 + ((done - 1) / 6) * 10;
    else pct = (done / 7) * 100 + [...r.percents.values()].reduce((s, v) => s + v, 0) / 7;
    highWater = Math.min(99, Math.max(highWater, pct));
    const first = missing(results)[0];
    setProgress({
      phase: 'computing',
      overallPercent: Math.round(highWater),
      categoriesComplete: done,
      totalCategories: 7,
      currentCategory: !results.overall ? TEXTS.overallLabel : first ? CATEGORY_LABELS[first] : '',
      detail: !results.overall ? TEXTS.overallDetail : first ? (r.combined ? TEXTS.extracting : `Analyzing ${CATEGORY_LABELS[first]}...`) : TEXTS.finalizing,
      error: null,
    });
  }

  // Cache writes wait until the run's lists are shown: storing them costs the interface thread
  // a copy of every list.
  function putOverall(r: Run, list: OverallRanking[]) {
    if (r.aborted) return;
    results = { ...results, overall: list };
    r.writes.push(() => host.cache?.putOverall(cacheKey(r.identity, 'overall', r.request.minPopulation, r.request.config), list));
  }
  function putCategory(r: Run, c: ScoutCategory, result: CategoryResult) {
    if (r.aborted) return;
    results = { ...results, categories: { ...results.categories, [c]: result } };
    r.writes.push(() => host.cache?.putCategory(cacheKey(r.identity, c, r.request.minPopulation, r.request.config), c, result));
  }

  const empty = new Map();
  // One answer's lists are published together.
  function apply(r: Run, a: Answer) {
    backend = a.backend;
    if (a.type === 'categoryResult') {
      putCategory(r, a.category, categoryResult(a.category, a.rankings, empty, { totalBeneficial: a.totalBeneficial, totalChallenging: a.totalChallenging }));
    } else {
      for (const c of CATEGORIES) {
        const p = a.categoryResults?.[c];
        if (p && !results.categories[c]) putCategory(r, c, categoryResult(c, p.rankings, empty, p));
      }
      putOverall(r, a.rankings);
    }
    if (!r.aborted) publish();
  }

  function message(r: Run, task: ScoutCategory | 'overall'): ToWorker & { id: number } {
    const { planetaryLines, aspectLines, config, zenithPoints, minPopulation } = r.request;
    // The minimum population goes to both kinds of worker, so the tier works in every mode.
    const base = { id: nextId++, planetaryLines, aspectLines, zenithPoints, ...(config ? { config } : {}), ...(minPopulation !== undefined ? { minPopulation } : {}) };
    return task === 'overall' ? { type: 'scoutOverall', ...base } : { type: 'scoutCategory', category: task, ...base };
  }

  function abandonParallel(reason: string) {
    if (!parallel) return;
    for (const [id, p] of pending) {
      if (p.channel !== parallel) continue;
      pending.delete(id);
      clearTimeout(p.timer);
      p.reject(new Error(reason));
    }
    parallel.worker.terminate();
    parallel = null;
    mode = 'pool';
  }

  async function runParallel(r: Run, queue: (ScoutCategory | 'overall')[]): Promise<void> {
    parallel ??= newChannel('parallel');
    const ready = await parallel.ready;
    if (ready.backend === 'fallback') throw new Error('parallel worker has no engine');
    if (queue.includes('overall')) {
      r.combined = true;
      const m = message(r, 'overall');
      const a = await request(parallel, m, LIMITS.parallelOverallMs, (p) => {
        r.combinedPercent = p;
        report(r);
      }, TEXTS.parallelTimeout(LIMITS.parallelOverallMs));
      if (r.aborted) return;
      if (a) apply(r, a);
      report(r);
    }
    for (const c of queue) {
      if (c === 'overall' || results.categories[c] || r.aborted) continue;
      const key = c;
      r.percents.set(key, 0);
      const a = await request(parallel, message(r, c), LIMITS.categoryMs, (p) => {
        r.percents.set(key, p);
        report(r);
      });
      r.percents.delete(key);
      if (r.aborted) return;
      if (a) apply(r, a);
      report(r);
    }
  }

  async function runPool(r: Run, queue: (ScoutCategory | 'overall')[]): Promise<void> {
    if (pool.length === 0) pool = Array.from({ length: poolSize() }, () => newChannel('pool'));
    // The overall run brings every category with it; only what it did not bring is asked for.
    if (queue.includes('overall')) {
      await poolTasks(r, ['overall']);
      queue = queue.filter((t) => t !== 'overall' && !results.categories[t]);
    }
    await poolTasks(r, queue);
  }

  async function poolTasks(r: Run, queue: (ScoutCategory | 'overall')[]): Promise<void> {
    await Promise.all(
      queue.map(async (task, i) => {
        const channel = pool[i % pool.length]!;
        try {
          await channel.ready;
          if (r.aborted) return;
          r.percents.set(task, 0);
          const a = await request(channel, message(r, task), LIMITS.categoryMs, (p) => {
            r.percents.set(task, p);
            report(r);
          });
          if (a && !r.aborted) apply(r, a);
        } catch {
          // a failed task just ends
        } finally {
          r.percents.delete(task);
          report(r);
        }
      }),
    );
  }

  function cancel(r: Run) {
    r.aborted = true;
    for (const [id, p] of pending) {
      pending.delete(id);
      clearTimeout(p.timer);
      p.resolve(null);
    }
  }

  async function computeAll(req: ScoutRequest): Promise<void> {
    // the lines are hashed once; every cache key continues from that state
    const identity = linesState(req.planetaryLines, req.aspectLines);
    const linesKey = `lines-${(identity >>> 0).toString(36)}`;
    const key = runKey(linesKey, req.minPopulation, req.config);
    if (lastCompleted === key || (run && !run.done && run.key === key)) return;
    if (run && !run.done) {
      cancel(run);
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    const r: Run = { key, aborted: false, done: false, identity, request: req, percents: new Map(), combined: false, combinedPercent: 0, writes: [] };
    run = r;
    lastCompleted = null;
    results = { overall: null, categories: {}, linesKey };
    highWater = 0;
    publish();
    if (mode === 'parallel' && !host.sharedMemory()) mode = 'pool';
    setProgress({ phase: 'computing', overallPercent: 0, categoriesComplete: 0, totalCategories: 7, currentCategory: '', detail: TEXTS.starting, error: null });

    // the cache first: all seven lists in one read
    const queue: (ScoutCategory | 'overall')[] = [];
    const lists: (ScoutCategory | 'overall')[] = ['overall', ...CATEGORIES];
    const hit = host.cache
      ? await host.cache.getLists((list, min) => cacheKey(identity, list, min, req.config), lists, req.minPopulation).catch(() => null)
      : null;
    if (r.aborted) return;
    if (hit?.overall) results = { ...results, overall: hit.overall };
    else queue.push('overall');
    for (const c of CATEGORIES) {
      const found = hit?.categories[c];
      if (found) results = { ...results, categories: { ...results.categories, [c]: found } };
      else queue.push(c);
    }
    if (queue.length < 7) publish();

    if (queue.length > 0) {
      // the workers start only when there is work (they are usually pre-warmed)
      if (mode === 'parallel') parallel ??= newChannel('parallel');
      else if (pool.length === 0) pool = Array.from({ length: poolSize() }, () => newChannel('pool'));
      if (mode === 'parallel') {
        try {
          await runParallel(r, queue);
        } catch {
          if (r.aborted) return;
          abandonParallel(TEXTS.cancelledFallback);
        }
      }
      if (r.aborted) return;
      const still = queue.filter((t) => (t === 'overall' ? !results.overall : !results.categories[t]));
      if (mode === 'pool' && still.length > 0) await runPool(r, still);
    }
    if (r.aborted) return;
    finish(r);
    await Promise.all(r.writes.splice(0).map((w) => w()));
  }

  function finish(r: Run) {
    r.done = true;
    const done = doneCount();
    if (done === 7) {
      lastCompleted = r.key;
      setProgress({ phase: 'complete', overallPercent: 100, categoriesComplete: 7, totalCategories: 7, currentCategory: '', detail: TEXTS.complete, error: null });
    } else if (done > 0) {
      const n = CATEGORIES.length - missing(results).length;
      setProgress({ phase: 'complete', overallPercent: 100, categoriesComplete: done, totalCategories: 7, currentCategory: '', detail: n < 6 ? `Completed ${n}/6 categories` : TEXTS.complete, error: null });
    } else {
      setProgress({ phase: 'error', overallPercent: 0, categoriesComplete: 0, totalCategories: 7, currentCategory: '', detail: '', error: TEXTS.noResults });
    }
  }

  function subscribe<T>(set: Set<Listener<T>>, current: () => T, l: Listener<T>): () => void {
    set.add(l);
    l(current());
    return () => void set.delete(l);
  }

  return {
    computeAll,
    onProgress: (l: Listener<ScoutProgress>) => subscribe(progressListeners, () => progress, l),
    onResults: (l: Listener<ScoutResults>) => subscribe(resultListeners, () => results, l),
    getProgress: () => progress,
    getResults: () => results,
    getBackend: () => backend,
    isComputationInProgress: () => !!run && !run.done && !run.aborted,
    /** Starts the workers without work; failures are ignored. */
    async prewarm(): Promise<boolean> {
      try {
        if (mode === 'parallel' && host.sharedMemory()) {
          parallel ??= newChannel('parallel');
          const ready = await parallel.ready;
          return ready.backend !== 'fallback';
        }
        if (pool.length === 0) pool = Array.from({ length: poolSize() }, () => newChannel('pool'));
        await Promise.all(pool.map((c) => c.ready));
        return true;
      } catch {
        return false;
      }
    },
    terminate() {
      if (run && !run.done) cancel(run);
      run = null;
      lastCompleted = null;
      parallel?.worker.terminate();
      parallel = null;
      for (const c of pool) c.worker.terminate();
      pool = [];
      mode = 'parallel';
    },
  };
}

export type ScoutCoordinator = ReturnType<typeof createScoutCoordinator>;
