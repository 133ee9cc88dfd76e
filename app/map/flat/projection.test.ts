import { geoPath } from 'd3-geo';
import { describe, expect, it } from 'vitest';
import { makeProjection, MERCATOR_MAX_LATITUDE, PROJECTIONS, type FlatProjection } from './projection';

const W = 2000;
const H = 1000;
const px = (p: FlatProjection, lng: number, lat: number) => {
  const xy = p.project(lng, lat);
  if (!xy) throw new Error(`(${lng}, ${lat}) is off the map`);
  return xy;
};

describe('fitting the world into the frame', () => {
  it.each(PROJECTIONS)('%s: centred, touching the frame on one axis and inside it on the other', (name) => {
    const p = makeProjection(name, { width: W, height: H });
    const top = p.maxLatitude;
    const [left] = px(p, -180, 0);
    const [right] = px(p, 180, 0);
    const [, yTop] = px(p, 0, top);
    const [, yBottom] = px(p, 0, -top);
    expect((left + right) / 2).toBeCloseTo(W / 2, 9);
    expect((yTop + yBottom) / 2).toBeCloseTo(H / 2, 9);
    const fillsWidth = Math.abs(right - left - W) < 1e-6;
    const fillsHeight = Math.abs(yBottom - yTop - H) < 1e-6;
    expect(fillsWidth || fillsHeight).toBe(true);
    expect(right - left).toBeLessThanOrEqual(W + 1e-6);
    expect(yBottom - yTop).toBeLessThanOrEqual(H + 1e-6);
    expect(yTop).toBeLessThan(yBottom); // north is up
  });

  it('honours the frame offset', () => {
    const a = makeProjection('robinson', { width: 800, height: 400 });
    const b = makeProjection('robinson', { width: 800, height: 400, left: 30, top: 50 });
    const [ax, ay] = px(a, 12, 34);
    const [bx, by] = px(b, 12, 34);
    expect(bx - ax).toBeCloseTo(30, 9);
    expect(by - ay).toBeCloseTo(50, 9);
  });
});

