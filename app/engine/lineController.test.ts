import { describe, expect, it, vi } from 'vitest';
import { AstroLines, CALCULATION_FAILED } from './lineController';
import { createLineBackends, newRequestId, type WorkerLike } from './workerChannel';
import { birthAt, type Birth } from '../birth/birth';
import { dateToJulianDate, resolvedBirth, type ResolvedBirth } from '../birth/instant';
import { createPrewarm } from './operations';
import type { AstroLinesResult } from './records';

// A birth as entered, and the birth data the engine worker resolves for it (the wall clock read as UTC).
const birth = (iso: string, latitude = 48.85, longitude = 2.35): Birth => birthAt(iso.slice(0, 10), iso.slice(11, 16), { latitude, longitude });
const resolved = (b: Birth): ResolvedBirth => resolvedBirth(b, dateToJulianDate(new Date(`${b.localDate}T${b.localTime}:00Z`)), 'engine');
// The engine worker's reply for a request: its lines and the birth data of their instant.
const engineReply = (m: Record<string, unknown>, n: number) => ({ type: 'lines', id: m.id, lines: engineLines(n), resolvedBirth: resolved(m.birth as Birth) });

const lines = (n: number, backend: 'engine' | 'worker', b: Birth, extra: Partial<AstroLinesResult> = {}): AstroLinesResult => ({
  resolvedBirth: resolved(b),
  julianDate: 2451545,
  gmst: 1,
  planetaryPositions: [],
  planetaryLines: new Array(n).fill({ planet: 'Sun', lineType: 'MC', points: [], color: '#E8871E' }),
  aspectLines: [],
  paranLines: [],
  zenithPoints: [],
  calculationBackend: backend,
  calculationTime: 5,
  ...extra,
});

// The engine worker's answer: the engine's own result, points packed as lat, lng pairs.
const engineLines = (n: number) => ({
  julian_date: 2451545,
  gmst: 1,
  planetary_positions: [],
  planetary_lines: Array.from({ length: n }, () => ({ planet: 'Sun', line_type: 'MC', points: new Float64Array([0, 10, 1, 10]), color: '#E8871E' })),
  aspect_lines: [],
  paran_lines: [],
  zenith_points: [],
  calculation_time: 5,
  backend: 'engine',
});

// A worker whose answers the test sends by hand.
class FakeWorker implements WorkerLike {
  readonly sent: Array<Record<string, unknown>> = [];
  private listener: ((event: { data: unknown }) => void) | undefined;
  constructor(private readonly auto?: (message: Record<string, unknown>) => unknown[]) {}
  postMessage(message: unknown) {
    const m = message as Record<string, unknown>;
    this.sent.push(m);
    if (this.auto) for (const reply of this.auto(m)) queueMicrotask(() => this.reply(reply));
  }
  addEventListener(_type: 'message', listener: (event: { data: unknown }) => void) {
    this.listener = listener;
  }
  reply(data: unknown) {
    this.listener?.({ data });
  }
}

