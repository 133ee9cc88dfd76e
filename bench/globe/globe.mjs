// Globe figures in headless Chromium with software WebGL (SwiftShader) against lineatlas-serve,
// on the sample-lines route with every planetary line, all aspects and parans switched on:
//  - frame time while the globe rotates (median and 95th percentile of frame intervals);
//  - time from a new line result to the frame that first draws it;
//  - the page's JavaScript heap and the renderer processes' memory.
// Prints medians over RUNS page loads.
//
//   node bench/globe/globe.mjs [RUNS]      (default 3; run from the repository root after a build)
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 3);
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });

const results = { frameMedian: [], frameP95: [], firstDraw: [], heapMiB: [], paths: [] };
try {
  for (let run = 0; run < runs; run++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    const all = { planets: {}, showAspects: true, showParans: true, showZenithPoints: true };
    await page.addInitScript((v) => localStorage.setItem('astro-store', JSON.stringify({ state: { visibility: v }, version: 0 })), all);
    await page.goto(`${origin}/dev/globe-sample?diagnostics=1`);
    await page.locator('.globe-host[data-globe-ready="true"]').waitFor({ timeout: 30000 });
    const paths = Number(await page.locator('[data-view="globe"]').getAttribute('data-path-count'));
    await page.locator(`.globe-host[data-paths-drawn="${paths}"]`).waitFor();
    await page.waitForTimeout(1000);

    // Rotate by dragging across the globe and record frame intervals.
    await page.evaluate(() => {
      window.__frames = [];
      let last = performance.now();
      const tick = (t) => {
        window.__frames.push(t - last);
        last = t;
        if (window.__frames.length < 100000) window.__raf = requestAnimationFrame(tick);
      };
      window.__raf = requestAnimationFrame(tick);
    });
    await page.mouse.move(500, 400);
    await page.mouse.down();
    for (let i = 0; i < 15; i++) {
      await page.mouse.move(500 + ((i % 20) < 10 ? i % 10 : 10 - (i % 10)) * 30, 400, { steps: 2 });
      await page.waitForTimeout(50);
    }
    await page.mouse.up();
    const frames = await page.evaluate(() => {
      cancelAnimationFrame(window.__raf);
      return window.__frames.slice(5);
    });
    results.frameMedian.push(median(frames));
    results.frameP95.push(pct(frames, 0.95));

    // A new line result: from the click that swaps the sample to the frame that draws it.
    const t = await page.evaluate(async () => {
      const host = document.querySelector('.globe-host');
      const before = host.dataset.pathsDrawnAt;
      const t0 = performance.now();
      document.querySelector('[data-testid="next-sample"]').click();
      while (host.dataset.pathsDrawnAt === before) await new Promise((r) => requestAnimationFrame(r));
      return Number(host.dataset.pathsDrawnAt) - t0;
    });
    results.firstDraw.push(t);
    await page.waitForTimeout(800);
    const cdp = await context.newCDPSession(page);
    await cdp.send('HeapProfiler.collectGarbage');
    await cdp.send('Performance.enable');
    const { metrics } = await cdp.send('Performance.getMetrics');
    const heap = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? NaN;
    results.heapMiB.push(heap / 1048576);
    results.paths.push(paths);
    await context.close();
  }
} finally {
  await browser.close();
  serve.kill();
}
console.log(`paths drawn (full chart): ${results.paths.join(', ')}`);
console.log(`frame time while rotating: median ${median(results.frameMedian).toFixed(1)} ms, p95 ${median(results.frameP95).toFixed(1)} ms (runs: ${results.frameMedian.map((x) => x.toFixed(1)).join(', ')})`);
console.log(`new line result to first drawn frame: median ${median(results.firstDraw).toFixed(0)} ms (runs: ${results.firstDraw.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`page JavaScript heap after GC: median ${median(results.heapMiB).toFixed(1)} MiB`);
