// The line controller `AstroLines`: the birth chart's lines from the engine worker, else from
// the fallback worker, newest request wins. The engine worker is sent the birth as entered and
// answers with its instant and its lines in one reply; the fallback worker gets the offset
// rule's instant (the engine's conversion is not to be had without the engine).
import { LINE_TYPES, PLANETS } from '../shared/bodies';
import { birthKey, isReadableBirth, type Birth } from '../birth/birth';
import { instantDate, offsetResolvedBirth, type ResolvedBirth } from '../birth/instant';
import { toAstroLinesResult, type EngineLineResult } from './convert';
import { timedPhase } from './phases';
import { newRequestId, windowBackends, type LineBackends, type Reply } from './workerChannel';
import type { EngineWorkerReply } from './workerHandler';
import type { AstroLinesResult, CalcOptions, CalcProgress, CalculationBackend } from './records';
import { DEFAULT_LINE_OPTIONS, sameLineOptions, type LineOptionSettings } from '../lines/lineOptions';

export const CALCULATION_FAILED = 'Calculation failed - please try again';
export const ENGINE_NO_RESULT = 'Engine worker returned no result';
export const ENGINE_WORKER_ERROR = 'Engine worker error';
export const FALLBACK_WORKER_ERROR = 'Fallback worker error';

export const DEFAULT_CALC_OPTIONS: CalcOptions = {
  planets: [...PLANETS],
  lineTypes: [...LINE_TYPES],
  includeAspects: false,
  aspectTypes: ['trine', 'square', 'sextile', 'opposition', 'quincunx', 'sesquisquare'],
  includeParans: false,
  longitudeStep: 1,
};

export interface AstroLinesSettings extends Partial<CalcOptions> {
  enabled?: boolean;
  forceBackend?: CalculationBackend | undefined;
}

export interface AstroLinesState {
  result: AstroLinesResult | null;
  loading: boolean;
  error: string | null;
  backend: CalculationBackend | null;
  progress: CalcProgress | null;
}

const IDLE: AstroLinesState = { result: null, loading: false, error: null, backend: null, progress: null };

// A result from either worker, with arrays that are missing read as empty and the birth data
// of its instant.
function normalise(result: AstroLinesResult, resolvedBirth: ResolvedBirth, backend: CalculationBackend): AstroLinesResult {
  return {
    ...result,
    resolvedBirth,
    planetaryPositions: result.planetaryPositions ?? [],
    planetaryLines: result.planetaryLines ?? [],
    aspectLines: result.aspectLines ?? [],
    paranLines: result.paranLines ?? [],
    zenithPoints: result.zenithPoints ?? [],
    calculationBackend: backend,
  };
}

const messageOf = (e: unknown): string | undefined => (e instanceof Error && e.message ? e.message : undefined);

export class AstroLines {
  private birth: Birth | null;
  private enabled: boolean;
  private forceBackend: CalculationBackend | undefined;
  private options: CalcOptions;
  private lineOptions: LineOptionSettings = DEFAULT_LINE_OPTIONS;
  private state: AstroLinesState = IDLE;
  private latest: string | null = null;
  private key: string | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(
    birth: Birth | null,
    settings: AstroLinesSettings = {},
    private readonly backends: LineBackends = windowBackends,
  ) {
    const { enabled = true, forceBackend, ...options } = settings;
    this.birth = isReadableBirth(birth) ? birth : null;
    this.enabled = enabled;
    this.forceBackend = forceBackend;
    this.options = { ...DEFAULT_CALC_OPTIONS, ...options };
    this.sync();
  }

  get result() {
    return this.state.result;
  }
  get loading() {
    return this.state.loading;
  }
  get error() {
    return this.state.error;
  }
  get backend() {
    return this.state.backend;
  }
  get progress() {
    return this.state.progress;
  }

  /** The current state; the same object until something changes. */
  getState(): AstroLinesState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** A new birth recalculates when its key (wall clock, place, zone) changed; an unreadable one counts as none. */
  setBirth(birth: Birth | null): void {
    this.birth = isReadableBirth(birth) ? birth : null;
    this.sync();
  }

  /** Becoming enabled recalculates; disabling clears the result. */
  setEnabled(enabled: boolean): void {
    if (enabled === this.enabled) return;
    this.enabled = enabled;
    if (enabled) void this.recalculate();
    else this.clear();
  }

  /** Options apply to the next calculation; changing them alone does not recalculate. */
  setOptions(options: Partial<CalcOptions> & { forceBackend?: CalculationBackend | undefined }): void {
    const { forceBackend, ...rest } = options;
    if ('forceBackend' in options) this.forceBackend = forceBackend;
    this.options = { ...this.options, ...rest };
  }

