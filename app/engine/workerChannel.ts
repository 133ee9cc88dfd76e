// Worker transport: the engine and fallback workers of a window, each created on first use, and
// requests by id over them (progress to the request's listener, the first answer or error
// settles it). The line controller and the named engine calls both go through it.
import { withEngineInit } from './pageEngine';
import { markPhase } from './phases';
import { LOADING_STAGE } from './workerHandler';

/** What the bridge needs of a worker; tests hand in fakes. */
export interface WorkerLike {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}

export interface Reply {
  type?: unknown;
  id?: unknown;
  [field: string]: unknown;
}

// Requests by id on one worker: progress goes to the request's listener; the first result or
// error settles it; replies for other ids are ignored.
export class WorkerChannel {
  private readonly waiting = new Map<string, { onProgress(reply: Reply): void; settle(reply: Reply): void }>();

  constructor(private readonly worker: WorkerLike) {
    worker.addEventListener('message', (event) => {
      const reply = (event.data ?? {}) as Reply;
      // the moment a reply reaches the page (after the transfer), for the benchmarks' phase table
      if (reply.type !== 'progress') markPhase('reply');
      const entry = typeof reply.id === 'string' ? this.waiting.get(reply.id) : undefined;
      if (!entry) return;
      if (reply.type === 'progress') {
        entry.onProgress(reply);
      } else if (reply.type === 'result' || reply.type === 'lines' || reply.type === 'answer' || reply.type === 'error') {
        this.waiting.delete(reply.id as string);
        entry.settle(reply);
      }
    });
  }

  request(message: { id: string } & Record<string, unknown>, onProgress: (reply: Reply) => void): Promise<Reply> {
    return new Promise((settle) => {
      this.waiting.set(message.id, { onProgress, settle });
      this.worker.postMessage(message);
    });
  }
}

export interface LineBackendHost {
  engineWorker(): WorkerLike;
  fallbackWorker(): WorkerLike;
  /** Whether the host can run the engine (WebAssembly in a worker). */
  canRunEngine(): boolean;
  /** Whether background workers exist at all. */
  hasWorkers(): boolean;
}

/** The two line workers of a window, each created on first use and kept. */
export interface LineBackends {
  engine(): WorkerChannel;
  fallback(): WorkerChannel;
  canRunEngine(): boolean;
  hasWorkers(): boolean;
}

export function createLineBackends(host: LineBackendHost): LineBackends {
  let engine: WorkerChannel | undefined;
  let fallback: WorkerChannel | undefined;
  return {
    engine: () => (engine ??= new WorkerChannel(host.engineWorker())),
    fallback: () => (fallback ??= new WorkerChannel(host.fallbackWorker())),
    canRunEngine: () => host.canRunEngine(),
    hasWorkers: () => host.hasWorkers(),
  };
}

const hasWorkerSupport = () => typeof Worker === 'function';

/** The window's own two line workers. */
export const windowBackends = createLineBackends({
  engineWorker: () =>
    withEngineInit(new Worker(new URL('./engine.worker.ts', import.meta.url), { type: 'module' }), { ephemeris: true }, (id, fraction) => ({
      type: 'progress',
      id,
      percent: 10 + Math.round(fraction * 18),
      stage: LOADING_STAGE,
    })),
  fallbackWorker: () => new Worker(new URL('../fallback/fallback.worker.ts', import.meta.url), { type: 'module' }),
  canRunEngine: () => hasWorkerSupport() && typeof WebAssembly === 'object',
  hasWorkers: hasWorkerSupport,
});

/**
 * One named engine operation in the window's engine worker (the worker the lines use): its
 * value, or a rejection with the worker's message. Rejects at once without workers.
 */
export async function engineWorkerCall(op: string, args: unknown[], backends: LineBackends = windowBackends): Promise<unknown> {
  if (!backends.hasWorkers() || !backends.canRunEngine()) throw new Error('no engine worker here');
  const reply = await backends.engine().request({ type: 'call', id: newRequestId(), op, args }, () => {});
  if (reply.type !== 'answer') throw new Error(typeof reply.message === 'string' ? reply.message : 'engine call failed');
  return reply.value;
}

/** A request id: the time in milliseconds, "-", nine random base-36 characters. */
export function newRequestId(now = Date.now(), random = Math.random): string {
  let tail = '';
  for (let i = 0; i < 9; i++) tail += Math.floor(random() * 36).toString(36);
  return `${now}-${tail}`;
}
