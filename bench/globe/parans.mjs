// The visible-line model and the globe's path list on a real chart (the command-line tool's
// lines, 364 aspect lines and 290 parans): the aspect lines as the chips let them through, and
// every path with the parans' latitude circles on. Bundles the interface modules as they are and
// prints medians.
//
//   node bench/globe/parans.mjs [RUNS]     (default 30; after a release build and npm ci in app/)
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { median, root } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 30);
const appRequire = createRequire(path.join(root, 'app/package.json'));
const { build } = await import(pathToFileURL(appRequire.resolve('rolldown')).href);

const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'parans-bench-'));
const entry = path.join(outDir, 'entry.ts');
fs.writeFileSync(
  entry,
  `export * from ${JSON.stringify(path.join(root, 'app/lines/visibleLines.ts'))};\n` +
    `export * from ${JSON.stringify(path.join(root, 'app/lines/visibility.ts'))};\n` +
    `export * from ${JSON.stringify(path.join(root, 'app/map/layers/paths.ts'))};\n`,
);
await build({ input: entry, platform: 'node', logLevel: 'warn', output: { file: path.join(outDir, 'bundle.mjs'), format: 'esm' } });
const m = await import(pathToFileURL(path.join(outDir, 'bundle.mjs')).href);

const chart = JSON.parse(
  execFileSync(path.join(root, 'build/bin/lineatlas'), ['lines', '--date', '1990-05-17', '--time', '14:30', '--lat', '40.71', '--lng', '-74.01'], { encoding: 'utf8', maxBuffer: 1 << 28 }),
);
const pts = (ps) => ps.map((p) => [p.lat, p.lng]);
const result = {
  planetaryLines: chart.planetary_lines.map((l) => ({ planet: l.planet, lineType: l.line_type, points: pts(l.points), color: l.color })),
  aspectLines: chart.aspect_lines.map((l) => ({
    planet: l.planet,
    angle: l.angle,
    aspectType: l.aspect_type.replace(/[+-]$/, ''),
    direction: l.aspect_type.endsWith('+') ? '+' : '-',
    isHarmonious: l.is_harmonious,
    points: pts(l.points),
    color: l.color,
  })),
  paranLines: chart.paran_lines.map((p) => ({ planet1: p.planet1, angle1: p.angle1, planet2: p.planet2, angle2: p.angle2, latitude: p.latitude, longitude: p.longitude, isLatitudeCircle: true })),
  zenithPoints: chart.zenith_points.map((z) => ({ planet: z.planet, latitude: z.latitude, longitude: z.longitude, declination: z.declination, maxAltitude: z.max_altitude })),
};

const time = (fn) => {
  const t0 = performance.now();
  fn();
  return performance.now() - t0;
};
const vis = (patch) => {
  const v = m.defaultVisibility();
  v.showAspects = true;
  v.showParans = true;
  patch(v);
  return v;
};
const cases = [
  ['every angle on', vis(() => {})],
  ['trine off', vis((v) => (v.aspectTypes.trine = false))],
  ['MC and ASC off (derived rows)', vis((v) => ((v.lineTypes.MC = false), (v.lineTypes.ASC = false)))],
];
for (const [name, v] of cases) {
  const t = [];
  let n = 0;
  for (let r = 0; r < runs; r++) t.push(time(() => (n = m.computeVisibleLines({ result, visibility: v, view: m.STANDARD_VIEW }).aspects.length)));
  console.log(`visible lines, ${name}: ${n} aspect lines, median ${median(t).toFixed(3)} ms`);
}
const visible = m.computeVisibleLines({ result, visibility: cases[0][1], view: m.STANDARD_VIEW });
for (const paranLatitudes of [false, true]) {
  const t = [];
  let n = 0;
  for (let r = 0; r < runs; r++) t.push(time(() => (n = m.buildGlobePaths({ visible, paranLatitudes, selectedParan: visible.parans[0] }).length)));
  console.log(`globe paths, paran latitudes ${paranLatitudes ? 'on' : 'off'}: ${n} paths, median ${median(t).toFixed(3)} ms`);
}
fs.rmSync(outDir, { recursive: true, force: true });
