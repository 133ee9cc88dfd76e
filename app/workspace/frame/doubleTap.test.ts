import { describe, expect, it, vi } from 'vitest';
import { doubleTapDetector, type Tap } from './doubleTap';

const tap = (at: number, x = 100, y = 100, lat = 10, lng = 20): Tap => ({ lat, lng, x, y, at });

describe('doubleTapDetector', () => {
  it.each([
    ['two quick taps in one place', [tap(0), tap(300, 110, 95, 11, 21)], [[11, 21]]],
    ['too slow', [tap(0), tap(401)], []],
    ['too far apart', [tap(0), tap(100, 130, 100)], []],
    ['a third tap starts a new pair', [tap(0), tap(100), tap(200)], [[10, 20]]],
    ['a slow tap becomes the first of the next pair', [tap(0), tap(1000), tap(1200)], [[10, 20]]],
  ])('%s', (_name, taps, expected) => {
    const hit = vi.fn();
    const onTap = doubleTapDetector(hit);
    for (const t of taps) onTap(t);
    expect(hit.mock.calls).toEqual(expected);
  });
});
