// The WebAssembly engine as JavaScript sees it: operation names and argument counts, plain
// result records, the GlobePoint class, progress callbacks, errors, and the thread pool.
//   LINEATLAS_ENGINE=build-wasm/engine LINEATLAS_NATIVE=build/bin/lineatlas node --test tests/wasm/
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { loadEngine } from './golden.mjs';

const engineDir = process.env.LINEATLAS_ENGINE ?? 'build-wasm/engine';
const nativeTool = process.env.LINEATLAS_NATIVE ?? 'build/bin/lineatlas';
const threaded = engineDir.includes('threads');

// The operations the interface calls, by family.
const EXPORTED = {
  time: ['to_julian_date', 'calculate_delta_t', 'ut_to_tt', 'calculate_gmst', 'calculate_lst', 'calculate_planetary_position'],
  ephemeris: ['init_spk_bytes', 'load_spk_kernel', 'ephemeris_sources', 'is_spk_loaded', 'chiron_telemetry_json',
    'chiron_telemetry_reset'],
  charts: ['calculate_natal_chart', 'calculate_relocation_chart', 'calculate_natal_chart_utc', 'calculate_relocation_chart_utc'],
  zones: ['get_timezone_from_coords', 'get_timezone_offset_hours', 'local_to_utc_julian_date',
    'wallclock_to_julian_date_utc_with_tzid', 'wallclock_to_julian_date_utc_from_coords', 'local_wallclock_to_julian_date_utc'],
  lines: ['calculate_all_lines', 'calculate_all_lines_local', 'calculate_all_lines_utc', 'calculate_all_lines_utc_json',
    'calculate_all_lines_utc_with_progress', 'calculate_transit_lines', 'calculate_local_space_lines',
    'calculate_local_space_lines_utc', 'calculate_local_space_lines_utc_json', 'calculate_all_lines_utc_with_options',
    'calculate_transit_lines_with_options', 'calculate_local_space_lines_utc_with_options', 'calculate_star_lines',
    'list_stars'],
};

// name -> parameter count, from the native tool's list.
function nativeSignatures() {
  const text = execFileSync(nativeTool, ['call', '--list'], { encoding: 'utf8' });
  const sig = new Map();
  for (const line of text.split('\n').filter(Boolean)) {
    const name = line.slice(0, line.indexOf('('));
    const params = line.slice(line.indexOf('(') + 1, line.indexOf(')')).trim();
    sig.set(name, params ? params.split(',').length : 0);
  }
  return sig;
}

let engine;
before(async () => {
  engine = await loadEngine(engineDir);
});
// A threaded engine's workers would keep Node alive.
after(() => setTimeout(() => process.exit(process.exitCode ?? 0), 50).unref());

