import { describe, expect, it } from 'vitest';
import { cameraReporter, glideDamping, GLIDE_DAMPING_AT_60FPS, type CameraReporterClock } from './camera';

/** A clock whose time moves only when the test says. */
function fakeClock() {
  let t = 0;
  let next = 1;
  const timers = new Map<number, { at: number; fn: () => void }>();
  const clock: CameraReporterClock = {
    now: () => t,
    setTimeout: (fn, ms) => {
      timers.set(next, { at: t + ms, fn });
      return next++;
    },
    clearTimeout: (h) => void timers.delete(h as number),
  };
  const advanceTo = (to: number) => {
    for (;;) {
      const due = [...timers.entries()].filter(([, x]) => x.at <= to).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      timers.delete(due[0]);
      t = due[1].at;
      due[1].fn();
    }
    t = to;
  };
  return { clock, advanceTo, pending: () => timers.size };
}

describe('camera reports', () => {
  it('a drag of 60 frames gives a few throttled reports with the latest view, then one at rest', () => {
    const { clock, advanceTo, pending } = fakeClock();
    const reports: [number, number, boolean][] = [];
    const r = cameraReporter((pov, atRest) => reports.push([clock.now(), pov.lng, atRest]), { intervalMs: 250, restMs: 200, clock });
    for (let f = 0; f < 60; f++) {
      advanceTo(f * 16);
      r.change({ lat: 0, lng: f, altitude: 2 });
    }
    advanceTo(2000);
    // at once, then every 250 ms with the view of that moment (the last frame's too), then at rest 200 ms after it
    expect(reports).toEqual([
      [0, 0, false],
      [250, 15, false],
      [500, 31, false],
      [750, 46, false],
      [1000, 59, false],
      [944 + 200, 59, true],
    ]);
    expect(pending()).toBe(0);
    // a new move after the rest is reported at once
    r.change({ lat: 0, lng: 70, altitude: 2 });
    expect(reports.at(-1)).toEqual([2000, 70, false]);
  });

  it('reports nothing after it is disposed', () => {
    const { clock, advanceTo } = fakeClock();
    const reports: boolean[] = [];
    const r = cameraReporter((_p, atRest) => reports.push(atRest), { clock });
    r.change({ lat: 1, lng: 2, altitude: 2 });
    advanceTo(10);
    r.change({ lat: 1, lng: 3, altitude: 2 });
    r.dispose();
    advanceTo(5000);
    expect(reports).toEqual([false]);
  });
});

describe('glide damping', () => {
  // the share of the drag's speed left after one second, drawn at a given frame rate
  const leftAfterOneSecond = (fps: number) => (1 - glideDamping(1000 / fps)) ** fps;
  it.each([60, 30, 10, 2, 1])('at %i frames a second the glide slows as at 60', (fps) => {
    expect(leftAfterOneSecond(fps)).toBeCloseTo((1 - GLIDE_DAMPING_AT_60FPS) ** 60, 6);
  });
  it('never damps less than the controls do at 60 frames a second, nor more than stopping', () => {
    expect(glideDamping(4)).toBe(GLIDE_DAMPING_AT_60FPS);
    expect(glideDamping(-5)).toBe(GLIDE_DAMPING_AT_60FPS);
    expect(glideDamping(60_000)).toBeLessThan(1);
    expect(glideDamping(60_000)).toBeCloseTo(1, 2);
  });
});
