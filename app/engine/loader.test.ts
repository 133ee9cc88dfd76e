import { describe, expect, it, vi } from 'vitest';
import {
  EPHEMERIS_INIT_FAILED,
  createEngineLoader,
  fetchFailedMessage,
  readWithProgress,
  type EngineHost,
} from './loader';
import type { Engine } from './engineTypes';

function fakeEngine(opts: { parallel?: boolean; spkOk?: boolean; poolThrows?: boolean } = {}) {
  return {
    is_parallel_available: vi.fn(() => opts.parallel ?? false),
    init_thread_pool: vi.fn(async () => {
      if (opts.poolThrows) throw new Error('no workers');
      return true;
    }),
    init_spk_bytes: vi.fn((_p: Uint8Array, _c: Uint8Array) => opts.spkOk ?? true),
    load_spk_kernel: vi.fn((_b: Uint8Array, _name: string) => true),
  };
}

function fakeHost(engine: ReturnType<typeof fakeEngine>, over: Partial<EngineHost> = {}) {
  let release: () => void = () => {};
  const gate = new Promise<void>((r) => (release = r));
  const host = {
    canRunEngine: () => true,
    sharedMemory: () => false,
    hardwareConcurrency: () => undefined,
    loadImage: vi.fn(async (_threaded: boolean, onFraction: (f: number) => void) => {
      onFraction(0.5);
      await gate;
      return { factory: async () => engine as unknown as Engine, wasmBinary: new Uint8Array(0) };
    }),
    logError: vi.fn(),
    ...over,
  };
  return { host, release };
}

describe('engine start-up', () => {
  it('concurrent callers share one start-up and get the same engine; later calls reuse it', async () => {
    const engine = fakeEngine();
    const { host, release } = fakeHost(engine);
    const loader = createEngineLoader(host);
    const fractionsA: number[] = [];
    const fractionsB: number[] = [];
    const a = loader.loadEngine((f) => fractionsA.push(f));
    const b = loader.loadEngine((f) => fractionsB.push(f));
    expect(loader.isEngineReady()).toBe(false);
    release();
    const [ea, eb] = await Promise.all([a, b]);
    expect(ea).toBe(eb);
    expect(ea).toBeDefined();
    expect(await loader.loadEngine()).toBe(ea);
    expect(host.loadImage).toHaveBeenCalledTimes(1);
    expect(fractionsA.at(-1)).toBe(1);
    expect(fractionsB.at(-1)).toBe(1);
    expect(engine.init_spk_bytes).toHaveBeenCalledWith(new Uint8Array(0), new Uint8Array(0));
    expect(loader.isEngineReady()).toBe(true);
    expect(loader.isEngineSupported()).toBe(true);
  });

  it.each([
    ['shared memory, parallel engine', true, true, 4],
    ['no shared memory', false, true, undefined],
    ['single-threaded engine', true, false, undefined],
  ])('thread pool: %s', async (_name, shared, parallel, threads) => {
    const engine = fakeEngine({ parallel });
    const { host, release } = fakeHost(engine, { sharedMemory: () => shared });
    release();
    await createEngineLoader(host).loadEngine();
    expect(vi.mocked(host.loadImage).mock.calls[0]?.[0]).toBe(shared);
    if (threads === undefined) expect(engine.init_thread_pool).not.toHaveBeenCalled();
    else expect(engine.init_thread_pool).toHaveBeenCalledWith(threads);
  });

  it('a failing pool start is ignored', async () => {
    const engine = fakeEngine({ parallel: true, poolThrows: true });
    const { host, release } = fakeHost(engine, { sharedMemory: () => true, hardwareConcurrency: () => 8 });
    release();
    expect(await createEngineLoader(host).loadEngine()).toBeDefined();
    expect(engine.init_thread_pool).toHaveBeenCalledWith(8);
  });

  it('a false ephemeris initialisation fails the start-up for good, with its message', async () => {
    const engine = fakeEngine({ spkOk: false });
    const { host, release } = fakeHost(engine);
    release();
    const loader = createEngineLoader(host);
    const ready = vi.fn();
    loader.onEphemerisReady(ready);
    expect(await loader.loadEngine()).toBeUndefined();
    expect(host.logError).toHaveBeenCalledWith(EPHEMERIS_INIT_FAILED);
    expect(loader.isEngineSupported()).toBe(false);
    expect(await loader.loadEngine()).toBeUndefined();
    expect(host.loadImage).toHaveBeenCalledTimes(1);
    expect(ready).not.toHaveBeenCalled();
  });

  it('a failed image load is a start-up failure with the fetch message', async () => {
    const engine = fakeEngine();
    const { host } = fakeHost(engine, {
      loadImage: vi.fn(async () => {
        throw new Error(fetchFailedMessage(404, 'Not Found'));
      }),
    });
    const loader = createEngineLoader(host);
    expect(await loader.loadEngine()).toBeUndefined();
    expect(host.logError).toHaveBeenCalledWith('Failed to fetch engine image: 404 Not Found');
    expect(loader.isEngineSupported()).toBe(false);
  });

  it('a host that cannot run the engine gets nothing and no load', async () => {
    const { host } = fakeHost(fakeEngine(), { canRunEngine: () => false });
    const loader = createEngineLoader(host);
    expect(await loader.loadEngine()).toBeUndefined();
    expect(loader.isEngineSupported()).toBe(false);
    expect(host.loadImage).not.toHaveBeenCalled();
  });

  it('the ready callback: the latest registration runs once ready, or at once after readiness', async () => {
    const { host, release } = fakeHost(fakeEngine());
    const loader = createEngineLoader(host);
    const first = vi.fn();
    const second = vi.fn();
    loader.onEphemerisReady(first);
    loader.onEphemerisReady(second);
    release();
    await loader.loadEngine();
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
    const late = vi.fn();
    loader.onEphemerisReady(late);
    expect(late).toHaveBeenCalledTimes(1);
  });
});

