// The engine's finder (simplified, quantised polygons) against geo-tz over the full-resolution
// source polygons: seeded random points over the sphere and every shipped city. Prints the
// agreement and the places that differ; fails below the floors.
// Usage: node finder_agreement.mjs TZ_PROBE DATA_DIR TOOLS_DATA_DIR [random_count]
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const [probe, dataDir, toolsDir, countArg] = process.argv.slice(2);
const require = createRequire(path.resolve(toolsDir, 'package.json'));
const { find } = require('geo-tz/all');

const RANDOM_FLOOR = 99.5, CITY_FLOOR = 99.0;

let seed = 20240229;
const rand = () => ((seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0) / 4294967296);
const randomPoints = [];
for (let i = 0; i < Number(countArg ?? 100000); ++i)
  randomPoints.push({ lat: (Math.asin(2 * rand() - 1) * 180) / Math.PI, lng: 360 * rand() - 180 });
const cities = JSON.parse(fs.readFileSync(path.join(dataDir, 'geonames-cities.json'), 'utf8'))
  .map((c) => ({ lat: c.a, lng: c.o, name: `${c.n} (${c.c}, ${c.id})` }));

function compare(label, points, floor) {
  const input = points.map((p) => `${p.lat} ${p.lng}`).join('\n') + '\n';
  const ours = execFileSync(probe, ['find'], { input, maxBuffer: 1 << 28 }).toString().trim().split('\n');
  let first = 0, listed = 0;
  const diffs = [];
  points.forEach((p, i) => {
    const theirs = find(p.lat, p.lng);
    if (theirs[0] === ours[i]) ++first;
    if (theirs.includes(ours[i])) ++listed;
    else diffs.push(`${p.name ?? ''} ${p.lat.toFixed(5)},${p.lng.toFixed(5)}: engine ${ours[i]}, source ${theirs.join('|')}`);
  });
  const pct = (100 * first) / points.length;
  console.log(`${label}: ${points.length} points, same first zone ${first} (${pct.toFixed(3)}%), ` +
    `engine zone among the source's ${listed} (${((100 * listed) / points.length).toFixed(3)}%)`);
  for (const d of diffs.slice(0, 25)) console.log(`  differs: ${d}`);
  if (diffs.length > 25) console.log(`  ... and ${diffs.length - 25} more`);
  return pct >= floor;
}

const ok = [compare('random points', randomPoints, RANDOM_FLOOR), compare('shipped cities', cities, CITY_FLOOR)];
process.exit(ok.every(Boolean) ? 0 : 1);
