// A whole scout run in the studio, in headless Chromium against lineatlas-serve, through the
// built interface's scout coordinator (real scout workers, real WebAssembly engine):
//  - run: overall list and six categories over every shipped city of at least 15,000
//    inhabitants for a real chart (the engine's lines of a birth), from computeAll until the
//    run shows complete (its cache writes follow), with the workers already started; the first
//    start of the workers is timed apart;
//  - cache hit: the same request to a second coordinator of the same page (the "scout-cache"
//    database filled by the run).
// For the pthreads build (cross-origin isolated page: the parallel worker) and the
// single-threaded build (the same page without the isolation headers: the worker pool). Each
// run is a fresh browser context (empty cache). Prints medians over RUNS runs.
//
//   node bench/bridge/scout.mjs [RUNS]   (default 5; from the repository root after a build)
import { launchChromium, median, startServe, stripIsolation } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 5);
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: false });

async function once(isolated) {
  const context = await browser.newContext();
  let engineUrl = '';
  let scoutUrl = '';
  context.on('request', (r) => {
    if (/\/assets\/engine-[^/]*\.js$/.test(r.url())) engineUrl = r.url();
    if (/\/assets\/scoutClient-[^/]*\.js$/.test(r.url())) scoutUrl = r.url();
  });
  if (!isolated) await stripIsolation(context, origin);
  const page = await context.newPage();
  await page.goto(`${origin}/guest`);
  await page.locator('[data-view="workspace"]').waitFor();
  while (!engineUrl || !scoutUrl) await page.waitForTimeout(50);
  const t = await page.evaluate(async ([eu, su]) => {
    const load = new Function('u', 'return import(u)');
    const [eng, sc] = [await load(eu), await load(su)];
    // a real chart: Lima, 1978-11-03 21:15 local (02:15 UTC the next day)
    const lines = await new Promise((resolve) => {
      const c = new eng.AstroLines(null);
      const stop = c.subscribe(() => {
        const s = c.getState();
        if (!s.loading && (s.result || s.error)) {
          stop();
          resolve(s.result);
        }
      });
      c.setBirth({ localDate: '1978-11-03', localTime: '21:15', place: { name: 'Lima, Peru', latitude: -12.0432, longitude: -77.0282, zone: 'America/Lima' } });
    });
    if (!lines) return { ok: false, why: 'no lines' };
    const request = { ...sc.scoutLinesOf(lines), minPopulation: 15000, config: sc.buildConfig(sc.DEFAULT_SETTINGS) };
    const a = sc.createStudioCoordinator();
    const s0 = performance.now();
    const warm = await a.prewarm();
    const start = performance.now() - s0;
    // until the lists are all there and shown complete (the cache writes follow)
    const shown = (c) => new Promise((resolve) => {
      const off = c.onProgress((p) => {
        if (p.phase === 'complete') {
          resolve(performance.now());
          queueMicrotask(() => off());
        }
      });
    });
    const t0 = performance.now();
    const aShown = shown(a);
    await a.computeAll(request);
    const run = (await aShown) - t0;
    const done = a.getProgress();
    const r = a.getResults();
    const full = done.phase === 'complete' && done.categoriesComplete === 7 && r.overall?.length > 0;
    const backend = a.getBackend();
    const b = sc.createStudioCoordinator();
    const t1 = performance.now();
    const bShown = shown(b);
    await b.computeAll(request);
    const hit = (await bShown) - t1;
    const fromCache = b.getBackend() === null && b.getProgress().phase === 'complete';
    a.terminate();
    b.terminate();
    return { ok: warm && full && fromCache, isolated: crossOriginIsolated, backend, start, run, hit,
      cities: r.overall?.length, lines: request.planetaryLines.length + request.aspectLines.length };
  }, [engineUrl, scoutUrl]);
  await context.close();
  if (!t.ok || t.isolated !== isolated) throw new Error(`unexpected run: ${JSON.stringify(t)}`);
  return t;
}

try {
  for (const [name, isolated] of [['pthreads', true], ['single', false]]) {
    const start = [];
    const run = [];
    const hit = [];
    let last;
    for (let i = 0; i < runs; i++) {
      last = await once(isolated);
      start.push(last.start);
      run.push(last.run);
      hit.push(last.hit);
    }
    console.log(`${name.padEnd(8)} (${last.backend}, ${last.lines} lines, ${last.cities} cities in the overall list) ` +
      `workers' first start: median ${median(start).toFixed(0)} ms; whole run (overall + 6 categories, cities ≥ 15,000): ` +
      `median ${median(run).toFixed(0)} ms; cache hit: median ${median(hit).toFixed(1)} ms (${runs} runs)`);
  }
} finally {
  await browser.close();
  serve.kill();
}
