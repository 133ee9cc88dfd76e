// @vitest-environment node
// The engine's whole run (six categories from one measuring, lists cut in the engine, the
// overall list from its cells) against the worker's category-by-category path over the same
// engine: the same cut lists, totals and overall list, for a real chart and every shipped city
// of at least 100,000 inhabitants (long enough lists that the cuts matter). Needs build-wasm.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import type { EngineFactory } from '../engine/engineTypes';
import { chartResult, NEW_YORK_1990 } from './fixtures/chart';
import { scoutLinesOf } from './lines';
import { createWorkerCore, type ScoutEngine, type WorkerCity } from './workerCore';
import type { FromWorker, ScoutCategory } from './types';

const dir = fileURLToPath(new URL('../../build-wasm/', import.meta.url));
let engine: ScoutEngine;
let cities: WorkerCity[];

beforeAll(async () => {
  if (!existsSync(`${dir}engine/lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}engine/lineatlas_engine.js`).href)).default as EngineFactory;
  engine = (await factory({ wasmBinary: readFileSync(`${dir}engine/lineatlas_engine.wasm`) })) as unknown as ScoutEngine;
  const all = JSON.parse(readFileSync(`${dir}data/geonames-cities.json`, 'utf8')) as { n: string; c: string; a: number; o: number; p: number; r?: string | null }[];
  cities = all.map((c) => ({ name: c.n, country: c.c, lat: c.a, lng: c.o, population: c.p, admin1: c.r ?? null }));
}, 120_000);

async function overallAnswer(e: ScoutEngine, minPopulation: number) {
  const posted: FromWorker[] = [];
  const core = createWorkerCore({ post: (m) => posted.push(m), loadEngine: async () => e, loadCities: async () => cities, crossOriginIsolated: false });
  await core.handle({ type: 'init', kind: 'pool', engineEnabled: true });
  const lines = scoutLinesOf(chartResult(NEW_YORK_1990));
  await core.handle({ type: 'scoutOverall', id: 1, ...lines, minPopulation });
  const answer = posted.find((m) => m.type === 'overallResult' || m.type === 'error');
  if (answer?.type !== 'overallResult') throw new Error(`no overall answer: ${JSON.stringify(answer)}`);
  return answer;
}

describe('the engine’s whole scout run', () => {
  it('equals the category-by-category rankings, cut and aggregated by the worker', async () => {
    const whole = await overallAnswer(engine, 100_000);
    // the same engine without its whole run: each category ranked in full, cut and aggregated here
    const perCategory = await overallAnswer({ scout_cities_for_category: engine.scout_cities_for_category.bind(engine) }, 100_000);
    expect(whole.categoryResults).toBeDefined();
    for (const [category, r] of Object.entries(perCategory.categoryResults!)) {
      const w = whole.categoryResults![category as ScoutCategory]!;
      expect(w.totalBeneficial + w.totalChallenging, category).toBeGreaterThan(400);
      expect(w.rankings.length, category).toBeLessThan(w.totalBeneficial + w.totalChallenging);
      expect(w, category).toEqual(r);
    }
    expect(whole.rankings.length).toBeGreaterThan(200);
    expect(whole.rankings).toEqual(perCategory.rankings);
  }, 120_000);
});
