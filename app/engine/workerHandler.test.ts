import { describe, expect, it, vi } from 'vitest';
import type { AstroResultLocal, Engine } from './engineTypes';
import {
  COMPUTATION_RETURNED_NOTHING,
  createEngineWorkerHandler,
  ENGINE_INIT_FAILED,
  LOADING_STAGE,
  type EngineWorkerReply,
} from './workerHandler';
import { birthAt, type Birth } from '../birth/birth';

// The birth as the page sends it: the wall clock at the place, its zone.
const birth: Birth = birthAt('1990-04-12', '08:30', { name: 'Kathmandu', latitude: 27.70169, longitude: 85.3206, zone: 'Asia/Kathmandu' });
const at = (patch: Partial<Birth['place']>): Birth => ({ ...birth, place: { ...birth.place, ...patch } });
const JD = 2447993.6145833;

const raw: AstroResultLocal = {
  julian_date: 2447993.6145833,
  gmst: 4.2,
  timezone: 'Asia/Kathmandu',
  timezone_offset_hours: 5.75,
  planetary_positions: [],
  planetary_lines: [{ planet: 'Sun', line_type: 'MC', points: [{ lat: 0, lng: 10 }], color: '#E8871E', longitude: 10 }],
  aspect_lines: [],
  paran_lines: [],
  zenith_points: [],
  calculation_time: 3,
  backend: 'engine',
};

function fakeEngine(overrides: Partial<Engine> = {}) {
  const engine = {
    packedDuringCall: false,
    __lineatlasPackPoints: false as boolean | undefined,
    local_wallclock_to_julian_date_utc: vi.fn(() => JD),
    calculate_all_lines_utc_with_progress: vi.fn((_lat: number, _lng: number, _jd: number, _step: number, cb: (p: number, s: string) => void) => {
      engine.packedDuringCall = engine.__lineatlasPackPoints === true;
      cb(40, 'Planetary lines');
      cb(90, 'Parans');
      return raw;
    }),
    ...overrides,
  };
  return engine;
}

// A loader that reports the given fractions before answering, and remembers readiness.
function harness(stub: object | undefined, fractions: number[] = []) {
  const engine = stub as Engine | undefined;
  const posted: EngineWorkerReply[] = [];
  let ready = false;
  const loadEngine = vi.fn(async (onFraction?: (f: number) => void) => {
    if (!ready) for (const f of fractions) onFraction?.(f);
    ready = engine !== undefined;
    return engine;
  });
  const handle = createEngineWorkerHandler({ loadEngine, isEngineReady: () => ready, post: (r) => posted.push(r) });
  return { posted, handle, loadEngine };
}

const progress = (posted: EngineWorkerReply[]) =>
  posted.flatMap((r) => (r.type === 'progress' ? [`${r.percent} ${r.stage}`] : []));

