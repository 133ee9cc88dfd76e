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
