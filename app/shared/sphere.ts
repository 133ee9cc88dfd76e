// Sphere geometry of the interface: a 6371 km Earth, degrees in and out.

/** [latitude, longitude] in degrees. */
export type LatLng = [number, number];

export const EARTH_RADIUS_KM = 6371;
const rad = (d: number) => (d * Math.PI) / 180;
const deg = (r: number) => (r * 180) / Math.PI;

/** Longitude wrapped to [−180, 180). */
export function wrapLng(lng: number): number {
  return ((((lng + 180) % 360) + 360) % 360) - 180;
}

/** Great-circle destination from (lat, lng) after distanceKm along the initial bearing (degrees from north). */
export function destination(lat: number, lng: number, bearingDeg: number, distanceKm: number): LatLng {
  const d = distanceKm / EARTH_RADIUS_KM;
  const φ1 = rad(lat);
  const θ = rad(bearingDeg);
  const φ2 = Math.asin(Math.sin(φ1) * Math.cos(d) + Math.cos(φ1) * Math.sin(d) * Math.cos(θ));
  const λ2 = rad(lng) + Math.atan2(Math.sin(θ) * Math.sin(d) * Math.cos(φ1), Math.cos(d) - Math.sin(φ1) * Math.sin(φ2));
  return [deg(φ2), wrapLng(deg(λ2))];
}

/** Haversine distance in km between two points given latitude first. */
export function haversineKm(lat1: number, lng1: number, lat2: number, lng2: number): number {
  const dφ = rad(lat2 - lat1);
  const dλ = rad(lng2 - lng1);
  const h = Math.sin(dφ / 2) ** 2 + Math.cos(rad(lat1)) * Math.cos(rad(lat2)) * Math.sin(dλ / 2) ** 2;
  return 2 * EARTH_RADIUS_KM * Math.asin(Math.min(1, Math.sqrt(h)));
}

/** Haversine distance in km between two [lat, lng] pairs. */
export const distanceKm = (a: LatLng, b: LatLng): number => haversineKm(a[0], a[1], b[0], b[1]);

/**
 * Great-circle distance in km from p to the segment a–b (the minor arc between them).
 * The arc is taken on the sphere, so a segment from 179° to −179° is the 2° arc across the
 * antimeridian, not a detour round the globe.
 */
export function segmentDistanceKm(p: LatLng, a: LatLng, b: LatLng): number {
  return polylineDistance([a, b])(p);
}

/** Segments per group: a query far from a group's cap skips all of its segments. */
const GROUP_SIZE = 16;
/** Per segment, flat: the unit normal n, n × a and b × n (9 numbers); n = 0 when the ends coincide. */
const SEG = 9;

/**
 * A distance function to a polyline (its consecutive points joined by minor arcs), prepared
 * once for many queries. With `maxKm`, distances beyond it come back as Infinity, which lets
 * far parts of the line be skipped cheaply. A single point is a polyline of one point; no
 * points give Infinity.
 */