function setup(options: {
  engine?: (m: Record<string, unknown>) => unknown[];
  fallback?: (m: Record<string, unknown>) => unknown[];
  canRunEngine?: boolean;
}) {
  const engine = new FakeWorker(options.engine);
  const fallback = new FakeWorker(options.fallback);
  const backends = createLineBackends({
    engineWorker: () => engine,
    fallbackWorker: () => fallback,
    canRunEngine: () => options.canRunEngine ?? true,
    hasWorkers: () => true,
  });
  return { engine, fallback, backends };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('request ids', () => {
  it('an id is the time, "-", and nine base-36 characters', () => {
    expect(newRequestId(1700000000000, () => 0.999)).toBe('1700000000000-zzzzzzzzz');
    expect(newRequestId()).toMatch(/^\d+-[0-9a-z]{9}$/);
  });
});

describe('line controller', () => {
  it('the engine path keeps the engine result, its progress, and ends at 100 "Complete"', async () => {
    const b = birth('1990-04-12T08:30:00Z');
    const seen: number[] = [];
    const { engine, backends } = setup({
      engine: (m) => [
        { type: 'progress', id: m.id, percent: 10, stage: 'Loading engine module...' },
        { type: 'progress', id: 'someone-else', percent: 99, stage: 'not ours' },
        { type: 'progress', id: m.id, percent: 60, stage: 'Aspect lines' },
        engineReply(m, 52),
      ],
    });
    const c = new AstroLines(b, { longitudeStep: 2 }, backends);
    c.subscribe(() => {
      const p = c.getState().progress;
      if (p && seen.at(-1) !== p.percent) seen.push(p.percent);
    });
    await vi.waitFor(() => expect(c.loading).toBe(false));
    expect(engine.sent).toHaveLength(1);
    // the birth goes as entered, once: the worker resolves its instant and answers with both
    expect(engine.sent[0]).toMatchObject({ type: 'calc', birth: b, options: { longitudeStep: 2 } });
    expect(seen).toEqual([10, 60, 100]);
    expect(c.getState()).toMatchObject({ backend: 'engine', error: null, progress: { percent: 100, stage: 'Complete' } });
    expect(c.result?.planetaryLines).toHaveLength(52);
    expect(c.result?.planetaryLines[0]).toEqual({ planet: 'Sun', lineType: 'MC', points: [[0, 10], [1, 10]], color: '#E8871E' });
    expect(c.result?.resolvedBirth).toEqual(resolved(b));
  });

  type Chain = [string, (m: Record<string, unknown>) => unknown[], (m: Record<string, unknown>) => unknown[], 'engine' | 'worker' | null];
  const ok = (backend: 'engine' | 'worker') => (m: Record<string, unknown>) =>
    backend === 'engine' ? [engineReply(m, 3)] : [{ type: 'result', id: m.id, result: lines(3, backend, birth('2000-01-01T00:00:00Z')) }];
  const engineError = (m: Record<string, unknown>) => [{ type: 'error', id: m.id, message: 'Engine computation returned nothing' }];
  const fallbackError = (m: Record<string, unknown>) => [{ type: 'error', id: m.id, error: 'Fallback backend not available' }];
  it.each<Chain>([
    ['engine answers', ok('engine'), fallbackError, 'engine'],
    ['engine error → fallback worker', engineError, ok('worker'), 'worker'],
    ['engine result without payload → fallback worker', (m) => [{ type: 'lines', id: m.id }], ok('worker'), 'worker'],
    ['engine lines without their birth → fallback worker', (m) => [{ type: 'lines', id: m.id, lines: engineLines(3) }], ok('worker'), 'worker'],
    ['engine error without text → fallback worker', (m) => [{ type: 'error', id: m.id }], ok('worker'), 'worker'],
    ['both fail', engineError, fallbackError, null],
    ['fallback result without payload', engineError, (m) => [{ type: 'result', id: m.id }], null],
  ])('%s', async (_name, engineReplies, fallbackReplies, backend) => {
    const b = birth('1990-04-12T08:30:00Z');
    const { fallback, backends } = setup({ engine: engineReplies, fallback: fallbackReplies });
    const c = new AstroLines(b, {}, backends);
    await vi.waitFor(() => expect(c.loading).toBe(false));
    expect(c.backend).toBe(backend);
    if (backend) {
      expect(c.error).toBeNull();
      expect(c.result?.calculationBackend).toBe(backend);
      // the birth data of the lines' instant: the engine's conversion, else the offset rule's
      expect(c.result?.resolvedBirth).toEqual(backend === 'engine' ? resolved(b) : resolvedBirth(b, dateToJulianDate(new Date('1990-04-12T08:30:00Z')), 'offset'));
    } else {
      expect(c.error).toBe(CALCULATION_FAILED);
      expect(c.result).toBeNull();
    }
    if (backend !== 'engine') {
      expect(fallback.sent[0]).toMatchObject({
        type: 'calculate',
        birthData: { date: '1990-04-12T08:30:00.000Z', latitude: 48.85, longitude: 2.35 },
      });
      expect(Object.keys(fallback.sent[0]!.birthData as object)).toEqual(['date', 'latitude', 'longitude']);
    }
  });

  it('the fallback path reports 20 "Initializing worker...", its own progress, then 70 and 100', async () => {
    const seen: string[] = [];
    const { backends } = setup({
      canRunEngine: false,
      fallback: (m) => [
        { type: 'progress', id: m.id, progress: { percent: 50, stage: 'Calculating planetary positions...' } },
        { type: 'result', id: m.id, result: lines(40, 'worker', birth('2000-01-01T00:00:00Z')) },
      ],
    });
    const c = new AstroLines(null, {}, backends);
    c.subscribe(() => {
      const p = c.progress;
      const text = p ? `${p.percent} ${p.stage}` : '';
      if (p && seen.at(-1) !== text) seen.push(text);
    });
    c.setBirth(birth('1990-04-12T08:30:00Z'));
    await vi.waitFor(() => expect(c.loading).toBe(false));
    expect(seen).toEqual([
      '20 Initializing worker...',
      '50 Calculating planetary positions...',
      '70 Processing results...',
      '100 Complete',
    ]);
    expect(c.backend).toBe('worker');
  });

  it.each([
    ['worker', 0, 1],
    ['engine', 1, 0],
  ] as const)('forceBackend %s starts there', async (force, toEngine, toFallback) => {
    const { engine, fallback, backends } = setup({ canRunEngine: force === 'worker', engine: ok('engine'), fallback: ok('worker') });
    const c = new AstroLines(birth('1990-04-12T08:30:00Z'), { forceBackend: force }, backends);
    await vi.waitFor(() => expect(c.loading).toBe(false));
    expect([engine.sent.length, fallback.sent.length]).toEqual([toEngine, toFallback]);
    expect(c.backend).toBe(force);
  });

  it('two quick requests: the first finishing later is dropped', async () => {
    const { engine, backends } = setup({}); // answered by hand
    const first = birth('1990-04-12T08:30:00Z');
    const second = birth('1985-01-01T12:00:00Z', 40.7, -74);
    const c = new AstroLines(first, {}, backends);
    c.setBirth(second);
    expect(engine.sent).toHaveLength(2);
    const [a, b] = engine.sent.map((m) => m.id as string);
    engine.reply({ type: 'progress', id: a, percent: 90, stage: 'old' });
    expect(c.progress).toBeNull(); // an older request's progress is not shown
    engine.reply(engineReply(engine.sent[1]!, 52));
    await settle();
    engine.reply(engineReply(engine.sent[0]!, 7));
    await settle();
    expect(c.result?.resolvedBirth).toEqual(resolved(second));
    expect(c.result?.planetaryLines).toHaveLength(52);
    expect(c.loading).toBe(false);
  });

  it('an older request finishing first leaves loading on until the newest ends', async () => {
    const { engine, backends } = setup({});
    const c = new AstroLines(birth('1990-04-12T08:30:00Z'), {}, backends);
    c.setBirth(birth('1991-04-12T08:30:00Z'));
    engine.reply(engineReply(engine.sent[0]!, 7));
    await settle();
    expect(c.getState()).toMatchObject({ loading: true, result: null });
    engine.reply(engineReply(engine.sent[1]!, 9));
    await vi.waitFor(() => expect(c.loading).toBe(false));
    expect(c.result?.planetaryLines).toHaveLength(9);
  });

  it('recalculates on a new key, on becoming enabled, and not for options or an equal key', async () => {
    const { engine, backends } = setup({ engine: ok('engine') });
    const b = birth('1990-04-12T08:30:00Z');
    const c = new AstroLines(b, {}, backends);
    await vi.waitFor(() => expect(c.loading).toBe(false));
    c.setBirth({ ...b, place: { ...b.place, name: 'Paris' } }); // same wall clock, place and zone
    c.setOptions({ longitudeStep: 0.5, includeAspects: true });
    expect(engine.sent).toHaveLength(1);
    c.setBirth({ ...b, place: { ...b.place, longitude: 2.36 } });
    expect(engine.sent).toHaveLength(2);
    expect(engine.sent[1]!.options).toMatchObject({ longitudeStep: 0.5 }); // options reach the next request
    await vi.waitFor(() => expect(c.loading).toBe(false));
    c.setEnabled(false);
    expect(c.result).toBeNull();
    c.setEnabled(true);
    expect(engine.sent).toHaveLength(3);
    await vi.waitFor(() => expect(c.result).not.toBeNull());
  });

  it('sends the line options with each request (the defaults first) and recalculates only when they change', async () => {
    const { engine, backends } = setup({ engine: ok('engine') });
    const c = new AstroLines(birth('1990-04-12T08:30:00Z'), {}, backends);
    await vi.waitFor(() => expect(c.loading).toBe(false));
    expect(engine.sent[0]!.lineOptions).toEqual({ lines_of: 'mundo', moon_parallax: true, refraction: false });
    c.setLineOptions({ lines_of: 'mundo', moon_parallax: true, refraction: false });
    expect(engine.sent).toHaveLength(1);
    c.setLineOptions({ lines_of: 'zodiacal', moon_parallax: true, refraction: true });
    expect(engine.sent).toHaveLength(2);
    expect(engine.sent[1]!.lineOptions).toEqual({ lines_of: 'zodiacal', moon_parallax: true, refraction: true });
    await vi.waitFor(() => expect(c.loading).toBe(false));
    // without a birth a change is kept for the next one and sends nothing
    const idle = new AstroLines(null, {}, backends);
    idle.setLineOptions({ lines_of: 'zodiacal', moon_parallax: false, refraction: false });
    expect(engine.sent).toHaveLength(2);
    idle.setBirth(birth('2000-01-01T00:00:00Z'));
    expect(engine.sent[2]!.lineOptions).toEqual({ lines_of: 'zodiacal', moon_parallax: false, refraction: false });
    await vi.waitFor(() => expect(idle.loading).toBe(false));
  });

  it('without a birth, with one that cannot be read, or when disabled nothing is sent and the result is cleared', async () => {
    const { engine, fallback, backends } = setup({ engine: ok('engine'), fallback: ok('worker') });
    const idle = { result: null, loading: false, error: null, backend: null, progress: null };
    const c = new AstroLines(null, {}, backends);
    const d = new AstroLines(birth('1990-04-12T08:30:00Z'), { enabled: false }, backends);
    const b = birth('1990-04-12T08:30:00Z');
    const unreadable = [{ ...b, localTime: '25:61' }, { ...b, place: { ...b.place, latitude: Number.NaN } }];
    const e = unreadable.map((u) => new AstroLines(u, {}, backends));
    await settle();
    expect(engine.sent).toHaveLength(0);
    expect(fallback.sent).toHaveLength(0);
    expect([c, d, ...e].map((x) => x.getState())).toEqual([idle, idle, idle, idle]);
    // a readable birth that becomes unreadable clears its lines
    c.setBirth(birth('1990-04-12T08:30:00Z'));
    await vi.waitFor(() => expect(c.result).not.toBeNull());
    c.setBirth(unreadable[0]!);
    expect(c.getState()).toEqual({ ...idle, backend: 'engine' });
  });

  it('disabling while a request runs drops its outcome', async () => {
    const { engine, backends } = setup({});
    const c = new AstroLines(birth('1990-04-12T08:30:00Z'), {}, backends);
    c.setEnabled(false);
    engine.reply(engineReply(engine.sent[0]!, 3));
    await settle();
    expect(c.getState()).toMatchObject({ result: null, loading: false });
  });

  it('missing arrays in a worker result are read as empty', async () => {
    const partial = { ...lines(2, 'worker', birth('2000-01-01T00:00:00Z')) } as Partial<AstroLinesResult>;
    delete partial.aspectLines;
    delete partial.paranLines;
    delete partial.zenithPoints;
    const { backends } = setup({ canRunEngine: false, fallback: (m) => [{ type: 'result', id: m.id, result: partial }] });
    const c = new AstroLines(birth('1990-04-12T08:30:00Z'), {}, backends);
    await vi.waitFor(() => expect(c.loading).toBe(false));
    expect(c.result).toMatchObject({ aspectLines: [], paranLines: [], zenithPoints: [], calculationBackend: 'worker' });
  });

  it('each line worker is created once and reused', async () => {
    const made = { engine: 0, fallback: 0 };
    const backends = createLineBackends({
      engineWorker: () => (made.engine++, new FakeWorker(engineError)),
      fallbackWorker: () => (made.fallback++, new FakeWorker(fallbackError)),
      canRunEngine: () => true,
      hasWorkers: () => true,
    });
    const c = new AstroLines(birth('1990-04-12T08:30:00Z'), {}, backends);
    await vi.waitFor(() => expect(c.loading).toBe(false));
    await c.recalculate();
    expect(made).toEqual({ engine: 1, fallback: 1 });
  });
});

describe('scout pre-warming', () => {
  it('runs each task once, never fails, and gives the same outcome later', async () => {
    const tasks = {
      engine: vi.fn(async () => ({ engine: true })),
      cities: vi.fn(async () => {
        throw new Error('offline');
      }),
      worker: vi.fn(async () => false),
    };
    const prewarm = createPrewarm(tasks);
    const [a, b] = await Promise.all([prewarm(), prewarm()]);
    expect(a).toEqual({ engine: true, cities: false, worker: false });
    expect(await prewarm()).toBe(a);
    expect(b).toBe(a);
    expect([tasks.engine, tasks.cities, tasks.worker].map((t) => t.mock.calls.length)).toEqual([1, 1, 1]);
  });

  it('a task that throws at once still yields an outcome', async () => {
    const prewarm = createPrewarm({
      engine: () => {
        throw new Error('no wasm');
      },
      cities: async () => [1],
      worker: async () => true,
    });
    expect(await prewarm()).toEqual({ engine: false, cities: true, worker: true });
  });
});

