import { describe, expect, it } from 'vitest';
import { toUncertaintyBands } from '../../engine/convert';
import type { UncertaintyBandsResult } from '../../engine/engineTypes';
import type { UncertaintyBands } from '../../engine/records';
import { BAND_OPACITY, bandHalfWidthKm, bandPolygons, bandWidthText, simplifyRing } from './uncertaintyBands';

const KM = (6371 * Math.PI) / 180;
const ring = (w: number, e: number): [number, number][] => [[w, -10], [w, 10], [e, 10], [e, -10], [w, -10]];

// Sun MC: 2° wide at −10°, 4° wide at +10°; Moon ASC split at ±180 into two rings.
const bands: UncertaintyBands = {
  julianDate: 2451545,
  minutes: 30,
  bands: [
    { planet: 'Sun', lineType: 'MC', color: '#E8871E', rows: [[-10, 0, 2], [10, 0, 4]], rings: [ring(0, 2)] },
    { planet: 'Moon', lineType: 'ASC', color: '#C0C0C0', rows: [[-60, 170, 190], [60, 175, 195]], rings: [ring(170, 180), ring(-180, 15)] },
  ],
};

describe('uncertainty band polygons', () => {
  it('draws the rings of the bands whose lines are shown, in their colour, and nothing when the layer is off', () => {
    const all = bandPolygons(bands, true, { shows: () => true });
    expect(all).toHaveLength(3);
    expect(all[1]).toEqual({ ring: ring(170, 180), color: '#C0C0C0', opacity: BAND_OPACITY });
    // outlines reach the globe simplified
    const dense = { ...bands, bands: [{ ...bands.bands[0]!, rings: [[[0, -10], [0, 0], [0, 10], [2, 10], [2, 0], [2, -10], [0, -10]] as [number, number][]] }] };
    expect(bandPolygons(dense, true, { shows: () => true })[0]!.ring).toEqual(ring(0, 2));
    expect(bandPolygons(bands, true, { shows: (p, t) => p === 'Sun' && t === 'MC' }).map((b) => b.color)).toEqual(['#E8871E']);
    expect(bandPolygons(bands, false, { shows: () => true })).toEqual([]);
    expect(bandPolygons(null, true, { shows: () => true })).toEqual([]);
  });

  it('leaves out outline points within the tolerance and keeps the corners, the turns and the winding', () => {
    // a meridian band sampled every 2° of latitude: its four corners remain
    const meridian: [number, number][] = [];
    for (let lat = -89; lat <= 89; lat += 2) meridian.push([10, lat]);
    for (let lat = 89; lat >= -89; lat -= 2) meridian.push([17.5, lat]);
    meridian.push([10, -89]);
    expect(simplifyRing(meridian, 0.05)).toEqual([[10, -89], [10, 89], [17.5, 89], [17.5, -89], [10, -89]]);
    // a curved edge keeps enough points to stay within the tolerance of every dropped one
    const curve: [number, number][] = [];
    for (let lat = -60; lat <= 60; lat += 0.5) curve.push([20 * Math.sin((lat * Math.PI) / 120), lat]);
    for (let lat = 60; lat >= -60; lat -= 0.5) curve.push([3 + 20 * Math.sin((lat * Math.PI) / 120), lat]);
    curve.push(curve[0]!);
    const kept = simplifyRing(curve, 0.05);
    expect(kept.length).toBeLessThan(curve.length / 4);
    expect(kept[0]).toEqual(curve[0]);
    expect(kept.at(-1)).toEqual(curve[0]);
    for (const p of curve) {
      const near = kept.slice(0, -1).some((a, i) => {
        const b = kept[i + 1]!;
        const t = Math.max(0, Math.min(1, ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2)));
        return Math.hypot(p[0] - a[0] - t * (b[0] - a[0]), p[1] - a[1] - t * (b[1] - a[1])) <= 0.05 + 1e-9;
      });
      expect(near).toBe(true);
    }
    // up the west edge first, as the globe's polygons take them
    expect(kept[1]![1]).toBeGreaterThan(kept[0]![1]);
  });

  it('measures half the width along the parallel, straight between rows', () => {
    expect(bandHalfWidthKm(bands.bands[0]!, 0)).toBeCloseTo(1.5 * KM, 6);
    expect(bandHalfWidthKm(bands.bands[0]!, 10)).toBeCloseTo(2 * KM * Math.cos(Math.PI / 18), 6);
    // 20° wide across the antimeridian, at 60° where a degree of longitude is half as long
    expect(bandHalfWidthKm(bands.bands[1]!, 60)).toBeCloseTo(10 * KM * 0.5, 6);
    expect(bandHalfWidthKm(bands.bands[0]!, 11)).toBeNull();
    expect(bandHalfWidthKm(bands.bands[0]!, NaN)).toBeNull();
  });

  it.each([
    ['a natal MC line', { type: 'planetary', planet: 'Sun', lineType: 'MC' }, { lat: 0 }, `±${Math.round(1.5 * KM)} km here`],
    ['a transit line', { type: 'planetary', planet: 'Sun', lineType: 'MC', isTransit: true }, { lat: 0 }, null],
    ['an aspect line', { type: 'aspect', planet: 'Sun', lineType: 'MC' }, { lat: 0 }, null],
    ['a line without a band', { type: 'planetary', planet: 'Mars', lineType: 'MC' }, { lat: 0 }, null],
    ['no clicked place', { type: 'planetary', planet: 'Sun', lineType: 'MC' }, undefined, null],
  ])('says the width at the place for %s', (_n, line, at, text) => {
    expect(bandWidthText(bands, line, at)).toBe(text);
  });

  it('reads the engine record: row triples and ring points as [lng, lat], packed or not', () => {
    const raw = {
      julian_date: 1,
      uncertainty_minutes: 15,
      bands: [
        {
          planet: 'Sun',
          line_type: 'ASC',
          color: '#E8871E',
          rows: [{ lat: -5, west: 1, east: 2 }],
          rings: [{ points: new Float64Array([-5, 1, 5, 1, 5, 2, -5, 1]) }, { points: [{ lat: 3, lng: 4 }] }],
        },
      ],
    } as unknown as UncertaintyBandsResult;
    const b = toUncertaintyBands(raw);
    expect(b.minutes).toBe(15);
    expect(b.bands[0]!.rows).toEqual([[-5, 1, 2]]);
    expect(b.bands[0]!.rings).toEqual([[[1, -5], [1, 5], [2, 5], [1, -5]], [[4, 3]]]);
  });
});
