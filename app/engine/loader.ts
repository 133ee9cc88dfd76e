// Engine start-up, once per thread (a worker runs its own): the engine module compiled once
// per page, the thread pool where memory can be shared, the ephemeris kernels handed over
// (fetched once per page, see pageEngine.ts), then the same engine for every caller. A failed
// start-up is final for the thread: later calls get nothing at once.
import type { Engine, EngineFactory } from './engineTypes';
import {
  ENGINE_THREADS_URL,
  ENGINE_URL,
  engineKernels,
  engineModule,
  fetchFailedMessage,
  releaseKernels,
  readWithProgress,
  sharedMemoryAvailable,
  wantsKernels,
  type EngineKernels,
} from './pageEngine';

export {
  adoptEngineInit,
  ENGINE_THREADS_URL,
  ENGINE_URL,
  engineWorkerInit,
  fetchFailedMessage,
  readWithProgress,
  type EngineWorkerInit,
} from './pageEngine';

export const ENGINE_LOG_PREFIX = '[lineatlas-engine]';
export const EPHEMERIS_INIT_FAILED = `${ENGINE_LOG_PREFIX} Ephemeris initialization failed - the embedded ephemeris may be corrupt`;

export interface EngineImage {
  factory: EngineFactory;
  // The compiled module (preferred), or the image's bytes.
  module?: WebAssembly.Module;
  wasmBinary?: ArrayBuffer | Uint8Array;
  // The ephemeris kernels to hand over; null: this engine computes no positions; absent: the
  // engine carries its own (init_spk_bytes with empty arrays).
  kernels?: EngineKernels | null;
}

// What start-up needs of its surroundings; tests pass their own.
export interface EngineHost {
  // Whether this thread can run WebAssembly at all.
  canRunEngine(): boolean;
  // Whether memory can be shared between threads (cross-origin isolated, SharedArrayBuffer).
  sharedMemory(): boolean;
  // Logical processors, when known.
  hardwareConcurrency(): number | undefined;
  // Loads the engine image and the kernels (threaded build or not), reporting fractions in
  // [0, 1]; rejects with the reason when either cannot be had.
  loadImage(threaded: boolean, onFraction: (fraction: number) => void): Promise<EngineImage>;
  // The host's error console.
  logError(message: string): void;
  // The engine holds its own copy of the kernels it was handed.
  kernelsGiven?(): void;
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
      const started = await image.factory(instantiation(image));
      if (threaded && started.is_parallel_available()) {
        try {
          await started.init_thread_pool(host.hardwareConcurrency() ?? 4);
        } catch {
          // the engine then runs single-threaded
        }
      }
      if (image.kernels !== null) {
        const none = new Uint8Array(0);
        let given = false;
        let reason = '';
        try {
          given = started.init_spk_bytes(image.kernels?.planets ?? none, image.kernels?.chiron ?? none);
        } catch (e) {
          reason = e instanceof Error && e.message ? e.message : String(e);
        }
        if (!given) throw new Error(reason ? `${EPHEMERIS_INIT_FAILED} (${reason})` : EPHEMERIS_INIT_FAILED);
        if (image.kernels) host.kernelsGiven?.();
      }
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

export const userKernelRefused = (name: string, reason: string) =>
  `The ephemeris file ${name} was not used (${reason}); the built-in ephemeris answers instead.`;

// How the factory gets its module: instantiated from the compiled module (the pthreads build
// hands the same module to its threads), else from the image's bytes.
function instantiation(image: EngineImage): Parameters<EngineFactory>[0] {
  const module = image.module;
  if (!module) return image.wasmBinary ? { wasmBinary: image.wasmBinary } : {};
  return {
    instantiateWasm(imports, receive) {
      void WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  };
}

// The host of a browser window or worker.
export function browserHost(): EngineHost {
  return {
    canRunEngine: () => typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function',
    sharedMemory: sharedMemoryAvailable,
    hardwareConcurrency: () => (typeof navigator !== 'undefined' && navigator.hardwareConcurrency) || undefined,
    async loadImage(threaded, onFraction) {
      const jsUrl = threaded ? ENGINE_THREADS_URL : ENGINE_URL;
      const [module, loader, kernels] = await Promise.all([
        engineModule(threaded),
        import(/* @vite-ignore */ jsUrl) as Promise<{ default: EngineFactory }>,
        wantsKernels() ? engineKernels(onFraction) : Promise.resolve(null),
      ]);
      return { factory: loader.default, module, kernels };
    },
    logError: (message) => console.error(message),
    kernelsGiven: releaseKernels,
    userKernel: async () => (await import('./kernelStore')).readUserKernel(),
  };
}

// This thread's engine.
const threadLoader = createEngineLoader(browserHost());
export const loadEngine = threadLoader.loadEngine;
export const isEngineReady = threadLoader.isEngineReady;
export const isEngineSupported = threadLoader.isEngineSupported;
export const onEphemerisReady = threadLoader.onEphemerisReady;