export function polylineDistance(points: readonly LatLng[], maxKm = Infinity): (p: LatLng) => number {
  const count = points.length;
  if (count === 0) return () => Infinity;
  // Points as unit vectors, flat: x, y, z.
  const v = new Float64Array(3 * count);
  for (let i = 0; i < count; i++) {
    const φ = rad(points[i]![0]);
    const λ = rad(points[i]![1]);
    v[3 * i] = Math.cos(φ) * Math.cos(λ);
    v[3 * i + 1] = Math.cos(φ) * Math.sin(λ);
    v[3 * i + 2] = Math.sin(φ);
  }
  const nSeg = count - 1;
  const seg = new Float64Array(SEG * nSeg);
  for (let i = 0; i < nSeg; i++) {
    const a = 3 * i;
    const b = a + 3;
    const cx = v[a + 1]! * v[b + 2]! - v[a + 2]! * v[b + 1]!;
    const cy = v[a + 2]! * v[b]! - v[a]! * v[b + 2]!;
    const cz = v[a]! * v[b + 1]! - v[a + 1]! * v[b]!;
    const len = Math.sqrt(cx * cx + cy * cy + cz * cz);
    // Below ~1 m the plane is numerically meaningless: the segment counts as its ends.
    if (len < 1.5e-7) continue;
    const [nx, ny, nz] = [cx / len, cy / len, cz / len];
    const o = SEG * i;
    seg[o] = nx;
    seg[o + 1] = ny;
    seg[o + 2] = nz;
    // n × a
    seg[o + 3] = ny * v[a + 2]! - nz * v[a + 1]!;
    seg[o + 4] = nz * v[a]! - nx * v[a + 2]!;
    seg[o + 5] = nx * v[a + 1]! - ny * v[a]!;
    // b × n
    seg[o + 6] = v[b + 1]! * nz - v[b + 2]! * ny;
    seg[o + 7] = v[b + 2]! * nx - v[b]! * nz;
    seg[o + 8] = v[b]! * ny - v[b + 1]! * nx;
  }
  // Groups of consecutive segments under one spherical cap (centre x, y, z, radius). A cap
  // under 90° is convex, so every arc between its points stays inside; a wider one is never skipped.
  const nGroups = Math.ceil(Math.max(nSeg, 1) / GROUP_SIZE);
  const caps = new Float64Array(4 * nGroups);
  for (let g = 0; g < nGroups; g++) {
    const from = g * GROUP_SIZE;
    const to = Math.min(from + GROUP_SIZE, nSeg);
    const sum = [0, 0, 0];
    for (let i = from; i <= to; i++) for (let k = 0; k < 3; k++) sum[k]! += v[3 * i + k]!;
    const len = Math.hypot(sum[0]!, sum[1]!, sum[2]!);
    // points summing to nothing (spread round the globe) get a cap that is never skipped
    const [sx, sy, sz] = len > 1e-9 ? [sum[0]! / len, sum[1]! / len, sum[2]! / len] : [v[3 * from]!, v[3 * from + 1]!, v[3 * from + 2]!];
    let radius = 0;
    for (let i = from; i <= to; i++) radius = Math.max(radius, chordBetween(v, i, sx, sy, sz));
    caps.set([sx, sy, sz, len > 1e-9 && radius < Math.PI / 2 ? radius : Infinity], 4 * g);
  }
  const limit = maxKm / EARTH_RADIUS_KM;
  return (p) => {
    const φ = rad(p[0]);
    const λ = rad(p[1]);
    const px = Math.cos(φ) * Math.cos(λ);
    const py = Math.cos(φ) * Math.sin(λ);
    const pz = Math.sin(φ);
    let best = nSeg === 0 ? chordBetween(v, 0, px, py, pz) : Infinity;
    for (let g = 0; g < nGroups && nSeg > 0; g++) {
      const c = 4 * g;
      const bound = chordAngleXYZ(px - caps[c]!, py - caps[c + 1]!, pz - caps[c + 2]!) - caps[c + 3]!;
      if (bound > best || bound > limit) continue;
      const to = Math.min((g + 1) * GROUP_SIZE, nSeg);
      for (let i = g * GROUP_SIZE; i < to; i++) {
        const o = SEG * i;
        const nx = seg[o]!, ny = seg[o + 1]!, nz = seg[o + 2]!;
        let angle: number;
        if ((nx !== 0 || ny !== 0 || nz !== 0) && px * seg[o + 3]! + py * seg[o + 4]! + pz * seg[o + 5]! >= 0 && px * seg[o + 6]! + py * seg[o + 7]! + pz * seg[o + 8]! >= 0) {
          angle = Math.asin(Math.min(1, Math.abs(px * nx + py * ny + pz * nz)));
        } else {
          angle = Math.min(chordBetween(v, i, px, py, pz), chordBetween(v, i + 1, px, py, pz));
        }
        if (angle < best) best = angle;
      }
    }
    const km = best * EARTH_RADIUS_KM;
    return km <= maxKm ? km : Infinity;
  };
}

const chordAngleXYZ = (dx: number, dy: number, dz: number) => 2 * Math.asin(Math.min(1, Math.sqrt(dx * dx + dy * dy + dz * dz) / 2));
/** Central angle between point i of a flat vector list and (x, y, z). */
const chordBetween = (v: Float64Array, i: number, x: number, y: number, z: number) => chordAngleXYZ(v[3 * i]! - x, v[3 * i + 1]! - y, v[3 * i + 2]! - z);

/** Distance in km from p to a polyline (see `polylineDistance`). */
export const polylineDistanceKm = (p: LatLng, points: readonly LatLng[]): number => polylineDistance(points)(p);
