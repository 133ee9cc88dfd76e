// @vitest-environment node
// The lunar mansions are placed with the same ayanamsa as the engine's sidereal chart, for every
// system the chart settings offer. Needs build-wasm.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Engine, EngineFactory } from '../../engine/engineTypes';
import { AYANAMSA_SYSTEMS } from '../../shared/ayanamsas';
import { ayanamsa } from './nakshatras';

const dir = fileURLToPath(new URL('../../../build-wasm/engine/', import.meta.url));
let engine: Engine;

beforeAll(async () => {
  if (!existsSync(`${dir}lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}lineatlas_engine.js`).href)).default as EngineFactory;
  engine = await factory({ wasmBinary: readFileSync(`${dir}lineatlas_engine.wasm`) });
}, 120_000);

describe('the lunar-mansion overlay’s ayanamsa', () => {
  const moments = [2415020.5, 2448077.1666666665, 2469807.5]; // 1900, 1990, 2050
  it.each(AYANAMSA_SYSTEMS.map((s) => s.key))('%s is the engine chart’s', (system) => {
    for (const jd of moments) {
      const chart = engine.calculate_natal_chart_utc(40.7128, -74.006, jd, 'whole_sign', true, system) as { ayanamsa?: number };
      expect(ayanamsa(jd, system)).toBeCloseTo(chart.ayanamsa!, 6);
    }
  });
});
