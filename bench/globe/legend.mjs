// The globe legend's builder on a real chart (the command-line tool's lines): the legend of every
// path drawn with aspects, parans and their latitude circles on, beside the time to build those
// paths (the legend is rebuilt whenever they are). Bundles the interface modules as they are and
// prints medians.
//
//   node bench/globe/legend.mjs [RUNS]     (default 30; after a release build and npm ci in app/)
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

const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'legend-bench-'));
const entry = path.join(outDir, 'entry.ts');
fs.writeFileSync(
  entry,
  ['lines/visibleLines.ts', 'lines/visibility.ts', 'map/layers/paths.ts', 'map/layers/legend.ts', 'map/layers/overlays.ts']
    .map((f) => `export * from ${JSON.stringify(path.join(root, 'app', f))};\n`)
    .join(''),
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
  zenithPoints: [],
};

const time = (fn) => {
  const t0 = performance.now();
  fn();
  return performance.now() - t0;
};
const v = m.defaultVisibility();
v.showAspects = true;
v.showParans = true;
const visible = m.computeVisibleLines({ result, visibility: v, view: m.STANDARD_VIEW });
const paths = m.buildGlobePaths({ visible, paranLatitudes: true, selectedParan: visible.parans[0] });
const markers = m.paranMarkerPoints(visible.parans);

const tPaths = [];
for (let r = 0; r < runs; r++) tPaths.push(time(() => m.buildGlobePaths({ visible, paranLatitudes: true, selectedParan: visible.parans[0] })));
const tLegend = [];
let legend;
for (let r = 0; r < runs; r++) tLegend.push(time(() => (legend = m.buildLegend({ paths, paranMarkers: markers, bandCount: 0 }))));
console.log(`globe paths: ${paths.length} paths, median ${median(tPaths).toFixed(3)} ms`);
console.log(`legend of them: ${legend.bodies.length} bodies, ${legend.lines.length} line styles, ${legend.layers.length} layer styles, median ${median(tLegend).toFixed(3)} ms`);
fs.rmSync(outDir, { recursive: true, force: true });
