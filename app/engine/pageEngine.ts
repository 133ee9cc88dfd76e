// What every engine of a page shares: the engine module, compiled once (streaming, so the
// browser may keep the compiled code across runs), and the two ephemeris kernels, fetched once
// and kept in shared memory when the page is cross-origin isolated. Workers receive both in
// their first message and start from them instead of downloading and compiling again.
//
// The engine worker (the one with the ephemeris) is the exception at start-up: it compiles the
// module and fetches its kernels itself, at once, while the page's own thread is busy with the
// workspace, and posts the compiled module back so that the page's later workers start from it.

// Where the two builds are served: single-threaded, and with pthreads (needs shared memory).
export const ENGINE_URL = '/engine/lineatlas_engine.js';
export const ENGINE_THREADS_URL = '/engine/threads/lineatlas_engine.js';
// The kernels beside the engine (the same for both builds).
export const KERNEL_URLS = { planets: '/engine/planets_small.bsp', chiron: '/engine/chiron.bsp' } as const;

export interface EngineKernels {
  planets: Uint8Array;
  chiron: Uint8Array;
}

// What a page hands to a worker so that the worker's engine starts from what the page already
// has. `kernels`: the page's kernels; null for workers that never compute positions
// (scoring); absent when the page could not fetch them, with the reason in `kernelError`.
export interface EngineWorkerInit {
  module?: WebAssembly.Module;
  threaded?: boolean;
  kernels?: EngineKernels | null;
  kernelError?: string;
  // The worker compiles the module itself and posts it back (`EngineModuleMessage`).
  shareModule?: boolean;
}

/** A worker's compiled engine module for the page; without `module` when it could not compile. */
export interface EngineModuleMessage {
  type: 'engine-module';
  threaded: boolean;
  module?: WebAssembly.Module;
}

export const isEngineModuleMessage = (data: unknown): data is EngineModuleMessage =>
  !!data && typeof data === 'object' && (data as { type?: unknown }).type === 'engine-module';

/** The first message a page sends to an engine-running worker. */
export interface EngineInitMessage {
  type: 'engine-init';
  init: EngineWorkerInit;
}

export const isEngineInitMessage = (data: unknown): data is EngineInitMessage =>
  !!data && typeof data === 'object' && (data as { type?: unknown }).type === 'engine-init';

export const sharedMemoryAvailable = (): boolean =>
  globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';

export function fetchFailedMessage(status: number, statusText: string): string {
  return `Failed to fetch engine image: ${status} ${statusText}`;
}

export const kernelFetchFailed = (url: string, why: string) => `The ephemeris kernel ${url} could not be loaded (${why})`;

// Reads a response body, reporting min(0.999, received / size) while it arrives; into shared
// memory when asked (the buffer is then handed to workers without a copy).
export async function readWithProgress(
  response: Response,
  onFraction: (fraction: number) => void,
  shared = false,
): Promise<Uint8Array> {
  const size = Number(response.headers.get('Content-Length')) || 0;
  const chunks: Uint8Array[] = [];
  let received = 0;
  if (response.body) {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      if (size > 0) onFraction(Math.min(0.999, received / size));
    }
  } else {
    const whole = new Uint8Array(await response.arrayBuffer());
    chunks.push(whole);
    received = whole.length;
  }
  const out = new Uint8Array(shared ? new SharedArrayBuffer(received) : new ArrayBuffer(received));
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// This thread's shared pieces, each made once.

const modules = new Map<boolean, Promise<WebAssembly.Module>>();
let kernels: Promise<EngineKernels> | undefined;
const kernelListeners = new Set<(fraction: number) => void>();
let adopted: EngineWorkerInit | undefined;

const engineWasmUrl = (threaded: boolean) => (threaded ? ENGINE_THREADS_URL : ENGINE_URL).replace(/\.js$/, '.wasm');

async function compileEngine(threaded: boolean): Promise<WebAssembly.Module> {
  const url = engineWasmUrl(threaded);
  const response = await fetch(url);
  if (!response.ok) throw new Error(fetchFailedMessage(response.status, response.statusText));
  if (typeof WebAssembly.compileStreaming === 'function' && response.headers.get('Content-Type') === 'application/wasm')
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}

// One module per build in this thread; a failed one may be had again by a later start.
function keepModule(threaded: boolean, m: Promise<WebAssembly.Module>): Promise<WebAssembly.Module> {
  m.catch(() => {
    if (modules.get(threaded) === m) modules.delete(threaded);
  });
  modules.set(threaded, m);
  return m;
}

/** The engine module of this thread (the one a page handed over, else compiled here once). */
export function engineModule(threaded: boolean): Promise<WebAssembly.Module> {
  if (adopted?.module && adopted.threaded === threaded) return Promise.resolve(adopted.module);
  return modules.get(threaded) ?? keepModule(threaded, compileEngine(threaded));
}

/** Worker side, on `shareModule`: compiles this thread's module now and posts it to the page. */
export function shareEngineModule(post: (message: EngineModuleMessage) => void): void {
  const threaded = sharedMemoryAvailable();
  engineModule(threaded).then(
    (module) => post({ type: 'engine-module', threaded, module }),
    () => post({ type: 'engine-module', threaded }),
  );
}

