// Lines through time in the WebAssembly engine: each technique's line set and a place's
// timeline give what the native tool gives for the same call, and bad arguments are refused.
//   LINEATLAS_ENGINE=build-wasm/engine LINEATLAS_NATIVE=build/bin/lineatlas node --test tests/wasm/
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { loadEngine } from './golden.mjs';

const engineDir = process.env.LINEATLAS_ENGINE ?? 'build-wasm/engine';
const nativeTool = process.env.LINEATLAS_NATIVE ?? 'build/bin/lineatlas';
const native = (op, args) => JSON.parse(execFileSync(nativeTool, ['call', op, JSON.stringify(args)], { encoding: 'utf8', maxBuffer: 64 << 20 }));

// Native and WebAssembly maths libraries differ in the last bits; refined roots may differ
// by a bisection step (1e-6 day).
function assertClose(actual, expected, tolerance, where) {
  if (typeof expected === 'number') {
    assert.ok(Math.abs(actual - expected) <= tolerance * Math.max(1, Math.abs(expected)), `${where}: ${actual} vs ${expected}`);
  } else if (Array.isArray(expected)) {
    assert.equal(actual.length, expected.length, where);
    expected.forEach((e, i) => assertClose(actual[i], e, tolerance, `${where}[${i}]`));
  } else if (expected && typeof expected === 'object') {
    assert.deepEqual(Object.keys(actual), Object.keys(expected), where);
    for (const k of Object.keys(expected)) assertClose(actual[k], expected[k], tolerance, `${where}.${k}`);
  } else {
    assert.equal(actual, expected, where);
  }
}

const BIRTH = 2448029.2708333335; // 1990-05-17 18:30 UTC, New York
const cases = [
  ['calculate_progressed_lines', [40.7128, -74.006, BIRTH, 2459000.5, 1.0, 'solar-arc'], 'progressed'],
  ['calculate_progressed_lines', [40.7128, -74.006, BIRTH, 2459000.5, 1.0, 'naibod'], 'progressed'],
  ['calculate_directed_lines', [40.7128, -74.006, BIRTH, 2470000.5, 1.0], 'directed'],
  ['calculate_transits_on_natal_lines', [40.7128, -74.006, BIRTH, 2460676.5, 1.0], 'transits-on-natal'],
  ['calculate_solar_return_lines', [40.7128, -74.006, BIRTH, 2026, 1.0], 'solar-return'],
  ['calculate_lunar_return_lines', [40.7128, -74.006, BIRTH, 2026, 2, 1.0], 'lunar-return'],
];

let engine;
before(async () => {
  engine = await loadEngine(engineDir);
});
after(() => setTimeout(() => process.exit(process.exitCode ?? 0), 50).unref());

describe(`lines through time, engine ${engineDir}`, () => {
  test('every technique gives the native lines, each marked with its technique', (t) => {
    if (typeof engine.calculate_progressed_lines !== 'function') return t.skip('no line engine in this build');
    for (const [op, args, technique] of cases) {
      const w = engine[op](...args);
      const n = native(op, args);
      assertClose(w.julian_date, n.julian_date, 1e-12, op);
      assertClose(w.gmst, n.gmst, 1e-12, op);
      assert.equal(w.planetary_lines.length, 52, op);
      for (let i = 0; i < 52; i++) {
        assert.equal(w.planetary_lines[i].technique, technique, op);
        assertClose(w.planetary_lines[i].points, n.planetary_lines[i].points, 1e-11, `${op} line ${i}`);
      }
    }
  });

  test('a timeline gives the native intervals; bad requests are refused with the reason', (t) => {
    if (typeof engine.calculate_place_timeline !== 'function') return t.skip('no line engine in this build');
    const args = [BIRTH, 51.5074, -0.1278, 2460310.5, 2461406.5, 500, ['transits-on-natal', { technique: 'progressed', bodies: ['Moon', 4] }], 'solar-arc'];
    const w = engine.calculate_place_timeline(...args);
    const n = native('calculate_place_timeline', args);
    assert.ok(w.intervals.length > 0);
    assert.deepEqual(Object.keys(w.intervals[0]), ['technique', 'planet', 'line_type', 'start_jd', 'end_jd', 'exact_jd', 'exact_utc', 'closest_km']);
    const times = (list) => list.map(({ exact_utc: _, closest_km: km, ...rest }) => ({ ...rest, closest_km: km / 1e6 }));
    assertClose(times(w.intervals), times(n.intervals), 2e-12, 'intervals');
    assert.throws(() => engine.calculate_place_timeline(BIRTH, 0, 0, 2460310.5, 2460310.5 + 40000, 500, [], 'solar-arc'), /100 years/);
    assert.throws(() => engine.calculate_place_timeline(BIRTH, 0, 0, 2460310.5, 2460400.5, 500, ['solar-return'], 'solar-arc'), /technique/);
    assert.throws(() => engine.calculate_progressed_lines(0, 0, BIRTH, 2460310.5, 1.0, 'fast'), /naibod/);
  });
});
