// The engine worker's message handling, apart from the worker itself so that tests drive it
// with a stand-in engine: a "calc" request starts the engine once (load progress 10 to 28),
// takes the birth's UTC Julian date, runs the line calculation with live
// progress and answers with the interface's line result; a "call" request runs one of the
// named engine operations (engineOps.ts) and answers with its result; a "prefetch" request
// resolves a birth record's instant and computes its lines ahead of the page's "calc" for them,
// which then answers from that one kept result. One message at a time, in order.
import { wallClockFields, type BirthRecord } from './birth';
import { withPackedPoints, type EngineLineResult } from './convert';
import { engineOps, runEngineOp } from './engineOps';
import type { Engine } from './engineTypes';
import type { BirthData, CalcOptions } from './records';

export interface CalcRequest {
  type: 'calc';
  id: string;
  birthData: BirthData;
  options?: Partial<CalcOptions>;
}

export interface CallRequest {
  type: 'call';
  id: string;
  op: string;
  args: unknown[];
}

/** Lines of a birth record computed ahead: the page sends it with the record's instant request,
 *  so the calculation need not wait for the page to pass the resolved instant back. */
export interface PrefetchRequest {
  type: 'prefetch';
  id: string;
  record: BirthRecord;
  longitudeStep?: number;
}

export type EngineWorkerReply =
  | { type: 'progress'; id: string; percent: number; stage: string }
  // the engine's line result with its points packed; the page converts it (convert.ts)
  | { type: 'lines'; id: string; lines: EngineLineResult }
  | { type: 'answer'; id: string; value: unknown }
  | { type: 'error'; id: string; message: string };

export const LOADING_STAGE = 'Loading engine module...';
export const ENGINE_INIT_FAILED = 'Engine failed to initialize';
export const COMPUTATION_RETURNED_NOTHING = 'Engine computation returned nothing';
export const UNKNOWN_WORKER_ERROR = 'Unknown worker error';

export interface EngineWorkerDeps {
  loadEngine(onFraction?: (fraction: number) => void): Promise<Engine | undefined>;
  isEngineReady(): boolean;
  post(reply: EngineWorkerReply): void;
}

// The UTC Julian date of the birth moment: the instant the interface resolved, else the
// engine's conversion of the wall clock (the record's zone, else the zone at the place).
function birthJulianDate(engine: Engine, b: BirthData): number {
  if (typeof b.julianDate === 'number' && Number.isFinite(b.julianDate)) return b.julianDate;
  const f = wallClockFields(b.localDate, b.localTime);
  if (!f) throw new Error('unreadable birth date or time');
  const jd = b.tzId
    ? engine.wallclock_to_julian_date_utc_with_tzid(b.tzId, ...f, 0, b.lng)
    : engine.wallclock_to_julian_date_utc_from_coords(b.lat, b.lng, ...f, 0);
  if (!Number.isFinite(jd)) throw new Error('no Julian date');
  return jd;
}

const present = (b: Partial<BirthData> | undefined): b is BirthData =>
  !!b && !!b.localDate && !!b.localTime && typeof b.lat === 'number' && typeof b.lng === 'number';

// The one result computed ahead (a prefetch), until a calculation takes it or another replaces it.
type Kept = { key: string; lines: EngineLineResult } | null;

// What a line result depends on: the instant, the place and the longitude step.
const linesKey = (jd: number, b: { lat: number; lng: number }, step: number) => `${jd}|${b.lat}|${b.lng}|${step}`;

function compute(
  engine: Engine,
  request: CalcRequest,
  post: EngineWorkerDeps['post'],
  kept: Kept = null,
): EngineLineResult | undefined {
  const { id, birthData } = request;
  if (!present(birthData)) return undefined;
  try {
    const jd = birthJulianDate(engine, birthData);
    const step = request.options?.longitudeStep || 1;
    if (kept && kept.key === linesKey(jd, birthData, step)) return kept.lines;
    const raw = withPackedPoints(engine, () =>
      engine.calculate_all_lines_utc_with_progress(birthData.lat, birthData.lng, jd, step, (percent, stage) =>
        post({ type: 'progress', id, percent, stage }),
      ),
    );
    return raw ?? undefined;
  } catch {
    return undefined;
  }
}

async function handlePrefetch(deps: EngineWorkerDeps, request: PrefetchRequest, keep: (k: Kept) => void): Promise<void> {
  const engine = await deps.loadEngine();
  const birthData = engine ? engineOps.birthInstant(engine, request.record) : null;
  const step = request.longitudeStep || 1;
  const lines = engine && birthData ? compute(engine, { type: 'calc', id: request.id, birthData, options: { longitudeStep: step } }, () => {}) : undefined;
  keep(lines && birthData ? { key: linesKey(birthData.julianDate!, birthData, step), lines } : null);
  deps.post({ type: 'answer', id: request.id, value: !!lines });
}

async function handleCalc(deps: EngineWorkerDeps, request: CalcRequest, kept: Kept = null): Promise<void> {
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
  const result = compute(engine, request, deps.post, kept);
  if (!result) {
    deps.post({ type: 'error', id, message: COMPUTATION_RETURNED_NOTHING });
    return;
  }
  deps.post({ type: 'progress', id, percent: 100, stage: 'Complete' });
  deps.post({ type: 'lines', id, lines: result });
}

async function handleCall(deps: EngineWorkerDeps, request: CallRequest): Promise<void> {
  const engine = await deps.loadEngine();
  if (!engine) {
    deps.post({ type: 'error', id: request.id, message: ENGINE_INIT_FAILED });
    return;
  }
  deps.post({ type: 'answer', id: request.id, value: runEngineOp(engine, request.op, request.args) });
}

async function handle(deps: EngineWorkerDeps, data: unknown, kept: { value: Kept }): Promise<void> {
  const message = (data ?? {}) as { type?: unknown; id?: unknown };
  const id = typeof message.id === 'string' ? message.id : String(message.id ?? '');
  try {
    if (message.type === 'call') {
      await handleCall(deps, message as CallRequest);
      return;
    }
    if (message.type === 'prefetch') {
      await handlePrefetch(deps, message as PrefetchRequest, (k) => (kept.value = k));
      return;
    }
    if (message.type !== 'calc') {
      deps.post({ type: 'error', id, message: `Unknown message type: ${String(message.type)}` });
      return;
    }
    // a kept result serves one calculation
    const k = kept.value;
    kept.value = null;
    await handleCalc(deps, message as CalcRequest, k);
  } catch (e) {
    const text = e instanceof Error && e.message ? e.message : typeof e === 'string' && e ? e : UNKNOWN_WORKER_ERROR;
    deps.post({ type: 'error', id, message: text });
  }
}

/** Returns the worker's message handler; messages are handled strictly one after another. */
export function createEngineWorkerHandler(deps: EngineWorkerDeps): (data: unknown) => Promise<void> {
  let queue: Promise<void> = Promise.resolve();
  const kept: { value: Kept } = { value: null };
  return (data) => {
    queue = queue.then(() => handle(deps, data, kept));
    return queue;
  };
}