describe('engine worker', () => {
  it('reports load progress 10..28, the engine phases, 100 "Complete", then the result', async () => {
    const engine = fakeEngine();
    const { posted, handle } = harness(engine, [0.1, 0.5, 0.999, 1]);
    await handle({ type: 'calc', id: 'a', birth, options: { longitudeStep: 0 } });
    expect(progress(posted)).toEqual([
      `10 ${LOADING_STAGE}`,
      `12 ${LOADING_STAGE}`,
      `19 ${LOADING_STAGE}`,
      `28 ${LOADING_STAGE}`,
      `28 ${LOADING_STAGE}`,
      '40 Planetary lines',
      '90 Parans',
      '100 Complete',
    ]);
    const last = posted.at(-1)!;
    expect(last.type).toBe('lines');
    if (last.type === 'lines') {
      expect(last.id).toBe('a');
      expect(last.lines).toBe(raw);
      // the birth with the instant the worker resolved for it, in the same reply
      expect(last.resolvedBirth).toEqual({ birth, instant: { julianDate: JD, source: 'engine' } });
    }
    // the engine was asked for packed points during the calculation only
    expect(engine.packedDuringCall).toBe(true);
    expect((engine as { __lineatlasPackPoints?: boolean }).__lineatlasPackPoints).toBe(false);
    // the wall clock converted once, by the record's zone; a step of 0 means 1
    expect(engine.local_wallclock_to_julian_date_utc).toHaveBeenCalledTimes(1);
    expect(engine.local_wallclock_to_julian_date_utc).toHaveBeenCalledWith(27.70169, 85.3206, 1990, 4, 12, 8, 30, 0, 'Asia/Kathmandu');
    expect(vi.mocked(engine.calculate_all_lines_utc_with_progress).mock.calls[0]!.slice(0, 4)).toEqual([27.70169, 85.3206, JD, 1]);
  });

  it('a started engine is not loaded again and reports no load progress', async () => {
    const { posted, handle, loadEngine } = harness(fakeEngine(), [0.5]);
    await handle({ type: 'calc', id: 'a', birth });
    posted.length = 0;
    await handle({ type: 'calc', id: 'b', birth });
    expect(progress(posted)).toEqual(['40 Planetary lines', '90 Parans', '100 Complete']);
    expect(loadEngine.mock.calls[1]![0]).toBeUndefined();
  });

  it.each([
    ['an empty zone name', at({ zone: '' }), ''],
    ['no zone name', at({ zone: undefined }), ''],
    ['a zone name', birth, 'Asia/Kathmandu'],
  ])('%s → the zone found at the place unless one is named', async (_n, b, zone) => {
    const engine = fakeEngine();
    const { handle } = harness(engine);
    await handle({ type: 'calc', id: 'a', birth: b });
    expect(engine.local_wallclock_to_julian_date_utc).toHaveBeenCalledWith(27.70169, 85.3206, 1990, 4, 12, 8, 30, 0, zone);
  });

  it.each([
    { name: 'no options', lineOptions: undefined, want: null },
    { name: 'the classical set', lineOptions: { lines_of: 'mundo', moon_parallax: false, refraction: false } as const, want: null },
    { name: 'the defaults', lineOptions: { lines_of: 'mundo', moon_parallax: true, refraction: false } as const, want: ['mundo', true, false] },
    { name: 'zodiacal with refraction', lineOptions: { lines_of: 'zodiacal', moon_parallax: false, refraction: true } as const, want: ['zodiacal', false, true] },
  ])('line options: $name → the engine call that draws them', async ({ lineOptions, want }) => {
    const engine = fakeEngine({ calculate_all_lines_utc_with_options: vi.fn(() => raw) } as unknown as Partial<Engine>);
    const { posted, handle } = harness(engine);
    await handle({ type: 'calc', id: 'o', birth, ...(lineOptions ? { lineOptions } : {}) });
    const withOptions = (engine as unknown as { calculate_all_lines_utc_with_options: ReturnType<typeof vi.fn> }).calculate_all_lines_utc_with_options;
    if (want) {
      expect(withOptions).toHaveBeenCalledWith(27.70169, 85.3206, JD, 1, ...want);
      expect(engine.calculate_all_lines_utc_with_progress).not.toHaveBeenCalled();
    } else {
      expect(withOptions).not.toHaveBeenCalled();
      expect(engine.calculate_all_lines_utc_with_progress).toHaveBeenCalled();
    }
    expect(posted.at(-1)).toMatchObject({ type: 'lines', id: 'o' });
  });

  type Bad = [string, Birth | null, Partial<Engine>];
  it.each<Bad>([
    ['no local date', { ...birth, localDate: '' }, {}],
    ['no local time', { ...birth, localTime: undefined as unknown as string }, {}],
    ['no latitude', at({ latitude: undefined as unknown as number }), {}],
    ['no place', { ...birth, place: undefined as unknown as Birth['place'] }, {}],
    ['an unreadable date', { ...birth, localDate: 'yesterday' }, {}],
    ['an hour that does not exist', { ...birth, localTime: '25:61' }, {}],
    ['no birth', null, {}],
    ['a conversion that throws', birth, { local_wallclock_to_julian_date_utc: () => { throw new Error('bad zone'); } }],
    ['a conversion without an instant', birth, { local_wallclock_to_julian_date_utc: () => Number.NaN }],
  ])('%s → "computation returned nothing"', async (_n, patch, overrides) => {
    const { posted, handle } = harness(fakeEngine(overrides));
    await handle({ type: 'calc', id: 'x', birth: patch ?? undefined });
    expect(posted.at(-1)).toEqual({ type: 'error', id: 'x', message: COMPUTATION_RETURNED_NOTHING });
    expect(posted.some((r) => r.type === 'lines')).toBe(false);
  });

  it.each([
    ['throws', () => { throw new Error('boom'); }],
    ['returns nothing', () => null],
  ])('a line calculation that %s → "computation returned nothing", with the instant for the fallback', async (_n, calc) => {
    const { posted, handle } = harness(fakeEngine({ calculate_all_lines_utc_with_progress: calc } as unknown as Partial<Engine>));
    await handle({ type: 'calc', id: 'x', birth });
    expect(posted.at(-1)).toMatchObject({ type: 'error', id: 'x', message: COMPUTATION_RETURNED_NOTHING, resolvedBirth: { birth, instant: { julianDate: JD, source: 'engine' } } });
    expect(posted.some((r) => r.type === 'lines')).toBe(false);
  });

  it('a failed start-up answers that the engine failed to initialise', async () => {
    const { posted, handle } = harness(undefined, [0.3]);
    await handle({ type: 'calc', id: 'x', birth });
    expect(posted.at(-1)).toEqual({ type: 'error', id: 'x', message: ENGINE_INIT_FAILED });
  });

  it('an unknown message type is answered with an error naming it', async () => {
    const { posted, handle } = harness(fakeEngine());
    await handle({ type: 'calculate', id: 'q' });
    expect(posted).toEqual([{ type: 'error', id: 'q', message: 'Unknown message type: calculate' }]);
  });

  it('an unexpected failure posts its own message', async () => {
    const posted: EngineWorkerReply[] = [];
    const handle = createEngineWorkerHandler({
      loadEngine: () => Promise.reject(new Error('worker out of memory')),
      isEngineReady: () => false,
      post: (r) => posted.push(r),
    });
    await handle({ type: 'calc', id: 'z', birth });
    expect(posted.at(-1)).toEqual({ type: 'error', id: 'z', message: 'worker out of memory' });
  });

  it('handles one message at a time, in order', async () => {
    const order: string[] = [];
    let release: () => void = () => {};
    const gate = new Promise<void>((r) => (release = r));
    const engine = fakeEngine();
    const handle = createEngineWorkerHandler({
      loadEngine: async () => {
        await gate;
        return engine as unknown as Engine;
      },
      isEngineReady: () => false,
      post: (r) => {
        if (r.type !== 'progress') order.push(`${r.type} ${r.id}`);
      },
    });
    const a = handle({ type: 'calc', id: 'a', birth });
    const b = handle({ type: 'bogus', id: 'b' });
    release();
    await Promise.all([a, b]);
    expect(order).toEqual(['lines a', 'error b']);
  });
});

describe('named engine operations in the worker', () => {
  it('answer with the operation\'s value; an unknown name or a failed start is an error', async () => {
    const engine = fakeEngine({ get_timezone_from_coords: vi.fn(() => 'Asia/Kathmandu') } as Partial<Engine>);
    const { posted, handle } = harness(engine);
    await handle({ type: 'call', id: 'z', op: 'timezoneAt', args: [27.7, 85.3] });
    await handle({ type: 'call', id: 'u', op: 'constructor', args: [] });
    await handle({ type: 'call', id: 'v', op: 'calculate_all_lines_utc_with_progress', args: [] });
    expect(posted).toEqual([
      { type: 'answer', id: 'z', value: 'Asia/Kathmandu' },
      { type: 'error', id: 'u', message: 'Unknown engine operation: constructor' },
      { type: 'error', id: 'v', message: 'Unknown engine operation: calculate_all_lines_utc_with_progress' },
    ]);

    const none = harness(undefined);
    await none.handle({ type: 'call', id: 'w', op: 'start', args: [] });
    expect(none.posted).toEqual([{ type: 'error', id: 'w', message: ENGINE_INIT_FAILED }]);
  });
});
