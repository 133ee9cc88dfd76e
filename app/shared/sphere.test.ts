import { describe, expect, it } from 'vitest';
import {
  cappedPolyline,
  CAP_GROUP_SIZE,
  destination,
  distanceKm,
  EARTH_RADIUS_KM,
  haversineAngle,
  haversineKm,
  polylineDistance,
  polylineDistanceKm,
  segmentDistanceKm,
  trackPolylineDistanceKm,
  trackSegmentDistanceKm,
  unitVectors,
  vectorAngle,
  type HaversineForm,
  type LatLng,
} from './sphere';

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

const LONDON: LatLng = [51.5074, -0.1278];
const PARIS: LatLng = [48.8566, 2.3522];
const seeded = (seed: number) => () => ((seed = (seed * 16807) % 2147483647) / 2147483647);

describe('haversineKm', () => {
  it.each<[string, LatLng, LatLng, number]>([
    ['London to Paris', LONDON, PARIS, 343.556],
    ['Paris to London, the same', PARIS, LONDON, 343.556],
    ['a point to itself', LONDON, LONDON, 0],
    ['a quarter of the equator', [0, 0], [0, 90], (Math.PI / 2) * EARTH_RADIUS_KM],
    ['pole to pole', [90, 0], [-90, 0], Math.PI * EARTH_RADIUS_KM],
    ['across ±180°: the 2° between 179° and −179°', [0, 179], [0, -179], 2 * KM_PER_DEG],
    // the arc, a little shorter than the 111.19 km along the parallel
    ['across ±180° at 60°', [60, 179], [60, -179], 2 * Math.asin(0.5 * Math.sin(Math.PI / 180)) * EARTH_RADIUS_KM],
  ])('%s, in both forms', (_, a, b, km) => {
    for (const form of ['clamped', 'engine'] as HaversineForm[]) {
      expect(haversineKm(a[0], a[1], b[0], b[1], form)).toBeCloseTo(km, 3);
      expect(haversineAngle(a[0], a[1], b[0], b[1], form) * EARTH_RADIUS_KM).toBe(haversineKm(a[0], a[1], b[0], b[1], form));
    }
    expect(distanceKm(a, b)).toBe(haversineKm(a[0], a[1], b[0], b[1]));
  });

  it('the two forms agree but for rounding away from antipodes', () => {
    const rnd = seeded(3);
    for (let k = 0; k < 2000; k++) {
      const [a, b] = [[rnd() * 180 - 90, rnd() * 360 - 180], [rnd() * 180 - 90, rnd() * 360 - 180]] as [LatLng, LatLng];
      const km = haversineKm(a[0], a[1], b[0], b[1]);
      if (km > 19_000) continue;
      expect(Math.abs(haversineKm(a[0], a[1], b[0], b[1], 'engine') - km)).toBeLessThan(1e-8);
    }
  });

  it('at antipodes rounded past h = 1, the clamped form gives half the globe and the engine form NaN', () => {
    expect(haversineKm(-87.5, -179, 87.5, 1)).toBeCloseTo(Math.PI * EARTH_RADIUS_KM, 6);
    expect(haversineKm(-87.5, -179, 87.5, 1, 'engine')).toBeNaN();
  });
});

describe('trackSegmentDistanceKm (the engine scout’s method)', () => {
  it.each<[string, LatLng, LatLng, LatLng, number]>([
    ['beside the middle of an equator segment', [5, 0], [0, -10], [0, 10], 5 * KM_PER_DEG],
    ['past the end: distance to that end', [0, 20], [0, -10], [0, 10], 10 * KM_PER_DEG],
    ['before the start: distance to the start', [0, -13], [0, -10], [0, 10], 3 * KM_PER_DEG],
    ['beside a meridian segment', [0, 33], [-10, 30], [10, 30], 3 * KM_PER_DEG],
    ['on the segment', [0, 4], [0, -10], [0, 10], 0],
    ['at an end', [0, 10], [0, -10], [0, 10], 0],
    ['across ±180°: the short way, not round the globe', [1, 180], [0, 179], [0, -179], 1 * KM_PER_DEG],
    // the seam is crossed at the latitude interpolated in longitude (65°), not the arc's (66.27°)
    ['across ±180°: on the track at the seam', [65, 180], [60, 170], [70, -170], 0],
    ['coinciding ends: distance to the point', [3, 4], [0, 0], [0, 0], distanceKm([3, 4], [0, 0])],
  ])('%s', (_, p, a, b, km) => {
    expect(trackSegmentDistanceKm(p, a, b)).toBeCloseTo(km, 6);
  });

  it('agrees with the arc method wherever a segment does not cross ±180°', () => {
    const rnd = seeded(5);
    for (let k = 0; k < 300; k++) {
      const a: LatLng = [rnd() * 150 - 75, rnd() * 300 - 150];
      const b = destination(a[0], a[1], rnd() * 360, 50 + rnd() * 2000);
      if (Math.abs(b[1] - a[1]) > 180) continue;
      const p: LatLng = [a[0] + (rnd() - 0.5) * 20, a[1] + (rnd() - 0.5) * 20];
      expect(trackSegmentDistanceKm(p, a, b)).toBeCloseTo(segmentDistanceKm(p, a, b), 5);
    }
  });

  it('across ±180°, the seam point differs from the arc’s', () => {
    // the arc from 60° N 170° E to 70° N 170° W meets ±180° at 66.27° N
    expect(segmentDistanceKm([66.265, 180], [60, 170], [70, -170])).toBeLessThan(0.1);
    expect(trackSegmentDistanceKm([66.265, 180], [60, 170], [70, -170])).toBeCloseTo(76.36, 1);
  });
});

