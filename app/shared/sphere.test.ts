import { describe, expect, it } from 'vitest';
import { destination, distanceKm, EARTH_RADIUS_KM, polylineDistance, polylineDistanceKm, segmentDistanceKm, type LatLng } from './sphere';

const KM_PER_DEG = (EARTH_RADIUS_KM * Math.PI) / 180;

/** Independent reference: the nearest of many points along the minor arc a–b (spherical interpolation). */
function densifiedKm(p: LatLng, a: LatLng, b: LatLng, n = 4000): number {
  const arc = distanceKm(a, b);
  const bearing = (() => {
    const [φ1, λ1, φ2, λ2] = [a[0], a[1], b[0], b[1]].map((d) => (d * Math.PI) / 180) as [number, number, number, number];
    const y = Math.sin(λ2 - λ1) * Math.cos(φ2);
    const x = Math.cos(φ1) * Math.sin(φ2) - Math.sin(φ1) * Math.cos(φ2) * Math.cos(λ2 - λ1);
    return (Math.atan2(y, x) * 180) / Math.PI;
  })();
  let best = Infinity;
  for (let i = 0; i <= n; i++) best = Math.min(best, distanceKm(p, destination(a[0], a[1], bearing, (arc * i) / n)));
  return best;
}

describe('segmentDistanceKm', () => {
  it.each<[string, LatLng, LatLng, LatLng, number]>([
    ['beside the middle of an equator segment', [5, 0], [0, -10], [0, 10], 5 * KM_PER_DEG],
    ['past the end: distance to that end', [0, 20], [0, -10], [0, 10], 10 * KM_PER_DEG],
    ['beside a meridian segment', [0, 33], [-10, 30], [10, 30], 3 * KM_PER_DEG],
    ['across ±180°: the short arc, not round the globe', [1, 180], [0, 179], [0, -179], 1 * KM_PER_DEG],
    ['coinciding ends: distance to the point', [3, 4], [0, 0], [0, 0], distanceKm([3, 4], [0, 0])],
  ])('%s', (_, p, a, b, km) => {
    expect(segmentDistanceKm(p, a, b)).toBeCloseTo(km, 6);
  });

  it('agrees with a densely sampled arc for scattered points and long, slanted segments', () => {
    let seed = 7;
    const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    for (let k = 0; k < 40; k++) {
      const a: LatLng = [rnd() * 150 - 75, rnd() * 360 - 180];
      const b = destination(a[0], a[1], rnd() * 360, 200 + rnd() * 3000);
      const p: LatLng = [a[0] + (rnd() - 0.5) * 30, a[1] + (rnd() - 0.5) * 30];
      // the sampled reference lies above the truth by at most half a sample step
      const ref = densifiedKm(p, a, b);
      const got = segmentDistanceKm(p, a, b);
      expect(got).toBeLessThanOrEqual(ref + 1e-6);
      expect(ref - got).toBeLessThan(1);
    }
  });
});

describe('polylineDistanceKm', () => {
  it('is the nearest segment, one point is a point, and no points are infinitely far', () => {
    const line: LatLng[] = [[0, 0], [0, 10], [10, 10]];
    expect(polylineDistanceKm([5, 12], line)).toBeCloseTo(segmentDistanceKm([5, 12], [0, 10], [10, 10]), 9);
    expect(polylineDistanceKm([1, 1], [[0, 0]])).toBeCloseTo(distanceKm([1, 1], [0, 0]), 9);
    expect(polylineDistanceKm([1, 1], [])).toBe(Infinity);
  });

  it('skips far parts of a long line without changing any distance within the limit', () => {
    // a winding line of 200 points (13 groups of segments), queried near and far
    let seed = 11;
    const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    const line: LatLng[] = [[-50, 100]];
    for (let i = 1; i < 200; i++) {
      const [lat, lng] = line[i - 1]!;
      line.push(destination(lat, lng, 40 + rnd() * 60, 50 + rnd() * 150));
    }
    const within = polylineDistance(line, 500);
    for (let k = 0; k < 300; k++) {
      const [lat, lng] = line[Math.floor(rnd() * line.length)]!;
      const p = k % 2 ? destination(lat, lng, rnd() * 360, rnd() * 800) : ([rnd() * 170 - 85, rnd() * 360 - 180] as LatLng);
      let exact = Infinity;
      for (let i = 1; i < line.length; i++) exact = Math.min(exact, segmentDistanceKm(p, line[i - 1]!, line[i]!));
      expect(polylineDistanceKm(p, line)).toBeCloseTo(exact, 6);
      if (exact <= 500) expect(within(p)).toBeCloseTo(exact, 6);
      else expect(within(p)).toBe(Infinity);
    }
  });
});
