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
