// Birth-time uncertainty bands on the globe: each angular line's band (computed by the engine)
// as polygons in the line's colour at low opacity, and the band's half-width at a place for
// the line card.
import type { UncertaintyBand, UncertaintyBands } from '../../engine/records';
import type { NakshatraBand } from './nakshatras';

export const BAND_OPACITY = 0.12;
/** Outline points closer than this (degrees) to the simplified outline are left out: the
 *  engine's rows are far denser than a globe needs, and every point costs the renderer. */
export const BAND_OUTLINE_TOLERANCE = 0.05;
/** Kilometres per degree of a great circle (mean Earth radius 6371 km). */
const KM_PER_DEGREE = (6371 * Math.PI) / 180;

export interface BandFilter {
  /** whether the band's line is drawn (its planet and line type switched on) */
  shows(planet: string, lineType: string): boolean;
}

/** The polygons of the bands whose lines are shown; none when the layer is off. */
export function bandPolygons(bands: UncertaintyBands | null | undefined, on: boolean, filter: BandFilter): NakshatraBand[] {
  if (!on || !bands) return [];
  const out: NakshatraBand[] = [];
  for (const b of bands.bands) {
    if (!filter.shows(b.planet, b.lineType)) continue;
    for (const ring of b.rings) if (ring.length >= 4) out.push({ ring: simplifyRing(ring, BAND_OUTLINE_TOLERANCE), color: b.color, opacity: BAND_OPACITY });
  }
  return out;
}

type Pt = [number, number];

function offLine(p: Pt, a: Pt, b: Pt): number {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const len = Math.hypot(dx, dy);
  if (len === 0) return Math.hypot(p[0] - a[0], p[1] - a[1]);
  const t = Math.max(0, Math.min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (len * len)));
  return Math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

/** Douglas–Peucker on an open run of points, keeping both ends. */
function simplifyRun(points: Pt[], tolerance: number): Pt[] {
  const keep = new Uint8Array(points.length);
  keep[0] = keep[points.length - 1] = 1;
  const stack: [number, number][] = [[0, points.length - 1]];
  while (stack.length) {
    const [i, j] = stack.pop()!;
    let worst = -1;
    let at = -1;
    for (let k = i + 1; k < j; k++) {
      const d = offLine(points[k]!, points[i]!, points[j]!);
      if (d > worst) [worst, at] = [d, k];
    }
    if (worst > tolerance) {
      keep[at] = 1;
      stack.push([i, at], [at, j]);
    }
  }
  return points.filter((_, k) => keep[k]);
}

/** A closed ring ([lng, lat], first = last) with the points that stay within `tolerance`
 *  degrees of the outline left out; its winding and its first point are kept. */
export function simplifyRing(ring: readonly Pt[], tolerance: number): Pt[] {
  if (ring.length <= 4) return ring.slice();
  const open = ring.slice(0, -1);
  // split at the point farthest from the first: two runs whose ends are far apart
  let far = 1;
  for (let k = 2; k < open.length; k++) if (Math.hypot(open[k]![0] - open[0]![0], open[k]![1] - open[0]![1]) > Math.hypot(open[far]![0] - open[0]![0], open[far]![1] - open[0]![1])) far = k;
  const first = simplifyRun(open.slice(0, far + 1), tolerance);
  const second = simplifyRun([...open.slice(far), open[0]!], tolerance);
  return [...first, ...second.slice(1)];
}

/** Half the band's width along the parallel at `lat`, in km; null outside its rows. */
export function bandHalfWidthKm(band: Pick<UncertaintyBand, 'rows'>, lat: number): number | null {
  const rows = band.rows;
  if (!Number.isFinite(lat)) return null;
  for (let i = 0; i + 1 < rows.length; i++) {
    const [la, wa, ea] = rows[i]!;
    const [lb, wb, eb] = rows[i + 1]!;
    if (lat < la || lat > lb) continue;
    const t = lb > la ? (lat - la) / (lb - la) : 0;
    const width = ea + t * (eb - ea) - (wa + t * (wb - wa));
    return (Math.min(width, 360) / 2) * KM_PER_DEGREE * Math.cos((lat * Math.PI) / 180);
  }
  return null;
}

/** "±120 km here": the band of a clicked natal angular line at the clicked latitude. */
export function bandWidthText(
  bands: UncertaintyBands | null | undefined,
  line: { type?: string | undefined; planet?: string | undefined; lineType?: string | undefined; isTransit?: boolean | undefined },
  at: { lat: number } | null | undefined,
): string | null {
  if (!bands || !at || line.isTransit || (line.type !== undefined && line.type !== 'planetary')) return null;
  const band = bands.bands.find((b) => b.planet === line.planet && b.lineType === line.lineType);
  if (!band) return null;
  const km = bandHalfWidthKm(band, at.lat);
  return km === null ? null : `±${Math.round(km)} km here`;
}
