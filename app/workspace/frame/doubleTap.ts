// Two taps on the globe close together in time and on screen make a double tap; the globe
// reports single clicks only.

export const DOUBLE_TAP_MS = 400;
export const DOUBLE_TAP_PX = 24;

export interface Tap {
  lat: number;
  lng: number;
  x: number;
  y: number;
  at: number;
}

/** A tap handler that calls `onDoubleTap` with the second tap's point; a third tap starts over. */
export function doubleTapDetector(onDoubleTap: (lat: number, lng: number) => void): (tap: Tap) => void {
  let last: Tap | null = null;
  return (tap) => {
    const prev = last;
    if (prev && tap.at - prev.at <= DOUBLE_TAP_MS && Math.hypot(tap.x - prev.x, tap.y - prev.y) <= DOUBLE_TAP_PX) {
      last = null;
      onDoubleTap(tap.lat, tap.lng);
      return;
    }
    last = tap;
  };
}
