// The local place search over the shipped city list: the one-off index (folding every name),
// then the median time of one search over a few hundred queries people type (whole names,
// their starts, unaccented, a word of the name, a name with its region).
//
//   node bench/places/search.mjs [ROUNDS]   (default 3 rounds of the queries; from the repository root after a build)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../', import.meta.url));
const rounds = Number(process.argv[2] ?? 3);
const { rolldown } = await import(createRequire(`${root}app/package.json`).resolve('rolldown'));
const bundle = await rolldown({ input: `${root}app/places/cities.ts`, platform: 'node', logLevel: 'silent' });
const { output } = await bundle.generate({ format: 'esm' });
const { expandCity, searchCities } = await import(`data:text/javascript;base64,${Buffer.from(output[0].code).toString('base64')}`);

const raw = JSON.parse(readFileSync(`${root}build/data/geonames-cities.json`, 'utf8'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

let t0 = performance.now();
const cities = raw.map(expandCity);
searchCities(cities, 'x'); // builds the folded index
const indexMs = performance.now() - t0;

// Queries drawn from the list itself: every 150th city as typed in four ways, plus fixed ones.
const fold = (s) => s.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
const queries = ['Sao Paulo', 'Zurich', 'Malmo', 'Koln', 'Bogota', 'springfield', 'Springfield, Illinois', 'york', 'san', 'a'];
for (let i = 0; i < raw.length; i += 150) {
  const n = raw[i].n;
  queries.push(fold(n), n.slice(0, 3), fold(n.split(/\s+/).at(-1)), `${n}, ${raw[i].r || raw[i].c}`);
}
const times = [];
for (let r = 0; r < rounds; r++)
  for (const q of queries) {
    t0 = performance.now();
    searchCities(cities, q);
    times.push(performance.now() - t0);
  }
console.log(`cities ${cities.length}, queries ${queries.length} × ${rounds}`);
console.log(`index (fold every name once): ${indexMs.toFixed(1)} ms`);
console.log(`search median: ${median(times).toFixed(3)} ms, 90th percentile: ${[...times].sort((a, b) => a - b)[Math.floor(times.length * 0.9)].toFixed(3)} ms`);
console.log('Sao Paulo →', searchCities(cities, 'Sao Paulo').map((s) => `${s.structured_formatting.main_text}, ${s.structured_formatting.secondary_text}`).join(' | '));