describe(`engine ${engineDir}`, () => {
  test('every exported operation the native tool has is a function with the same argument count', () => {
    const native = nativeSignatures();
    const missing = [];
    for (const [family, names] of Object.entries(EXPORTED)) {
      for (const name of names) {
        if (!native.has(name)) continue;
        if (typeof engine[name] !== 'function') {
          missing.push(`${family}: ${name}`);
          continue;
        }
        // Progress callbacks are printed by the native tool, passed as a function here.
        const extra = name.endsWith('_with_progress') ? 1 : 0;
        assert.equal(engine[name].length, native.get(name) + extra, `${name} argument count`);
      }
    }
    assert.deepEqual(missing, []);
  });

  test('results are plain objects with the record keys in record order', () => {
    const n = engine.calculate_nutation(2451545.0);
    assert.equal(Object.getPrototypeOf(n), Object.prototype);
    assert.deepEqual(Object.keys(n), ['delta_psi', 'delta_epsilon']);
    assert.ok(Math.abs(n.delta_psi * 206264.80624709636 - -13.9317) < 0.01);
    assert.deepEqual(engine.jd_to_calendar(2299149.5), [1582, 9, 24]);
  });

  test('scalar operations take and give plain numbers', () => {
    assert.equal(engine.to_julian_date(2000, 1, 1, 12, 0, 0), 2451545.0);
    assert.equal(engine.to_julian_date(-4712, 1, 1, 12, 0, 0), 38.0);
    assert.equal(engine.calculate_lst(6.0, 180), engine.calculate_lst(6.0, -180));
  });

  test('GlobePoint is constructed from (lat, lng) with readable and writable fields', () => {
    const p = new engine.GlobePoint(51.5, -0.12);
    assert.equal(p.lat, 51.5);
    assert.equal(p.lng, -0.12);
    p.lat = -33.9;
    p.lng = 151.2;
    assert.deepEqual([p.lat, p.lng], [-33.9, 151.2]);
    p.delete();
  });

  test('a wrong argument count is refused', () => {
    assert.throws(() => engine.calculate_gmst());
    assert.throws(() => engine.to_julian_date(2000, 1, 1));
  });

  test('line results: every record key present, an absent longitude undefined, points as {lat, lng}', (t) => {
    if (typeof engine.calculate_all_lines_utc !== 'function') return t.skip('no line engine in this build');
    const r = engine.calculate_all_lines_utc(51.5074, -0.1278, 2447994.2, 1.0);
    assert.deepEqual(Object.keys(r), ['julian_date', 'gmst', 'timezone', 'timezone_offset_hours', 'planetary_positions',
      'planetary_lines', 'aspect_lines', 'paran_lines', 'zenith_points', 'calculation_time', 'backend']);
    assert.equal(r.backend, threaded ? 'engine-parallel' : 'engine');
    assert.equal(r.planetary_lines.length, 52);
    const [mc, , asc] = r.planetary_lines;
    assert.deepEqual(Object.keys(asc), ['planet', 'line_type', 'points', 'color', 'longitude', 'technique', 'lines_of', 'horizon']);
    assert.equal(asc.line_type, 'ASC');
    assert.equal(asc.technique, 'natal');
    assert.equal(asc.lines_of, 'mundo');
    assert.equal(asc.horizon, 'geometric');
    assert.ok('longitude' in asc);
    assert.equal(asc.longitude, undefined);
    assert.equal(typeof mc.longitude, 'number');
    assert.equal(mc.points.length, 90);
    assert.deepEqual(Object.keys(mc.points[0]), ['lat', 'lng']);
    assert.equal(mc.points[0].lat, -89);
    // The JSON driver gives the same lines; absent values are null there.
    const json = JSON.parse(engine.calculate_all_lines_utc_json(51.5074, -0.1278, 2447994.2, 1.0));
    assert.equal(json.planetary_lines[2].longitude, null);
    assert.deepEqual(json.planetary_lines[5].points, r.planetary_lines[5].points);
    assert.equal(engine.calculate_horizon_latitude(1.0, 0.0, 2.0, 10.0), undefined);
  });

  test('progress callbacks are called with no receiver and what they throw is ignored', (t) => {
    if (typeof engine.calculate_all_lines_utc_with_progress !== 'function') return t.skip('no line engine in this build');
    const seen = [];
    const r = engine.calculate_all_lines_utc_with_progress(40.7, -74.0, 2451545.0, 1.0, function (percent, stage) {
      'use strict';
      seen.push([this, percent, typeof stage]);
      throw new Error('listener failure');
    });
    assert.equal(r.planetary_lines.length, 52);
    assert.ok(seen.length >= 2);
    for (const [receiver, percent, stageType] of seen) {
      assert.equal(receiver, undefined);
      assert.equal(typeof percent, 'number');
      assert.equal(stageType, 'string');
    }
    assert.deepEqual(seen.map((s) => s[1]), [...seen.map((s) => s[1])].sort((a, b) => a - b));
  });

  test('scout failures are raised as message strings with their prefix', (t) => {
    if (typeof engine.scout_cities_for_category !== 'function') return t.skip('no scout engine in this build');
    const raised = (f) => {
      try {
        f();
      } catch (e) {
        return e;
      }
      return undefined;
    };
    const cities = [{ name: 'Oslo', country: 'NO', lat: 59.9, lon: 10.75 }];
    const e1 = raised(() => engine.scout_cities_for_category('not json', [], 0, 0, null, []));
    assert.equal(typeof e1, 'string');
    assert.ok(e1.startsWith('Failed to parse cities: '), e1);
    const e2 = raised(() => engine.scout_cities_for_category(cities, [{ planet: 'Sun' }], 0, 0, null, []));
    assert.equal(typeof e2, 'string');
    assert.ok(e2.startsWith('Failed to parse lines: '), e2);
    assert.equal(raised(() => engine.get_influence_strength(10, 9, 100)), 'invalid enum value passed');
    // the whole run: a city list that cannot be read keeps the one loaded before
    assert.equal(engine.scout_load_cities(JSON.stringify(cities)), 1);
    const e3 = raised(() => engine.scout_load_cities('not json'));
    assert.ok(typeof e3 === 'string' && e3.startsWith('Failed to parse cities: '), e3);
    const lines = [{ planet: 'Jupiter', angle: 'MC', rating: 5, aspect: null, points: [[50, 10], [70, 11]] }];
    const run = engine.scout_run_loaded(JSON.stringify(lines), 2, null, [], false);
    assert.equal(run.categories.length, 6);
    assert.deepEqual(run.categories[0].rankings.map((r) => r.city_name), ['Oslo']);
    assert.equal(run.cells.length, 19);
    assert.equal(run.cells[0], 0);
    const e4 = raised(() => engine.scout_run_loaded('[{"planet": "Sun"}]', 2, null, [], false));
    assert.ok(typeof e4 === 'string' && e4.startsWith('Failed to parse lines: '), e4);
  });

  test('ScoringConfig: constructor and presets, writable fields, usable as a configuration', (t) => {
    if (typeof engine.ScoringConfig !== 'function') return t.skip('no scout engine in this build');
    const fields = (c) => [c.kernel_type, c.kernel_parameter, c.max_distance_km, c.volatility_penalty];
    const made = [new engine.ScoringConfig(), engine.ScoringConfig.balanced(), engine.ScoringConfig.relaxed(),
      engine.ScoringConfig.high_precision()];
    assert.deepEqual(made.map(fields), [[1, 180, 500, 0.3], [1, 180, 500, 0.3], [0, 500, 500, 0.2], [1, 120, 600, 0.4]]);
    const c = made[0];
    c.kernel_type = 2;
    c.kernel_parameter = 90;
    assert.deepEqual(fields(c), [2, 90, 500, 0.3]);
    const lines = [{ planet: 'Jupiter', angle: 'MC', rating: 5, aspect: null, points: [[40, 10], [60, 11]] }];
    const asObject = { kernel_type: 'Exponential', kernel_parameter: 90, max_distance_km: 500, volatility_penalty: 0.3 };
    assert.deepEqual(engine.scout_city('Oslo', 'NO', 59.9, 10.75, lines, c, []),
      engine.scout_city('Oslo', 'NO', 59.9, 10.75, lines, asObject, []));
    for (const m of made) m.delete();
  });

  test('the thread pool exists only in the threaded build', async () => {
    assert.equal(engine.is_parallel_available(), threaded);
    assert.equal(await engine.init_thread_pool(2), threaded);
    assert.equal(engine.thread_pool_size(), threaded ? 2 : 1);
  });
});
