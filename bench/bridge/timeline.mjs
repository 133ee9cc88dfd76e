// Lines through time in the studio, in headless Chromium against lineatlas-serve, through the
// engine client as the interface calls it (the engine worker computes):
//  - a place's timeline over 10 years with the default techniques and bodies (transits of
//    Jupiter to Chiron, every progressed and directed body), orb 500 km;
//  - one progressed, one solar arc line set and one solar return map at the resting step (1°).
// Prints medians over RUNS calls with the load average.
//
//   node bench/bridge/timeline.mjs [RUNS]   (default 7; from the repository root after a build)
import { loadavg } from 'node:os';
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 7);
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });

try {
  console.log(`load average before: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  let clientUrl = '';
  context.on('request', (r) => {
    if (/\/assets\/engine-[^/]*\.js$/.test(r.url())) clientUrl ||= r.url();
  });
  const page = await context.newPage();
  await page.goto(`${origin}/guest`);
  await page.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 120000 });
  // the sky's lines load the engine client and start the engine
  await page.getByRole('switch', { name: 'Transits' }).click();
  const globe = page.locator('[data-slot="map-view"] [data-view="globe"]');
  while (Number(await globe.getAttribute('data-transit-count')) < 52) await page.waitForTimeout(50);
  while (!clientUrl) await page.waitForTimeout(20);
  await page.getByRole('switch', { name: 'Transits' }).click();
  await page.waitForTimeout(2000);

  const ms = await page.evaluate(
    async ({ u, runs }) => {
      const m = await new Function('u', 'return import(u)')(u);
      // Lima, 3 November 1978 21:15 local (02:15 UTC on the 4th)
      const birth = { birth: { localDate: '1978-11-03', localTime: '21:15', place: { name: 'Lima', latitude: -12.0432, longitude: -77.0282 } }, instant: { julianDate: 2443816.59375, source: 'engine' } };
      const from = 2461406.5; // 2027-01-01
      const time = async (f, check) => {
        const xs = [];
        for (let i = 0; i < runs; i++) {
          const t0 = performance.now();
          const r = await f(i);
          xs.push(performance.now() - t0);
          if (!check(r)) throw new Error('unexpected result');
        }
        return xs.sort((a, b) => a - b)[xs.length >> 1];
      };
      return {
        timeline: await time(() => m.calculatePlaceTimeline(birth, 35.6895, 139.6917, from, from + 3652.5, 500), (r) => r && r.intervals.length > 0),
        progressed: await time((i) => m.calculateTechniqueLines('progressed', birth, from + i * 30, 0, 0, 1), (r) => r && r.planetaryLines.length >= 40),
        directed: await time((i) => m.calculateTechniqueLines('directed', birth, from + i * 30, 0, 0, 1), (r) => r && r.planetaryLines.length >= 40),
        solarReturn: await time((i) => m.calculateTechniqueLines('solar-return', birth, 0, 2027 + i, 1, 1), (r) => r && r.planetaryLines.length >= 40),
      };
    },
    { u: clientUrl, runs },
  );
  console.log(
    `10-year timeline of one place (default techniques and bodies): median ${ms.timeline.toFixed(0)} ms; ` +
      `progressed lines ${ms.progressed.toFixed(1)} ms, solar arc lines ${ms.directed.toFixed(1)} ms, solar return map ${ms.solarReturn.toFixed(1)} ms (${runs} runs each)`,
  );
  console.log(`load average after: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  await context.close();
} finally {
  await browser.close();
  serve.kill();
}
