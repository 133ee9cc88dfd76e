// @vitest-environment node
// The fallback scorer against the real WebAssembly engine: the same rankings for every
// category on a real chart's lines and a sample of shipped cities. Needs the WebAssembly build
// (build-wasm), which the README's test command makes before the interface tests.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Engine, EngineFactory } from '../engine/engineTypes';
import type { CityRanking as EngineRanking } from '../engine/generated/engineRecords';
import { scoreCategory } from './fallbackScorer';
import { chartResult, NEW_YORK_1990 } from './fixtures/chart';
import { scoutLinesOf } from './lines';
import { buildConfig, DEFAULT_SETTINGS } from './settings';
import type { ScoutCity, ScoutConfig, ScoutLine, ZenithData } from './types';

const dir = fileURLToPath(new URL('../../build-wasm/', import.meta.url));
type ScoutEngine = Engine & {
  scout_cities_for_category(cities: unknown, lines: unknown, category: number, sort: number, config: unknown, zenith: unknown): EngineRanking[];
};
let engine: ScoutEngine;
let cities: ScoutCity[];
let lines: ScoutLine[];
let planetary: ScoutLine[];
let aspects: ScoutLine[];
let zenith: ZenithData[];

beforeAll(async () => {
  if (!existsSync(`${dir}engine/lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}engine/lineatlas_engine.js`).href)).default as EngineFactory;
  engine = (await factory({ wasmBinary: readFileSync(`${dir}engine/lineatlas_engine.wasm`) })) as ScoutEngine;
  const chart = NEW_YORK_1990;
  ({ planetaryLines: planetary, aspectLines: aspects, zenithPoints: zenith } = scoutLinesOf(chartResult(chart)));
  lines = [...planetary, ...aspects];
  const all = JSON.parse(readFileSync(`${dir}data/geonames-cities.json`, 'utf8')) as { n: string; c: string; a: number; o: number; r?: string | null }[];
  // every 30th city: about 800 places on every continent
  cities = all.filter((_, i) => i % 30 === 0).map((c) => ({ name: c.n, country: c.c, lat: c.a, lon: c.o, admin1: c.r ?? null }));
}, 120_000);

// Same cities in the same order, scores and distances equal to 1e-6; mismatches listed at once.
function expectSame(ours: EngineRanking[], theirs: EngineRanking[]) {
  expect(ours.map((r) => `${r.city_name}/${r.country}`)).toEqual(theirs.map((r) => `${r.city_name}/${r.country}`));
  const close = (a: number, b: number) => Math.abs(a - b) < 1e-6;
  const differ = ours.filter((o, i) => {
    const t = theirs[i]!;
    return (
      !close(o.benefit_score, t.benefit_score) ||
      !close(o.intensity_score, t.intensity_score) ||
      !close(o.volatility_score, t.volatility_score) ||
      o.mixed_flag !== t.mixed_flag ||
      o.nature !== t.nature ||
      o.top_influences.length !== t.top_influences.length ||
      o.top_influences.some(([p, a, km], k) => p !== t.top_influences[k]![0] || a !== t.top_influences[k]![1] || !close(km, t.top_influences[k]![2]))
    );
  });
  expect(differ.map((r) => r.city_name)).toEqual([]);
}

describe('the fallback scorer equals the engine', () => {
  const studio = buildConfig(DEFAULT_SETTINGS);
  const everything: ScoutConfig = {
    kernel_type: 'Linear',
    kernel_parameter: 400,
    max_distance_km: 600,
    volatility_penalty: 0.45,
    modules: { ...studio.modules, vedic_mode: true, excluded_planets: ['Pluto'], zenith_belt: true, zenith_amplification: true, adventure_factor: 1.3, material_factor: 0.8, aspect_lines_enabled: false },
  };
  it.each([0, 1, 2, 3, 4, 5])('category %i with the studio configuration', (category) => {
    const theirs = engine.scout_cities_for_category(cities, lines, category, 2, studio, zenith);
    expect(theirs.length).toBeGreaterThan(100);
    expectSame(scoreCategory(cities, lines, category, studio, zenith), theirs);
  });
  it.each([1, 3])('category %i with every module that changes scores (Vedic nodes, zenith, preferences, no aspect lines)', (category) => {
    expectSame(scoreCategory(cities, lines, category, everything, zenith), engine.scout_cities_for_category(cities, lines, category, 2, everything, zenith));
  });
  it('an unreadable configuration scores as the balanced preset in both', () => {
    const bad = { kernel_type: 'gaussian', kernel_parameter: 1, max_distance_km: 1, volatility_penalty: 0 } as unknown as ScoutConfig;
    expectSame(scoreCategory(cities, lines, 0, bad, zenith), engine.scout_cities_for_category(cities, lines, 0, 2, bad, zenith));
  });
});

describe('the six categories at once', () => {
  it('equal each category\'s own call, from one reading of the cities and lines', () => {
    const studio = buildConfig(DEFAULT_SETTINGS);
    const all = (engine as ScoutEngine & { scout_cities_all_categories(c: unknown, l: unknown, s: number, cfg: unknown, z: unknown, parallel: boolean): EngineRanking[][] })
      .scout_cities_all_categories(JSON.stringify(cities), JSON.stringify(lines), 2, studio, zenith, false);
    expect(all).toHaveLength(6);
    all.forEach((list, category) => expectSame(list, engine.scout_cities_for_category(cities, lines, category, 2, studio, zenith)));
  });
});