async function fetchKernels(): Promise<EngineKernels> {
  const shared = sharedMemoryAvailable();
  const parts = { planets: 0, chiron: 0 };
  const report = () => {
    const f = parts.planets * 0.93 + parts.chiron * 0.07;
    for (const l of kernelListeners) l(f);
  };
  const one = async (key: keyof typeof KERNEL_URLS): Promise<Uint8Array> => {
    const url = KERNEL_URLS[key];
    let response: Response;
    try {
      response = await fetch(url);
    } catch (e) {
      throw new Error(kernelFetchFailed(url, e instanceof Error ? e.message : String(e)));
    }
    if (!response.ok) throw new Error(kernelFetchFailed(url, `${response.status} ${response.statusText}`.trim()));
    return readWithProgress(response, (f) => ((parts[key] = f), report()), shared);
  };
  const [planets, chiron] = await Promise.all([one('planets'), one('chiron')]);
  return { planets, chiron };
}

/**
 * The ephemeris kernels of this thread: the ones a page handed over, else fetched here once
 * (a failure may be retried by a later start). Rejects with the reason when they cannot be had.
 */
export function engineKernels(onFraction?: (fraction: number) => void): Promise<EngineKernels> {
  if (adopted?.kernels) return Promise.resolve(adopted.kernels);
  if (adopted?.kernelError) return Promise.reject(new Error(adopted.kernelError));
  if (onFraction) kernelListeners.add(onFraction);
  if (!kernels) {
    kernels = fetchKernels();
    kernels.then(
      () => kernelListeners.clear(),
      () => {
        kernels = undefined;
        kernelListeners.clear();
      },
    );
  }
  return kernels;
}

/** Whether this thread's engine computes positions (a scoring worker's does not). */
export const wantsKernels = (): boolean => adopted?.kernels !== null;

/**
 * Forgets this thread's reference to the kernel bytes once an engine holds its own copy, so the
 * fetched buffer can be freed (a later start fetches again, from the browser's cache).
 */
export function releaseKernels(): void {
  kernels = undefined;
  if (adopted?.kernels) {
    const { kernels: _given, ...rest } = adopted;
    adopted = rest;
  }
}

/** Page side: what to post to a new worker (see `EngineWorkerInit`). Never rejects. */
export async function engineWorkerInit(
  options: { ephemeris: boolean },
  onFraction?: (fraction: number) => void,
): Promise<EngineWorkerInit> {
  const threaded = sharedMemoryAvailable();
  const [module, k] = await Promise.all([
    engineModule(threaded).catch(() => undefined),
    options.ephemeris
      ? engineKernels(onFraction).then(
          (value) => ({ kernels: value }),
          (e: unknown) => ({ kernelError: e instanceof Error ? e.message : String(e) }),
        )
      : Promise.resolve({ kernels: null }),
  ]);
  return { ...(module ? { module, threaded } : {}), ...k };
}

/** Worker side: takes what the page handed over; call before the first engine start. */
export function adoptEngineInit(init: EngineWorkerInit | undefined): void {
  if (init && typeof init === 'object') adopted = init;
}

/** What `withEngineInit` needs of a worker (tests hand in fakes). */
export interface EngineWorkerTarget {
  postMessage(message: unknown): void;
  addEventListener?(type: 'message' | 'error', listener: (event: { data?: unknown }) => void): void;
}

/**
 * Page side: a worker whose first message is its engine hand-over. Messages posted before the
 * hand-over is ready wait, in order; while it loads, each waiting request with an id hears
 * `onLoading(id, fraction)` (the kernel download) through the worker's own listeners.
 *
 * A worker with the ephemeris (the engine worker) is not kept waiting for the page: unless the
 * page already holds or compiles the module, it is told to compile the module itself and to
 * fetch its own kernels (reporting that download itself), and the module it posts back becomes
 * the page's (a worker that fails or cannot compile leaves the page to compile on its next need).
 */
export function withEngineInit<W extends EngineWorkerTarget>(
  worker: W,
  options: { ephemeris: boolean },
  onLoading?: (id: string, fraction: number) => unknown,
): W {
  const post = worker.postMessage.bind(worker);
  const threaded = sharedMemoryAvailable();
  if (options.ephemeris && !modules.has(threaded) && worker.addEventListener) {
    keepModule(threaded, moduleFromWorker(worker, threaded));
    post({ type: 'engine-init', init: { shareModule: true } } satisfies EngineInitMessage);
    return worker;
  }
  const waiting: unknown[] = [];
  let ready = false;
  const notify = (fraction: number) => {
    if (!onLoading) return;
    for (const m of waiting) {
      const id = (m as { id?: unknown })?.id;
      if (typeof id === 'string') {
        const reply = onLoading(id, fraction);
        if (reply !== undefined) (worker as unknown as EventTarget).dispatchEvent?.(new MessageEvent('message', { data: reply }));
      }
    }
  };
  void engineWorkerInit(options, notify).then((init) => {
    post({ type: 'engine-init', init } satisfies EngineInitMessage);
    // the worker's engine keeps its own copy; the page need not hold the download
    if (init.kernels) releaseKernels();
    ready = true;
    for (const m of waiting.splice(0)) post(m);
  });
  worker.postMessage = (message: unknown) => {
    if (ready) post(message);
    else waiting.push(message);
  };
  return worker;
}

// The module a worker posts back after `shareModule`; fails when the worker cannot compile or
// reports an error first.
function moduleFromWorker(worker: EngineWorkerTarget, threaded: boolean): Promise<WebAssembly.Module> {
  return new Promise((resolve, reject) => {
    worker.addEventListener?.('message', (event) => {
      const data = event.data;
      if (!isEngineModuleMessage(data)) return;
      if (data.module && data.threaded === threaded) resolve(data.module);
      else reject(new Error('the engine worker could not compile the engine'));
    });
    worker.addEventListener?.('error', () => reject(new Error('the engine worker failed')));
  });
}
