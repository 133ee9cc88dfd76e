// Cutting a line into the pieces a flat map draws: no stroke across the map where a line leaves
// one edge and comes back at the other (the antimeridian), where a horizon curve jumps across a
// pole, or past the map's latitude limit. `lineatlas map` cuts the same way (cli/map/cut.cpp);
// both are tested on fixtures/cut-cases.json.
import type { LatLng } from '../../engine/records';
import { MAX_LATITUDE_JUMP } from '../../lines/segments';
import { wrapLongitude, type FlatProjection, type Xy } from './projection';

export interface CutOptions {
  /** neighbouring points further apart in latitude are not joined (ASC and DSC curves); 0 joins all */
  maxLatitudeJump?: number;
  /** parts beyond ±maxLatitude are left out (Mercator: 80) */
  maxLatitude?: number;
}

/** The options for a line of this angle on a map with this latitude limit. */
export function cutOptionsFor(lineType: string, maxLatitude = 90): CutOptions {
  return { maxLatitudeJump: lineType === 'ASC' || lineType === 'DSC' ? MAX_LATITUDE_JUMP : 0, maxLatitude };
}

const same = (a: LatLng, b: LatLng) => a[0] === b[0] && a[1] === b[1];
const add = (piece: LatLng[], p: LatLng) => {
  const last = piece[piece.length - 1];
  if (!last || !same(last, p)) piece.push(p);
};

/** Finite points with longitudes wrapped; a point on ±180 takes its previous neighbour's side
 *  (the first point the side of the next point off the edge), so a line along the antimeridian
 *  stays on one edge. */
function clean(points: readonly unknown[]): LatLng[] {
  const pts: LatLng[] = [];
  for (const p of points) {
    if (!Array.isArray(p)) continue;
    const [lat, lng] = p as unknown[];
    if (typeof lat === 'number' && typeof lng === 'number' && Number.isFinite(lat) && Number.isFinite(lng) && Math.abs(lat) <= 90) {
      pts.push([lat, wrapLongitude(lng)]);
    }
  }
  const onEdge = (p: LatLng) => Math.abs(p[1]) === 180;
  pts.forEach((p, i) => {
    if (!onEdge(p)) return;
    const side = i > 0 ? pts[i - 1]![1] : (pts.find((q) => !onEdge(q))?.[1] ?? 180);
    p[1] = side < 0 ? -180 : 180;
  });
  return pts;
}

function clipLatitude(piece: readonly LatLng[], limit: number, out: LatLng[][]) {
  const inside = (p: LatLng) => Math.abs(p[0]) <= limit;
  const cross = (a: LatLng, b: LatLng, lat: number): LatLng => [lat, a[1] + ((lat - a[0]) / (b[0] - a[0])) * (b[1] - a[1])];
  let cur: LatLng[] = inside(piece[0]!) ? [piece[0]!] : [];
  const flush = () => {
    if (cur.length >= 2) out.push(cur);
    cur = [];
  };
  for (let i = 1; i < piece.length; i++) {
    const a = piece[i - 1]!;
    const b = piece[i]!;
    const ia = inside(a);
    const ib = inside(b);
    if (ia && ib) add(cur, b);
    else if (ia) {
      add(cur, cross(a, b, b[0] > 0 ? limit : -limit));
      flush();
    } else if (ib) {
      cur.push(cross(a, b, a[0] > 0 ? limit : -limit));
      add(cur, b);
    } else if (a[0] > 0 !== b[0] > 0) {
      cur.push(cross(a, b, a[0] > 0 ? limit : -limit));
      add(cur, cross(a, b, b[0] > 0 ? limit : -limit));
      flush();
    }
  }
  flush();
}

/** The pieces of a line ([lat, lng] points) in drawing order; pieces of fewer than two points are dropped. */
export function cutLine(points: readonly unknown[], options: CutOptions = {}): LatLng[][] {
  const jump = options.maxLatitudeJump ?? 0;
  const limit = options.maxLatitude ?? 90;
  const pts = clean(points);
  const pieces: LatLng[][] = [];
  let cur: LatLng[] = [];
  const flush = () => {
    if (cur.length >= 2) pieces.push(cur);
    cur = [];
  };
  pts.forEach((b, i) => {
    const a = pts[i - 1];
    if (!a) {
      cur.push(b);
      return;
    }
    if (jump > 0 && Math.abs(b[0] - a[0]) > jump) {
      flush();
      cur.push(b);
    } else if (Math.abs(b[1] - a[1]) > 180) {
      const edge = a[1] > 0 ? 180 : -180;
      const bLng = b[1] + 2 * edge; // b unwrapped onto a's side
      const lat = a[0] + ((edge - a[1]) / (bLng - a[1])) * (b[0] - a[0]);
      add(cur, [lat, edge]);
      flush();
      cur.push([lat, -edge]);
      add(cur, b);
    } else add(cur, b);
  });
  flush();
  if (limit >= 90) return pieces;
  const clipped: LatLng[][] = [];
  for (const p of pieces) clipLatitude(p, limit, clipped);
  return clipped;
}

/** A line's drawn pieces in pixels: cut for its angle and the map's latitude limit, then projected
 *  (as `lineatlas map` draws it). */
export function projectedPieces(lineType: string, points: readonly unknown[], projection: FlatProjection): Xy[][] {
  const out: Xy[][] = [];
  for (const piece of cutLine(points, cutOptionsFor(lineType, projection.maxLatitude))) {
    const xy = piece.map(([lat, lng]) => projection.project(lng, lat)).filter((p): p is Xy => p !== null);
    if (xy.length >= 2) out.push(xy);
  }
  return out;
}
