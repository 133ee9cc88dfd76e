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
