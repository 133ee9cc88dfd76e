// Sphere geometry of the interface: a 6371 km Earth, degrees in and out. The one home of it:
// great-circle distance and destination, distance from a point to a polyline (the interface's
// vector method and the engine scout's track method), and the capped polylines that the
// distance searches here and in the duo analysis skip far parts of a line with.

/** [latitude, longitude] in degrees. */
export type LatLng = [number, number];

export const EARTH_RADIUS_KM = 6371;
const rad = (d: number) => (d * Math.PI) / 180;
const deg = (r: number) => (r * 180) / Math.PI;
/** Degrees to radians by the factor π/180: in about a quarter of cases one unit in the last
 *  place off `rad` (d·π/180); the engine's scout geometry and the duo analysis round this way. */
const RAD = Math.PI / 180;
const radBy = (d: number) => d * RAD;

/** Degrees to radians: 'divide', d·π/180 (the interface's), or 'factor', d·(π/180). */
export type RadiansRounding = 'divide' | 'factor';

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

/**
 * How a haversine is rounded. The two forms agree but for rounding (a few units in the last
 * place, in about half of all point pairs), except at nearly antipodal points, where rounding
 * can put h above 1 (for about 4% of exact antipodes):
 * - 'clamped', the interface's: d·π/180, then 2·asin(min(1, √h)); antipodes give π.
 * - 'engine', the operations of the WebAssembly scout (engine/scout/geometry.cpp), which the
 *   fallback scorer repeats: d·(π/180), then 2·atan2(√h, √(1 − h)); h above 1 gives NaN.
 */
export type HaversineForm = 'clamped' | 'engine';

/** Central angle in radians between two points given latitude first, by the haversine formula. */
export function haversineAngle(lat1: number, lng1: number, lat2: number, lng2: number, form: HaversineForm = 'clamped'): number {
  if (form === 'engine') {
    const sp = Math.sin(((lat2 - lat1) * RAD) / 2);
    const sl = Math.sin(((lng2 - lng1) * RAD) / 2);
    const h = sp * sp + Math.cos(lat1 * RAD) * Math.cos(lat2 * RAD) * (sl * sl);
    return 2 * Math.atan2(Math.sqrt(h), Math.sqrt(1 - h));
  }
  const dφ = rad(lat2 - lat1);
  const dλ = rad(lng2 - lng1);
  const h = Math.sin(dφ / 2) ** 2 + Math.cos(rad(lat1)) * Math.cos(rad(lat2)) * Math.sin(dλ / 2) ** 2;
  return 2 * Math.asin(Math.min(1, Math.sqrt(h)));
}

