// Pointer gestures on the globe as a pure state machine: clicks become single or double clicks
// by their timing, a still touch held long enough opens the context menu. Time comes in with
// every input; the caller runs a timer to `nextWake` and feeds a tick then.

/** The first click of a series waits this long for a second one before it counts as single. */
export const SINGLE_CLICK_WAIT_MS = 280;
/** A second click at most this long after the first makes a double click… */
export const DOUBLE_CLICK_MS = 250;
/** …which is handled this long after the second click. */
export const DOUBLE_CLICK_DELAY_MS = 50;
/** A touch held this long, moving less than HOLD_SLOP_PX, opens the context menu. */
export const HOLD_MS = 500;
export const HOLD_SLOP_PX = 10;
/** The click a browser sends when a hold ends arrives right after the touch ends; within this long it is dropped. */
export const HOLD_CLICK_GRACE_MS = 400;

export interface ScreenPoint {
  x: number;
  y: number;
}

/** What a gesture resolves to, carrying the payload (for example the globe coordinate) of its input. */
export type Gesture<P> =
  | { kind: 'single'; at: P }
  | { kind: 'double'; at: P }
  | { kind: 'zonePoint'; at: P }
  | { kind: 'contextMenu'; at: P };

export type GestureInput<P> =
  | { type: 'click'; time: number; at: P }
  /** a right click: the context menu at once */
  | { type: 'contextMenu'; time: number; at: P }
  | { type: 'touchStart'; time: number; id: number; screen: ScreenPoint; at: P }
  | { type: 'touchMove'; time: number; id: number; screen: ScreenPoint }
  | { type: 'touchEnd'; time: number; id: number }
  | { type: 'tick'; time: number };

export interface GestureState<P> {
  /** zone drawing: every click adds a corner */
  drawingZone: boolean;
  /** the first click of a series, waiting for a second */
  pending: { time: number; at: P } | null;
  /** a double click waiting to be handled */
  double: { due: number; at: P } | null;
  /** the touches down now; a hold is possible only with exactly one */
  touches: number[];
  hold: { id: number; start: number; screen: ScreenPoint; at: P; fired: boolean } | null;
  /** clicks before this time are the end of a hold and are dropped */
  ignoreClicksUntil: number;
}

export function initialGestureState<P>(drawingZone = false): GestureState<P> {
  return { drawingZone, pending: null, double: null, touches: [], hold: null, ignoreClicksUntil: -Infinity };
}

export const setDrawingZone = <P>(s: GestureState<P>, drawingZone: boolean): GestureState<P> => ({ ...s, drawingZone, pending: null, double: null });

/** Gestures that are due by `time`, in time order, and the state without them. */
function settle<P>(s: GestureState<P>, time: number): { state: GestureState<P>; out: Gesture<P>[] } {
  const out: Gesture<P>[] = [];
  let next = s;
  if (next.pending && time - next.pending.time >= SINGLE_CLICK_WAIT_MS) {
    out.push({ kind: 'single', at: next.pending.at });
    next = { ...next, pending: null };
  }
  if (next.double && time >= next.double.due) {
    out.push({ kind: 'double', at: next.double.at });
    next = { ...next, double: null };
  }
  if (next.hold && !next.hold.fired && time - next.hold.start >= HOLD_MS) {
    out.push({ kind: 'contextMenu', at: next.hold.at });
    next = { ...next, hold: { ...next.hold, fired: true } };
  }
  return { state: next, out };
}

/** One input: the new state and the gestures it resolves. */
export function gestureStep<P>(s0: GestureState<P>, input: GestureInput<P>): { state: GestureState<P>; out: Gesture<P>[] } {
  const { state: s, out } = settle(s0, input.time);
  switch (input.type) {
    case 'tick':
      return { state: s, out };
    case 'contextMenu':
      return { state: { ...s, pending: null }, out: [...out, { kind: 'contextMenu', at: input.at }] };
    case 'click': {
      if (input.time < s.ignoreClicksUntil) return { state: { ...s, ignoreClicksUntil: -Infinity }, out };
      if (s.drawingZone) return { state: s, out: [...out, { kind: 'zonePoint', at: input.at }] };
      if (s.pending && input.time - s.pending.time <= DOUBLE_CLICK_MS) {
        return { state: { ...s, pending: null, double: { due: input.time + DOUBLE_CLICK_DELAY_MS, at: input.at } }, out };
      }
      // Too late for a double: the waiting click is single now, and this one starts a new series.
      const single: Gesture<P>[] = s.pending ? [{ kind: 'single', at: s.pending.at }] : [];
      return { state: { ...s, pending: { time: input.time, at: input.at } }, out: [...out, ...single] };
    }
    case 'touchStart': {
      const touches = [...s.touches.filter((id) => id !== input.id), input.id];
      const hold = touches.length === 1 ? { id: input.id, start: input.time, screen: input.screen, at: input.at, fired: false } : null;
      return { state: { ...s, touches, hold }, out };
    }
    case 'touchMove': {
      const h = s.hold;
      if (!h || h.id !== input.id || h.fired) return { state: s, out };
      const moved = Math.hypot(input.screen.x - h.screen.x, input.screen.y - h.screen.y) >= HOLD_SLOP_PX;
      return { state: moved ? { ...s, hold: null } : s, out };
    }
    case 'touchEnd': {
      const touches = s.touches.filter((id) => id !== input.id);
      const endsHold = s.hold?.id === input.id && s.hold.fired;
      return {
        state: { ...s, touches, hold: s.hold?.id === input.id ? null : s.hold, ignoreClicksUntil: endsHold ? input.time + HOLD_CLICK_GRACE_MS : s.ignoreClicksUntil },
        out,
      };
    }
  }
}

/** The next time a tick may resolve something, or null when nothing is waiting. */
export function nextWake<P>(s: GestureState<P>): number | null {
  const times: number[] = [];
  if (s.pending) times.push(s.pending.time + SINGLE_CLICK_WAIT_MS);
  if (s.double) times.push(s.double.due);
  if (s.hold && !s.hold.fired) times.push(s.hold.start + HOLD_MS);
  return times.length ? Math.min(...times) : null;
}
