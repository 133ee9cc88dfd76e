// The page's hand-over to engine workers: the init message first, the requests after it in
// order, the kernel download reported to waiting requests, and a missing kernel passed on as
// the reason the worker's start-up then fails with.
import { afterEach, describe, expect, it, vi } from 'vitest';

const planets = new Uint8Array(2048).fill(7);
const chiron = new Uint8Array(1024).fill(9);

function serve(status: Record<string, number> = {}) {
  vi.stubGlobal('fetch', vi.fn(async (url: string) => {
    const code = status[url] ?? (url.endsWith('.wasm') ? 404 : 200);
    if (code !== 200) return new Response('no', { status: code, statusText: code === 404 ? 'Not Found' : 'Error' });
    const body = url.endsWith('planets_small.bsp') ? planets : chiron;
    return new Response(body, { headers: { 'Content-Length': String(body.length) } });
  }));
}

const flush = async () => {
  for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
};

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe('handing the engine to a worker', () => {
  it('posts the init with the kernels first, then the waiting requests in order; fetches the kernels once', async () => {
    serve();
    const { withEngineInit } = await import('./pageEngine');
    const sent: unknown[] = [];
    const loading: Array<[string, number]> = [];
    const a = withEngineInit({ postMessage: (m: unknown) => sent.push(m) }, { ephemeris: true }, (id, f) => void loading.push([id, f]));
    a.postMessage({ type: 'calc', id: 'r1' });
    a.postMessage({ type: 'call', id: 'r2' });
    expect(sent).toEqual([]);
    await flush();
    expect(sent.map((m) => (m as { type: string }).type)).toEqual(['engine-init', 'calc', 'call']);
    const init = (sent[0] as { init: { kernels: { planets: Uint8Array; chiron: Uint8Array } } }).init;
    expect(init.kernels.planets).toEqual(planets);
    expect(init.kernels.chiron).toEqual(chiron);
    expect(loading.length).toBeGreaterThan(0);
    expect(new Set(loading.map(([id]) => id))).toEqual(new Set(['r1', 'r2']));
    a.postMessage({ type: 'calc', id: 'r3' });
    expect((sent.at(-1) as { id: string }).id).toBe('r3');

    // two workers starting together share one download; a scoring worker gets none; once handed
    // over the page lets the download go (the engine holds its copy), a later worker fetches again
    const kernelFetches = () => vi.mocked(fetch).mock.calls.filter(([u]) => String(u).endsWith('.bsp')).length;
    expect(kernelFetches()).toBe(2);
    const second: unknown[] = [];
    const third: unknown[] = [];
    withEngineInit({ postMessage: (m: unknown) => second.push(m) }, { ephemeris: true });
    withEngineInit({ postMessage: (m: unknown) => third.push(m) }, { ephemeris: true });
    const scoring: unknown[] = [];
    withEngineInit({ postMessage: (m: unknown) => scoring.push(m) }, { ephemeris: false });
    await flush();
    const kernelsOf = (sent: unknown[]) => (sent[0] as { init: { kernels: { planets: Uint8Array } } }).init.kernels.planets;
    expect(kernelsOf(second)).toBe(kernelsOf(third));
    expect(kernelsOf(second)).toEqual(planets);
    expect(kernelFetches()).toBe(4);
    expect((scoring[0] as { init: { kernels: unknown } }).init.kernels).toBeNull();
  });

  it('a kernel that cannot be fetched reaches the worker as the reason', async () => {
    serve({ '/engine/chiron.bsp': 404 });
    const { withEngineInit, adoptEngineInit, engineKernels } = await import('./pageEngine');
    const sent: unknown[] = [];
    withEngineInit({ postMessage: (m: unknown) => sent.push(m) }, { ephemeris: true });
    await flush();
    const init = (sent[0] as { init: { kernels?: unknown; kernelError?: string } }).init;
    expect(init.kernels).toBeUndefined();
    expect(init.kernelError).toBe('The ephemeris kernel /engine/chiron.bsp could not be loaded (404 Not Found)');
    // the worker side then refuses to start with that reason
    adoptEngineInit(init as Parameters<typeof adoptEngineInit>[0]);
    await expect(engineKernels()).rejects.toThrow('could not be loaded (404 Not Found)');
  });
});

