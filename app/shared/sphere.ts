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

type Vec3 = [number, number, number];
const unit = (lat: number, lng: number): Vec3 => {
  const φ = rad(lat);
  const λ = rad(lng);
  return [Math.cos(φ) * Math.cos(λ), Math.cos(φ) * Math.sin(λ), Math.sin(φ)];
};
const dot = (a: Vec3, b: Vec3) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const cross = (a: Vec3, b: Vec3): Vec3 => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

/** One great-circle segment ready for repeated distance queries (ends as unit vectors, unit normal). */
interface PreparedSegment {
  a: LatLng;
  b: LatLng;
  va: Vec3;
  vb: Vec3;
  /** unit normal of the segment's plane; null when the ends coincide */
  n: Vec3 | null;
}

function prepareSegment(a: LatLng, b: LatLng): PreparedSegment {
  const va = unit(a[0], a[1]);
  const vb = unit(b[0], b[1]);
  const c = cross(va, vb);
  const len = Math.hypot(c[0], c[1], c[2]);
  // Below ~1 m the plane is numerically meaningless: treat the segment as its first end.
  return { a, b, va, vb, n: len < 1.5e-7 ? null : [c[0] / len, c[1] / len, c[2] / len] };
}

function preparedDistanceKm(p: LatLng, vp: Vec3, s: PreparedSegment): number {
  if (!s.n) return haversineKm(p[0], p[1], s.a[0], s.a[1]);
  const h = dot(vp, s.n);
  // The foot of the perpendicular lies on the minor arc when it is on the inner side of both ends.
  const foot: Vec3 = [vp[0] - h * s.n[0], vp[1] - h * s.n[1], vp[2] - h * s.n[2]];
  if (dot(cross(s.va, foot), s.n) >= 0 && dot(cross(foot, s.vb), s.n) >= 0) {
    return Math.abs(Math.asin(Math.max(-1, Math.min(1, h)))) * EARTH_RADIUS_KM;
  }
  return Math.min(haversineKm(p[0], p[1], s.a[0], s.a[1]), haversineKm(p[0], p[1], s.b[0], s.b[1]));
}

/**
 * Great-circle distance in km from p to the segment a–b (the minor arc between them).
 * The arc is taken on the sphere, so a segment from 179° to −179° is the 2° arc across the
 * antimeridian, not a detour round the globe.
 */
export function segmentDistanceKm(p: LatLng, a: LatLng, b: LatLng): number {
  return preparedDistanceKm(p, unit(p[0], p[1]), prepareSegment(a, b));
}

/**
 * A distance function to a polyline (its consecutive points joined by minor arcs), prepared
 * once for many queries. A single point is a polyline of one point; no points give Infinity.
 */
export function polylineDistance(points: readonly LatLng[]): (p: LatLng) => number {
  if (points.length === 0) return () => Infinity;
  if (points.length === 1) {
    const only = points[0]!;
    return (p) => haversineKm(p[0], p[1], only[0], only[1]);
  }
  const segments: PreparedSegment[] = [];
  for (let i = 1; i < points.length; i++) segments.push(prepareSegment(points[i - 1]!, points[i]!));
  return (p) => {
    const vp = unit(p[0], p[1]);
    let best = Infinity;
    for (const s of segments) best = Math.min(best, preparedDistanceKm(p, vp, s));
    return best;
  };
}

/** Distance in km from p to a polyline (see `polylineDistance`). */
export const polylineDistanceKm = (p: LatLng, points: readonly LatLng[]): number => polylineDistance(points)(p);
