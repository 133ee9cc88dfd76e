// The chart library at scale, in headless Chromium against lineatlas-serve: a library of 5,000
// charts (imported once as a CSV file through "My Charts"), then
//  - open: "My Charts" clicked → the list drawn;
//  - keystroke: one character typed into the search → the count line updated;
//  - scroll: the list scrolled by a page → the rows of the new place drawn;
// each over RUNS repetitions; prints the medians (and the import's own time once).
//
//   node bench/library/library.mjs [RUNS] [CHARTS]   (defaults 15 and 5000; from the repository root after a build)
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 15);
const count = Number(process.argv[3] ?? 5000);
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: false });
const CITIES = [['Paris, France', 48.8566, 2.3522, 'Europe/Paris'], ['Tokyo, Japan', 35.6762, 139.6503, 'Asia/Tokyo'], ['Lima, Peru', -12.0432, -77.0282, 'America/Lima'], ['Rome, Italy', 41.9028, 12.4964, 'Europe/Rome']];
const csv = ['name,date,time,place,latitude,longitude,zone'];
for (let i = 0; i < count; i++) {
  const [place, lat, lng, zone] = CITIES[i % CITIES.length];
  const day = String((i % 28) + 1).padStart(2, '0');
  csv.push(`Person ${i},${1900 + (i % 120)}-${String((i % 12) + 1).padStart(2, '0')}-${day},${String(i % 24).padStart(2, '0')}:${String(i % 60).padStart(2, '0')},"${place}",${lat},${lng},${zone}`);
}

try {
  const page = await (await browser.newContext({ viewport: { width: 1440, height: 900 } })).newPage();
  await page.goto(`${origin}/guest`);
  await page.waitForURL(/\/map$/);
  const library = page.getByRole('dialog', { name: 'My Birth Charts' });
  const open = async () => {
    const t0 = Date.now();
    await page.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'My Charts' }).click();
    await library.getByRole('list', { name: 'Charts' }).getByRole('listitem').first().waitFor();
    return Date.now() - t0;
  };
  // the library filled once
  await page.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'My Charts' }).click();
  const i0 = Date.now();
  await library.getByLabel('Chart file to import').setInputFiles({ name: 'many.csv', mimeType: 'text/csv', buffer: Buffer.from(csv.join('\n')) });
  await library.locator('[data-view="chart-transfer"]').getByText(`Added ${count} charts.`).waitFor({ timeout: 600_000 });
  const imported = Date.now() - i0;
  await library.getByRole('button', { name: 'Close' }).click();

  const opens = [];
  const keys = [];
  const scrolls = [];
  for (let r = 0; r < runs; r++) {
    opens.push(await open());
    const search = library.getByRole('searchbox', { name: 'Search charts' });
    await search.focus();
    for (const ch of ['1', '2', '3']) {
      // from the key to the count line that says how many are found
      const ms = await page.evaluate(async (key) => {
        const input = document.querySelector('input[aria-label="Search charts"]');
        const status = input.closest('[role="dialog"]').querySelector('p[aria-live="polite"]');
        const before = status.textContent;
        const t0 = performance.now();
        const next = input.value + key;
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
        setter.call(input, next);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        await new Promise((done) => {
          const check = () => (status.textContent !== before ? done() : requestAnimationFrame(check));
          check();
        });
        return performance.now() - t0;
      }, ch);
      keys.push(ms);
    }
    await search.fill('');
    scrolls.push(
      await page.evaluate(async () => {
        const list = document.querySelector('[data-view="chart-library"]');
        const t0 = performance.now();
        list.scrollTop += 20 * 64 * (1 + Math.random());
        const top = list.scrollTop;
        await new Promise((done) => {
          const check = () => ([...list.querySelectorAll('li')].some((li) => parseFloat(li.style.top) >= top && parseFloat(li.style.top) < top + 64) ? done() : requestAnimationFrame(check));
          check();
        });
        return performance.now() - t0;
      }),
    );
    await library.getByRole('button', { name: 'Close' }).click();
  }
  const f = (xs) => `${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)})`;
  console.log(`library of ${count} charts: import ${imported} ms`);
  console.log(`open "My Charts" → list drawn: median ${f(opens)}`);
  console.log(`search keystroke → list updated: median ${f(keys)}`);
  console.log(`scroll a page → rows drawn: median ${f(scrolls)}`);
} finally {
  await browser.close();
  serve.kill();
}
