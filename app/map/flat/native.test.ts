// The studio's flat map and `lineatlas map` place the same points on the same pixels: the native
// tool (build/bin/lineatlas, built before the interface's tests) projects a table of points
// through PROJ, this module through d3, and the two must agree within half a pixel.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { makeProjection, PROJECTIONS } from './projection';

const CLI = process.env.LINEATLAS_CLI ?? resolve(__dirname, '../../../build/bin/lineatlas');
const built = existsSync(CLI);
if (!built) console.warn(`native projection comparison skipped: no ${CLI} (build the native tool first)`);

// [lng, lat]: the antimeridian and just inside it, the poles and near them, Mercator's ±80° limit
// and just past it, and places all over.
const POINTS: [number, number][] = [
  [0, 0], [180, 0], [-180, 0], [179.999, 45], [-179.999, -45], [180, 66.5], [-180, -66.5],
  [0, 90], [0, -90], [120, 89.9], [-60, -89.9], [45, 80], [-135, -80], [10, 79.99], [10, 80.01], [-170, -85],
  [-74.006, 40.713], [2.352, 48.857], [139.692, 35.69], [-43.173, -22.907], [151.209, -33.868],
  [18.424, -33.925], [-149.9, 61.218], [37.618, 55.756], [-0.001, 0.001], [90, -10], [-100, 30],
];

function nativeProject(projection: string, width: number, height: number): ([number, number] | null)[] {
  const out = execFileSync(CLI, ['project', '--projection', projection, '--width', String(width), '--height', String(height)], {
    input: JSON.stringify(POINTS),
    encoding: 'utf8',
  });
  return JSON.parse(out) as ([number, number] | null)[];
}

describe.skipIf(!built)('the native map and the flat map place points alike', () => {
  it.each(PROJECTIONS.flatMap((p) => [[p, 2000, 1000], [p, 1280, 800]] as const))('%s at %i×%i: within 0.5 px', (name, width, height) => {
    const native = nativeProject(name, width, height);
    const flat = makeProjection(name, { width, height });
    expect(native.length).toBe(POINTS.length);
    POINTS.forEach(([lng, lat], i) => {
      const a = native[i] ?? null;
      const b = flat.project(lng, lat);
      expect(a === null, `(${lng}, ${lat}) shown by one side only`).toBe(b === null);
      if (a && b) expect(Math.hypot(a[0] - b[0], a[1] - b[1]), `(${lng}, ${lat})`).toBeLessThan(0.5);
    });
  });
});
