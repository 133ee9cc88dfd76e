// Flat map figures on the real studio (the WebAssembly engine's lines for a birth, every planet,
// aspects, parans and zenith points on) in headless Chromium at 1280×800 with software rendering:
//  - first draw after switching Globe → Map (the click to the frame that shows the lines, and to
//    the frame with the base map's land and borders);
//  - frame intervals while a drag pans the zoomed map;
//  - "Save map" as an 8,000 px PNG (the click on Save to the download).
// Prints medians over RUNS fresh pages.
//
//   node bench/map/flat.mjs [RUNS]      (default 3; run from the repository root after a build)
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 3);
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });
/** Waits until the page has run no long task for 1.5 s (the globe at rest after its first flight). */
async function settle(page) {
  await page.evaluate(async () => {
    let last = performance.now();
    new PerformanceObserver((l) => { for (const e of l.getEntries()) last = Math.max(last, e.startTime + e.duration); }).observe({ entryTypes: ['longtask'] });
    const start = performance.now();
    while (performance.now() - last < 1500 && performance.now() - start < 60000) await new Promise((r) => setTimeout(r, 250));
  });
}

const results = { linesMs: [], baseMapMs: [], panFrameMs: [], panP95Ms: [], png8000Ms: [], paths: [] };

try {
  for (let run = 0; run < runs; run++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
    const page = await context.newPage();
    const all = { planets: {}, showAspects: true, showParans: true, showZenithPoints: true, showParanLatitudes: true };
    await page.addInitScript((v) => localStorage.setItem('astro-store', JSON.stringify({ state: { visibility: v }, version: 0 })), all);
    await page.goto(`${origin}/guest`);
    await page.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
    const id = /\/project\/([0-9a-f-]{36})\/map$/.exec(new URL(page.url()).pathname)[1];
    await page.goto(`${origin}/project/${id}/map?lat=-12.0432&lng=-77.0282&place=Lima&action=birth&diagnostics=1`);
    const dialog = page.locator('[data-view="birth-data-dialog"]');
    await dialog.getByLabel('Birth Date', { exact: true }).fill('1978-11-03');
    await dialog.getByLabel('Birth Time', { exact: true }).fill('21:15');
    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await page.locator('[data-view="map-status"][data-lines="ready"]').waitFor({ timeout: 120000 });
    await page.locator('.globe-host[data-globe-ready="true"]').waitFor({ timeout: 60000 });
    await settle(page);

    // Globe → Map: the click to the first frame with the lines, then with the base map
    const first = await page.evaluate(async () => {
      const t0 = performance.now();
      document.querySelector('.surface-switch input[value="map"]').click();
      let el = null;
      let lines = null;
      for (;;) {
        el = document.querySelector('[data-slot="map-view"] [data-view="map"]');
        if (el?.dataset.pathsDrawnAt && lines === null) lines = Number(el.dataset.pathsDrawnAt) - t0;
        if (el?.dataset.baseMap === 'loaded' && lines !== null) {
          const seen = el.dataset.pathsDrawnAt;
          while (el.dataset.pathsDrawnAt === seen && el.dataset.baseMap === 'loaded' && Number(seen) - t0 <= lines) await new Promise((r) => requestAnimationFrame(r));
          return { lines, base: Number(el.dataset.pathsDrawnAt) - t0, paths: Number(el.dataset.pathCount) };
        }
        await new Promise((r) => requestAnimationFrame(r));
      }
    });
    results.linesMs.push(first.lines);
    results.baseMapMs.push(first.base);
    results.paths.push(first.paths);

    // Pan: zoom in twice, then drag back and forth recording frame intervals
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.waitForTimeout(500);
    await page.evaluate(() => {
      window.__frames = [];
      let last = performance.now();
      const tick = (t) => {
        window.__frames.push(t - last);
        last = t;
        window.__raf = requestAnimationFrame(tick);
      };
      window.__raf = requestAnimationFrame(tick);
    });
    await page.mouse.move(640, 420);
    await page.mouse.down();
    for (let i = 0; i < 40; i++) await page.mouse.move(640 + (i % 10 < 5 ? i % 5 : 5 - (i % 5)) * 40, 420 + (i % 7) * 5);
    await page.mouse.up();
    const frames = await page.evaluate(() => {
      cancelAnimationFrame(window.__raf);
      return window.__frames.slice(3);
    });
    results.panFrameMs.push(median(frames));
    results.panP95Ms.push(pct(frames, 0.95));

    // Save map → PNG, 8,000 px
    await page.getByRole('button', { name: 'Save map' }).click();
    const save = page.getByRole('dialog', { name: 'Save map' });
    await save.getByRole('radio', { name: 'PNG' }).check();
    await save.getByLabel('Width (pixels)').fill('8000');
    const t0 = Date.now();
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), save.getByRole('button', { name: 'Save', exact: true }).click()]);
    results.png8000Ms.push(Date.now() - t0);
    await download.delete();
    await context.close();
  }
} finally {
  await browser.close();
  serve.kill();
}

const fmt = (v) => (Math.round(v * 10) / 10).toString();
console.log(`flat map, 1280×800, ${runs} runs (medians), ${median(results.paths)} paths`);
console.log(`  first draw after switching: lines ${fmt(median(results.linesMs))} ms, with the base map ${fmt(median(results.baseMapMs))} ms`);
console.log(`  pan: frame ${fmt(median(results.panFrameMs))} ms (${fmt(1000 / median(results.panFrameMs))} fps), 95th percentile ${fmt(median(results.panP95Ms))} ms`);
console.log(`  Save map PNG 8,000 px: ${fmt(median(results.png8000Ms))} ms`);
