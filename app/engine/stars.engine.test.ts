// @vitest-environment node
// The fixed stars through the engine operations the studio calls, with the real WebAssembly
// engine (build-wasm/engine, made by the README's test command before the interface tests).
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Engine, EngineFactory } from './engineTypes';
import { engineOps } from './engineOps';
import { STAR_NATURES } from '../interpretation/starCard';
import { DEFAULT_STAR_LAYER, starParansNear } from '../lines/stars';

const dir = fileURLToPath(new URL('../../build-wasm/engine/', import.meta.url));
let engine: Engine;
const J2000 = 2451545.0;

beforeAll(async () => {
  if (!existsSync(`${dir}lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}lineatlas_engine.js`).href)).default as EngineFactory;
  engine = await factory({ wasmBinary: readFileSync(`${dir}lineatlas_engine.wasm`) });
}, 120_000);

describe('fixed stars through the engine operations', () => {
  it('the catalogue holds every star the studio names and is brightest first', () => {
    const all = engineOps.starCatalogue(engine, 99);
    const names = new Set(all.map((s) => s.name));
    for (const n of [...Object.keys(STAR_NATURES), ...DEFAULT_STAR_LAYER.stars]) expect(names.has(n), n).toBe(true);
    const mags = all.map((s) => s.magnitude);
    expect(mags).toEqual([...mags].sort((a, b) => a - b));
    expect(engineOps.starCatalogue(engine, 1).every((s) => s.magnitude <= 1)).toBe(true);
  });

  it('star lines arrive as line records with [lat, lng] points; unknown stored names are left out', () => {
    const r = engineOps.starLines(engine, J2000, ['Regulus', 'No Such Star', 'Spica', 'Regulus'])!;
    expect(r.stars.map((s) => s.name).sort()).toEqual(['Regulus', 'Spica']);
    expect(r.starLines.map((l) => `${l.planet} ${l.lineType}`).sort()).toEqual(
      ['Regulus ASC', 'Regulus DSC', 'Regulus IC', 'Regulus MC', 'Spica ASC', 'Spica DSC', 'Spica IC', 'Spica MC'],
    );
    const mc = r.starLines.find((l) => l.planet === 'Regulus' && l.lineType === 'MC')!;
    expect(mc.points.length).toBeGreaterThan(10);
    expect(mc.points.every((p) => Array.isArray(p) && Math.abs(p[0]) <= 90 && Math.abs(p[1]) <= 180)).toBe(true);
    // an MC line is a meridian: one longitude along it
    expect(new Set(mc.points.map((p) => p[1].toFixed(6))).size).toBe(1);
    // parans pair a star with a body, and the ones near a latitude come out of the same list
    expect(r.starParans.length).toBeGreaterThan(0);
    expect(r.starParans.every((p) => ['Regulus', 'Spica'].includes(p.planet1) !== ['Regulus', 'Spica'].includes(p.planet2))).toBe(true);
    const p0 = r.starParans[0]!;
    expect(starParansNear(r.starParans, p0.latitude + 0.5)).toContainEqual(expect.objectContaining({ planet1: p0.planet1, planet2: p0.planet2, latitude: p0.latitude }));
  });

  it('nothing for no known name or an unusable date, instead of an engine error', () => {
    expect(engineOps.starLines(engine, J2000, ['Nope'])).toBeUndefined();
    expect(engineOps.starLines(engine, J2000, [])).toBeUndefined();
    expect(engineOps.starLines(engine, Number.NaN, ['Regulus'])).toBeUndefined();
  });
});
