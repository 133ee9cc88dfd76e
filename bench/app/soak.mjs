// A long session in the real studio (lineatlas-serve, the WebAssembly engine, headless Chromium
// with software WebGL at 1440×900), repeated until the time is up: switch between saved charts,
// open the time scrubber and drag its slider, relocate to a city and back, run the scout and open
// a city's card, open the report dialog. Memory is sampled every 30 s after a forced garbage
// collection: the page's JavaScript heap (CDP Performance.getMetrics) and the whole page with its
// workers (performance.measureUserAgentSpecificMemory; the server gives cross-origin isolation).
// Prints the curve, the change from the first minute to the end, the steps that failed and every
// console error.
//
//   node bench/app/soak.mjs [--minutes=10]      (from the repository root after a build)
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { launchChromium, root, startServe } from '../browser.mjs';

const arg = (name, fallback) => {
  const a = process.argv.find((x) => x.startsWith(`--${name}=`));
  return a ? a.slice(name.length + 3) : fallback;
};
const minutes = Number(arg('minutes', 10));
// minutes between memory samples (0: after every step)
const every = Number(arg('sample', 0.5));
const shots = arg('shots', `${root}/build/soak`);
mkdirSync(shots, { recursive: true });

const CSV = readFileSync(path.join(root, 'app/e2e/fixtures/three-charts.csv'), 'utf8');
const CHARTS = ['Ada', 'Ben', 'Cleo'];
const CITIES = ['Tokyo', 'Lisbon', 'Nairobi', 'Sydney'];

const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });
const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, acceptDownloads: true });
context.setDefaultTimeout(120_000);
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');

const errors = [];
page.on('console', (m) => {
  if (m.type() === 'error') errors.push(`console: ${m.text()}`);
});
page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
page.on('worker', (w) => w.on('console', (m) => m.type() === 'error' && errors.push(`worker: ${m.text()}`)));

const toolbar = () => page.getByRole('navigation', { name: 'Workspace' });
const library = () => page.getByRole('dialog', { name: 'My Birth Charts' });
const linesReady = () => page.locator('[data-view="map-status"][data-lines="ready"]').waitFor({ timeout: 180_000 });
/** Moves the pointer off the toolbar (it widens under the pointer) and lets it fold. */
async function awayFromToolbar() {
  await page.mouse.move(1100, 450, { steps: 3 });
}
/** Closes whatever panel or dialog is on top. */
async function escape(times = 1) {
  for (let i = 0; i < times; i++) await page.keyboard.press('Escape');
}

async function memory() {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const heap = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? NaN;
  const total = await page.evaluate(async () => {
    if (!crossOriginIsolated || !performance.measureUserAgentSpecificMemory) return NaN;
    return (await performance.measureUserAgentSpecificMemory()).bytes;
  });
  return { heap, total };
}

