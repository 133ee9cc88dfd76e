// The engine in the studio, in headless Chromium against lineatlas-serve, through the engine
// client of the built interface (its lazily loaded chunk):
//  - start-up, cold: a fresh browser context (empty cache), from the first request to the
//    engine worker's first own progress (engine module compiled once by the page, kernels
//    fetched and handed over, thread pool where isolated);
//  - start-up, warm: the same context after a reload (the browser's cache and compiled code);
//  - one birth chart's lines with the engine started (request to the result in the interface);
//  - one transit recompute in the engine worker (request to result in the interface);
//  - memory of the page with its engines (the engine worker and, after one whole scout run, the
//    scoring worker), from performance.measureUserAgentSpecificMemory (isolated page only).
// for the pthreads build (cross-origin isolated page) and the single-threaded build (the same
// page without the isolation headers). Prints medians over RUNS runs with the load average.
//
//   node bench/bridge/engine_worker.mjs [RUNS]   (default 5; from the repository root after a build)
import { loadavg } from 'node:os';
import { launchChromium, median, startServe, stripIsolation } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 5);
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: false });

let scoutUrl = '';
async function openPage(context) {
  let clientUrl = '';
  const seen = (r) => {
    if (/\/assets\/engine-[^/]*\.js$/.test(r.url())) clientUrl = r.url();
    if (/\/assets\/scoutClient-[^/]*\.js$/.test(r.url())) scoutUrl = r.url();
  };
  context.on('request', seen);
  const page = await context.newPage();
  await page.goto(`${origin}/guest`);
  await page.locator('[data-view="workspace"]').waitFor();
  while (!clientUrl) await page.waitForTimeout(20);
  context.off('request', seen);
  return { page, clientUrl };
}

// The start-up as the line controller sees it: a fresh controller's first request, to the
// engine's first own progress (above the load phase), then the result.
const startup = (page, url) =>
  page.evaluate(async (u) => {
    const m = await (new Function('u', 'return import(u)'))(u);
    const c = new m.AstroLines(null);
    const birth = { localDate: '1990-04-12', localTime: '08:30', place: { name: 'Paris', latitude: 48.85, longitude: 2.35, zone: 'Europe/Paris' } };
    return await new Promise((resolve) => {
      const t0 = performance.now();
      let started;
      const stop = c.subscribe(() => {
        const s = c.getState();
        if (started === undefined && s.progress && s.progress.percent > 28) started = performance.now();
        if (!s.loading && (s.result || s.error)) {
          stop();
          resolve({ ok: s.backend === 'engine' && s.result?.planetaryLines.length === 52, startup: (started ?? performance.now()) - t0 });
        }
      });
      c.setBirth(birth);
    });
  }, url);

async function once(isolated) {
  const context = await browser.newContext();
  if (!isolated) await stripIsolation(context, origin);
  // The workspace pre-warms the engine on its own; the bench's first request comes at once,
  // so it measures the start-up as a user's first chart meets it.
  let { page, clientUrl } = await openPage(context);
  const cold = await startup(page, clientUrl);
  await page.close();
  ({ page, clientUrl } = await openPage(context));
  const warm = await startup(page, clientUrl);
  const t = await page.evaluate(async ([u, su]) => {
    const m = await (new Function('u', 'return import(u)'))(u);
    const c = new m.AstroLines(null);
    // one request: the birth as entered, its instant resolved in the worker with its lines
    const request = (lat) => new Promise((resolve) => {
      const birth = { localDate: '1990-04-12', localTime: '08:30', place: { name: 'Paris', latitude: lat, longitude: 2.35, zone: 'Europe/Paris' } };
      const t0 = performance.now();
      const stop = c.subscribe(() => {
        const s = c.getState();
        if (!s.loading && (s.result || s.error)) {
          stop();
          resolve({ ms: performance.now() - t0, ok: s.backend === 'engine' && s.result?.planetaryLines.length === 52 });
        }
      });
      c.setBirth(birth);
    });
    const lines = [];
    let ok = true;
    for (const lat of [40.71, 35.68, -33.87, 51.5, 19.43]) {
      const r = await request(lat);
      ok = ok && r.ok;
      lines.push(r.ms);
    }
    await m.calculateTransitLines(2460000.5);
    const transits = [];
    for (let i = 1; i <= 9; i++) {
      const t0 = performance.now();
      const r = await m.calculateTransitLines(2460000.5 + i / 24);
      transits.push(performance.now() - t0);
      ok = ok && !!r && r.planetaryLines.length === 52;
    }
    const med = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
    // The page's memory with every engine it runs: the engine worker and, after one whole scout
    // run, the scoring worker(s), with how much of it the workers hold.
    let memory = null;
    if (crossOriginIsolated && performance.measureUserAgentSpecificMemory && su) {
      const sc = await (new Function('u', 'return import(u)'))(su);
      const last = c.getState().result;
      const scout = sc.createStudioCoordinator();
      await scout.computeAll({ ...sc.scoutLinesOf(last), minPopulation: 15000, config: sc.buildConfig(sc.DEFAULT_SETTINGS) });
      const r = await performance.measureUserAgentSpecificMemory();
      let inWorkers = 0;
      const workers = new Set();
      for (const b of r.breakdown) {
        const w = b.attribution.filter((a) => a.scope === 'DedicatedWorkerGlobalScope');
        if (w.length && w.length === b.attribution.length) inWorkers += b.bytes;
        for (const a of w) workers.add(a.url);
      }
      memory = { bytes: r.bytes, inWorkers, workers: workers.size };
      scout.terminate();
    }
    return { ok, isolated: crossOriginIsolated, lines: med(lines), transit: med(transits), memory };
  }, [clientUrl, scoutUrl]);
  await context.close();
  if (!cold.ok || !warm.ok || !t.ok || t.isolated !== isolated) throw new Error(`unexpected run: ${JSON.stringify({ cold, warm, t })}`);
  return { cold: cold.startup, warm: warm.startup, lines: t.lines, transit: t.transit, memory: t.memory };
}

try {
  console.log(`load average before: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  for (const [name, isolated] of [['pthreads', true], ['single', false]]) {
    const figures = { cold: [], warm: [], lines: [], transit: [], memory: [] };
    for (let i = 0; i < runs; i++) {
      const t = await once(isolated);
      for (const k of Object.keys(figures)) if (t[k] !== null) figures[k].push(t[k]);
    }
    const mb = figures.memory.length
      ? `; page memory after a scout run ${(median(figures.memory.map((m) => m.bytes)) / 2 ** 20).toFixed(0)} MB, ` +
        `of it in workers only ${(median(figures.memory.map((m) => m.inWorkers)) / 2 ** 20).toFixed(0)} MB (${figures.memory[0].workers} worker scripts)`
      : '';
    console.log(`${name.padEnd(8)} engine ready in the worker: cold median ${median(figures.cold).toFixed(0)} ms, ` +
      `warm median ${median(figures.warm).toFixed(0)} ms; one birth chart's lines: median ${median(figures.lines).toFixed(1)} ms; ` +
      `one transit recompute: median ${median(figures.transit).toFixed(1)} ms${mb} (${runs} runs)`);
  }
  console.log(`load average after: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
} finally {
  await browser.close();
  serve.kill();
}
