// Runs the gesture state machine against a clock: every input goes through `gestureStep`, and one
// timer, always set to the machine's `nextWake`, feeds the tick that resolves a waiting click,
// double click or touch hold. The clock and timers come in, so tests drive it with fake time.
import { useEffect, useRef } from 'react';
import { gestureStep, initialGestureState, nextWake, setDrawingZone, type Gesture, type GestureInput, type GestureState } from './gestures';

export interface GestureClock {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

/** Inputs without their time: the driver stamps them with its clock. */
export type TimelessInput<P> = GestureInput<P> extends infer I ? (I extends { time: number } ? Omit<I, 'time'> : never) : never;

export interface GestureDriver<P> {
  input(i: TimelessInput<P>): void;
  setDrawing(on: boolean): void;
  /** stops the timer; gestures still waiting are dropped */
  dispose(): void;
}

export function gestureDriver<P>(clock: GestureClock, onGesture: (g: Gesture<P>) => void, drawing = false): GestureDriver<P> {
  let state: GestureState<P> = initialGestureState<P>(drawing);
  let timer: unknown = null;
  let disposed = false;

  const arm = () => {
    if (timer !== null) clock.clearTimeout(timer);
    timer = null;
    const wake = nextWake(state);
    if (wake === null || disposed) return;
    timer = clock.setTimeout(() => {
      timer = null;
      step({ type: 'tick', time: clock.now() });
    }, Math.max(0, wake - clock.now()));
  };
  const step = (i: GestureInput<P>) => {
    if (disposed) return;
    const r = gestureStep(state, i);
    state = r.state;
    arm();
    for (const g of r.out) onGesture(g);
  };
  return {
    input: (i) => step({ ...i, time: clock.now() } as GestureInput<P>),
    setDrawing: (on) => {
      if (on === state.drawingZone) return;
      state = setDrawingZone(state, on);
      arm();
    },
    dispose: () => {
      disposed = true;
      if (timer !== null) clock.clearTimeout(timer);
      timer = null;
    },
  };
}

const browserClock: GestureClock = {
  now: () => performance.now(),
  setTimeout: (fn, ms) => window.setTimeout(fn, ms),
  clearTimeout: (h) => window.clearTimeout(h as number),
};

/** A gesture driver for the life of a component; the latest `onGesture` is always the one called. */
export function useGestures<P>(onGesture: (g: Gesture<P>) => void, drawing: boolean): GestureDriver<P> {
  const handler = useRef(onGesture);
  handler.current = onGesture;
  const driver = useRef<GestureDriver<P> | null>(null);
  if (!driver.current) driver.current = gestureDriver<P>(browserClock, (g) => handler.current(g), drawing);
  useEffect(() => driver.current!.setDrawing(drawing), [drawing]);
  useEffect(
    () => () => {
      driver.current?.dispose();
      driver.current = null;
    },
    [],
  );
  return driver.current;
}
