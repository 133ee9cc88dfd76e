// Same numbers everywhere: one list of engine calls is run by the native tool
// (`lineatlas call --batch`) and by each WebAssembly build under Node; the dumps are written
// next to the builds and compared value by value.
//
//   node tests/wasm/golden.mjs --native build/bin/lineatlas --out build-wasm/golden \
//        build-wasm/engine build-wasm-threads/engine
//
// Every family whose operations the native tool has is dumped; a family the native tool has
// but an engine lacks is a failure (a missing binding). Records must have the same keys in
// the same order (an absent optional: null or left out natively, undefined in JavaScript), the same
// strings and booleans, and numbers within 1e-12 relative (or 1e-12 absolute for values near
// zero). `calculation_time` (wall clock) and `backend` (execution path) are not compared.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { goldenCases } from './golden_cases.mjs';

const TOLERANCE = 1e-12;
const UNCOMPARED = new Set(['calculation_time', 'backend']);
// Horizon latitudes are atan(−cos δ cos H / sin δ): for a body near the equator the quotient
// magnifies a one-ulp difference between the two C libraries' sin/cos (glibc natively, musl in
// WebAssembly) beyond 1e-12; these points are held to 1e-11. So are the edges of uncertainty
// bands, found through acos(−tan φ tan δ) and searches that compare such values.
const LOOSE_PATH = /\.points\[\d+\]\.lat$|\.rows\[\d+\]\.(west|east|lat)$|\.rings\[\d+\]\.points\[\d+\]\.(lat|lng)$/;
const LOOSE_TOLERANCE = 1e-11;

function parseArgs(argv) {
  const o = { native: 'build/bin/lineatlas', out: 'build-wasm/golden', engines: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--native') o.native = argv[++i];
    else if (argv[i] === '--out') o.out = argv[++i];
    else o.engines.push(argv[i]);
  }
  return o;
}

export async function loadEngine(dir) {
  const abs = resolve(dir);
  const { default: create } = await import(pathToFileURL(`${abs}/lineatlas_engine.js`).href);
  const engine = await create({ wasmBinary: readFileSync(`${abs}/lineatlas_engine.wasm`) });
  if (engine.is_parallel_available()) await engine.init_thread_pool(4);
  // The engine carries no kernels: they sit beside it and are handed over as the interface does.
  if (!engine.is_spk_loaded()) engine.init_spk_bytes(...engineKernels(abs));
  return engine;
}

/** The two kernel files beside an engine build, as byte arrays (planets, Chiron). */
export function engineKernels(dir) {
  return ['planets_small.bsp', 'chiron.bsp'].map((name) => new Uint8Array(readFileSync(`${resolve(dir)}/${name}`)));
}

function nativeOperations(tool) {
  const text = execFileSync(tool, ['call', '--list'], { encoding: 'utf8' });
  return new Set(text.split('\n').filter(Boolean).map((l) => l.slice(0, l.indexOf('('))));
}

function runNative(tool, lines) {
  const out = execFileSync(tool, ['call', '--batch'], {
    input: lines.join('\n') + '\n',
    encoding: 'utf8',
    maxBuffer: 1 << 30,
    stdio: ['pipe', 'pipe', 'ignore'],
  });
  return out.split('\n').slice(0, lines.length);
}

// Calls one case on an engine; an engine error becomes {error} like the native tool's.
function runWasm(engine, [op, ...args]) {
  if (typeof engine[op] !== 'function') return { missing: true };
  try {
    return { value: engine[op](...args) };
  } catch (e) {
    return { error: typeof e === 'string' ? e : String(e && e.message) };
  }
}

class Stats {
  constructor() {
    this.byOp = new Map();
    this.failures = [];
  }
  op(name) {
    if (!this.byOp.has(name))
      this.byOp.set(name, { cases: 0, numbers: 0, maxRel: 0, maxAbs: 0, where: '' });
    return this.byOp.get(name);
  }
}

