// Pre-warming a scout run: the engine, the city list and the scout workers are started ahead
// of the first run, once, when the page has nothing better to do.
import { engineClient } from '../engine/engineBridge';

let prewarm: (() => Promise<{ engine: boolean; cities: boolean; worker: boolean }>) | undefined;

/** Starts the engine, the city list and the scout workers ahead of a scout run, once. Never throws. */
export async function prewarmScoutResources(): Promise<{ engine: boolean; cities: boolean; worker: boolean }> {
  try {
    const c = await engineClient();
    if (c) {
      prewarm ??= c.createPrewarm({
        engine: () => c.loadEngine(),
        cities: async () => (await import('../places/cities')).loadCities(),
        worker: async () => (await import('./scoutClient')).prewarmScout(),
      });
      return await prewarm();
    }
  } catch {
    // nothing warmed
  }
  return { engine: false, cities: false, worker: false };
}

/** Pre-warming once the page has drawn its next two frames (those that show what just arrived), then as `prewarmWhenIdle`. */
export function prewarmAfterNextFrames(): () => void {
  if (typeof requestAnimationFrame !== 'function') return prewarmWhenIdle();
  let cancel = () => {};
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(() => {
      frame = 0;
      cancel = prewarmWhenIdle();
    });
  });
  return () => {
    if (frame) cancelAnimationFrame(frame);
    cancel();
  };
}

/** Pre-warming from an entry page: when the page is idle (at most 5 s later), or after 2 s. */
export function prewarmWhenIdle(): () => void {
  const run = () => void prewarmScoutResources();
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback(run, { timeout: 5000 });
    return () => cancelIdleCallback(handle);
  }
  const timer = setTimeout(run, 2000);
  return () => clearTimeout(timer);
}