describe('trackPolylineDistanceKm', () => {
  // a line along 0.045° N (5 km north of the equator), then a segment crossing the equator
  const line: LatLng[] = [[0.045, -1], [0.045, 0], [0.045, 1], [-1, 0.5], [1, 0.5]];
  it.each<[string, LatLng, readonly LatLng[], number, number]>([
    ['the nearest segment without an early exit', [0, 0.5], line, 0, 0],
    ['the first segment under 10 km ends the search', [0, 0.5], line, 10, 0.045 * KM_PER_DEG],
    ['no segment under the early exit: the nearest', [0, 0.5], line, 1, 0],
    ['a vertex is on the line', [0.045, 1], line, 0, 0],
    ['one point: the distance to it', LONDON, [PARIS], 0, 343.556],
    ['no points: infinitely far', LONDON, [], 0, Infinity],
  ])('%s', (_, p, points, earlyExitKm, km) => {
    const d = trackPolylineDistanceKm(p, points, earlyExitKm);
    if (km === Infinity) expect(d).toBe(Infinity);
    else expect(d).toBeCloseTo(km, 3);
  });
});

describe('cappedPolyline', () => {
  it('puts every point of a run of segments inside its cap, and spreads round the globe into caps never skipped', () => {
    const rnd = seeded(17);
    const line: LatLng[] = [[10, 20]];
    for (let i = 1; i < 100; i++) line.push(destination(line[i - 1]![0], line[i - 1]![1], 80 + rnd() * 20, 100 + rnd() * 200));
    for (const angle of ['chord', 'atan2'] as const) {
      const { v, segments, caps } = cappedPolyline(line, { angle });
      expect(segments).toBe(99);
      expect(caps.length).toBe(4 * Math.ceil(99 / CAP_GROUP_SIZE));
      for (let g = 0; g < caps.length / 4; g++) {
        const r = caps[4 * g + 3]!;
        expect(r).toBeLessThan(Math.PI / 2);
        for (let i = g * CAP_GROUP_SIZE; i <= Math.min((g + 1) * CAP_GROUP_SIZE, segments); i++) {
          expect(vectorAngle(v[3 * i]!, v[3 * i + 1]!, v[3 * i + 2]!, caps[4 * g]!, caps[4 * g + 1]!, caps[4 * g + 2]!)).toBeLessThanOrEqual(r + 1e-12);
        }
      }
    }
    // four points round the equator sum to nothing; two antipodes too
    expect(cappedPolyline([[0, 0], [0, 90], [0, 180], [0, -90], [0, 0]]).caps[3]).toBe(Infinity);
    expect(cappedPolyline([[0, 0], [0, 180]]).caps[3]).toBe(Infinity);
    // a single point has no segments and no caps
    expect(cappedPolyline([[1, 2]])).toMatchObject({ segments: 0, caps: new Float64Array(0) });
  });

  it('rounds its two ways to the same unit vectors but for the last bits', () => {
    const points: LatLng[] = [LONDON, PARIS, [0, 180], [-33.9, 151.2], [90, 0]];
    const a = unitVectors(points);
    const b = unitVectors(points, 'factor');
    a.forEach((x, i) => expect(Math.abs(x - b[i]!)).toBeLessThan(1e-15));
    expect(Math.hypot(a[0]!, a[1]!, a[2]!)).toBeCloseTo(1, 15);
  });

  it.each<[string, [number, number, number], [number, number, number], number]>([
    ['the same direction', [1, 0, 0], [1, 0, 0], 0],
    ['a right angle', [1, 0, 0], [0, 0, 1], Math.PI / 2],
    ['opposite directions', [0, 1, 0], [0, -1, 0], Math.PI],
    ['60°', [1, 0, 0], [0.5, Math.sqrt(3) / 2, 0], Math.PI / 3],
  ])('vectorAngle: %s', (_, a, b, angle) => {
    expect(vectorAngle(...a, ...b)).toBeCloseTo(angle, 12);
  });
});

/** The middle of the minor arc a–b: the normalised sum of the two unit vectors. */
function arcMiddle(a: LatLng, b: LatLng): LatLng {
  const v = unitVectors([a, b]);
  const [x, y, z] = [v[0]! + v[3]!, v[1]! + v[4]!, v[2]! + v[5]!];
  return [(Math.atan2(z, Math.hypot(x, y)) * 180) / Math.PI, (Math.atan2(y, x) * 180) / Math.PI];
}

describe('polylineDistance, known places', () => {
  it.each<[string, LatLng, readonly LatLng[], number]>([
    ['a vertex is on the line', PARIS, [LONDON, PARIS, [41.9, 12.5]], 0],
    ['the middle of an arc is on the line', arcMiddle(LONDON, PARIS), [LONDON, PARIS], 0],
    ['a line of one point: London to Paris', LONDON, [PARIS], 343.556],
    ['across ±180°: beside the seam, on the short arc', [0.5, 180], [[0, 170], [0, -170]], 0.5 * KM_PER_DEG],
  ])('%s', (_, p, line, km) => {
    expect(polylineDistanceKm(p, line)).toBeCloseTo(km, 2);
  });
});
