// Where "Reset view" takes the camera: the place the user stands in the current view (the
// relocation's place, the local space origin, else the birth place of the chart on screen), at
// the reset altitude; 0°, 0° only when there is no such place.
import { camera, type CameraMove } from './globe/camera';
import type { ViewMode } from '../lines/visibility';

export interface HomePlace {
  lat: number;
  lng: number;
}

const usable = (p: { lat: number; lng: number } | null | undefined): p is HomePlace =>
  !!p && Number.isFinite(p.lat) && Number.isFinite(p.lng) && Math.abs(p.lat) <= 90 && Math.abs(p.lng) <= 180;

/** The view's own place first, then the birth place. */
export function homePlace(view: ViewMode, birthPlace: { lat: number; lng: number } | null | undefined): HomePlace | null {
  const own = view.mode === 'relocated' ? view.relocationTarget : view.mode === 'localSpace' ? view.localSpaceOrigin : null;
  if (usable(own)) return { lat: own.lat, lng: own.lng };
  return usable(birthPlace) ? { lat: birthPlace.lat, lng: birthPlace.lng } : null;
}

/** The camera move of "Reset view": the reset altitude and flight time, over the home place when there is one. */
export function resetViewMove(home: HomePlace | null | undefined, small: boolean): CameraMove {
  const reset = camera.resetView(small);
  return usable(home) ? { ...reset, pov: { ...reset.pov, lat: home.lat, lng: home.lng } } : reset;
}
