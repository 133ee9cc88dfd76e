// The engine in the engine worker, in headless Chromium against lineatlas-serve, through the
// line controller AstroLines of the built interface:
//  - start-up: from the first request to the engine's first own progress report (engine image
//    download, compile, thread pool where isolated, ephemeris initialisation);
//  - one birth chart's lines with the engine already started (request to result);
//  - one transit recompute on the interface thread's own engine (calculateTransitLines);
// for the pthreads build (cross-origin isolated page) and the single-threaded build (the same
// page without the isolation headers). Each run is a fresh browser context (empty cache).
// Prints medians over RUNS runs and the single/pthreads ratio.
//
//   node bench/bridge/engine_worker.mjs [RUNS]   (default 5; from the repository root after a build)
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 5);
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: false });

async function once(isolated) {
  const context = await browser.newContext();
  let bridgeUrl = '';
  context.on('request', (r) => {
    if (/\/assets\/engine-[^/]*\.js$/.test(r.url())) bridgeUrl = r.url();
  });
  if (!isolated) {
    await context.route(`${origin}/**`, async (route) => {
      if (route.request().resourceType() !== 'document') return route.fallback();
      const response = await route.fetch();
      const headers = { ...response.headers() };
      delete headers['cross-origin-embedder-policy'];
      delete headers['cross-origin-opener-policy'];
      await route.fulfill({ response, headers });
    });
  }
  const page = await context.newPage();
  await page.goto(`${origin}/guest`);
  await page.locator('[data-view="workspace"]').waitFor();
  while (!bridgeUrl) await page.waitForTimeout(50);
  const t = await page.evaluate(async (url) => {
    const m = await (new Function("u", "return import(u)"))(url);
    const c = new m.AstroLines(null);
    const birth = (lat) => ({ date: new Date('1990-04-12T06:30:00Z'), latitude: lat, longitude: 2.35,
      localDate: '1990-04-12', localTime: '08:30', lat, lng: 2.35, tzId: 'Europe/Paris' });
    const request = (lat) => new Promise((resolve) => {
      const t0 = performance.now();
      let started;
      const stop = c.subscribe(() => {
        const s = c.getState();
        if (started === undefined && s.progress && s.progress.percent > 28) started = performance.now();
        if (!s.loading && (s.result || s.error)) {
          stop();
          resolve({ t0, started, done: performance.now(), ok: s.backend === 'engine' && s.result?.planetaryLines.length === 52 });
        }
      });
      c.setBirthData(birth(lat));
    });
    const first = await request(48.85);
    const second = await request(40.71);
    // Transit lines on the interface thread's own engine, after one warm-up call.
    await m.calculateTransitLines(2460000.5);
    const transits = [];
    for (let i = 1; i <= 9; i++) {
      const t0 = performance.now();
      const r = await m.calculateTransitLines(2460000.5 + i / 24);
      transits.push(performance.now() - t0);
      if (!r || r.planetaryLines.length !== 52) return { ok: false };
    }
    transits.sort((a, b) => a - b);
    return { isolated: crossOriginIsolated, ok: first.ok && second.ok, startup: first.started - first.t0,
      lines: second.done - second.t0, transit: transits[4] };
  }, bridgeUrl);
  await context.close();
  if (!t.ok || t.isolated !== isolated) throw new Error(`unexpected run: ${JSON.stringify(t)}`);
  return t;
}

try {
  const figures = {};
  for (const [name, isolated] of [['pthreads', true], ['single', false]]) {
    const startup = [];
    const lines = [];
    const transit = [];
    for (let i = 0; i < runs; i++) {
      const t = await once(isolated);
      startup.push(t.startup);
      lines.push(t.lines);
      transit.push(t.transit);
    }
    figures[name] = { startup: median(startup), lines: median(lines), transit: median(transit) };
    console.log(`${name.padEnd(8)} engine start-up in the worker: median ${median(startup).toFixed(0)} ms; ` +
      `one birth chart's lines: median ${median(lines).toFixed(1)} ms; ` +
      `one transit recompute on the interface thread: median ${median(transit).toFixed(1)} ms (${runs} runs)`);
  }
  const ratio = (k) => (figures.single[k] / figures.pthreads[k]).toFixed(2);
  console.log(`single/pthreads ratio: start-up ${ratio('startup')}, lines ${ratio('lines')}, transit ${ratio('transit')}`);
} finally {
  await browser.close();
  serve.kill();
}
