// The line report and the lines export on a real chart: bundles the interface modules as they
// are (jsPDF included), takes a chart's lines from the command-line tool and the shipped city
// list and fonts, and prints medians of finding the report's cities, drawing the PDF (13 lines
// with 10 cities each, and all 52 lines with 3) with its size, and writing every line as GeoJSON.
//
//   node bench/interpretation/report.mjs [RUNS]     (default 9; after a release build and npm ci in app/)
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { median, root } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 9);
const appRequire = createRequire(path.join(root, 'app/package.json'));
const { build } = await import(pathToFileURL(appRequire.resolve('rolldown')).href);

const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'report-bench-'));
const entry = path.join(outDir, 'entry.ts');
const mod = (p) => JSON.stringify(path.join(root, 'app/interpretation/report', p));
fs.writeFileSync(entry, `export * from ${mod('reportLayout.ts')};\nexport * from ${mod('reportPdf.ts')};\nexport * from ${mod('exports.ts')};\n`);
await build({
  input: entry,
  platform: 'node',
  logLevel: 'silent',
  cwd: path.join(root, 'app'),
  output: { file: path.join(outDir, 'bundle.mjs'), format: 'esm', codeSplitting: false },
});
const m = await import(pathToFileURL(path.join(outDir, 'bundle.mjs')).href);

const chart = JSON.parse(
  execFileSync(path.join(root, 'build/bin/lineatlas'), ['lines', '--date', '1990-05-17', '--time', '14:30', '--lat', '40.71', '--lng', '-74.01'], { encoding: 'utf8', maxBuffer: 1 << 28 }),
);
const pts = (ps) => ps.map((p) => [p.lat, p.lng]);
const planetary = chart.planetary_lines.map((l) => ({ planet: l.planet, lineType: l.line_type, points: pts(l.points), color: l.color }));
const aspects = chart.aspect_lines.map((l) => ({ planet: l.planet, angle: l.angle, aspectType: l.aspect_type.replace(/[+-]$/, ''), direction: l.aspect_type.endsWith('+') ? '+' : '-', isHarmonious: l.is_harmonious, points: pts(l.points), color: l.color }));
const zenith = chart.zenith_points.map((z) => ({ planet: z.planet, latitude: z.latitude, longitude: z.longitude, declination: z.declination, maxAltitude: z.max_altitude }));
const parans = chart.paran_lines.map((p) => ({ planet1: p.planet1, angle1: p.angle1, planet2: p.planet2, angle2: p.angle2, latitude: p.latitude, longitude: p.longitude ?? undefined, isLatitudeCircle: true }));
const cities = JSON.parse(fs.readFileSync(path.join(root, 'build/data/geonames-cities.json'), 'utf8')).map((c) => ({ name: c.n, lat: c.a, lng: c.o, population: c.p, countryCode: c.c }));
const font = (n) => new Uint8Array(fs.readFileSync(path.join(root, 'build/data/fonts', n)));
const fonts = { normal: font('NotoSans-Regular.ttf'), bold: font('NotoSans-Bold.ttf'), italic: font('NotoSans-Italic.ttf') };

const timed = async (fn) => {
  const t0 = performance.now();
  const out = await fn();
  return [performance.now() - t0, out];
};

// one MC line per planet (13), 10 cities each; and all 52 lines with 3 cities each
const thirteen = planetary.filter((l) => l.lineType === 'MC');
const request = (lines, n) => ({ birthDate: '1990-05-17', birthTime: '14:30', birthLocation: 'New York, United States', selectedLines: lines, zenithPoints: zenith, citiesPerLine: n });
const cases = [
  ['13 lines × 10 cities', thirteen, 10],
  ['52 lines × 3 cities', planetary, 3],
];
for (const [name, lines, n] of cases) {
  const find = [];
  const draw = [];
  let bytes = 0;
  let pages = 0;
  for (let r = 0; r < runs; r++) {
    const [tf, content] = await timed(() => m.reportContent(request(lines, n), cities, new Date()));
    const [td, built] = await timed(() => m.buildReportPdf(content, fonts));
    find.push(tf);
    draw.push(td);
    bytes = built.bytes.length;
    pages = built.pages;
  }
  console.log(`${name}: cities found in ${median(find).toFixed(1)} ms, PDF drawn in ${median(draw).toFixed(1)} ms (median of ${runs}); ${pages} pages, ${(bytes / 1024).toFixed(0)} KiB`);
}

const visible = { planetary, aspects, parans, zenith, localSpace: [], partner: [] };
const geo = [];
let size = 0;
for (let r = 0; r < runs; r++) {
  const [t, text] = await timed(() => JSON.stringify(m.linesGeoJson(visible, planetary)));
  geo.push(t);
  size = text.length;
}
console.log(`GeoJSON of ${planetary.length + aspects.length + parans.length + zenith.length} lines and points: ${median(geo).toFixed(1)} ms (median of ${runs}), ${(size / 1048576).toFixed(1)} MiB`);
fs.rmSync(outDir, { recursive: true, force: true });
