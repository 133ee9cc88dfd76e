// Fixed stars' lines and parans through the WebAssembly engine as the studio asks for them:
// medians of repeated calls for the default five stars, 20 and 50 stars, and the catalogue list.
// Run: node bench/wasm/star_lines.mjs (needs build-wasm/engine).
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const dir = fileURLToPath(new URL('../../build-wasm/engine/', import.meta.url));
const factory = (await import(`${dir}lineatlas_engine.js`)).default;
const e = await factory({ wasmBinary: readFileSync(`${dir}lineatlas_engine.wasm`) });
const jd = 2443816.5; // 1978-11-04 UTC
const names = e.list_stars(99).map((s) => s.name);

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
function bench(label, fn, runs = 21) {
  fn();
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t = performance.now();
    fn();
    times.push(performance.now() - t);
  }
  console.log(`${label.padEnd(34)} median ${median(times).toFixed(2)} ms (${runs} runs)`);
}

e.__lineatlasPackPoints = true;
bench('5 stars (the default choice)', () => e.calculate_star_lines(jd, 'Aldebaran,Regulus,Antares,Fomalhaut,Spica', 1, 'mundo', false));
bench('20 stars', () => e.calculate_star_lines(jd, names.slice(0, 20).join(','), 1, 'mundo', false));
bench('50 stars', () => e.calculate_star_lines(jd, names.slice(0, 50).join(','), 1, 'mundo', false));
bench('catalogue list (121 stars)', () => e.list_stars(99));
