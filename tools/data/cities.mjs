// geonames-cities.json: every GeoNames place of more than 15,000 people, largest first, in
// the compact keys id n a o p c z r; cities-meta.json carries the count for the interface.
import fs from 'node:fs';
import path from 'node:path';
import { fail, npmFile, readJson, tzdataNames, writeAtomic, outDirArg } from './lib.mjs';

export const MIN_POPULATION = 15000;

// The city records, sorted; shared with the airport generator for its weights.
export function loadCities() {
  const text = fs.readFileSync(npmFile('cities1000', 'cities1000.txt'), 'utf8');
  const admin1 = new Map();
  for (const { code, name } of readJson('cities.json', npmFile('cities.json', 'admin1.json'))) admin1.set(code, name);
  const { names: zones } = tzdataNames();
  const seen = new Set();
  const cities = [];
  let lineNo = 0;
  for (const line of text.split('\n')) {
    ++lineNo;
    if (!line) continue;
    const f = line.split('\t');
    if (f.length < 19) fail(`package 'cities1000': line ${lineNo} has ${f.length} fields, expected 19`);
    const population = Number(f[14]);
    if (!(population > MIN_POPULATION)) continue;
    const id = Number(f[0]);
    const lat = Number(f[4]);
    const lng = Number(f[5]);
    if (!Number.isInteger(id) || !Number.isFinite(lat) || !Number.isFinite(lng) || Math.abs(lat) > 90 || Math.abs(lng) > 180)
      fail(`package 'cities1000': bad record on line ${lineNo}`);
    if (seen.has(id)) continue;
    seen.add(id);
    const zone = f[17];
    if (!zones.has(zone)) fail(`package 'cities1000': city ${id} has zone '${zone}', which Debian's tzdata does not hold`);
    cities.push({
      id,
      n: f[1],
      a: Number(lat.toFixed(5)),
      o: Number(lng.toFixed(5)),
      p: population,
      c: f[8],
      z: zone,
      r: admin1.get(`${f[8]}.${f[10]}`) ?? '',
    });
  }
  if (cities.length < 10000) fail(`package 'cities1000': only ${cities.length} cities above ${MIN_POPULATION} people`);
  cities.sort((x, y) => y.p - x.p || x.id - y.id);
  return cities;
}

if (process.argv[1] === new URL(import.meta.url).pathname) {
  const out = outDirArg();
  const cities = loadCities();
  writeAtomic(path.join(out, 'geonames-cities.json'), `[\n${cities.map((c) => JSON.stringify(c)).join(',\n')}\n]\n`);
  writeAtomic(path.join(out, 'cities-meta.json'), `${JSON.stringify({ GEONAMES_CITY_COUNT: cities.length })}\n`);
}
