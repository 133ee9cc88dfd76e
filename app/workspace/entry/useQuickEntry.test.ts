import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useQuickEntry } from './useQuickEntry';

afterEach(() => vi.useRealTimers());

describe('quick entry triggers', () => {
  it('a double tap opens 1500 ms later; another tap moves the point and restarts the delay', () => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useQuickEntry(false));
    act(() => result.current.handleGlobeDoubleTap(10, 20));
    act(() => vi.advanceTimersByTime(1000));
    act(() => result.current.handleGlobeDoubleTap(11, 21));
    act(() => vi.advanceTimersByTime(1499));
    expect([result.current.open, result.current.pendingPoint]).toEqual([false, { lat: 11, lng: 21 }]);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.open).toBe(true);
    act(() => result.current.clear());
    expect([result.current.open, result.current.pendingPoint]).toEqual([false, null]);
  });

  it.each([
    [false, true],
    [true, false],
  ])('a city from the search with birth data %s opens the entry: %s', (hasData, opens) => {
    const { result } = renderHook(() => useQuickEntry(hasData));
    let opened = false;
    act(() => {
      opened = result.current.handleCitySearchSelect(48.85, 2.35, 'Paris');
    });
    expect([opened, result.current.open]).toEqual([opens, opens]);
    if (opens) expect(result.current.city).toEqual({ lat: 48.85, lng: 2.35, name: 'Paris' });
  });
});
