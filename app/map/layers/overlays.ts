// Zenith rings, paran markers and line labels: the chart's point overlays.
import { LINE_TYPES } from '../../shared/bodies';
import type { ParanLine, PlanetaryLine, ZenithPoint } from '../../engine/records';
import { EARTH_RADIUS_KM } from '../../shared/sphere';
import { cleanPoints } from '../../lines/segments';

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

export interface LineLabel {
  planet: string;
  lineType: string;
  color: string;
  lat: number;
  lng: number;
}

/** A label at the middle point (index ⌊n/2⌋) of each angle line with at least two points. */
export function lineLabels(lines: readonly PlanetaryLine[]): LineLabel[] {
  const out: LineLabel[] = [];
  for (const l of lines) {
    if (!(LINE_TYPES as readonly string[]).includes(l.lineType)) continue;
    const pts = cleanPoints(l.points);
    if (pts.length < 2) continue;
    const [lat, lng] = pts[Math.floor(pts.length / 2)]!;
    out.push({ planet: l.planet, lineType: l.lineType, color: l.color, lat, lng });
  }
  return out;
}
