// The line card's cities along a line and the place analysis on a real chart against the
// shipped city list: bundles the interface modules as they are, takes a chart's lines from the
// command-line tool, and prints medians. Also counts the cities (population ≥ 100,000, within
// 500 km) that measuring to every tenth point of a line would miss.
//
//   node bench/interpretation/place_analysis.mjs [RUNS]     (default 15; after a release build
//   and npm ci in app/)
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

const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'interpretation-bench-'));
const entry = path.join(outDir, 'entry.ts');
fs.writeFileSync(
  entry,
  `export * from ${JSON.stringify(path.join(root, 'app/interpretation/lineCard.ts'))};\n` +
    `export * from ${JSON.stringify(path.join(root, 'app/interpretation/analysis.ts'))};\n` +
    `export { haversineKm } from ${JSON.stringify(path.join(root, 'app/shared/sphere.ts'))};\n`,
);
await build({ input: entry, platform: 'node', logLevel: 'warn', output: { file: path.join(outDir, 'bundle.mjs'), format: 'esm' } });
const m = await import(pathToFileURL(path.join(outDir, 'bundle.mjs')).href);

const chart = JSON.parse(
  execFileSync(path.join(root, 'build/bin/lineatlas'), ['lines', '--date', '1990-05-17', '--time', '14:30', '--lat', '40.71', '--lng', '-74.01'], { encoding: 'utf8', maxBuffer: 1 << 28 }),
);
const pts = (ps) => ps.map((p) => [p.lat, p.lng]);
const planetary = chart.planetary_lines.map((l) => ({ planet: l.planet, lineType: l.line_type, points: pts(l.points), color: l.color }));
const aspects = chart.aspect_lines.map((l) => ({ planet: l.planet, angle: l.angle, aspectType: l.aspect_type, direction: '+', isHarmonious: l.is_harmonious, points: pts(l.points), color: l.color }));
const zenith = chart.zenith_points.map((z) => ({ planet: z.planet, latitude: z.latitude, longitude: z.longitude, declination: z.declination, maxAltitude: z.max_altitude }));
const cities = JSON.parse(fs.readFileSync(path.join(root, 'build/data/geonames-cities.json'), 'utf8')).map((c) => ({ name: c.n, lat: c.a, lng: c.o, population: c.p, countryCode: c.c }));

const time = (fn) => {
  const t0 = performance.now();
  fn();
  return performance.now() - t0;
};

// cities along every planetary line, as the report asks for them (15 each)
const along = [];
for (let r = 0; r < runs; r++) along.push(time(() => planetary.forEach((l) => m.citiesAlongLine(l.points, cities, { lineType: l.lineType }))));
// one place analysis over the whole chart (52 planetary and every aspect line): the first one
// of a result prepares every line, later ones reuse that
const places = Array.from({ length: 50 }, (_, i) => [-60 + (i * 120) / 49, -180 + ((i * 137) % 360)]);
const fresh = () => ({ planetary: planetary.map((l) => ({ ...l, points: [...l.points] })), aspects: aspects.map((l) => ({ ...l, points: [...l.points] })), zenith });
const first = [];
const later = [];
for (let r = 0; r < runs; r++) {
  const lines = fresh();
  first.push(time(() => m.analyzeLocation(places[r % 50][0], places[r % 50][1], lines)));
  later.push(time(() => places.forEach(([lat, lng]) => m.analyzeLocation(lat, lng, lines))) / places.length);
}

// what the every-tenth-point rule misses on this chart
let found = 0;
let missed = 0;
let worstKm = 0;
for (const l of planetary) {
  for (const c of m.citiesAlongLine(l.points, cities, { lineType: l.lineType, limit: Infinity })) {
    found++;
    const tenth = Math.min(...l.points.filter((_, i) => i % 10 === 0).map(([a, b]) => m.haversineKm(c.city.lat, c.city.lng, a, b)));
    if (tenth > 500) {
      missed++;
      worstKm = Math.max(worstKm, tenth);
    }
  }
}

console.log(`chart: ${planetary.length} planetary lines, ${aspects.length} aspect lines; ${cities.length} cities`);
console.log(`cities along all ${planetary.length} lines: median ${median(along).toFixed(1)} ms (${runs} runs)`);
console.log(`place analysis: first of a result median ${median(first).toFixed(1)} ms, later ones ${median(later).toFixed(2)} ms per place`);
console.log(`cities within 500 km of a line: ${found}; missed by every tenth point: ${missed} (farthest from a sampled point: ${worstKm.toFixed(0)} km)`);
fs.rmSync(outDir, { recursive: true, force: true });
