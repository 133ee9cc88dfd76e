// Scout markers: shown singly up to 50; above that grouped on a grid whose cell size follows
// the camera altitude.
import { markerKeys, type GlobeMarker } from './markers';

export interface ScoutPoint {
  lat: number;
  lng: number;
  name: string;
  nature: 'beneficial' | 'challenging';
}

export const SINGLE_LIMIT = 50;

/** Grid cell size in degrees for a camera altitude (globe radii). */
export function clusterCellSize(altitude: number): number {
  if (altitude > 2) return 18;
  if (altitude > 1.2) return 12;
  if (altitude > 0.6) return 8;
  if (altitude > 0.3) return 5;
  if (altitude > 0.12) return 3;
  return 1.5;
}

export function formatClusterCount(n: number): string {
  if (n < 1000) return String(n);
  if (n < 10000) return `${(n / 1000).toFixed(1)}k`;
  return `${Math.round(n / 1000)}k`;
}

const single = (p: ScoutPoint): GlobeMarker => ({
  key: markerKeys.scout(p.nature, p.lat, p.lng),
  type: p.nature === 'beneficial' ? 'scout-beneficial' : 'scout-challenging',
  lat: p.lat,
  lng: p.lng,
  label: p.name,
});

export function groupScoutMarkers(points: readonly ScoutPoint[], altitude: number): GlobeMarker[] {
  if (points.length <= SINGLE_LIMIT) return points.map(single);
  const size = clusterCellSize(altitude);
  const cells = new Map<string, ScoutPoint[]>();
  for (const p of points) {
    const key = `${Math.floor(p.lat / size)}:${Math.floor(p.lng / size)}`;
    const cell = cells.get(key);
    if (cell) cell.push(p);
    else cells.set(key, [p]);
  }
  const out: GlobeMarker[] = [];
  for (const [cellKey, members] of cells) {
    if (members.length < 3) {
      out.push(...members.map(single));
      continue;
    }
    const n = members.length;
    const lat = members.reduce((s, p) => s + p.lat, 0) / n;
    const lng = members.reduce((s, p) => s + p.lng, 0) / n;
    const good = members.filter((p) => p.nature === 'beneficial').length;
    const type = good === n ? 'scout-cluster-beneficial' : good === 0 ? 'scout-cluster-challenging' : 'scout-cluster-mixed';
    const [px, font] = n > 100 ? [36, 11] : n > 20 ? [32, 10] : [28, 9];
    out.push({ key: `cluster-${size}-${cellKey}-${n}-${type}`, type, lat, lng, members: n, size: px, fontSize: font, label: formatClusterCount(n) });
  }
  return out;
}

export const CLUSTER_FLY_ALTITUDE = 0.3;
export const CLUSTER_FLY_MS = 800;
export const CLUSTER_ALTITUDE_DELAY_MS = 150;