// Compares a native JSON value with an engine value; records differences in `s`.
function compare(native, wasm, path, s, fail) {
  if (native === null) {
    const absent = wasm === undefined || wasm === null || (typeof wasm === 'number' && !Number.isFinite(wasm));
    if (!absent) fail(`${path}: native null, engine ${JSON.stringify(wasm)}`);
    return;
  }
  if (Array.isArray(native)) {
    if (!Array.isArray(wasm)) return fail(`${path}: engine value is not an array`);
    if (wasm.length !== native.length) return fail(`${path}: ${native.length} items natively, ${wasm.length} in the engine`);
    native.forEach((v, i) => compare(v, wasm[i], `${path}[${i}]`, s, fail));
    return;
  }
  if (typeof native === 'object') {
    if (wasm === null || typeof wasm !== 'object' || Array.isArray(wasm)) return fail(`${path}: engine value is not a record`);
    // An absent optional is left out of some native records and undefined in the engine's.
    const nk = Object.keys(native).join(',');
    const wk = Object.keys(wasm).filter((k) => wasm[k] !== undefined || k in native).join(',');
    if (nk !== wk) return fail(`${path}: keys ${nk} natively, ${wk} in the engine`);
    for (const k of Object.keys(native)) if (!UNCOMPARED.has(k)) compare(native[k], wasm[k], `${path}.${k}`, s, fail);
    return;
  }
  if (typeof native === 'number') {
    if (typeof wasm !== 'number') return fail(`${path}: native ${native}, engine ${JSON.stringify(wasm)}`);
    s.numbers++;
    const abs = Math.abs(native - wasm);
    const scale = Math.max(Math.abs(native), Math.abs(wasm));
    const rel = abs === 0 ? 0 : abs / scale;
    if (rel > s.maxRel) {
      s.maxRel = rel;
      s.where = `${path}: native ${native}, engine ${wasm}`;
    }
    if (abs > s.maxAbs) s.maxAbs = abs;
    const tolerance = LOOSE_PATH.test(path) ? LOOSE_TOLERANCE : TOLERANCE;
    if (rel > tolerance && abs > tolerance) fail(`${path}: native ${native}, engine ${wasm} (rel ${rel.toExponential(2)})`);
    return;
  }
  if (native !== wasm) fail(`${path}: native ${JSON.stringify(native)}, engine ${JSON.stringify(wasm)}`);
}

const toJsonLine = (v) => JSON.stringify(v, (k, x) => (x === undefined ? null : x));

export async function main(argv) {
  const opts = parseArgs(argv);
  if (!opts.engines.length) throw new Error('no engine folder given');
  const nativeOps = nativeOperations(opts.native);
  const { cases, families } = goldenCases(nativeOps);
  const lines = cases.map((c) => JSON.stringify(c));
  mkdirSync(opts.out, { recursive: true });
  writeFileSync(`${opts.out}/cases.jsonl`, lines.join('\n') + '\n');
  const t0 = performance.now();
  const nativeOut = runNative(opts.native, lines);
  console.log(`golden: ${cases.length} calls (${families.join(', ')}); native ${(performance.now() - t0).toFixed(0)} ms`);
  writeFileSync(`${opts.out}/native.jsonl`, nativeOut.join('\n') + '\n');

  let failed = false;
  for (const dir of opts.engines) {
    const engine = await loadEngine(dir);
    const name = dir.replace(/\/engine\/?$/, '').split('/').pop();
    const stats = new Stats();
    const dump = [];
    const t1 = performance.now();
    cases.forEach((c, i) => {
      const op = c[0];
      const s = stats.op(op);
      s.cases++;
      const fail = (msg) => stats.failures.push(`${name} line ${i + 1} ${op}${msg.startsWith('[') ? '' : ' '}${msg}`);
      const native = JSON.parse(nativeOut[i]);
      const got = runWasm(engine, c);
      if (got.missing) {
        dump.push(toJsonLine({ error: `missing operation ${op}` }));
        return fail(': the engine has no such operation');
      }
      if (got.error !== undefined) {
        dump.push(toJsonLine({ error: got.error }));
        if (!(native && typeof native === 'object' && 'error' in native)) fail(`: engine raised "${got.error}"`);
        else if (native.error !== got.error) fail(`: native error "${native.error}", engine error "${got.error}"`);
        return;
      }
      dump.push(toJsonLine(got.value));
      if (native && typeof native === 'object' && !Array.isArray(native) && Object.keys(native).join() === 'error')
        return fail(`: native error "${native.error}", engine returned a value`);
      compare(native, got.value, '', s, fail);
    });
    writeFileSync(`${opts.out}/${name}.jsonl`, dump.join('\n') + '\n');
    console.log(`golden: ${name}: ${(performance.now() - t1).toFixed(0)} ms`);
    let worst = { maxRel: 0 };
    for (const [op, s] of stats.byOp) {
      console.log(`  ${op.padEnd(40)} ${String(s.cases).padStart(5)} calls ${String(s.numbers).padStart(8)} numbers  max rel ${s.maxRel.toExponential(2)}  max abs ${s.maxAbs.toExponential(2)}`);
      if (s.maxRel > worst.maxRel) worst = { ...s, op };
    }
    if (worst.op) console.log(`  largest relative difference: ${worst.op}${worst.where}`);
    else console.log('  all numbers identical');
    if (stats.failures.length) {
      failed = true;
      console.log(`  ${stats.failures.length} disagreement(s); first ones:`);
      for (const f of stats.failures.slice(0, 20)) console.log(`    ${f}`);
    }
  }
  return failed ? 1 : 0;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main(process.argv.slice(2)).then(
    (code) => process.exit(code),
    (e) => {
      console.error(e);
      process.exit(1);
    },
  );
}
