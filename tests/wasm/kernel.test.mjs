// A real JPL kernel handed to the WebAssembly engine: a damaged copy is refused with its reason
// and changes nothing; the DE430 excerpt of the ephemeris tests then answers for its bodies,
// with the native tool's numbers given the same file (to 1e-12 relative, as the golden dump:
// the C libraries' sin and cos may differ in the last bit).
//   LINEATLAS_ENGINE=build-wasm/engine LINEATLAS_NATIVE=build/bin/lineatlas node --test tests/wasm/kernel.test.mjs
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { engineKernels, loadEngine } from './golden.mjs';

const engineDir = process.env.LINEATLAS_ENGINE ?? 'build-wasm/engine';
const nativeTool = process.env.LINEATLAS_NATIVE ?? 'build/bin/lineatlas';
const kernelFile = resolve(dirname(fileURLToPath(import.meta.url)), '../ephemeris/data/de430-2015-03-02.bsp');
const jd = 2457086.0; // 2015-03-04 12:00 UTC, inside the file

let engine;
before(async () => {
  engine = await loadEngine(engineDir);
});
after(() => setTimeout(() => process.exit(process.exitCode ?? 0), 50).unref());

const sourceOf = (name) => engine.ephemeris_sources(jd).find((s) => s.planet === name).source;

test('a damaged kernel is refused with its reason, then the real file answers as natively', () => {
  const bytes = new Uint8Array(readFileSync(kernelFile));
  const before = engine.calculate_planetary_position('Mars', jd);
  assert.equal(engine.init_spk_bytes(new Uint8Array(0), new Uint8Array(0)), true);
  assert.throws(() => engine.init_spk_bytes(bytes.subarray(0, 9000), new Uint8Array(0)), (e) =>
    String(e).includes('planets: not a usable SPK kernel') && String(e).includes('truncated'));
  assert.deepEqual(engine.calculate_planetary_position('Mars', jd), before);
  assert.equal(sourceOf('Mars'), 'embedded');

  assert.equal(engine.load_spk_kernel(bytes, 'de430-2015-03-02.bsp'), true);
  assert.equal(sourceOf('Mars'), 'kernel:de430-2015-03-02.bsp');
  assert.equal(sourceOf('Chiron'), 'embedded');
  const native = execFileSync(nativeTool, ['call', '--kernel', kernelFile, 'calculate_planetary_position',
    JSON.stringify(['Mars', jd])], { encoding: 'utf8' });
  const got = engine.calculate_planetary_position('Mars', jd);
  const want = JSON.parse(native);
  assert.deepEqual(Object.keys(got), Object.keys(want));
  for (const key of ['right_ascension', 'declination', 'ecliptic_longitude']) {
    assert.ok(Math.abs(got[key] - want[key]) <= 1e-12 * Math.abs(want[key]), `${key}: ${got[key]} vs ${want[key]}`);
    // the file moved Mars by far more than that (about 0.02 arcseconds)
    assert.ok(Math.abs(got[key] - before[key]) > 1e-9 * Math.abs(want[key]), `${key} unchanged`);
  }
});

// The engine carries no kernels of its own: until the two files beside it are handed over,
// positions come from the analytic theories; missing or damaged files are refused with a reason
// the interface can show, and nothing changes; the same files again do nothing more.
test('the kernels beside the engine: refused when missing or damaged, used once given', async () => {
  const dir = resolve(engineDir);
  const { default: create } = await import(pathToFileURL(`${dir}/lineatlas_engine.js`).href);
  const fresh = await create({ wasmBinary: readFileSync(`${dir}/lineatlas_engine.wasm`) });
  const source = (name) => fresh.ephemeris_sources(jd).find((s) => s.planet === name).source;
  assert.equal(fresh.is_spk_loaded(), false);
  assert.deepEqual(fresh.ephemeris_kernels_info(), { origin: 'none', planets_bytes: 0, chiron_bytes: 0 });
  assert.equal(source('Mars'), 'theory');
  const theory = fresh.calculate_planetary_position('Mars', jd);

  const [planets, chiron] = engineKernels(dir);
  const none = new Uint8Array(0);
  const damaged = planets.slice(0, 4096);
  damaged.set(new TextEncoder().encode('NOT/SPK'), 0);
  for (const [p, c, message] of [
    [none, none, 'were not given'],
    [planets, none, 'were not given'],
    [damaged, chiron, 'planets_small.bsp failed to parse'],
    [planets, damaged, 'chiron.bsp failed to parse'],
  ]) {
    assert.throws(() => fresh.init_spk_bytes(p, c), (e) => String(e).includes(message), message);
    assert.equal(fresh.is_spk_loaded(), false);
  }

  assert.equal(fresh.init_spk_bytes(planets, chiron), true);
  assert.deepEqual(fresh.ephemeris_kernels_info(), { origin: 'given', planets_bytes: planets.length, chiron_bytes: chiron.length });
  assert.equal(source('Mars'), 'embedded');
  assert.equal(source('Chiron'), 'embedded');
  assert.notDeepEqual(fresh.calculate_planetary_position('Mars', jd), theory);
  // handed over again (every start-up does): nothing is added
  assert.equal(fresh.init_spk_bytes(planets, chiron), true);
  assert.equal(fresh.init_spk_bytes(none, none), true);
  assert.equal(source('Mars'), 'embedded');
});
