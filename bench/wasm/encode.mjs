// How to hand a large line result to JavaScript: embind val (value by value), tape (one
// array of numbers + decoder), JSON text (+ JSON.parse, absent optionals back to undefined).
// Prints the median time of each and its ratio to the tape.
//   cmake --build --preset wasm --target lineatlas_encode_bench
//   node bench/wasm/encode.mjs build-wasm/bench [lines] [points] [runs]
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const dir = resolve(process.argv[2] ?? 'build-wasm/bench');
const lines = Number(process.argv[3] ?? 60);
const points = Number(process.argv[4] ?? 361);
const runs = Number(process.argv[5] ?? 41);

const { default: create } = await import(pathToFileURL(`${dir}/lineatlas_encode_bench.js`).href);
const m = await create({ wasmBinary: readFileSync(`${dir}/lineatlas_encode_bench.wasm`) });
m.bench_prepare(lines, points);

const ways = {
  val: () => m.bench_by_val(),
  tape: () => m.bench_by_tape(),
  json: () => {
    const r = JSON.parse(m.bench_by_json());
    for (const l of r.lines) if (l.longitude === null) l.longitude = undefined;
    return r;
  },
};

// The three must agree before their times mean anything.
const ref = JSON.stringify(ways.tape(), (k, v) => (v === undefined ? '<undef>' : v));
for (const [name, f] of Object.entries(ways)) {
  const got = JSON.stringify(f(), (k, v) => (v === undefined ? '<undef>' : v));
  if (got !== ref) throw new Error(`${name} gives a different result`);
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
const times = {};
for (const name of Object.keys(ways)) times[name] = [];
for (let i = 0; i < runs; i++) {
  for (const [name, f] of Object.entries(ways)) {
    const t0 = performance.now();
    f();
    times[name].push(performance.now() - t0);
  }
}
console.log(`${lines} lines x ${points} points, median of ${runs} runs`);
const base = median(times.tape);
for (const name of Object.keys(ways)) {
  const t = median(times[name]);
  console.log(`${name.padEnd(5)} ${t.toFixed(3).padStart(9)} ms   x${(t / base).toFixed(2)} of tape`);
}
process.exit(0);  // a threads build keeps its workers alive
