// The scout in the WebAssembly engine under Node, single-threaded: the lines of a real chart
// (computed by the engine, converted as the interface sends them) against every shipped city,
// passed as JavaScript arrays of records. Prints medians of:
//   - one scout_cities_for_category call (read the cities and lines, score, rank, hand back);
//   - the same call with an empty line list: reading the city list (plus an empty result);
//   - their difference: scoring, ranking and handing back the ranking;
//   - all six categories, and scout_grid_optimized.
//   cmake --build --preset wasm && node bench/scout/wasm_scout.mjs build-wasm [runs]
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const dir = resolve(process.argv[2] ?? 'build-wasm');
const runs = Number(process.argv[3] ?? 7);

const { default: create } = await import(pathToFileURL(`${dir}/engine/lineatlas_engine.js`).href);
const m = await create({ wasmBinary: readFileSync(`${dir}/engine/lineatlas_engine.wasm`) });

// The interface's ratings of planetary lines (3 for anything not listed); an aspect line takes
// its angle's rating plus 1 (at most 5) when harmonious, else minus 1 (at least 1).
const RATINGS = {
  Sun: [5, 4, 5, 4], Moon: [3, 5, 4, 4], Mercury: [4, 3, 3, 3], Venus: [4, 5, 5, 5], Mars: [4, 2, 3, 2],
  Jupiter: [5, 5, 5, 5], Saturn: [3, 2, 2, 2], Uranus: [2, 1, 2, 2], Neptune: [2, 2, 3, 3], Pluto: [3, 1, 2, 2],
  NorthNode: [4, 4, 4, 4], SouthNode: [2, 2, 2, 2], Chiron: [3, 3, 3, 3],
};
const ANGLES = ['MC', 'IC', 'ASC', 'DSC'];
const rating = (planet, angle) => RATINGS[planet]?.[ANGLES.indexOf(angle)] ?? 3;
const ASPECTS = ['Conjunction', 'Trine', 'Sextile', 'Square', 'Quincunx', 'Opposition', 'Sesquisquare'];
const aspectName = (type) =>
  ASPECTS.find((a) => a.toLowerCase() === type.replace(/[+-]$/, '')) ?? 'Conjunction';

function scoutLines(chart) {
  const pts = (l) => l.points.map((p) => [p.lat, p.lng]);
  return [
    ...chart.planetary_lines.map((l) => ({
      planet: l.planet, angle: l.line_type, rating: rating(l.planet, l.line_type), aspect: null, points: pts(l),
    })),
    ...chart.aspect_lines.map((l) => {
      const base = rating(l.planet, l.angle);
      return {
        planet: l.planet, angle: l.angle, rating: l.is_harmonious ? Math.min(base + 1, 5) : Math.max(base - 1, 1),
        aspect: aspectName(l.aspect_type), points: pts(l),
      };
    }),
  ];
}

// Paris, 1990-05-17 12:30 UTC.
const jd = 2440587.5 + Date.UTC(1990, 4, 17, 12, 30) / 86400000;
const chart = JSON.parse(m.calculate_all_lines_utc_json(48.8566, 2.3522, jd, 1.0));
const lines = scoutLines(chart);
const zenith = chart.zenith_points.map((z) => ({ planet: z.planet, declination: z.declination, longitude: z.longitude }));
const cities = JSON.parse(readFileSync(resolve(dir, 'data/geonames-cities.json'), 'utf8')).map((c) => ({
  name: c.n, country: c.c, lat: c.a, lon: c.o, admin1: c.r || null,
}));
const config = { kernel_type: 'Gaussian', kernel_parameter: 150, max_distance_km: 500, volatility_penalty: 0.3 };

const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
function time(f) {
  f();  // warm-up
  const t = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    f();
    t.push(performance.now() - t0);
  }
  return median(t);
}

const ranked = m.scout_cities_for_category(cities, lines, 0, 2, config, zenith).length;
const full = time(() => m.scout_cities_for_category(cities, lines, 0, 2, config, zenith));
const decode = time(() => m.scout_cities_for_category(cities, [], 0, 2, config, zenith));
const six = time(() => {
  for (let c = 0; c < 6; c++) m.scout_cities_for_category(cities, lines, c, 2, config, zenith);
});
const grid = time(() => m.scout_grid_optimized(lines, 0, config));

console.log(`${cities.length} cities, ${lines.length} lines (${chart.planetary_lines.length} planetary), ` +
  `${ranked} ranked; median of ${runs} runs`);
const row = (name, ms) => console.log(`${name.padEnd(44)} ${ms.toFixed(1).padStart(8)} ms`);
row('scout_cities_for_category (Career)', full);
row('  reading the city list (empty line list)', decode);
row('  scoring, ranking, handing back', full - decode);
console.log(`  reading / scoring: x${(decode / (full - decode)).toFixed(2)}`);
row('six categories (six calls)', six);
row('scout_grid_optimized (Career)', grid);
process.exit(0);