  /** How the lines are drawn; a change recalculates. */
  setLineOptions(options: LineOptionSettings): void {
    if (sameLineOptions(options, this.lineOptions)) return;
    this.lineOptions = { ...options };
    if (this.birth && this.enabled) void this.recalculate();
  }

  private sync(): void {
    const key = birthKey(this.birth);
    if (key === this.key) return;
    this.key = key;
    void this.recalculate();
  }

  private set(patch: Partial<AstroLinesState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) {
      try {
        listener();
      } catch {
        // a faulty listener never stops the controller
      }
    }
  }

  private clear(): void {
    this.latest = null; // outcomes still in flight are dropped
    this.set({ result: null, loading: false, progress: null });
  }

  private startingBackend(): CalculationBackend | null {
    if (this.forceBackend) return this.forceBackend;
    if (this.backends.canRunEngine()) return 'engine';
    if (this.backends.hasWorkers()) return 'worker';
    return null;
  }

  async recalculate(): Promise<void> {
    const birth = this.birth;
    if (!birth || !this.enabled) {
      this.clear();
      return;
    }
    const id = newRequestId();
    this.latest = id;
    this.set({ loading: true, error: null, progress: null });
    const options = { ...this.options };
    const lineOptions = this.lineOptions;
    const progress = (p: CalcProgress) => {
      if (this.latest === id) this.set({ progress: { percent: p.percent, stage: p.stage } });
    };
    try {
      let outcome: { result: AstroLinesResult; resolvedBirth: ResolvedBirth; backend: CalculationBackend } | null = null;
      let next = this.startingBackend();
      // the instant the engine resolved, kept for the fallback when only the lines failed
      let resolved: ResolvedBirth | undefined;
      if (next === 'engine') {
        try {
          outcome = { ...(await this.runEngine(id, birth, options, lineOptions, progress, (b) => (resolved = b))), backend: 'engine' };
        } catch {
          next = 'worker';
        }
      }
      if (!outcome && next === 'worker') {
        try {
          outcome = { ...(await this.runFallback(id, resolved ?? offsetResolvedBirth(birth), options, progress)), backend: 'worker' };
        } catch {
          // no backend left
        }
      }
      if (this.latest !== id) return;
      if (!outcome) {
        this.set({ error: CALCULATION_FAILED, result: null });
      } else {
        this.set({
          result: normalise(outcome.result, outcome.resolvedBirth, outcome.backend),
          backend: outcome.backend,
          progress: { percent: 100, stage: 'Complete' },
        });
      }
    } catch (e) {
      if (this.latest === id) this.set({ error: messageOf(e) ?? 'Calculation failed', result: null });
    } finally {
      if (this.latest === id) this.set({ loading: false });
    }
  }

  private async runEngine(
    id: string,
    birth: Birth,
    options: CalcOptions,
    lineOptions: LineOptionSettings,
    progress: (p: CalcProgress) => void,
    onInstant: (resolved: ResolvedBirth) => void,
  ) {
    const reply = (await this.backends.engine().request({ type: 'calc', id, birth, options, lineOptions }, (r) =>
      progress(r as unknown as CalcProgress),
    )) as EngineWorkerReply | Reply;
    if (reply.type === 'error') {
      const known = (reply as { resolvedBirth?: ResolvedBirth }).resolvedBirth;
      if (known) onInstant(known);
      const message = (reply as { message?: unknown }).message;
      throw new Error(typeof message === 'string' && message ? message : ENGINE_WORKER_ERROR);
    }
    const { lines, resolvedBirth } = reply as { lines?: EngineLineResult; resolvedBirth?: ResolvedBirth };
    if (!lines || !resolvedBirth) throw new Error(ENGINE_NO_RESULT);
    return { result: timedPhase('lines:convert', () => toAstroLinesResult(lines, resolvedBirth, 'engine')), resolvedBirth };
  }

  private async runFallback(id: string, resolvedBirth: ResolvedBirth | null, options: CalcOptions, progress: (p: CalcProgress) => void) {
    if (!resolvedBirth) throw new Error(FALLBACK_WORKER_ERROR);
    const { latitude, longitude } = resolvedBirth.birth.place;
    progress({ percent: 20, stage: 'Initializing worker...' });
    const request = {
      type: 'calculate',
      id,
      birthData: { date: instantDate(resolvedBirth).toISOString(), latitude, longitude },
      options,
    };
    const reply = await this.backends.fallback().request(request, (r) => {
      const p = r.progress as CalcProgress | undefined;
      if (p) progress(p);
    });
    if (reply.type === 'error') {
      throw new Error(typeof reply.error === 'string' && reply.error ? reply.error : FALLBACK_WORKER_ERROR);
    }
    const result = reply.result as AstroLinesResult | undefined;
    if (!result) throw new Error(FALLBACK_WORKER_ERROR);
    progress({ percent: 70, stage: 'Processing results...' });
    return { result, resolvedBirth };
  }
}
