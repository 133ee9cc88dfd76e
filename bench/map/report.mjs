// The line report with its maps on the real studio (the WebAssembly engine's lines for a birth,
// headless Chromium, software rendering): the click on "Download Report" to the download, for
// three lines with 5 cities each (the cover, the world map, the line pages, a regional map of each
// best place). Prints medians over RUNS downloads in one page.
//
//   node bench/map/report.mjs [RUNS]      (default 5; run from the repository root after a build)
import { readFileSync } from 'node:fs';
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 5);
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });
const results = { downloadMs: [], pages: [] };

try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  const page = await context.newPage();
  await page.goto(`${origin}/guest`);
  await page.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  const id = /\/project\/([0-9a-f-]{36})\/map$/.exec(new URL(page.url()).pathname)[1];
  await page.goto(`${origin}/project/${id}/map?lat=-12.0432&lng=-77.0282&place=Lima&action=birth`);
  const dialog = page.locator('[data-view="birth-data-dialog"]');
  await dialog.getByLabel('Birth Date', { exact: true }).fill('1978-11-03');
  await dialog.getByLabel('Birth Time', { exact: true }).fill('21:15');
  await dialog.getByRole('button', { name: 'Generate Map' }).click();
  await page.locator('[data-view="map-status"][data-lines="ready"]').waitFor({ timeout: 120000 });
  await page.locator('.globe-host[data-globe-ready="true"]').waitFor({ timeout: 60000 });

  await page.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Export Report' }).click();
  const panel = page.getByRole('dialog', { name: 'Export Report' });
  await panel.waitFor();
  for (const chip of ['Sun MC', 'Venus DSC', 'Moon IC']) await panel.getByRole('button', { name: chip, exact: true }).click();
  await panel.getByRole('button', { name: '5', exact: true }).click();
  const button = panel.getByRole('button', { name: 'Download Report (3 lines)' });
  for (let run = 0; run <= runs; run++) {
    const t0 = Date.now();
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), button.click()]);
    const file = await download.path();
    const ms = Date.now() - t0;
    // the first run loads the fonts, the PDF writer and the base map: not counted
    if (run > 0) results.downloadMs.push(ms);
    results.pages.push((readFileSync(file, 'latin1').match(/\/Type\s*\/Page\b(?!s)/g) ?? []).length);
    await button.waitFor({ state: 'visible' });
    await page.waitForFunction(() => !document.querySelector('.report-generate[disabled]'));
  }
  // the panel waits 500 ms before building so that its busy label paints
  console.log(`report with maps: median ${median(results.downloadMs)} ms from the click to the download (incl. the 500 ms paint pause), ${results.pages.at(-1)} pages, runs ${results.downloadMs.join(', ')}`);
} finally {
  await browser.close();
  serve.kill();
}
