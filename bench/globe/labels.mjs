// Placing the line labels of a chart (52 lines) for one camera view: candidates along every line,
// projection, the free-spot search against the panels, the markers and the labels already placed.
// Prints the median over many views (the camera turning round the globe at three heights), cold
// (first placement of new lines: candidates sampled) and warm (the lines' candidates kept, as
// while the camera turns).
//
//   node bench/globe/labels.mjs [ROUNDS]   (default 20 rounds of 36 views; from the repository root)
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../', import.meta.url));
const rounds = Number(process.argv[2] ?? 20);
const { rolldown } = await import(createRequire(`${root}app/package.json`).resolve('rolldown'));
const entry = `export { placeLineLabels } from '${root}app/map/layers/labelPlacement.ts'; export { sampleChart } from '${root}app/map/fixtures/sampleChart.ts';`;
const bundle = await rolldown({
  input: 'entry',
  platform: 'node',
  logLevel: 'silent',
  plugins: [{ name: 'entry', resolveId: (id) => (id === 'entry' ? id : null), load: (id) => (id === 'entry' ? entry : null) }],
});
const { output } = await bundle.generate({ format: 'esm' });
const { placeLineLabels, sampleChart } = await import(`data:text/javascript;base64,${Buffer.from(output[0].code).toString('base64')}`);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const avoid = [{ left: 16, top: 16, right: 316, bottom: 560 }, { left: 1370, top: 760, right: 1406, bottom: 884 }, { left: 380, top: 14, right: 720, bottom: 96 }];
const markers = Array.from({ length: 40 }, (_, i) => ({ lat: -60 + i * 3, lng: -180 + i * 9, width: 18, height: 18 }));
const views = [];
for (const altitude of [2.5, 1.5, 0.6]) for (let lng = -180; lng < 180; lng += 30) views.push({ lat: 20, lng, altitude, width: 1440, height: 900 });

const cold = [];
const warm = [];
let placed = 0;
for (let r = 0; r < rounds; r++) {
  const lines = sampleChart().planetaryLines; // new line records: their candidates are sampled again
  for (const [i, view] of views.entries()) {
    const t0 = performance.now();
    placed += placeLineLabels(lines, view, { avoid, avoidMarkers: markers }).length;
    (i === 0 ? cold : warm).push(performance.now() - t0);
  }
}
console.log(`lines 52, views ${views.length} × ${rounds}, labels placed per view ${(placed / views.length / rounds).toFixed(1)}`);
console.log(`first placement of a chart (candidates sampled): median ${median(cold).toFixed(2)} ms`);
console.log(`placement as the camera turns: median ${median(warm).toFixed(2)} ms`);
