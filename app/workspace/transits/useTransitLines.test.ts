import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TransitLines } from '../../engine/records';

const calculateTransitLines = vi.fn();
vi.mock('../../engine/engineBridge', () => ({ engineClient: async () => ({ calculateTransitLines }) }));
const { useTransitLines } = await import('./useTransitLines');

const answer = (jd: number): TransitLines => ({ julianDate: jd, planetaryLines: [], aspectLines: [], paranLines: [] });

describe('useTransitLines', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    calculateTransitLines.mockReset().mockImplementation(async (jd: number) => answer(jd));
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
});
