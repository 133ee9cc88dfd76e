// The map view's pan and zoom: screen = map pixel × k + (x, y). Zoom runs from the whole world
// (k = 1) to MAX_ZOOM, and the map always covers the view once zoomed in.
export interface MapTransform {
  k: number;
  x: number;
  y: number;
}

export const IDENTITY_VIEW: MapTransform = { k: 1, x: 0, y: 0 };
export const MAX_ZOOM = 24;

export interface ViewSize {
  width: number;
  height: number;
}

/** The view kept within its limits: zoom in [1, MAX_ZOOM], no empty margin beyond the map's frame. */
export function clampView(t: MapTransform, size: ViewSize): MapTransform {
  const k = Math.min(MAX_ZOOM, Math.max(1, Number.isFinite(t.k) ? t.k : 1));
  const clamp = (v: number, extent: number) => Math.min(0, Math.max(extent - extent * k, Number.isFinite(v) ? v : 0));
  return { k, x: clamp(t.x, size.width), y: clamp(t.y, size.height) };
}

/** Zooms by `factor` keeping the screen point (cx, cy) over the same place. */
export function zoomAt(t: MapTransform, factor: number, cx: number, cy: number): MapTransform {
  const k = Math.min(MAX_ZOOM, Math.max(1, t.k * factor));
  const f = k / t.k;
  return { k, x: cx - (cx - t.x) * f, y: cy - (cy - t.y) * f };
}

/** The view at zoom k with the map pixel `xy` in the middle (as near as the limits allow). */
export function viewAround(xy: readonly [number, number], k: number, size: ViewSize): MapTransform {
  const kk = Math.min(MAX_ZOOM, Math.max(1, k));
  return clampView({ k: kk, x: size.width / 2 - xy[0] * kk, y: size.height / 2 - xy[1] * kk }, size);
}
