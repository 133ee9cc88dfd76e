// Drawing one person's avatar (the "big smile" style with the hair, mouth and eyes lists the
// workspace passes) against reading it back: what the per-person picture cache saves on each
// render of the toolbar and the person marker. Prints medians over RUNS batches of 50.
//
//   node bench/avatar/avatar.mjs [RUNS]   (default 20; from the repository root, after npm ci in app/)
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const require = createRequire(new URL('../../app/package.json', import.meta.url));
const { createAvatar } = await import(require.resolve('@dicebear/core'));
const { bigSmile } = await import(require.resolve('@dicebear/collection'));

const runs = Number(process.argv[2] ?? 20);
const BATCH = 50;
const options = (seed) => ({
  seed,
  size: 128,
  radius: 50,
  hair: ['wavyBob', 'straightHair', 'braids', 'bunHair', 'bangs', 'froBun', 'curlyShortHair'],
  mouth: ['openedSmile', 'teethSmile', 'gapSmile'],
  eyes: ['cheery', 'normal', 'starstruck', 'winking'],
});
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function time(fn) {
  const out = [];
  for (let r = 0; r < runs; r++) {
    const t0 = performance.now();
    for (let i = 0; i < BATCH; i++) fn(`${r}-${i}`);
    out.push((performance.now() - t0) / BATCH);
  }
  return median(out);
}

let svg = '';
const draw = time((seed) => (svg = createAvatar(bigSmile, options(seed)).toString()));
const bytes = new TextEncoder().encode(svg);
const blob = new Blob([bytes], { type: 'image/svg+xml' });
const encode = time(() => Buffer.from(bytes).toString('base64'));
const readBack = [];
for (let r = 0; r < runs; r++) {
  const t0 = performance.now();
  for (let i = 0; i < BATCH; i++) await blob.arrayBuffer();
  readBack.push((performance.now() - t0) / BATCH);
}
console.log(`avatar SVG: ${bytes.length} bytes`);
console.log(`draw (createAvatar + toString): median ${draw.toFixed(3)} ms`);
console.log(`cached blob read (arrayBuffer): median ${median(readBack).toFixed(4)} ms`);
console.log(`data address (base64): median ${encode.toFixed(4)} ms`);
