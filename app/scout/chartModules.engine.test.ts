// @vitest-environment node
// The chart switches through the WebAssembly engine as the worker calls it: the request's chart
// (built from the real chart's parans and a natal chart's bodies) moves the rankings only with
// the switches on, the engine's run names the switches that had their data, and a switch whose
// data did not come is left out. Needs build-wasm.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import type { EngineFactory } from '../engine/engineTypes';
import { chartResult, NEW_YORK_1990 } from './fixtures/chart';
import { scoutChartOf, scoutLinesOf } from './lines';
import { buildConfig, chartModulesApplied, chartModulesOn, DEFAULT_SETTINGS, type ScoutSettings } from './settings';
import type { EngineRun, ScoutEngine } from './workerCore';

const dir = fileURLToPath(new URL('../../build-wasm/', import.meta.url));
let engine: Required<Pick<ScoutEngine, 'scout_load_cities' | 'scout_run_loaded'>>;

beforeAll(async () => {
  if (!existsSync(`${dir}engine/lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}engine/lineatlas_engine.js`).href)).default as EngineFactory;
  engine = (await factory({ wasmBinary: readFileSync(`${dir}engine/lineatlas_engine.wasm`) })) as never;
  const all = JSON.parse(readFileSync(`${dir}data/geonames-cities.json`, 'utf8')) as { n: string; c: string; a: number; o: number; p: number }[];
  engine.scout_load_cities(JSON.stringify(all.filter((c) => c.p >= 200_000).map((c) => ({ name: c.n, country: c.c, lat: c.a, lon: c.o }))));
}, 120_000);

// New York 1990-07-04: Sun in Cancer (12°), Venus in Gemini, Jupiter in Cancer (exalted), Saturn
// retrograde in Capricorn (domicile); Libra rising. Positions rounded, as a natal chart would give them.
const NATAL = {
  ascendant: 195,
  planets: [
    { planet: 'Sun', longitude: 102, retrograde: false },
    { planet: 'Moon', longitude: 338, retrograde: false },
    { planet: 'Mercury', longitude: 115, retrograde: false },
    { planet: 'Venus', longitude: 71, retrograde: false },
    { planet: 'Mars', longitude: 14, retrograde: false },
    { planet: 'Jupiter', longitude: 101, retrograde: false },
    { planet: 'Saturn', longitude: 292, retrograde: true },
  ],
};
const PARANS = { paranLines: [{ planet1: 'Sun', angle1: 'MC', planet2: 'Jupiter', angle2: 'ASC', latitude: 40.5, isLatitudeCircle: true }] };

const lines = scoutLinesOf(chartResult(NEW_YORK_1990));
const text = JSON.stringify([...lines.planetaryLines, ...lines.aspectLines]);
const run = (s: ScoutSettings, withChart: boolean) => engine.scout_run_loaded(text, 2, buildConfig(s, withChart ? scoutChartOf(PARANS, NATAL, null) : undefined), lines.zenithPoints, false) as EngineRun & { modules_applied?: string[] };
const career = (r: EngineRun) => r.categories[0]!.rankings.map((x) => `${x.city_name} ${x.benefit_score.toFixed(6)}`);

const OFF: ScoutSettings = { ...DEFAULT_SETTINGS, essentialDignity: false, houseRulership: false };
const COMPREHENSIVE: ScoutSettings = { ...DEFAULT_SETTINGS, retrogradeModifier: true, natalAspects: true, paranSynergy: true, timingFactor: true };

describe('the chart switches in the engine', () => {
  it('with every chart switch off the request and the run are as without a chart', () => {
    expect(buildConfig(OFF, scoutChartOf(PARANS, NATAL, null))).toEqual(buildConfig(OFF));
    const r = run(OFF, true);
    expect(r.modules_applied).toBeUndefined();
  });

  it('move the rankings with their data and report what they had', () => {
    const off = career(run(OFF, true));
    const personalized = run(DEFAULT_SETTINGS, true);
    const comprehensive = run(COMPREHENSIVE, true);
    expect(personalized.modules_applied).toEqual(['essential_dignity', 'house_rulership']);
    // no transit lines were given: the timing factor is on but not applied
    expect(comprehensive.modules_applied).toEqual(['essential_dignity', 'house_rulership', 'retrograde_modifier', 'natal_aspects', 'paran_synergy']);
    expect(chartModulesApplied(chartModulesOn(COMPREHENSIVE), buildConfig(COMPREHENSIVE, scoutChartOf(PARANS, NATAL, null)).chart)).toEqual(comprehensive.modules_applied);
    expect(career(personalized)).not.toEqual(off);
    expect(career(comprehensive)).not.toEqual(career(personalized));
    // switches on without their chart: the same scores as the switches that change nothing off
    const bare = run(DEFAULT_SETTINGS, false);
    expect(bare.modules_applied).toEqual([]);
    expect(career(bare)).toEqual(career(run({ ...OFF, eastWestAsymmetry: DEFAULT_SETTINGS.eastWestAsymmetry }, false)));
  });

  it('sends only the parts of the chart the switches that are on read', () => {
    const chart = scoutChartOf(PARANS, NATAL, { planetaryLines: [{ planet: 'Sun', lineType: 'MC', points: [[0, 1], [10, Number.NaN]] }] });
    expect(chart.transit_lines).toEqual([{ planet: 'Sun', angle: 'MC', points: [[0, 1]] }]);
    expect(buildConfig({ ...OFF, paranSynergy: true }, chart).chart).toEqual({ parans: [{ planet1: 'Sun', angle1: 'MC', planet2: 'Jupiter', angle2: 'ASC', latitude: 40.5 }] });
    expect(Object.keys(buildConfig({ ...OFF, timingFactor: true, houseRulership: true }, chart).chart!)).toEqual(['ascendant', 'transit_lines']);
  });
});
