// Engine start-up, once per thread (the interface thread and each worker run their own):
// load the engine image with progress, start the thread pool where memory can be shared,
// initialise the embedded ephemeris, then hand out the same engine to every caller. A failed
// start-up is final for the thread: later calls get nothing at once.
import type { Engine, EngineFactory } from './engineTypes';

export const ENGINE_LOG_PREFIX = '[lineatlas-engine]';
export const EPHEMERIS_INIT_FAILED = `${ENGINE_LOG_PREFIX} Ephemeris initialization failed - the embedded ephemeris may be corrupt`;

// Where the two builds are served: single-threaded, and with pthreads (needs shared memory).
export const ENGINE_URL = '/engine/lineatlas_engine.js';
export const ENGINE_THREADS_URL = '/engine/threads/lineatlas_engine.js';

export interface EngineImage {
  factory: EngineFactory;
  wasmBinary: ArrayBuffer | Uint8Array;
}

// What start-up needs of its surroundings; tests pass their own.
export interface EngineHost {
  // Whether this thread can run WebAssembly at all.
  canRunEngine(): boolean;
  // Whether memory can be shared between threads (cross-origin isolated, SharedArrayBuffer).
  sharedMemory(): boolean;
  // Logical processors, when known.
  hardwareConcurrency(): number | undefined;
  // Loads the engine image (threaded build or not), reporting fractions in [0, 1].
  loadImage(threaded: boolean, onFraction: (fraction: number) => void): Promise<EngineImage>;
  // The host's error console.
  logError(message: string): void;
  // The user's own ephemeris file, put ahead of the built-in kernels; nothing when none is kept.
  userKernel?(): Promise<{ name: string; bytes: Uint8Array } | null>;
}

export interface EngineLoader {
  loadEngine(onFraction?: (fraction: number) => void): Promise<Engine | undefined>;
  isEngineReady(): boolean;
  isEngineSupported(): boolean;
  // The one ephemeris-ready callback: a later registration replaces an earlier one; after
  // readiness it runs at once.
  onEphemerisReady(callback: () => void): void;
}

export function createEngineLoader(host: EngineHost): EngineLoader {
  let engine: Engine | undefined;
  let pending: Promise<Engine | undefined> | undefined;
  let failed = false;
  let ephemerisReady = false;
  let readyCallback: (() => void) | undefined;
  const listeners = new Set<(fraction: number) => void>();

  const report = (fraction: number) => {
    for (const listener of listeners) {
      try {
        listener(fraction);
      } catch {
        // a faulty listener never stops the start-up
      }
    }
  };

  // A user file the engine refuses leaves the built-in kernels in use; the start goes on.
  async function addUserKernel(started: Engine): Promise<void> {
    const kernel = await host.userKernel?.().catch(() => null);
    if (!kernel) return;
    let accepted = false;
    let reason = 'refused by the engine';
    try {
      accepted = started.load_spk_kernel(kernel.bytes, kernel.name);
    } catch (e) {
      reason = e instanceof Error && e.message ? e.message : typeof e === 'string' && e ? e : reason;
    }
    if (!accepted) host.logError(`${ENGINE_LOG_PREFIX} ${userKernelRefused(kernel.name, reason)}`);
  }

  async function start(): Promise<Engine | undefined> {
    try {
      const threaded = host.sharedMemory();
      const image = await host.loadImage(threaded, report);
      report(1);
      const started = await image.factory({ wasmBinary: image.wasmBinary });
      if (threaded && started.is_parallel_available()) {
        try {
          await started.init_thread_pool(host.hardwareConcurrency() ?? 4);
        } catch {
          // the engine then runs single-threaded
        }
      }
      if (!started.init_spk_bytes(new Uint8Array(0), new Uint8Array(0))) throw new Error(EPHEMERIS_INIT_FAILED);
      await addUserKernel(started);
      ephemerisReady = true;
      engine = started;
      const callback = readyCallback;
      if (callback) callback();
      return started;
    } catch (e) {
      failed = true;
      host.logError(e instanceof Error ? e.message : String(e));
      return undefined;
    } finally {
      listeners.clear();
    }
  }

  return {
    loadEngine(onFraction) {
      if (engine) return Promise.resolve(engine);
      if (failed || !host.canRunEngine()) return Promise.resolve(undefined);
      if (onFraction) listeners.add(onFraction);
      if (!pending) pending = start();
      return pending;
    },
    isEngineReady: () => engine !== undefined,
    isEngineSupported: () => !failed && host.canRunEngine(),
    onEphemerisReady(callback) {
      readyCallback = callback;
      if (ephemerisReady) callback();
    },
  };
}

// Reads a response body, reporting min(0.999, received / size) while it arrives.
export async function readWithProgress(response: Response, onFraction: (fraction: number) => void): Promise<Uint8Array> {
  const size = Number(response.headers.get('Content-Length')) || 0;
  if (!response.body) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let received = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    received += value.length;
    if (size > 0) onFraction(Math.min(0.999, received / size));
  }
  const out = new Uint8Array(received);
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

export const userKernelRefused = (name: string, reason: string) =>
  `The ephemeris file ${name} was not used (${reason}); the built-in ephemeris answers instead.`;

export function fetchFailedMessage(status: number, statusText: string): string {
  return `Failed to fetch engine image: ${status} ${statusText}`;
}

// The host of a browser window or worker.
export function browserHost(): EngineHost {
  return {
    canRunEngine: () => typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function',
    sharedMemory: () => globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function',
    hardwareConcurrency: () => (typeof navigator !== 'undefined' && navigator.hardwareConcurrency) || undefined,
    async loadImage(threaded, onFraction) {
      const jsUrl = threaded ? ENGINE_THREADS_URL : ENGINE_URL;
      const wasmUrl = jsUrl.replace(/\.js$/, '.wasm');
      const response = await fetch(wasmUrl);
      if (!response.ok) throw new Error(fetchFailedMessage(response.status, response.statusText));
      const [wasmBinary, loader] = await Promise.all([
        readWithProgress(response, onFraction),
        import(/* @vite-ignore */ jsUrl) as Promise<{ default: EngineFactory }>,
      ]);
      return { factory: loader.default, wasmBinary };
    },
    logError: (message) => console.error(message),
    userKernel: async () => (await import('./kernelStore')).readUserKernel(),
  };
}

// This thread's engine.
const threadLoader = createEngineLoader(browserHost());
export const loadEngine = threadLoader.loadEngine;
export const isEngineReady = threadLoader.isEngineReady;
export const isEngineSupported = threadLoader.isEngineSupported;
export const onEphemerisReady = threadLoader.onEphemerisReady;

// What a page hands to a worker so that the worker's engine starts from what the page already
// has (the compiled module, the ephemeris kernels) instead of downloading and compiling again.
// Page side: `await engineWorkerInit({ ephemeris })`, posted to the worker; worker side:
// `adoptEngineInit(init)` before the first `loadEngine`. `ephemeris: false` for workers that
// never compute positions (scoring).
export interface EngineWorkerInit {
  module?: WebAssembly.Module;
  threaded?: boolean;
  kernels?: { planets: Uint8Array; chiron: Uint8Array } | null;
}

export async function engineWorkerInit(_options: { ephemeris: boolean }): Promise<EngineWorkerInit> {
  return {};
}

export function adoptEngineInit(_init: EngineWorkerInit | undefined): void {
  // filled in by the shared start-up
}
