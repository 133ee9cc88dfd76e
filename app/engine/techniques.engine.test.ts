// @vitest-environment node
// The engine worker's lines through time and a place's timeline, with the real WebAssembly
// engine (build-wasm/engine, as the README's test command makes it): each technique's lines
// arrive marked with it, packed and converted like the transit overlay's; the combined view is
// the slow bodies' transits with the inner bodies' progressions; a timeline's intervals hold
// their exact crossing. The engine's own accuracy is tested beside the engine.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { birthAt } from '../birth/birth';
import { resolvedBirth } from '../birth/instant';
import { toTransitLines } from './convert';
import { COMBINED_INNER_BODIES, COMBINED_SLOW_BODIES, engineOps } from './engineOps';
import type { AstroResultLocal, Engine, EngineFactory } from './engineTypes';
import { createEngineWorkerHandler, type EngineWorkerReply } from './workerHandler';

const dir = fileURLToPath(new URL('../../build-wasm/engine/', import.meta.url));
let engine: Engine;

beforeAll(async () => {
  if (!existsSync(`${dir}lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}lineatlas_engine.js`).href)).default as EngineFactory;
  engine = await factory({ wasmBinary: readFileSync(`${dir}lineatlas_engine.wasm`) });
}, 120_000);

// 12 April 1990 08:30 in Kathmandu (02:45 UTC)
const BIRTH_JD = 2447993.6145833;
const birth = resolvedBirth(birthAt('1990-04-12', '08:30', { name: 'Kathmandu', latitude: 27.70169, longitude: 85.3206, zone: 'Asia/Kathmandu' }), BIRTH_JD, 'engine');
const AT_30 = BIRTH_JD + 30 * 365.2422;

const mcLongitude = (r: { planetary_lines: AstroResultLocal['planetary_lines'] }, planet: string) =>
  r.planetary_lines.find((l) => l.planet === planet && l.line_type === 'MC')!.longitude!;

async function call(op: string, args: unknown[]): Promise<EngineWorkerReply> {
  const posted: EngineWorkerReply[] = [];
  const handle = createEngineWorkerHandler({ loadEngine: async () => engine, isEngineReady: () => true, post: (r) => posted.push(r) });
  await handle({ type: 'call', id: 'x', op, args });
  return posted[0]!;
}

describe('lines through time in the engine worker', () => {
  it.each([
    ['transits-on-natal', 'transits-on-natal'],
    ['progressed', 'progressed'],
    ['directed', 'directed'],
    ['solar-return', 'solar-return'],
    ['lunar-return', 'lunar-return'],
  ])('%s: every line is marked with its technique, points packed and converted like transits', async (technique, marked) => {
    const reply = await call('techniqueLines', [technique, birth, AT_30, 2020, 4, 2]);
    expect(reply.type).toBe('answer');
    const raw = (reply as { value: AstroResultLocal }).value;
    expect(raw.planetary_lines.length).toBeGreaterThanOrEqual(40);
    expect(new Set(raw.planetary_lines.map((l) => l.technique))).toEqual(new Set([marked]));
    expect(raw.planetary_lines[0]!.points).toBeInstanceOf(Float64Array);
    const lines = toTransitLines(raw);
    expect(lines.planetaryLines[0]!.points[0]).toHaveLength(2);
    expect(lines.planetaryLines[0]!.technique).toBe(marked);
  });

  it('the moment moves the progressed and directed lines; a return depends on its year, not the moment', () => {
    // (the progressed Sun's MC stays put: the angles advance by the Sun's own arc; the Moon moves in each)
    for (const technique of ['progressed', 'directed', 'transits-on-natal']) {
      const a = engineOps.techniqueLines(engine, technique, birth, AT_30, 0, 0, 2)!;
      const b = engineOps.techniqueLines(engine, technique, birth, AT_30 + 365.25, 0, 0, 2)!;
      expect(mcLongitude(a, 'Moon'), technique).not.toBeCloseTo(mcLongitude(b, 'Moon'), 1);
    }
    const r2020 = engineOps.techniqueLines(engine, 'solar-return', birth, 0, 2020, 1, 2)!;
    const r2020again = engineOps.techniqueLines(engine, 'solar-return', birth, AT_30, 2020, 7, 2)!;
    const r2021 = engineOps.techniqueLines(engine, 'solar-return', birth, 0, 2021, 1, 2)!;
    expect(r2020again.julian_date).toBe(r2020.julian_date);
    expect(r2021.julian_date - r2020.julian_date).toBeCloseTo(365.24, 0);
    // the return lies near the birthday (12 April) of its year
    expect(new Date((r2020.julian_date - 2440587.5) * 86_400_000).toISOString().slice(0, 7)).toBe('2020-04');
  });

  it('the combined view: transits of the slow bodies with progressions of the inner ones, nothing else', () => {
    const combined = engineOps.techniqueLines(engine, 'combined', birth, AT_30, 0, 0, 2)!;
    const transits = engineOps.techniqueLines(engine, 'transits-on-natal', birth, AT_30, 0, 0, 2)!;
    const progressed = engineOps.techniqueLines(engine, 'progressed', birth, AT_30, 0, 0, 2)!;
    const bodies = new Set(combined.planetary_lines.map((l) => `${l.technique} ${l.planet}`));
    expect(bodies).toEqual(new Set([...COMBINED_SLOW_BODIES.map((b) => `transits-on-natal ${b}`), ...COMBINED_INNER_BODIES.map((b) => `progressed ${b}`)]));
    expect(mcLongitude(combined, 'Jupiter')).toBe(mcLongitude(transits, 'Jupiter'));
    expect(mcLongitude(combined, 'Venus')).toBe(mcLongitude(progressed, 'Venus'));
  });

  it('an unknown technique is an error answer; no birth instant gives nothing', async () => {
    const reply = await call('techniqueLines', ['tertiary', birth, AT_30, 0, 0, 2]);
    expect(reply).toEqual({ type: 'error', id: 'x', message: 'Unknown technique: tertiary' });
    expect(engineOps.techniqueLines(engine, 'progressed', { ...birth, instant: { julianDate: NaN, source: 'engine' } }, AT_30, 0, 0, 2)).toBeUndefined();
  });

  it("a place's timeline: every interval holds its exact crossing, within the period, by the default techniques", async () => {
    // Kathmandu itself, ten years from the thirtieth birthday
    const reply = await call('placeTimeline', [birth, 27.70169, 85.3206, AT_30, AT_30 + 3652.5, 500]);
    expect(reply.type).toBe('answer');
    const t = (reply as { value: ReturnType<typeof engine.calculate_place_timeline> }).value;
    expect(t.intervals.length).toBeGreaterThan(0);
    for (const i of t.intervals) {
      expect(i.start_jd).toBeLessThanOrEqual(i.exact_jd);
      expect(i.exact_jd).toBeLessThanOrEqual(i.end_jd);
      expect(i.start_jd).toBeGreaterThanOrEqual(AT_30 - 1e-6);
      expect(i.end_jd).toBeLessThanOrEqual(AT_30 + 3652.5 + 1e-6);
      expect(i.closest_km).toBeLessThanOrEqual(500);
    }
    expect(new Set(t.intervals.map((i) => i.technique))).toEqual(new Set(['transits-on-natal', 'progressed', 'directed']));
    // a bad orb is the engine's error, answered as one
    const bad = await call('placeTimeline', [birth, 27.7, 85.3, AT_30, AT_30 + 365, -5]);
    expect(bad.type).toBe('error');
  }, 60_000);
});
