import { describe, expect, it } from 'vitest';
import { angleMarks, chartAngle, clusters, distance, minSeparation, placePlanets, point, radii, wheelCusps } from './wheel';

describe('wheel geometry', () => {
  it('puts the first house at nine o’clock and runs the zodiac counter-clockwise', () => {
    expect(chartAngle(100, 100)).toBe(180);
    expect(chartAngle(190, 100)).toBe(270); // 90° further: six o'clock (screen y grows downward)
    const p = point(300, 270, 100);
    expect(p.x).toBeCloseTo(150, 9);
    expect(p.y).toBeCloseTo(250, 9);
    expect(radii(300)).toEqual({ R: 145, signInner: 123.25, planet: 101.5, houseNumber: 65.25, inner: 50.75 });
  });

  it('falls back to equal or whole-sign cusps without the record’s cusps', () => {
    expect(wheelCusps(47, 'whole_sign').slice(0, 3)).toEqual([30, 60, 90]);
    expect(wheelCusps(47, 'equal').slice(0, 2)).toEqual([47, 77]);
    expect(wheelCusps(350, 'equal')[1]).toBe(20);
    const given = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 372];
    expect(wheelCusps(0, 'placidus', given)[11]).toBe(12);
  });

  it('labels MC at the midheaven itself, not at cusp 10 (whole-sign H 47°: cusp 10 is 300°)', () => {
    const cusps = wheelCusps(47, 'whole_sign');
    expect(cusps[9]).toBe(300);
    const marks = Object.fromEntries(angleMarks(47, 318.4, cusps).map((m) => [m.label, m.longitude]));
    for (const [label, want] of Object.entries({ ASC: 47, MC: 318.4, DSC: 227, IC: 138.4 })) expect(marks[label]).toBeCloseTo(want, 9);
    // without a midheaven the tenth cusp stands in
    expect(angleMarks(47, undefined, cusps).find((m) => m.label === 'MC')!.longitude).toBe(300);
  });
});

describe('planet placement', () => {
  const at = (angles: number[]) => angles.map((angle, i) => ({ planet: `P${i}`, angle }));

  it('clusters planets under 8° apart, also across 0°', () => {
    expect(clusters(at([10, 17.9])).length).toBe(1);
    expect(clusters(at([10, 18])).length).toBe(2);
    const wrap = clusters(at([3, 100, 359]));
    expect(wrap.map((c) => c.map((p) => p.angle))).toEqual([[359, 3], [100]]);
  });

  it('scales and steps cluster members as the table says (two at −8/+8, scale 0.85, kept inside the sign ring)', () => {
    const p = placePlanets(at([60, 67.9]), [], 300);
    expect(p.map((x) => x.scale)).toEqual([0.85, 0.85]);
    const r = radii(300);
    expect(p[0]!.radius).toBe(r.planet - 8);
    expect(p[1]!.radius).toBeCloseTo(Math.min(r.planet + 8, r.signInner - 0.04 * 300 * 0.85 - 6), 9);
  });

  it.each([
    ['five bodies within 10°', [100, 102, 104.5, 106, 109.5], 15],
    ['five bodies within 2°', [200, 200.4, 200.9, 201.3, 201.9], 15],
    ['a stellium across 0°', [356, 358, 359.5, 1, 3], 15],
    ['all thirteen bodies in one sign', [0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24].map((x) => x + 45), 45],
  ])('keeps every pair of discs apart: %s', (_, angles, maxShift) => {
    for (const size of [200, 300]) {
      const p = placePlanets(at(angles), [], size);
      for (let i = 0; i < p.length; i++)
        for (let j = i + 1; j < p.length; j++) expect(distance(size, p[i]!, p[j]!)).toBeGreaterThanOrEqual(minSeparation(p[i]!, p[j]!) - 1e-6);
      // the discs stay within the planet band and near their true places
      for (const q of p) {
        expect(q.radius + q.disc).toBeLessThanOrEqual(radii(size).signInner);
        const off = Math.abs(((q.drawAngle - q.angle + 540) % 360) - 180);
        expect(off).toBeLessThan(maxShift);
      }
    }
  });

  it('leaves lone planets at their true angle and moves a disc off a cusp line', () => {
    const free = placePlanets(at([10, 100, 200]), [], 300);
    expect(free.map((x) => [x.drawAngle, x.radius, x.scale])).toEqual([
      [10, 101.5, 1],
      [100, 101.5, 1],
      [200, 101.5, 1],
    ]);
    const onCusp = placePlanets(at([50]), [50.5], 300)[0]!;
    expect(onCusp.radius).toBeGreaterThan(101.5);
    expect(onCusp.drawAngle).toBe(50);
  });
});