describe('the engine worker compiling for the page', () => {
  // A worker that records what the page posts and lets the test post back.
  function fakeWorker() {
    const sent: unknown[] = [];
    const listeners: Record<string, Array<(event: { data?: unknown }) => void>> = { message: [], error: [] };
    return {
      sent,
      postMessage: (m: unknown) => void sent.push(m),
      addEventListener: (type: 'message' | 'error', l: (event: { data?: unknown }) => void) => void listeners[type]!.push(l),
      emit: (type: 'message' | 'error', data?: unknown) => listeners[type]!.forEach((l) => l({ data })),
    };
  }
  const wasmFetches = () => vi.mocked(fetch).mock.calls.filter(([u]) => String(u).endsWith('.wasm')).length;
  const bspFetches = () => vi.mocked(fetch).mock.calls.filter(([u]) => String(u).endsWith('.bsp')).length;

  it('is told to compile and fetch itself at once; the module it posts back starts the later workers', async () => {
    serve();
    const { withEngineInit } = await import('./pageEngine');
    const engine = fakeWorker();
    withEngineInit(engine, { ephemeris: true });
    engine.postMessage({ type: 'call', id: 'r1' });
    // no waiting for the page: the init and the request go out together
    expect(engine.sent).toEqual([{ type: 'engine-init', init: { shareModule: true } }, { type: 'call', id: 'r1' }]);

    const scoring = fakeWorker();
    withEngineInit(scoring, { ephemeris: false });
    await flush();
    expect(scoring.sent).toEqual([]);
    const module = { compiled: true } as unknown as WebAssembly.Module;
    engine.emit('message', { type: 'progress', id: 'r1', percent: 10 });
    engine.emit('message', { type: 'engine-module', threaded: false, module });
    await flush();
    expect(scoring.sent[0]).toEqual({ type: 'engine-init', init: { module, threaded: false, kernels: null } });
    // the page itself neither compiled nor downloaded anything
    expect(wasmFetches()).toBe(0);
    expect(bspFetches()).toBe(0);
    // a second engine worker starts from the page's module and the page's kernels
    const again = fakeWorker();
    withEngineInit(again, { ephemeris: true });
    await flush();
    expect((again.sent[0] as { init: { module: unknown; kernels: { planets: Uint8Array } } }).init).toMatchObject({ module, threaded: false });
    expect((again.sent[0] as { init: { kernels: { planets: Uint8Array } } }).init.kernels.planets).toEqual(planets);
  });

  it.each([
    ['posts back that it could not compile', (w: ReturnType<typeof fakeWorker>) => w.emit('message', { type: 'engine-module', threaded: false })],
    ['fails', (w: ReturnType<typeof fakeWorker>) => w.emit('error')],
  ])('when the engine worker %s, the page compiles for the later workers itself', async (_name, fail) => {
    serve();
    const { withEngineInit } = await import('./pageEngine');
    const engine = fakeWorker();
    withEngineInit(engine, { ephemeris: true });
    const scoring = fakeWorker();
    withEngineInit(scoring, { ephemeris: false });
    fail(engine);
    await flush();
    // the first waiting worker hears the failure; the page's own attempt follows for the next one
    expect(scoring.sent[0]).toEqual({ type: 'engine-init', init: { kernels: null } });
    const next = fakeWorker();
    withEngineInit(next, { ephemeris: false });
    await flush();
    expect(wasmFetches()).toBe(1);
    expect(next.sent[0]).toEqual({ type: 'engine-init', init: { kernels: null } });
  });

  it('worker side: compiles the module once and posts it, or posts that it could not', async () => {
    // the smallest valid WebAssembly module: magic and version
    const image = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
    vi.stubGlobal('fetch', vi.fn(async () => new Response(image)));
    const { adoptEngineInit, engineModule, shareEngineModule } = await import('./pageEngine');
    adoptEngineInit({ shareModule: true });
    const posted: Array<{ type: string; threaded: boolean; module?: WebAssembly.Module }> = [];
    shareEngineModule((m) => void posted.push(m));
    await flush();
    expect(posted).toHaveLength(1);
    expect(posted[0]).toMatchObject({ type: 'engine-module', threaded: false });
    expect(posted[0]!.module).toBeInstanceOf(WebAssembly.Module);
    // the engine of this worker starts from the same module
    expect(await engineModule(false)).toBe(posted[0]!.module);
    expect(vi.mocked(fetch)).toHaveBeenCalledTimes(1);

    vi.resetModules();
    vi.stubGlobal('fetch', vi.fn(async () => new Response('no', { status: 404, statusText: 'Not Found' })));
    const fresh = await import('./pageEngine');
    const failed: unknown[] = [];
    fresh.shareEngineModule((m) => void failed.push(m));
    await flush();
    expect(failed).toEqual([{ type: 'engine-module', threaded: false }]);
  });
});
