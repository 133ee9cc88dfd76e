// The engine worker's message handling, apart from the worker itself so that tests drive it
// with a stand-in engine: a "calc" request carries the birth as entered; the worker starts the
// engine once (load progress 10 to 28), resolves the birth's UTC instant (the one conversion,
// `engineOps.birthInstant`), runs the line calculation with live progress and answers with both
// the lines and the resolved birth; a "call" request runs one of the named engine operations
// (engineOps.ts) and answers with its result. One message at a time, in order.
import type { Birth } from '../birth/birth';
import type { ResolvedBirth } from '../birth/instant';
import { withPackedPoints, type EngineLineResult } from './convert';
import { engineOps, runEngineOp } from './engineOps';
import type { Engine } from './engineTypes';
import { phaseSince, timedPhase } from './phases';
import type { CalcOptions } from './records';
import { CLASSICAL_LINE_OPTIONS, isClassical, lineOptionArgs, lineOptionsOf, type LineOptionSettings } from '../lines/lineOptions';

export interface CalcRequest {
  type: 'calc';
  id: string;
  birth: Birth;
  options?: Partial<CalcOptions>;
  /** how the lines are drawn (the classical lines when absent, as before the options) */
  lineOptions?: LineOptionSettings;
}

export interface CallRequest {
  type: 'call';
  id: string;
  op: string;
  args: unknown[];
}

export type EngineWorkerReply =
  | { type: 'progress'; id: string; percent: number; stage: string }
  // the engine's line result with its points packed (the page converts it, convert.ts), and
  // the birth with the instant the lines are of
  | { type: 'lines'; id: string; lines: EngineLineResult; resolvedBirth: ResolvedBirth }
  | { type: 'answer'; id: string; value: unknown }
  // an error; after a failed line calculation, the birth's instant for the page's fallback
  | { type: 'error'; id: string; message: string; resolvedBirth?: ResolvedBirth };

export const LOADING_STAGE = 'Loading engine module...';
export const LINES_STAGE = 'Calculating lines...';
export const ENGINE_INIT_FAILED = 'Engine failed to initialize';
export const COMPUTATION_RETURNED_NOTHING = 'Engine computation returned nothing';
export const UNKNOWN_WORKER_ERROR = 'Unknown worker error';

export interface EngineWorkerDeps {
  loadEngine(onFraction?: (fraction: number) => void): Promise<Engine | undefined>;
  isEngineReady(): boolean;
  post(reply: EngineWorkerReply): void;
}

// The birth's instant and its lines; the instant alone when the lines fail (the page's fallback
// then draws the same moment), nothing when the birth cannot be read.
function compute(engine: Engine, request: CalcRequest, post: EngineWorkerDeps['post']): { lines?: EngineLineResult; resolvedBirth?: ResolvedBirth } {
  const { id, birth } = request;
  let resolvedBirth: ResolvedBirth | null = null;
  try {
    resolvedBirth = birth ? engineOps.birthInstant(engine, birth) : null;
    if (!resolvedBirth) return {};
    const { latitude, longitude } = resolvedBirth.birth.place;
    const jd = resolvedBirth.instant.julianDate;
    const step = request.options?.longitudeStep || 1;
    const options = request.lineOptions ? lineOptionsOf(request.lineOptions) : CLASSICAL_LINE_OPTIONS;
    // Only the classical lines report their phases; the others take one call.
    if (!isClassical(options)) post({ type: 'progress', id, percent: 30, stage: LINES_STAGE });
    const lines = withPackedPoints(engine, () =>
      isClassical(options)
        ? engine.calculate_all_lines_utc_with_progress(latitude, longitude, jd, step, (percent, stage) => post({ type: 'progress', id, percent, stage }))
        : engine.calculate_all_lines_utc_with_options(latitude, longitude, jd, step, ...lineOptionArgs(options)),
    );
    return lines ? { lines, resolvedBirth } : { resolvedBirth };
  } catch {
    return resolvedBirth ? { resolvedBirth } : {};
  }
}

async function handleCalc(deps: EngineWorkerDeps, request: CalcRequest): Promise<void> {
  const { id } = request;
  let engine: Engine | undefined;
  if (deps.isEngineReady()) {
    engine = await deps.loadEngine();
  } else {
    deps.post({ type: 'progress', id, percent: 10, stage: LOADING_STAGE });
    engine = await deps.loadEngine((fraction) =>
      deps.post({ type: 'progress', id, percent: 10 + Math.round(fraction * 18), stage: LOADING_STAGE }),
    );
  }
  if (!engine) {
    deps.post({ type: 'error', id, message: ENGINE_INIT_FAILED });
    return;
  }
  const { lines, resolvedBirth } = timedPhase('lines:engine', () => compute(engine, request, deps.post));
  if (!lines || !resolvedBirth) {
    deps.post(resolvedBirth ? { type: 'error', id, message: COMPUTATION_RETURNED_NOTHING, resolvedBirth } : { type: 'error', id, message: COMPUTATION_RETURNED_NOTHING });
    return;
  }
  deps.post({ type: 'progress', id, percent: 100, stage: 'Complete' });
  const posting = performance.now();
  deps.post({ type: 'lines', id, lines, resolvedBirth });
  phaseSince('lines:post', posting);
}

async function handleCall(deps: EngineWorkerDeps, request: CallRequest): Promise<void> {
  const engine = await deps.loadEngine();
  if (!engine) {
    deps.post({ type: 'error', id: request.id, message: ENGINE_INIT_FAILED });
    return;
  }
  const op = String(request.op);
  const value = timedPhase(`${op}:engine`, () => runEngineOp(engine, request.op, request.args));
  const posting = performance.now();
  deps.post({ type: 'answer', id: request.id, value });
  phaseSince(`${op}:post`, posting);
}

async function handle(deps: EngineWorkerDeps, data: unknown): Promise<void> {
  const message = (data ?? {}) as { type?: unknown; id?: unknown };
  const id = typeof message.id === 'string' ? message.id : String(message.id ?? '');
  try {
    if (message.type === 'call') {
      await handleCall(deps, message as CallRequest);
      return;
    }
    if (message.type !== 'calc') {
      deps.post({ type: 'error', id, message: `Unknown message type: ${String(message.type)}` });
      return;
    }
    await handleCalc(deps, message as CalcRequest);
  } catch (e) {
    const text = e instanceof Error && e.message ? e.message : typeof e === 'string' && e ? e : UNKNOWN_WORKER_ERROR;
    deps.post({ type: 'error', id, message: text });
  }
}

/** Returns the worker's message handler; messages are handled strictly one after another. */
export function createEngineWorkerHandler(deps: EngineWorkerDeps): (data: unknown) => Promise<void> {
  let queue: Promise<void> = Promise.resolve();
  return (data) => {
    queue = queue.then(() => handle(deps, data));
    return queue;
  };
}