// ---- the session's start: a birth, three more charts from a file ----
await page.goto(`${origin}/guest`);
await page.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
const id = /\/project\/([0-9a-f-]{36})\/map$/.exec(new URL(page.url()).pathname)[1];
await page.goto(`${origin}/project/${id}/map?lat=-12.0432&lng=-77.0282&place=Lima&action=birth`);
const birth = page.locator('[data-view="birth-data-dialog"]');
await birth.getByLabel('Birth Date', { exact: true }).fill('1978-11-03');
await birth.getByLabel('Birth Time', { exact: true }).fill('21:15');
await birth.getByRole('button', { name: 'Generate Map' }).click();
await linesReady();
await toolbar().getByRole('button', { name: 'My Charts' }).click();
await library().getByLabel('Chart file to import').setInputFiles({ name: 'family.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) });
await library().locator('[data-view="chart-transfer"]').getByText('Added 3 charts.').waitFor();
await library().getByRole('button', { name: 'Close' }).click();

// ---- the steps, each on its own so one that fails does not end the session ----
const steps = {
  async switchChart(round) {
    await awayFromToolbar();
    await toolbar().getByRole('button', { name: 'My Charts' }).click();
    const name = CHARTS[round % CHARTS.length];
    await library().getByRole('list', { name: 'Charts' }).getByRole('listitem').filter({ hasText: name }).getByRole('button', { name, exact: true }).click();
    await library().waitFor({ state: 'detached' });
    await linesReady();
  },
  async scrub() {
    const transits = page.getByRole('switch', { name: 'Transits' });
    if ((await transits.getAttribute('aria-checked')) !== 'true') await transits.click();
    const slider = page.getByRole('region', { name: 'Time scrubber' }).getByRole('slider', { name: 'Transit moment' });
    const box = await slider.boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width * 0.5, y);
    await page.mouse.down();
    for (let i = 0; i <= 20; i++) await page.mouse.move(box.x + box.width * (0.5 + 0.4 * Math.sin(i / 3)), y, { steps: 2 });
    await page.mouse.up();
    await linesReady();
    await transits.click();
  },
  async relocate(round) {
    await awayFromToolbar();
    const city = CITIES[round % CITIES.length];
    const box = page.getByRole('search', { name: 'Search cities on the globe' });
    await box.getByLabel('Search city').fill(city);
    await box.getByRole('option', { name: new RegExp(`^${city}`) }).first().click();
    await page.getByRole('dialog', { name: new RegExp(`^${city}`) }).getByRole('button', { name: 'Relocate Here' }).click();
    await page.locator('[data-view="relocated-note"]').waitFor();
    await linesReady();
    await toolbar().getByRole('button', { name: 'Relocation Chart' }).click();
    const panel = page.locator('[data-view="relocation-panel"]');
    await panel.getByText('Angular Shifts').waitFor();
    await panel.getByRole('button', { name: /Reset/ }).click();
    await page.locator('[data-view="relocated-note"]').waitFor({ state: 'detached' });
    await escape();
  },
  async scout() {
    await awayFromToolbar();
    await toolbar().getByRole('button', { name: 'Scout Locations' }).click();
    const panel = page.locator('[data-view="scout-panel"]');
    const city = panel.locator('[data-view="scout-city"]').first();
    await city.waitFor({ timeout: 180_000 });
    const name = (await city.locator('strong').textContent()).trim();
    await city.click();
    await page.getByRole('dialog', { name }).waitFor();
    await escape();
    await page.getByRole('dialog', { name }).waitFor({ state: 'detached' });
    // (the scout panel does not close on Escape)
    await panel.getByRole('button', { name: 'Close' }).click();
    await panel.waitFor({ state: 'detached' });
  },
  async report() {
    await awayFromToolbar();
    await toolbar().getByRole('button', { name: 'Export Report' }).click();
    const dialog = page.getByRole('dialog', { name: 'Export Report' });
    await dialog.getByRole('button', { name: 'Sun MC', exact: true }).waitFor();
    await escape();
    await dialog.waitFor({ state: 'detached' });
  },
};

const failed = {};
const done = {};
const samples = [];
const t0 = Date.now();
const elapsed = () => (Date.now() - t0) / 60000;
let nextSample = 0;
let lastStep = 'start';
async function sample() {
  if (elapsed() < nextSample) return;
  samples.push({ min: elapsed(), step: lastStep, ...(await memory()) });
  nextSample = every > 0 ? (Math.floor(elapsed() / every) + 1) * every : 0;
}

try {
  await sample();
  for (let round = 0; elapsed() < minutes; round++) {
    for (const [name, step] of Object.entries(steps)) {
      if (elapsed() >= minutes) break;
      try {
        await step(round);
        done[name] = (done[name] ?? 0) + 1;
        lastStep = name;
      } catch (e) {
        failed[name] = (failed[name] ?? 0) + 1;
        errors.push(`step ${name} (round ${round}): ${String(e.message).split('\n')[0]}`);
        await page.screenshot({ path: `${shots}/failed-${name}-${round}.png` }).catch(() => {});
        await escape(3).catch(() => {});
      }
      await sample();
    }
  }
  samples.push({ min: elapsed(), ...(await memory()) });
  await page.screenshot({ path: `${shots}/end.png` });
} finally {
  await browser.close();
  serve.kill();
}

const mb = (b) => (b / 1048576).toFixed(1);
const at = (min) => samples.reduce((best, s) => (Math.abs(s.min - min) < Math.abs(best.min - min) ? s : best));
const first = at(1);
const last = samples[samples.length - 1];
const pct = (a, b) => `${b >= a ? '+' : ''}${(((b - a) / a) * 100).toFixed(1)} %`;
console.log(`soak: ${minutes} min in the studio, 1440×900; steps done ${JSON.stringify(done)}, failed ${JSON.stringify(failed)}`);
console.log('  minute   JS heap (MB)   page + workers (MB)   after');
for (const s of samples) console.log(`  ${s.min.toFixed(1).padStart(6)}   ${mb(s.heap).padStart(12)}   ${mb(s.total).padStart(19)}   ${s.step ?? ''}`);
console.log(`  first minute → end: JS heap ${mb(first.heap)} → ${mb(last.heap)} MB (${pct(first.heap, last.heap)}), page + workers ${mb(first.total)} → ${mb(last.total)} MB (${pct(first.total, last.total)})`);
console.log(`  console errors: ${errors.length}`);
for (const e of errors) console.log(`    ${e}`);
