// The drawable pieces of a line record: clean points, and horizon lines cut where they jump
// across a pole. The globe, the flat map, the line cards and the place analysis read lines
// through these.
import type { LatLng } from '../engine/records';

/** A latitude step larger than this between neighbouring points of an ASC or DSC line is a
 *  jump across a pole, not a stretch of the line. */
export const MAX_LATITUDE_JUMP = 60;

/** Points that are two finite numbers, in order. */
export function cleanPoints(points: readonly unknown[]): LatLng[] {
  const out: LatLng[] = [];
  for (const p of points) {
    if (!Array.isArray(p)) continue;
    const [lat, lng] = p as unknown[];
    if (typeof lat === 'number' && typeof lng === 'number' && Number.isFinite(lat) && Number.isFinite(lng)) out.push([lat, lng]);
  }
  return out;
}

/** The drawable pieces of one line: MC and IC whole, ASC and DSC cut at polar jumps;
 *  pieces with fewer than two points are dropped. */
export function lineSegments(lineType: string, points: readonly unknown[]): LatLng[][] {
  const pts = cleanPoints(points);
  if (pts.length < 2) return [];
  if (lineType !== 'ASC' && lineType !== 'DSC') return [pts];
  const pieces: LatLng[][] = [];
  let current: LatLng[] = [pts[0]!];
  for (let i = 1; i < pts.length; i++) {
    if (Math.abs(pts[i]![0] - pts[i - 1]![0]) > MAX_LATITUDE_JUMP) {
      pieces.push(current);
      current = [];
    }
    current.push(pts[i]!);
  }
  pieces.push(current);
  return pieces.filter((p) => p.length >= 2);
}
