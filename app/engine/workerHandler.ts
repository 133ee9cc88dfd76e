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
import type { CalcOptions } from './records';

export interface CalcRequest {
  type: 'calc';
  id: string;
  birth: Birth;
  options?: Partial<CalcOptions>;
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
    const lines = withPackedPoints(engine, () =>
      engine.calculate_all_lines_utc_with_progress(latitude, longitude, jd, step, (percent, stage) => post({ type: 'progress', id, percent, stage })),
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
  const { lines, resolvedBirth } = compute(engine, request, deps.post);
  if (!lines || !resolvedBirth) {
    deps.post(resolvedBirth ? { type: 'error', id, message: COMPUTATION_RETURNED_NOTHING, resolvedBirth } : { type: 'error', id, message: COMPUTATION_RETURNED_NOTHING });
    return;
  }
  deps.post({ type: 'progress', id, percent: 100, stage: 'Complete' });
  deps.post({ type: 'lines', id, lines, resolvedBirth });
}

async function handleCall(deps: EngineWorkerDeps, request: CallRequest): Promise<void> {
  const engine = await deps.loadEngine();
  if (!engine) {
    deps.post({ type: 'error', id: request.id, message: ENGINE_INIT_FAILED });
    return;
  }
  deps.post({ type: 'answer', id: request.id, value: runEngineOp(engine, request.op, request.args) });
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
