import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TransitLines } from '../../engine/records';

const calculateTransitLines = vi.fn();
vi.mock('../engineBridge', () => ({ engineClient: async () => ({ calculateTransitLines }) }));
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
    expect(calculateTransitLines.mock.calls).toEqual([[2451545 + 5 / 24]]);
    expect(result.current).toEqual({ transitResult: answer(2451545 + 5 / 24), loading: false });

    rerender({ m: null });
    await act(async () => void (await vi.advanceTimersByTimeAsync(500)));
    expect(result.current).toEqual({ transitResult: null, loading: false });
    expect(calculateTransitLines).toHaveBeenCalledTimes(1);
  });
});
