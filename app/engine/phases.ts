// Timing marks of a request's phases (worker, engine, transfer, conversion, line model, globe
// geometry): one performance.measure each, named "lineatlas:<phase>", read by the benchmarks
// from a performance trace or the page's own timeline. Cheap (two clock reads and an entry),
// and nothing where the platform has no user timing.
const PREFIX = 'lineatlas:';

const hasTiming = (): boolean => typeof performance === 'object' && typeof performance.measure === 'function';

/** Records one phase from `start` (a performance.now() reading) to now. */
export function phaseSince(name: string, start: number): void {
  if (!hasTiming()) return;
  try {
    performance.measure(PREFIX + name, { start, end: performance.now() });
  } catch {
    // a platform without measure options: no mark, no fault
  }
}

/** Marks one instant (a reply's arrival, a frame drawn). */
export function markPhase(name: string): void {
  if (typeof performance === 'object' && typeof performance.mark === 'function') performance.mark(PREFIX + name);
}

/** Runs `fn`, recording its time as one phase; its value or its throw passes through. */
export function timedPhase<T>(name: string, fn: () => T): T {
  const start = typeof performance === 'object' ? performance.now() : 0;
  try {
    return fn();
  } finally {
    phaseSince(name, start);
  }
}

/**
 * The buffers of a reply that can move to the other thread instead of being copied: each
 * distinct ArrayBuffer under a typed array of the reply (packed point lists share one), never a
 * shared one (those cannot be transferred). A WebAssembly memory's buffer refuses to move: the
 * sender then posts a copy (see `postMoving`).
 */
export function transferablesOf(value: unknown): ArrayBuffer[] {
  const found = new Set<ArrayBuffer>();
  const seen = new Set<object>();
  const walk = (v: unknown, depth: number): void => {
    if (v === null || typeof v !== 'object' || depth > 8) return;
    if (ArrayBuffer.isView(v)) {
      const b = v.buffer;
      if (b instanceof ArrayBuffer) found.add(b);
      return;
    }
    if (seen.has(v)) return;
    seen.add(v);
    if (Array.isArray(v)) {
      // a list of plain numbers or strings holds no buffer: look at its first item only
      if (v.length && (typeof v[0] !== 'object' || v[0] === null)) return;
      for (const item of v) walk(item, depth + 1);
      return;
    }
    for (const key in v) walk((v as Record<string, unknown>)[key], depth + 1);
  };
  walk(value, 0);
  return [...found];
}

/** Posts `message` with its buffers moved; where a buffer cannot move, posts a copy instead. */
export function postMoving(post: (message: unknown, transfer: Transferable[]) => void, message: unknown): void {
  const transfer = transferablesOf(message);
  if (!transfer.length) {
    post(message, []);
    return;
  }
  try {
    post(message, transfer);
  } catch {
    post(message, []);
  }
}