/** Haversine distance in km between two points given latitude first. */
export function haversineKm(lat1: number, lng1: number, lat2: number, lng2: number, form: HaversineForm = 'clamped'): number {
  return haversineAngle(lat1, lng1, lat2, lng2, form) * EARTH_RADIUS_KM;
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

// ---------------------------------------------------------------------------------------------
// Capped polylines: unit vectors, and spherical caps over runs of segments, so that a search
// far from a cap skips all of its segments.

/** Segments per cap. */
export const CAP_GROUP_SIZE = 16;

/** A polyline prepared for many distance searches. */
export interface CappedPolyline {
  /** points as unit vectors, flat x, y, z */
  v: Float64Array;
  segments: number;
  /** per run of CAP_GROUP_SIZE segments: centre x, y, z and angular radius (Infinity: never skipped) */
  caps: Float64Array;
}

/** The central angle between two unit vectors: 'chord', 2·asin(|a − b| / 2), or 'atan2', atan2(|a × b|, a · b). */
export type AngleMeasure = 'chord' | 'atan2';

/** How a capped polyline is rounded (the same caps but for the last bits): the interface's by default. */
export interface CapRounding {
  /** degrees to radians for the unit vectors; 'divide' by default */
  radians?: RadiansRounding;
  /** the angle of the caps' radii; 'chord' by default */
  angle?: AngleMeasure;
}

const chordAngleXYZ = (dx: number, dy: number, dz: number) => 2 * Math.asin(Math.min(1, Math.sqrt(dx * dx + dy * dy + dz * dz) / 2));
/** Central angle between point i of a flat vector list and (x, y, z), from their chord. */
const chordBetween = (v: Float64Array, i: number, x: number, y: number, z: number) => chordAngleXYZ(v[3 * i]! - x, v[3 * i + 1]! - y, v[3 * i + 2]! - z);

/** Central angle between two unit vectors by atan2(|a × b|, a · b): accurate at every angle. */
export function vectorAngle(ax: number, ay: number, az: number, bx: number, by: number, bz: number): number {
  const cx = ay * bz - az * by;
  const cy = az * bx - ax * bz;
  const cz = ax * by - ay * bx;
  return Math.atan2(Math.hypot(cx, cy, cz), ax * bx + ay * by + az * bz);
}
/** Central angle between point i of a flat vector list and (x, y, z), by `vectorAngle`. */
export const vectorAngleTo = (v: Float64Array, i: number, x: number, y: number, z: number): number => vectorAngle(v[3 * i]!, v[3 * i + 1]!, v[3 * i + 2]!, x, y, z);

/** Points as unit vectors, flat: x, y, z. */
export function unitVectors(points: readonly LatLng[], radians: RadiansRounding = 'divide'): Float64Array {
  const toRad = radians === 'factor' ? radBy : rad;
  const v = new Float64Array(3 * points.length);
  for (let i = 0; i < points.length; i++) {
    const φ = toRad(points[i]![0]);
    const λ = toRad(points[i]![1]);
    v[3 * i] = Math.cos(φ) * Math.cos(λ);
    v[3 * i + 1] = Math.cos(φ) * Math.sin(λ);
    v[3 * i + 2] = Math.sin(φ);
  }
  return v;
}

/**
 * A polyline's unit vectors and caps: consecutive segments in runs of CAP_GROUP_SIZE, each run
 * under one spherical cap round the normalised sum of its points. A cap under 90° is convex, so
 * every arc between its points stays inside; a wider one, or one whose points sum to nothing
 * (spread round the globe), has radius Infinity and is never skipped.
 */
export function cappedPolyline(points: readonly LatLng[], rounding: CapRounding = {}): CappedPolyline {
  const v = unitVectors(points, rounding.radians);
  const angleTo = rounding.angle === 'atan2' ? vectorAngleTo : chordBetween;
  const segments = Math.max(0, points.length - 1);
  const groups = Math.ceil(segments / CAP_GROUP_SIZE);
  const caps = new Float64Array(4 * groups);
  for (let g = 0; g < groups; g++) {
    const from = g * CAP_GROUP_SIZE;
    const to = Math.min(from + CAP_GROUP_SIZE, segments);
    let sx = 0, sy = 0, sz = 0;
    for (let i = from; i <= to; i++) {
      sx += v[3 * i]!;
      sy += v[3 * i + 1]!;
      sz += v[3 * i + 2]!;
    }
    const len = Math.hypot(sx, sy, sz);
    if (!(len > 1e-9)) {
      // the centre of a cap that is never skipped is never read
      caps.set([v[3 * from]!, v[3 * from + 1]!, v[3 * from + 2]!, Infinity], 4 * g);
      continue;
    }
    sx /= len;
    sy /= len;
    sz /= len;
    let radius = 0;
    for (let i = from; i <= to; i++) radius = Math.max(radius, angleTo(v, i, sx, sy, sz));
    caps.set([sx, sy, sz, radius < Math.PI / 2 ? radius : Infinity], 4 * g);
  }
  return { v, segments, caps };
}

// ---------------------------------------------------------------------------------------------
// Point to polyline, the interface's method: unit vectors and the plane of each arc.

/** Per segment, flat: the unit normal n, n × a and b × n (9 numbers); n = 0 when the ends coincide. */
const SEG = 9;

/**
 * A distance function to a polyline (its consecutive points joined by minor arcs), prepared
 * once for many queries. With `maxKm`, distances beyond it come back as Infinity, which lets
 * far parts of the line be skipped cheaply. A single point is a polyline of one point; no
 * points give Infinity.
 */
export function polylineDistance(points: readonly LatLng[], maxKm = Infinity): (p: LatLng) => number {
  if (points.length === 0) return () => Infinity;
  const { v, segments: nSeg, caps } = cappedPolyline(points);
  const nGroups = caps.length / 4;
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
  const limit = maxKm / EARTH_RADIUS_KM;
  return (p) => {
    const φ = rad(p[0]);
    const λ = rad(p[1]);
    const px = Math.cos(φ) * Math.cos(λ);
    const py = Math.cos(φ) * Math.sin(λ);
    const pz = Math.sin(φ);
    let best = nSeg === 0 ? chordBetween(v, 0, px, py, pz) : Infinity;
    for (let g = 0; g < nGroups; g++) {
      const c = 4 * g;
      const bound = chordAngleXYZ(px - caps[c]!, py - caps[c + 1]!, pz - caps[c + 2]!) - caps[c + 3]!;
      if (bound > best || bound > limit) continue;
      const to = Math.min((g + 1) * CAP_GROUP_SIZE, nSeg);
      for (let i = g * CAP_GROUP_SIZE; i < to; i++) {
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

/** Distance in km from p to a polyline (see `polylineDistance`). */
export const polylineDistanceKm = (p: LatLng, points: readonly LatLng[]): number => polylineDistance(points)(p);

// ---------------------------------------------------------------------------------------------
// Point to polyline, the engine scout's method (engine/scout/geometry.cpp, operation for
// operation, so that the fallback scorer ranks as the engine does): the cross-track and
// along-track distances on the great circle of each segment, haversines in the 'engine' form.
// Its results differ from `polylineDistance` beyond rounding: a segment that crosses ±180° is
// split where the straight latitude–longitude line meets the seam, not where its arc does (a
// segment from 60° N 170° E to 70° N 170° W meets it at 65° N, its arc at 66.27° N, 76 km from
// the track pieces), and the search can stop at the first segment nearer than `earlyExitKm`.

const clamp = (x: number, lo: number, hi: number) => Math.min(Math.max(x, lo), hi);

/** Initial bearing in radians from the first point towards the second, as the engine rounds it. */
function initialBearing(lat1: number, lng1: number, lat2: number, lng2: number): number {
  const dl = (lng2 - lng1) * RAD;
  const p1 = lat1 * RAD;
  const p2 = lat2 * RAD;
  return Math.atan2(Math.sin(dl) * Math.cos(p2), Math.cos(p1) * Math.sin(p2) - Math.sin(p1) * Math.cos(p2) * Math.cos(dl));
}

/** Distance in km from p to the great-circle piece a–b that does not cross ±180°. */
function pieceDistanceKm(plat: number, plng: number, alat: number, alng: number, blat: number, blng: number): number {
  const d13 = haversineAngle(alat, alng, plat, plng, 'engine');
  const dtheta = initialBearing(alat, alng, plat, plng) - initialBearing(alat, alng, blat, blng);
  const xt = Math.asin(clamp(Math.sin(d13) * Math.sin(dtheta), -1, 1));
  let c = Math.cos(xt);
  if (Math.abs(c) < 1e-10) c = c >= 0 ? 1e-10 : -1e-10;
  const at = Math.acos(clamp(Math.cos(d13) / c, -1, 1));
  let along = (Math.cos(dtheta) >= 0 ? at : -at) * EARTH_RADIUS_KM;
  if (Number.isNaN(along)) along = 0;
  if (along < 0) return d13 * EARTH_RADIUS_KM;
  if (along > haversineKm(alat, alng, blat, blng, 'engine')) return haversineKm(plat, plng, blat, blng, 'engine');
  return Math.abs(xt) * EARTH_RADIUS_KM;
}

/**
 * The engine scout's distance in km from p to the segment a–b: the nearest point of the arc,
 * or the nearer end. A segment whose longitudes differ by more than 180° crosses the seam the
 * short way, in two pieces that meet at ±180° (at the latitude interpolated linearly in longitude).
 */
export function trackSegmentDistanceKm(p: LatLng, a: LatLng, b: LatLng): number {
  const [plat, plng] = p;
  const [alat, alng] = a;
  const [blat, blng] = b;
  if (Math.abs(blng - alng) <= 180) return pieceDistanceKm(plat, plng, alat, alng, blat, blng);
  let dl = blng - alng;
  if (dl > 180) dl -= 360;
  else if (dl < -180) dl += 360;
  const bLng = alng + dl;
  const boundary = bLng > alng ? 180 : -180;
  const crossLat = alat + ((blat - alat) * (boundary - alng)) / (bLng - alng);
  return Math.min(pieceDistanceKm(plat, plng, alat, alng, crossLat, boundary), pieceDistanceKm(plat, plng, crossLat, -boundary, blat, blng));
}

/**
 * The engine scout's distance in km from p to a polyline: the least of its segments'
 * (`trackSegmentDistanceKm`), except that the first segment nearer than `earlyExitKm` ends the
 * search with its distance (the scout's is 10 km; 0, the default, searches every segment). One
 * point: the haversine to it; no points: Infinity.
 */
export function trackPolylineDistanceKm(p: LatLng, points: readonly LatLng[], earlyExitKm = 0): number {
  if (points.length === 0) return Infinity;
  if (points.length === 1) return haversineKm(p[0], p[1], points[0]![0], points[0]![1], 'engine');
  let best = Infinity;
  for (let i = 0; i + 1 < points.length; i++) {
    const d = trackSegmentDistanceKm(p, points[i]!, points[i + 1]!);
    if (d < earlyExitKm) return d;
    if (d < best) best = d;
  }
  return best;
}
