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
