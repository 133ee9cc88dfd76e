import { describe, expect, it } from 'vitest';
import cases from './fixtures/cut-cases.json';
import { cutLine, cutOptionsFor, projectedPieces } from './cut';
import { makeProjection, PROJECTIONS } from './projection';
import { sampleChart } from '../fixtures/sampleChart';

interface CutCase {
  name: string;
  points: (number | null)[][];
  options: { maxLatitudeJump?: number; maxLatitude?: number };
  pieces: number[][][];
}

describe('cutting lines for a flat map (the cases the native map is tested on too)', () => {
  it.each((cases as CutCase[]).map((c) => [c.name, c] as const))('%s', (_, c) => {
    const got = cutLine(c.points, c.options);
    expect(got.length).toBe(c.pieces.length);
    got.forEach((piece, i) => {
      const want = c.pieces[i]!;
      expect(piece.length).toBe(want.length);
      piece.forEach(([lat, lng], k) => {
        expect(lat).toBeCloseTo(want[k]![0]!, 9);
        expect(lng).toBeCloseTo(want[k]![1]!, 9);
      });
    });
  });

  it('no piece of a real sweep around the world steps more than 180° in longitude', () => {
    // an ASC-like curve sampled every 1° of longitude from 170° eastward once around
    const pts = Array.from({ length: 361 }, (_, i) => {
      const lng = ((170 + i + 180) % 360) - 180;
      return [40 * Math.sin((i * Math.PI) / 180), lng] as [number, number];
    });
    const pieces = cutLine(pts, cutOptionsFor('ASC'));
    expect(pieces.length).toBe(2);
    for (const p of pieces) for (let i = 1; i < p.length; i++) expect(Math.abs(p[i]![1] - p[i - 1]![1])).toBeLessThanOrEqual(180);
  });

  it('horizon lines split at polar jumps, meridians never; both stop at a latitude limit', () => {
    expect(cutOptionsFor('DSC', 80)).toEqual({ maxLatitudeJump: 60, maxLatitude: 80 });
    expect(cutOptionsFor('MC')).toEqual({ maxLatitudeJump: 0, maxLatitude: 90 });
  });
});

describe('projected pieces', () => {
  const chart = sampleChart();
  it.each(PROJECTIONS)('%s: no drawn step of a whole chart spans the map (no streaks)', (name) => {
    const p = makeProjection(name, { width: 2000, height: 1000 });
    let drawn = 0;
    for (const l of chart.planetaryLines) {
      const pieces = projectedPieces(l.lineType, l.points, p);
      if (pieces.length) drawn++;
      for (const piece of pieces) for (let i = 1; i < piece.length; i++) expect(Math.abs(piece[i]![0] - piece[i - 1]![0])).toBeLessThan(200);
    }
    expect(drawn).toBe(chart.planetaryLines.length);
  });
});
