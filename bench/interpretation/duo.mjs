// Duo mode's analysis on a real pair of charts: bundles the interface module as it is, takes
// both charts' lines (every planetary line, 1° step) from the command-line tool, and prints the
// median of the whole analysis (intersections, grouping, scores, ranking) and of naming the
// places after the shipped city list.
//
//   node bench/interpretation/duo.mjs [RUNS]     (default 15; after a release build and npm ci in app/)
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { median, root } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 15);
const appRequire = createRequire(path.join(root, 'app/package.json'));
const { build } = await import(pathToFileURL(appRequire.resolve('rolldown')).href);

const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'duo-bench-'));
const entry = path.join(outDir, 'entry.ts');
fs.writeFileSync(entry, `export * from ${JSON.stringify(path.join(root, 'app/workspace/duo/analysis.ts'))};\n`);
await build({ input: entry, platform: 'node', logLevel: 'warn', output: { file: path.join(outDir, 'bundle.mjs'), format: 'esm' } });
const m = await import(pathToFileURL(path.join(outDir, 'bundle.mjs')).href);

const linesOf = (date, time, lat, lng) => {
  const chart = JSON.parse(
    execFileSync(path.join(root, 'build/bin/lineatlas'), ['lines', '--date', date, '--time', time, '--lat', String(lat), '--lng', String(lng)], {
      encoding: 'utf8',
      maxBuffer: 1 << 28,
    }),
  );
  return chart.planetary_lines.map((l) => ({ planet: l.planet, lineType: l.line_type, points: l.points.map((p) => [p.lat, p.lng]), color: l.color }));
};
const user = linesOf('1990-05-17', '14:30', 40.71, -74.01);
const partner = linesOf('1988-11-02', '06:15', 48.86, 2.35);
const cities = JSON.parse(fs.readFileSync(path.join(root, 'build/data/geonames-cities.json'), 'utf8')).map((c) => ({
  geonameId: c.id, name: c.n, lat: c.a, lng: c.o, population: c.p, countryCode: c.c, timezone: c.z, admin1: c.r ?? null,
}));

const time = (fn) => {
  const t0 = performance.now();
  const out = fn();
  return [performance.now() - t0, out];
};
const analyse = [];
const naming = [];
let result;
for (let r = 0; r < runs; r++) {
  const mode = m.DUO_MODES[r % 4].key;
  const [ms, a] = time(() => m.analyzeCompatibility(user, partner, mode));
  analyse.push(ms);
  const [nms, named] = time(() => m.nameLocations(a, cities));
  naming.push(nms);
  result = named;
}
const points = (ls) => ls.reduce((s, l) => s + l.points.length, 0);
console.log(`charts: ${user.length} + ${partner.length} planetary lines (${points(user)} + ${points(partner)} points); ${cities.length} cities`);
console.log(`analysis: median ${median(analyse).toFixed(1)} ms, max ${Math.max(...analyse).toFixed(1)} ms (${runs} runs); ${result.totalIntersections} intersections, ${result.topLocations.length} places kept`);
console.log(`naming the places: median ${median(naming).toFixed(1)} ms`);
for (const l of result.topLocations.slice(0, 5)) console.log(`  ${l.combinedScore} ${l.lat}, ${l.lng} ${l.cityName ?? '-'} ${l.country ?? ''} (${l.closestKm.toFixed(0)} km)`);
fs.rmSync(outDir, { recursive: true, force: true });
