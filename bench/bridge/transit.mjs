// The transit overlay in the studio, in headless Chromium (software WebGL) against
// lineatlas-serve:
//  - one transit recompute (planetary lines, parans on, aspects off) in the engine worker,
//    from the request to the result in the interface, at the resting step (1° of longitude)
//    and at the step asked for while the slider is dragged (4°);
//  - a drag of the scrubber's slider: 60 moves in one second (the 1h step), with the globe
//    drawing; the frames drawn during the drag and the longest frame, and the time from the
//    last move until the globe shows the transit lines of the final moment.
// for the pthreads build (cross-origin isolated page) and the single-threaded build (the same
// page without the isolation headers). Prints medians over RUNS runs with the load average.
//
//   node bench/bridge/transit.mjs [RUNS]   (default 5; from the repository root after a build)
import { loadavg } from 'node:os';
import { launchChromium, median, startServe, stripIsolation } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 5);
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });

async function once(isolated) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (!isolated) await stripIsolation(context, origin);
  let clientUrl = '';
  context.on('request', (r) => {
    if (/\/assets\/engine-[^/]*\.js$/.test(r.url())) clientUrl ||= r.url();
  });
  const page = await context.newPage();
  await page.goto(`${origin}/guest`);
  await page.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 120000 });
  await page.getByRole('switch', { name: 'Transits' }).click();
  const globe = page.locator('[data-slot="map-view"] [data-view="globe"]');
  while (Number(await globe.getAttribute('data-transit-count')) < 52) await page.waitForTimeout(50);
  while (!clientUrl) await page.waitForTimeout(20);
  // the globe animates new paths and keeps drawing for a while after: measure on an idle page
  await page.waitForTimeout(3000);

  // one recompute through the engine client, as useTransitLines makes it
  const recompute = await page.evaluate(async (u) => {
    const m = await (new Function('u', 'return import(u)'))(u);
    const ms = {};
    let ok = true;
    for (const step of [1, 4]) {
      const times = [];
      for (let i = 1; i <= 9; i++) {
        const t0 = performance.now();
        const r = await m.calculateTransitLines(2460000.5 + i / 24, step);
        times.push(performance.now() - t0);
        ok = ok && !!r && r.planetaryLines.length === 52 && r.paranLines.length > 0;
      }
      ms[step] = times.sort((a, b) => a - b)[times.length >> 1];
    }
    return { ok, isolated: crossOriginIsolated, ms };
  }, clientUrl);

  // the drag: 60 slider moves of one hour, one every 1000/60 ms, frames counted by the page
  const drag = await page.evaluate(async () => {
    const slider = document.querySelector('input[type="range"][aria-label="Transit moment"]');
    const globe = document.querySelector('[data-slot="map-view"] [data-view="globe"]');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const frames = [];
    let last = performance.now();
    let counting = true;
    const tick = (now) => {
      frames.push(now - last);
      last = now;
      if (counting) requestAnimationFrame(tick);
    };
    requestAnimationFrame((now) => {
      last = now;
      requestAnimationFrame(tick);
    });
    const start = Number(slider.value);
    const t0 = performance.now();
    for (let i = 1; i <= 60; i++) {
      setValue.call(slider, String(start + i / 24));
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      const due = t0 + (i * 1000) / 60;
      while (performance.now() < due) await new Promise((r) => setTimeout(r, Math.max(0, due - performance.now())));
    }
    const dragEnd = performance.now();
    const dragFrames = frames.length;
    const longest = Math.max(...frames);
    // the final moment's Julian date, as the overlay computes it
    const moment = document.querySelector('[data-view="time-scrubber"]').getAttribute('data-moment');
    const jd = new Date(moment).getTime() / 86400000 + 2440587.5;
    // (the moment's text has whole minutes; the moves are an hour apart)
    const limit = performance.now() + 60000;
    while (Math.abs(Number(globe.getAttribute('data-transit-jd')) - jd) > 1e-3 && performance.now() < limit) await new Promise((r) => setTimeout(r, 5));
    if (performance.now() >= limit) throw new Error('the final moment never reached the globe');
    const settled = performance.now() - dragEnd;
    counting = false;
    return { frames: dragFrames, longest, dragMs: dragEnd - t0, settled };
  });
  await context.close();
  if (!recompute.ok || recompute.isolated !== isolated) throw new Error(`unexpected run: ${JSON.stringify(recompute)}`);
  return { recompute: recompute.ms[1], coarse: recompute.ms[4], ...drag };
}

try {
  console.log(`load average before: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  for (const [name, isolated] of [['pthreads', true], ['single', false]]) {
    const f = { recompute: [], coarse: [], frames: [], longest: [], dragMs: [], settled: [] };
    for (let i = 0; i < runs; i++) {
      const t = await once(isolated);
      for (const k of Object.keys(f)) f[k].push(t[k]);
    }
    console.log(
      `${name.padEnd(8)} one transit recompute: median ${median(f.recompute).toFixed(1)} ms at 1°, ${median(f.coarse).toFixed(1)} ms at 4° (dragging); ` +
        `drag of 60 moves in ${median(f.dragMs).toFixed(0)} ms: median ${median(f.frames)} frames drawn, longest frame median ${median(f.longest).toFixed(0)} ms ` +
        `(worst ${Math.max(...f.longest).toFixed(0)} ms); final moment on the globe ${median(f.settled).toFixed(0)} ms after the last move (${runs} runs)`,
    );
  }
  console.log(`load average after: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
} finally {
  await browser.close();
  serve.kill();
}
