// The shipped city nearest a point, within a radius: names places offline (context menu titles,
// duo spots), where an online reverse-geocoding service would otherwise answer.
import { haversineKm } from '../shared/sphere';
import type { City } from './cities';

export function nearestCity(list: readonly City[], lat: number, lng: number, maxKm: number): City | null {
  let best: City | null = null;
  let bestKm = maxKm;
  // A degree of latitude is 111 km: cities further off in latitude cannot be within reach.
  const latReach = maxKm / 111 + 0.01;
  for (const c of list) {
    if (Math.abs(c.lat - lat) > latReach) continue;
    const km = haversineKm(lat, lng, c.lat, c.lng);
    if (km <= bestKm) {
      if (km === bestKm && best) continue;
      best = c;
      bestKm = km;
    }
  }
  return best;
}

/**
 * `nearestCity` for many look-ups in one list: the list sorted by latitude once, then each
 * look-up reads only the band of latitudes within reach. Answers as `nearestCity` does (among
 * equally near cities, the first in the list).
 */
export function nearestCityFinder(list: readonly City[]): (lat: number, lng: number, maxKm: number) => City | null {
  const order = list.map((_, i) => i).sort((a, b) => list[a]!.lat - list[b]!.lat);
  const lats = Float64Array.from(order, (i) => list[i]!.lat);
  return (lat, lng, maxKm) => {
    const latReach = maxKm / 111 + 0.01;
    // the first city at or above lat − reach
    let lo = 0;
    let hi = lats.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (lats[mid]! < lat - latReach) lo = mid + 1;
      else hi = mid;
    }
    let best = -1;
    let bestKm = maxKm;
    for (let k = lo; k < lats.length && lats[k]! <= lat + latReach; k++) {
      const i = order[k]!;
      const c = list[i]!;
      const km = haversineKm(lat, lng, c.lat, c.lng);
      if (km < bestKm || (km === bestKm && (best < 0 || i < best))) {
        best = i;
        bestKm = km;
      }
    }
    return best < 0 ? null : list[best]!;
  };
}
