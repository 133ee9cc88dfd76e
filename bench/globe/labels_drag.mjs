// Frame intervals while the globe is dragged round, with the line labels off and on (on: they
// are placed again a few times a second during the drag and once at rest), in headless Chromium
// with software WebGL on the sample-lines route. Prints medians over RUNS page loads.
//
//   node bench/globe/labels_drag.mjs [RUNS]      (default 3; run from the repository root after a build)
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 3);
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });
const results = { off: { median: [], p95: [] }, on: { median: [], p95: [], labels: [] } };

async function dragFrames(page) {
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
  await page.mouse.move(700, 420);
  await page.mouse.down();
  for (let i = 0; i < 20; i++) {
    await page.mouse.move(700 - (i % 10) * 25 + (i >= 10 ? 250 : 0), 420, { steps: 2 });
    await page.waitForTimeout(50);
  }
  await page.mouse.up();
  return page.evaluate(() => {
    cancelAnimationFrame(window.__raf);
    return window.__frames.slice(5);
  });
}

try {
  for (let run = 0; run < runs; run++) {
    for (const labels of [false, true]) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
      const page = await context.newPage();
      await page.addInitScript((v) => localStorage.setItem('astro-store', JSON.stringify({ state: { visibility: v }, version: 0 })), { showLineLabels: labels });
      await page.goto(`${origin}/dev/globe-sample?diagnostics=1`);
      await page.locator('.globe-host[data-globe-ready="true"]').waitFor({ timeout: 30000 });
      const paths = Number(await page.locator('[data-view="globe"]').getAttribute('data-path-count'));
      await page.locator(`.globe-host[data-paths-drawn="${paths}"]`).waitFor();
      await page.waitForTimeout(1500);
      const frames = await dragFrames(page);
      const r = labels ? results.on : results.off;
      r.median.push(median(frames));
      r.p95.push(pct(frames, 0.95));
      if (labels) {
        await page.waitForTimeout(1500);
        r.labels.push(await page.locator('.globe-marker-line-label').count());
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  serve.kill();
}
const f = (xs) => median(xs).toFixed(1);
console.log(`runs ${runs}, 1280×800, software WebGL, sample chart's 52 lines`);
console.log(`drag, labels off: frame interval median ${f(results.off.median)} ms, p95 ${f(results.off.p95)} ms`);
console.log(`drag, labels on:  frame interval median ${f(results.on.median)} ms, p95 ${f(results.on.p95)} ms (${f(results.on.labels)} labels after the drag)`);
