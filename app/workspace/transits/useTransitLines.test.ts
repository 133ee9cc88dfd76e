import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TransitLines } from '../../engine/records';
import type { TimeTechnique } from './techniques';

const calculateTransitLines = vi.fn();
const calculateTechniqueLines = vi.fn();
vi.mock('../../engine/engineBridge', () => ({ engineClient: async () => ({ calculateTransitLines, calculateTechniqueLines }) }));
const { useTransitLines } = await import('./useTransitLines');

const answer = (jd: number): TransitLines => ({ julianDate: jd, planetaryLines: [], aspectLines: [], paranLines: [] });

describe('useTransitLines', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    calculateTransitLines.mockReset().mockImplementation(async (jd: number) => answer(jd));
    calculateTechniqueLines.mockReset().mockImplementation(async (_t: string, _b: unknown, jd: number, year: number) => answer(jd || year));
  });
  afterEach(() => vi.useRealTimers());

  it('a burst of moments asks the engine once for the last; no moment clears the result and asks nothing', async () => {
    const start = new Date(Date.UTC(2000, 0, 1, 12));
    const { result, rerender } = renderHook(({ m }: { m: Date | null }) => useTransitLines(m), { initialProps: { m: start as Date | null } });
    for (let h = 1; h <= 5; h++) {
      rerender({ m: new Date(start.getTime() + h * 3_600_000) });
      await act(async () => void vi.advanceTimersByTime(20));
    }
    expect(calculateTransitLines).not.toHaveBeenCalled();
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTransitLines.mock.calls).toEqual([[2451545 + 5 / 24, 1]]);
    expect(result.current).toEqual({ transitResult: answer(2451545 + 5 / 24), loading: false });

    rerender({ m: null });
    await act(async () => void (await vi.advanceTimersByTimeAsync(500)));
    expect(result.current).toEqual({ transitResult: null, loading: false });
    expect(calculateTransitLines).toHaveBeenCalledTimes(1);
  });

  it('asks again with the sky’s line options when they change, and not for equal ones', async () => {
    const m = new Date(Date.UTC(2000, 0, 1, 12));
    const zodiacal = { lines_of: 'zodiacal', moon_parallax: false, refraction: true } as const;
    const { rerender } = renderHook(({ o }) => useTransitLines(m, false, 'sky', null, o), {
      initialProps: { o: { lines_of: 'mundo', moon_parallax: true, refraction: false } as { lines_of: 'mundo' | 'zodiacal'; moon_parallax: boolean; refraction: boolean } },
    });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    rerender({ o: { ...zodiacal } });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    rerender({ o: { ...zodiacal } });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTransitLines.mock.calls).toEqual([[2451545, 1], [2451545, 1, zodiacal]]);
  });

  it('asks for the coarse step while the slider is dragged and refines the last moment when the drag ends', async () => {
    const start = new Date(Date.UTC(2000, 0, 1, 12));
    const { result, rerender } = renderHook(({ m, drag }: { m: Date; drag: boolean }) => useTransitLines(m, drag), {
      initialProps: { m: start, drag: false },
    });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    // grabbing the slider without moving it asks nothing
    rerender({ m: start, drag: true });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTransitLines.mock.calls).toEqual([[2451545, 1]]);
    // moves during the drag, with a rest in between: each rest computes at the coarse step
    for (const h of [1, 2]) {
      rerender({ m: new Date(start.getTime() + h * 3_600_000), drag: true });
      await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    }
    expect(calculateTransitLines.mock.calls.slice(1)).toEqual([[2451545 + 1 / 24, 4], [2451545 + 2 / 24, 4]]);
    // letting go: the same moment again at the full step
    rerender({ m: new Date(start.getTime() + 2 * 3_600_000), drag: false });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTransitLines.mock.calls.slice(3)).toEqual([[2451545 + 2 / 24, 1]]);
    expect(result.current.transitResult).toEqual(answer(2451545 + 2 / 24));
    // a drag that ends before its burst was computed asks once, at the full step
    rerender({ m: new Date(start.getTime() + 3 * 3_600_000), drag: true });
    await act(async () => void vi.advanceTimersByTime(20));
    rerender({ m: new Date(start.getTime() + 3 * 3_600_000), drag: false });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTransitLines.mock.calls.slice(4)).toEqual([[2451545 + 3 / 24, 1]]);
  });

  it("a birth technique asks for the birth's lines at the moment; a return asks once per year; no birth asks nothing", async () => {
    const birth = { birth: {} as never, instant: { julianDate: 2443816.6, source: 'engine' as const } };
    const start = new Date(2000, 0, 1, 12);
    type P = { m: Date; t: TimeTechnique; b: typeof birth | null };
    const { result, rerender } = renderHook(({ m, t, b }: P) => useTransitLines(m, false, t, b), { initialProps: { m: start, t: 'progressed', b: null } as P });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(result.current).toEqual({ transitResult: null, loading: false });
    expect(calculateTechniqueLines).not.toHaveBeenCalled();

    rerender({ m: start, t: 'progressed', b: birth });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    const jd = start.getTime() / 86_400_000 + 2_440_587.5;
    expect(calculateTechniqueLines.mock.calls).toEqual([['progressed', birth, jd, 2000, 1, 1]]);
    expect(result.current.transitResult).toEqual(answer(jd));

    // the solar return of the moment's year: another moment of that year asks nothing more
    rerender({ m: start, t: 'solar-return', b: birth });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    rerender({ m: new Date(2000, 6, 1, 12), t: 'solar-return', b: birth });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    rerender({ m: new Date(2001, 6, 1, 12), t: 'solar-return', b: birth });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTechniqueLines.mock.calls.slice(1)).toEqual([
      ['solar-return', birth, 0, 2000, 1, 1],
      ['solar-return', birth, 0, 2001, 1, 1],
    ]);
    // the lunar return of the moment's month
    rerender({ m: new Date(2001, 6, 1, 12), t: 'lunar-return', b: birth });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTechniqueLines.mock.calls.slice(3)).toEqual([['lunar-return', birth, 0, 2001, 7, 1]]);
    // the sky's own lines need no birth
    rerender({ m: start, t: 'sky', b: null });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTransitLines.mock.calls).toEqual([[jd, 1]]);
    expect(result.current.transitResult).toEqual(answer(jd));
  });

  it("another technique's lines are never shown for the new one, even when its answer comes late", async () => {
    const birth = { birth: {} as never, instant: { julianDate: 2443816.6, source: 'engine' as const } };
    let release: (v: TransitLines) => void = () => undefined;
    calculateTechniqueLines.mockImplementationOnce(() => new Promise<TransitLines>((r) => (release = r)));
    const start = new Date(2000, 0, 1, 12);
    type P = { t: TimeTechnique };
    const { result, rerender } = renderHook(({ t }: P) => useTransitLines(start, false, t, birth), { initialProps: { t: 'progressed' } as P });
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    rerender({ t: 'directed' });
    await act(async () => void (await vi.advanceTimersByTimeAsync(20)));
    await act(async () => release(answer(1)));
    expect(result.current.transitResult).toBeNull();
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    expect(calculateTechniqueLines.mock.calls.map((c) => c[0])).toEqual(['progressed', 'directed']);
    expect(result.current.transitResult).toEqual(answer(start.getTime() / 86_400_000 + 2_440_587.5));
  });
});
