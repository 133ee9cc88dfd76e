// The WebAssembly module against the engine's operation table (`lineatlas call --list --json`):
// every operation of the table is exported with the same parameter count, and every export is
// in the table or on the short list below.
//   LINEATLAS_ENGINE=build-wasm/engine LINEATLAS_NATIVE=build/bin/lineatlas node --test tests/wasm/
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { loadEngine } from './golden.mjs';

const engineDir = process.env.LINEATLAS_ENGINE ?? 'build-wasm/engine';
const nativeTool = process.env.LINEATLAS_NATIVE ?? 'build/bin/lineatlas';

// Exports that are not in the table, each for its reason.
const WASM_ONLY = new Map([
  // The loader's own plumbing (engine_post.js): the record schemas its tape decoder compiles,
  // and the thread pool's start, called by init_thread_pool once the workers are loaded.
  ['__lineatlas_schemas', 'tape decoder'],
  ['__lineatlas_start_thread_pool', 'thread pool start'],
  ['init_thread_pool', 'loads the workers, then starts the pool (JavaScript)'],
  // The module's thread pool: the command line starts none and has none to ask about.
  ['is_parallel_available', 'thread pool'],
  ['thread_pool_size', 'thread pool'],
  // Where the module's own kernels came from: handed over at start-up, or none yet; the
  // native engine's are always embedded.
  ['ephemeris_kernels_info', 'kernels handed over at start-up'],
  // The scout worker's runs: the city list is read once and held in the module between calls,
  // state a one-shot JSON call cannot keep; the six rankings at once serve the same worker.
  ['scout_load_cities', 'city list held between calls'],
  ['scout_run_loaded', 'runs on the held city list'],
  ['scout_cities_all_categories', 'the scout worker’s six rankings at once'],
  // Host class of the interface's globe (no engine operation).
  ['GlobePoint', 'host class'],
]);

function table() {
  return JSON.parse(execFileSync(nativeTool, ['call', '--list', '--json'], { encoding: 'utf8' }));
}

// An embind function carries its argument count; an embind class has ClassHandle's methods.
const isBoundFunction = (v) => typeof v === 'function' && typeof v.argCount === 'number';
const isBoundClass = (v) => typeof v === 'function' && typeof v.prototype?.isAliasOf === 'function';

// Whether `new C(...)` takes n arguments: embind refuses any other count.
function constructsWith(C, n) {
  try {
    new C(...Array(n).fill(0)).delete();
    return true;
  } catch (e) {
    if (String(e).includes('invalid number of parameters')) return false;
    throw e;
  }
}

let engine;
let ops;
before(async () => {
  ops = table();
  engine = await loadEngine(engineDir);
});
// A threaded engine's workers would keep Node alive.
after(() => setTimeout(() => process.exit(process.exitCode ?? 0), 50).unref());

describe(`operation table and engine ${engineDir}`, () => {
  test('the table lists operations with typed parameters and a result type', () => {
    assert.ok(ops.length > 50);
    for (const op of ops) {
      assert.equal(typeof op.result, 'string', op.name);
      assert.ok(['both', 'native'].includes(op.host), `${op.name} host ${op.host}`);
      for (const p of op.params) assert.ok(p.name && p.type, `${op.name} parameter ${JSON.stringify(p)}`);
    }
  });

  test('every operation of the table is exported with the same parameter count', () => {
    const wrong = [];
    for (const op of ops.filter((o) => o.host === 'both')) {
      const n = op.params.length;  // WebAssembly-only parameters included
      const [cls, member] = op.name.split('.');
      if (member !== undefined) {
        const C = engine[cls];
        if (!isBoundClass(C)) wrong.push(`${op.name}: no class ${cls}`);
        else if (member === 'new') {
          if (!constructsWith(C, n)) wrong.push(`${op.name}: the constructor does not take ${n} argument(s)`);
        } else if (!isBoundFunction(C[member])) wrong.push(`${op.name}: not exported`);
        else if (C[member].argCount !== n) wrong.push(`${op.name}: ${C[member].argCount} argument(s), table ${n}`);
        continue;
      }
      const f = engine[op.name];
      if (!isBoundFunction(f)) wrong.push(`${op.name}: not exported`);
      else if (f.argCount !== n) wrong.push(`${op.name}: ${f.argCount} argument(s), table ${n}`);
    }
    assert.deepEqual(wrong, []);
  });

  test('operations the table marks native-only are not exported', () => {
    const exported = ops.filter((o) => o.host === 'native' && engine[o.name] !== undefined).map((o) => o.name);
    assert.deepEqual(exported, []);
  });

  test('every export is in the table or on the WebAssembly-only list', () => {
    const inTable = new Set(ops.map((o) => o.name));
    const stray = [];
    for (const [name, v] of Object.entries(engine)) {
      if (isBoundClass(v)) {
        if (WASM_ONLY.has(name)) continue;
        for (const [member, f] of Object.entries(v))
          if (isBoundFunction(f) && !inTable.has(`${name}.${member}`)) stray.push(`${name}.${member}`);
        if (!inTable.has(`${name}.new`)) stray.push(`${name} (constructor)`);
      } else if (isBoundFunction(v) && !inTable.has(name) && !WASM_ONLY.has(name)) {
        stray.push(name);
      }
    }
    assert.deepEqual(stray, []);
    // The list holds no leftovers: each entry is still exported and still not in the table.
    for (const name of WASM_ONLY.keys()) {
      assert.equal(typeof engine[name], 'function', `${name} is no longer exported`);
      assert.ok(!inTable.has(name), `${name} is in the table now`);
    }
  });
});