describe('known points', () => {
  // Shapes that do not depend on the scale: ratios of fitted pixel offsets from the centre.
  const dx = (p: FlatProjection, lng: number, lat: number) => px(p, lng, lat)[0] - p.centre[0];
  const dy = (p: FlatProjection, lng: number, lat: number) => p.centre[1] - px(p, lng, lat)[1];

  it('equirectangular is linear in both degrees', () => {
    const p = makeProjection('equirectangular', { width: W, height: H });
    expect(px(p, 90, 45)).toEqual([1500, 250]);
    expect(px(p, -180, -90)).toEqual([0, 1000]);
  });

  it('mercator: y = ln tan(45° + φ/2), cut at ±80°', () => {
    const p = makeProjection('mercator', { width: W, height: H });
    const merc = (lat: number) => Math.log(Math.tan(Math.PI / 4 + (lat * Math.PI) / 360));
    expect(dy(p, 0, 60) / dy(p, 0, 80)).toBeCloseTo(merc(60) / merc(80), 12);
    expect(dx(p, 90, 0) / dy(p, 0, 80)).toBeCloseTo(Math.PI / 2 / merc(80), 12);
    expect(px(p, 0, MERCATOR_MAX_LATITUDE)[1]).toBeCloseTo(0, 9); // height-limited: 80° is the top edge
    expect(p.project(0, 80.01)).toBeNull();
    expect(p.project(0, -85)).toBeNull();
  });

  it('robinson follows its table at the 5° nodes', () => {
    const p = makeProjection('robinson', { width: W, height: H });
    // Robinson's table: [latitude, parallel length, distance from the equator (pole = 1)]
    for (const [lat, len, y] of [[20, 0.9822, 0.248], [45, 0.8962, 0.5571], [70, 0.7186, 0.8435], [90, 0.5322, 1]] as const) {
      expect(dx(p, 180, lat) / dx(p, 180, 0)).toBeCloseTo(len, 4);
      expect(dy(p, 0, lat) / dy(p, 0, 90)).toBeCloseTo(y, 4);
    }
  });

  it('mollweide is an ellipse twice as wide as tall; y = √2 sin θ with 2θ + sin 2θ = π sin φ', () => {
    const p = makeProjection('mollweide', { width: W, height: H });
    expect(dx(p, 180, 0) / dy(p, 0, 90)).toBeCloseTo(2, 9);
    // θ = 45° where π sin φ = π/2 + 1
    const phi = (Math.asin((Math.PI / 2 + 1) / Math.PI) * 180) / Math.PI;
    expect(dy(p, 0, phi) / dy(p, 0, 90)).toBeCloseTo(Math.SQRT1_2, 9);
  });

  it('equal earth and natural earth keep their polynomials at the pole', () => {
    const ee = makeProjection('equalearth', { width: W, height: H });
    // Šavrič, Patterson & Jenny (2018): x ∝ λ cos θ / (A1 + 3A2 θ² + 7A3 θ⁶ + 9A4 θ⁸), sin θ = (√3/2) sin φ
    const A = [1.340264, -0.081106, 0.000893, 0.003796];
    const d = (t: number) => A[0]! + 3 * A[1]! * t ** 2 + 7 * A[2]! * t ** 6 + 9 * A[3]! * t ** 8;
    const theta = Math.PI / 3; // sin θ = (√3/2) sin φ at φ = 90°
    expect(dx(ee, 180, 90) / dx(ee, 180, 0)).toBeCloseTo((Math.cos(theta) / d(theta)) / (1 / d(0)), 9);
    const ne = makeProjection('naturalearth', { width: W, height: H });
    const phi = Math.PI / 2;
    const len = 0.8707 - 0.131979 * phi ** 2 - 0.013791 * phi ** 4 + 0.003971 * phi ** 10 - 0.001529 * phi ** 12;
    expect(dx(ne, 180, 90) / dx(ne, 180, 0)).toBeCloseTo(len / 0.8707, 9);
  });
});

describe('screen to coordinates and back', () => {
  it.each(PROJECTIONS)('%s: every pixel of a grid on the map comes back within 0.5 px', (name) => {
    const p = makeProjection(name, { width: W, height: H });
    let onMap = 0;
    for (let x = 5; x < W; x += 37) {
      for (let y = 5; y < H; y += 23) {
        const ll = p.invert(x, y);
        if (!ll) continue;
        onMap++;
        const [bx, by] = px(p, ll[0], ll[1]);
        expect(Math.hypot(bx - x, by - y)).toBeLessThan(0.5);
      }
    }
    expect(onMap).toBeGreaterThan(800);
  });

  it('a pixel off the world is no place', () => {
    expect(makeProjection('robinson', { width: W, height: H }).invert(3, 3)).toBeNull();
    expect(makeProjection('mollweide', { width: W, height: H }).invert(1995, 990)).toBeNull();
    expect(makeProjection('mercator', { width: W, height: H }).invert(50, 500)).toBeNull(); // left of the square-ish map
  });

  it("the d3 projection keeps Mercator's drawing inside its ±80° frame", () => {
    const p = makeProjection('mercator', { width: W, height: H });
    expect(geoPath(p.geo)({ type: 'LineString', coordinates: [[0, 85], [10, 86]] })).toBeNull();
    const [minX, minY] = geoPath(p.geo).bounds({ type: 'Sphere' })[0];
    expect(minY).toBeCloseTo(0, 6);
    expect(minX).toBeCloseTo(px(p, -180, 0)[0], 6);
  });

  it('the d3 projection places points as project() does', () => {
    for (const name of PROJECTIONS) {
      const p = makeProjection(name, { width: W, height: H });
      const a = p.geo([123.4, -56.7])!;
      const b = px(p, 123.4, -56.7);
      expect(Math.hypot(a[0] - b[0], a[1] - b[1])).toBeLessThan(1e-6);
    }
  });
});
