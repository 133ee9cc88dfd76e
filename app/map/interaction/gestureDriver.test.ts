import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gestureDriver, type GestureClock } from './gestureDriver';
import type { Gesture } from './gestures';

const clock: GestureClock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

describe('gesture driver timers', () => {
  let log: string[];
  const start = Date.UTC(2026, 0, 1);
  const record = (g: Gesture<string>) => log.push(`${Date.now() - start} ${g.kind} ${g.at}`);
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(start);
    log = [];
  });
  afterEach(() => vi.useRealTimers());

  it('resolves single and double clicks at their due times, with exactly one timer waiting', () => {
    const d = gestureDriver<string>(clock, record);
    d.input({ type: 'click', at: 'a' });
    expect(vi.getTimerCount()).toBe(1);
    vi.advanceTimersByTime(279);
    expect(log).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(log).toEqual(['280 single a']);
    expect(vi.getTimerCount()).toBe(0);

    vi.advanceTimersByTime(720); // t = 1000
    d.input({ type: 'click', at: 'b' });
    vi.advanceTimersByTime(200);
    d.input({ type: 'click', at: 'c' });
    expect(vi.getTimerCount()).toBe(1);
    vi.advanceTimersByTime(1000);
    // no single for b: the pair is one double click, handled 50 ms after the second click
    expect(log).toEqual(['280 single a', '1250 double c']);
  });

  it('fires a touch hold at 500 ms and drops the click that ends it', () => {
    const d = gestureDriver<string>(clock, record);
    d.input({ type: 'touchStart', id: 1, screen: { x: 10, y: 10 }, at: 'held' });
    vi.advanceTimersByTime(499);
    d.input({ type: 'touchMove', id: 1, screen: { x: 15, y: 12 } });
    vi.advanceTimersByTime(1);
    expect(log).toEqual(['500 contextMenu held']);
    vi.advanceTimersByTime(100);
    d.input({ type: 'touchEnd', id: 1 });
    d.input({ type: 'click', at: 'end-of-hold' });
    vi.advanceTimersByTime(1000);
    expect(log).toEqual(['500 contextMenu held']);
  });

  it('drawing mode drops a waiting click and turns clicks into corners at once; dispose cancels the timer', () => {
    const d = gestureDriver<string>(clock, record);
    d.input({ type: 'click', at: 'before' });
    d.setDrawing(true);
    expect(vi.getTimerCount()).toBe(0);
    d.input({ type: 'click', at: 'c1' });
    d.input({ type: 'click', at: 'c2' });
    expect(log).toEqual(['0 zonePoint c1', '0 zonePoint c2']);
    d.setDrawing(false);
    d.input({ type: 'click', at: 'late' });
    d.dispose();
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(1000);
    expect(log).toEqual(['0 zonePoint c1', '0 zonePoint c2']);
  });
});
