// Camera operations of the globe as target points of view; the view applies them with their durations.

export interface PointOfView {
  lat: number;
  lng: number;
  altitude: number;
}
export interface CameraMove {
  pov: Partial<PointOfView>;
  durationMs: number;
}

export const INITIAL_ALTITUDE = 2.5;
export const SMALL_SCREEN_MAX_WIDTH = 768;

export const isSmallScreen = (width: number = globalThis.innerWidth ?? 1024) => width < SMALL_SCREEN_MAX_WIDTH;

export const camera = {
  flyTo: (lat: number, lng: number, altitude: number | undefined, durationMs: number | undefined, small: boolean): CameraMove => ({
    pov: { lat, lng, altitude: altitude ?? (small ? 3 : 1.5) },
    durationMs: durationMs ?? 1000,
  }),
  zoomToCity: (lat: number, lng: number, altitude = 0.4): CameraMove => ({ pov: { lat, lng, altitude }, durationMs: 1500 }),
  zoomIn: (current: PointOfView): CameraMove => ({ pov: { altitude: Math.max(0.1, current.altitude * 0.7) }, durationMs: 500 }),
  zoomOut: (current: PointOfView): CameraMove => ({ pov: { altitude: Math.min(5, current.altitude * 1.4) }, durationMs: 500 }),
  resetView: (small: boolean): CameraMove => ({ pov: { lat: 0, lng: 0, altitude: small ? 3 : 2 }, durationMs: 1000 }),
  /** first arrival of person markers */
  start: (lat: number, lng: number, small: boolean): CameraMove => ({ pov: { lat, lng, altitude: small ? 3 : 2 }, durationMs: 1000 }),
};

export const zoomMessage = (name: string) => `Zooming to ${name}`;

/** The globe's camera sees this much vertically (the renderer's default perspective camera). */
export const CAMERA_FOV_DEG = 50;
/** Screen-anchored markers sit this high above the surface, in globe radii. */
export const MARKER_ALTITUDE = 0.003;

/** The orbit controls' damping per frame at 60 frames a second (their own default). */
export const GLIDE_DAMPING_AT_60FPS = 0.1;

/**
 * The damping factor for a frame `frameMs` long, so that a glide after a drag lasts as long at any
 * frame rate: the controls take the factor per frame, and a software renderer drawing one frame a
 * second would otherwise glide for a minute and a half.
 */
export function glideDamping(frameMs: number, at60 = GLIDE_DAMPING_AT_60FPS): number {
  const frames = Math.min(Math.max(frameMs, 0), 1000) / (1000 / 60);
  return Math.max(at60, 1 - (1 - at60) ** frames);
}

/** While the camera moves it is reported at most this often; after this long without a move it is at rest. */
export const CAMERA_REPORT_MS = 250;
export const CAMERA_REST_MS = 200;

export interface CameraReporterClock {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realClock: CameraReporterClock = {
  now: () => performance.now(),
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (h) => globalThis.clearTimeout(h as ReturnType<typeof setTimeout>),
};

/**
 * Turns the camera's every-frame changes into a few reports: at most one per `intervalMs` while it
 * moves (the latest point of view; a change after a quiet spell at once), and one with `atRest`
 * when no change has come for `restMs`.
 */
export function cameraReporter(
  report: (pov: PointOfView, atRest: boolean) => void,
  { intervalMs = CAMERA_REPORT_MS, restMs = CAMERA_REST_MS, clock = realClock }: { intervalMs?: number; restMs?: number; clock?: CameraReporterClock } = {},
) {
  let latest: PointOfView | null = null;
  let lastReport = -Infinity;
  let pending: unknown = null;
  let rest: unknown = null;
  const flush = () => {
    pending = null;
    if (!latest) return;
    lastReport = clock.now();
    report(latest, false);
  };
  return {
    change(pov: PointOfView) {
      latest = { lat: pov.lat, lng: pov.lng, altitude: pov.altitude };
      if (rest !== null) clock.clearTimeout(rest);
      rest = clock.setTimeout(() => {
        rest = null;
        if (pending !== null) clock.clearTimeout(pending);
        pending = null;
        lastReport = clock.now();
        if (latest) report(latest, true);
      }, restMs);
      if (pending !== null) return;
      const wait = lastReport + intervalMs - clock.now();
      if (wait <= 0) flush();
      else pending = clock.setTimeout(flush, wait);
    },
    dispose() {
      if (pending !== null) clock.clearTimeout(pending);
      if (rest !== null) clock.clearTimeout(rest);
      pending = rest = null;
      latest = null;
    },
  };
}