describe('image progress', () => {
  it('reports min(0.999, received / size) and returns every byte', async () => {
    const chunks = [new Uint8Array(3).fill(1), new Uint8Array(5).fill(2), new Uint8Array(2).fill(3)];
    const body = new ReadableStream<Uint8Array>({
      start(c) {
        for (const ch of chunks) c.enqueue(ch);
        c.close();
      },
    });
    const fractions: number[] = [];
    const bytes = await readWithProgress(new Response(body, { headers: { 'Content-Length': '10' } }), (f) => fractions.push(f));
    expect(fractions).toEqual([0.3, 0.8, 0.999]);
    expect(Array.from(bytes)).toEqual([1, 1, 1, 2, 2, 2, 2, 2, 3, 3]);
  });

  it('reports nothing while the size is unknown', async () => {
    const fractions: number[] = [];
    const bytes = await readWithProgress(new Response(new Uint8Array([7, 8])), (f) => fractions.push(f));
    expect(fractions).toEqual([]);
    expect(Array.from(bytes)).toEqual([7, 8]);
  });
});

describe('the user\'s ephemeris file at start-up', () => {
  const file = { name: 'de440.bsp', bytes: new Uint8Array([68, 65, 70, 47, 83, 80, 75, 32]) };

  it('is handed to the engine after the built-in kernels', async () => {
    const engine = fakeEngine();
    const { host, release } = fakeHost(engine, { userKernel: async () => file });
    const loader = createEngineLoader(host);
    release();
    expect(await loader.loadEngine()).toBeDefined();
    expect(engine.init_spk_bytes.mock.calls.map((c) => c[0].length)).toEqual([0]);
    expect(engine.load_spk_kernel).toHaveBeenCalledWith(file.bytes, 'de440.bsp');
    expect(host.logError).not.toHaveBeenCalled();
  });

  it.each([
    ['refused with a reason', () => { throw new Error('not an SPK file'); }, 'not an SPK file'],
    ['refused without one', () => false, 'refused by the engine'],
  ])('%s: the engine still starts on its own kernels and the reason is logged', async (_n, answer, reason) => {
    const engine = fakeEngine();
    engine.load_spk_kernel.mockImplementation(answer as () => boolean);
    const { host, release } = fakeHost(engine, { userKernel: async () => file });
    const loader = createEngineLoader(host);
    release();
    expect(await loader.loadEngine()).toBeDefined();
    expect(loader.isEngineSupported()).toBe(true);
    expect(host.logError).toHaveBeenCalledWith(expect.stringContaining(`de440.bsp was not used (${reason})`));
  });
});

describe('the kernels handed to the engine', () => {
  const planets = new Uint8Array([1, 2, 3]);
  const chiron = new Uint8Array([4]);
  const imageWith = (engine: object, kernels: { planets: Uint8Array; chiron: Uint8Array } | null) =>
    vi.fn(async () => ({ factory: async () => engine as unknown as Engine, kernels }));

  it('are given to init_spk_bytes; a worker without positions gives none', async () => {
    const engine = fakeEngine();
    const loader = createEngineLoader(fakeHost(engine, { loadImage: imageWith(engine, { planets, chiron }) }).host);
    expect(await loader.loadEngine()).toBeDefined();
    expect(engine.init_spk_bytes).toHaveBeenCalledWith(planets, chiron);

    const scorer = fakeEngine();
    const scoring = createEngineLoader(fakeHost(scorer, { loadImage: imageWith(scorer, null) }).host);
    expect(await scoring.loadEngine()).toBeDefined();
    expect(scorer.init_spk_bytes).not.toHaveBeenCalled();
  });

  type Refusal = [string, () => boolean, string];
  it.each<Refusal>([
    ['a damaged kernel', () => { throw new Error('planets_small.bsp failed to parse — the kernel file is corrupt'); },
      `${EPHEMERIS_INIT_FAILED} (planets_small.bsp failed to parse — the kernel file is corrupt)`],
    ['an engine answering false', () => false, EPHEMERIS_INIT_FAILED],
  ])('%s fails the start with the reason, once', async (_n, refuse, logged) => {
    const engine = { ...fakeEngine(), init_spk_bytes: vi.fn(refuse) };
    const { host } = fakeHost(engine as never, { loadImage: imageWith(engine, { planets, chiron }) });
    const loader = createEngineLoader(host);
    expect(await loader.loadEngine()).toBeUndefined();
    expect(host.logError).toHaveBeenCalledWith(logged);
    expect(await loader.loadEngine()).toBeUndefined();
    expect(loader.isEngineSupported()).toBe(false);
  });

  it('a kernel asset that cannot be fetched fails the start with its reason (no hang)', async () => {
    const engine = fakeEngine();
    const { host } = fakeHost(engine, {
      loadImage: vi.fn(async () => {
        throw new Error('The ephemeris kernel /engine/planets_small.bsp could not be loaded (404 Not Found)');
      }),
    });
    const loader = createEngineLoader(host);
    expect(await loader.loadEngine()).toBeUndefined();
    expect(host.logError).toHaveBeenCalledWith('The ephemeris kernel /engine/planets_small.bsp could not be loaded (404 Not Found)');
  });
});
