// Zenith rings and paran markers: the chart's point overlays (line labels are placed for the
// camera in labelPlacement).
import type { ParanLine, ZenithPoint } from '../../engine/records';
import { EARTH_RADIUS_KM } from '../../shared/sphere';

/** Globe radius in the renderer's units. */
export const GLOBE_RADIUS_UNITS = 100;
export const ZENITH_RING_RADIUS_KM = 200;

export interface ZenithRing {
  id: string;
  lat: number;
  lng: number;
  planet: string;
  color: string;
  opacity: number;
  altitude: number;
  innerRadius: number;
  outerRadius: number;
  segments: number;
}

/** Flat rings at the zenith points: mean radius 200 km, width 15 % of it, 64 segments. */
export function zenithRings(points: readonly ZenithPoint[], colorOf: (planet: string) => string | undefined): ZenithRing[] {
  const r = (GLOBE_RADIUS_UNITS * ZENITH_RING_RADIUS_KM) / EARTH_RADIUS_KM;
  const half = (0.15 * r) / 2;
  return points
    .filter((z) => Number.isFinite(z.latitude) && Number.isFinite(z.longitude))
    .map((z) => ({
      id: `zenith-${z.planet}`,
      lat: z.latitude,
      lng: z.longitude,
      planet: z.planet,
      color: colorOf(z.planet) ?? '#ffffff',
      opacity: 0.85,
      altitude: 0.001,
      innerRadius: r - half,
      outerRadius: r + half,
      segments: 64,
    }));
}

/** "40.0-12.3": latitude and longitude with one decimal. */
export const paranPlaceKey = (lat: number, lng: number) => `${lat.toFixed(1)}-${lng.toFixed(1)}`;

/** One marker per place of the visible parans that carry a longitude. */
export function paranMarkerPoints(parans: readonly ParanLine[]): ParanLine[] {
  const seen = new Set<string>();
  const out: ParanLine[] = [];
  for (const p of parans) {
    if (p.longitude === undefined || !Number.isFinite(p.longitude) || !Number.isFinite(p.latitude)) continue;
    const key = paranPlaceKey(p.latitude, p.longitude);
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(p);
  }
  return out;
}
