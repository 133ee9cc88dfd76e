// The chart library on the real studio (headless Chromium, software WebGL, the real engine): a
// file of three charts imported beside the user's own, switching between them redraws the
// lines, a deleted chart comes back with Undo, "Clear Data" cancelled leaves everything, a
// partner entered in duo mode is saved among the charts, and a backup exported here and imported
// into a fresh profile brings back the same charts, favourite places and settings.
import { mkdirSync, readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { addPartner, enterBirth, linesReady, MAP_URL, THREE_CHARTS_CSV } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-library-shots';
const SLOW = 400_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

const CSV = THREE_CHARTS_CSV;

const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });
const library = (p: Page) => p.getByRole('dialog', { name: 'My Birth Charts' });
const rows = (p: Page) => library(p).getByRole('list', { name: 'Charts' }).getByRole('listitem');
const names = async (p: Page) => (await rows(p).evaluateAll((els) => els.map((e) => e.getAttribute('aria-label') ?? ''))).sort();
const openLibrary = async (p: Page) => {
  await toolbar(p).getByRole('button', { name: 'My Charts' }).click();
  await library(p).waitFor();
};
/** The longitude of the Sun's MC line as drawn (the probe of the diagnostics switch). */
const sunMc = (p: Page) =>
  p.evaluate(() => {
    const probe = (window as unknown as { lineatlasGlobeProbe?: { paths(): { planet?: string; lineType?: string; coords: [number, number][] }[] } }).lineatlasGlobeProbe;
    const path = probe?.paths().find((x) => x.planet === 'Sun' && x.lineType === 'MC');
    return path ? Math.round(path.coords[0]![1] * 100) / 100 : null;
  });

describe('the chart library', () => {
  it('imports charts beside the own one, switches, deletes with Undo, keeps everything when Clear Data is cancelled, saves a partner', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    const lima = await sunMc(p);
    expect(lima).not.toBeNull();

    // three charts from a CSV file, beside the user's own
    await openLibrary(p);
    await library(p).getByLabel('Chart file to import').setInputFiles({ name: 'family.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) });
    await library(p).locator('[data-view="chart-transfer"]').getByText('Added 3 charts.').waitFor();
    await expect.poll(() => names(p)).toEqual(['Ada', 'Ben', 'Cleo', 'My Birth Map']);
    // the same file again adds nothing
    await library(p).getByLabel('Chart file to import').setInputFiles({ name: 'family.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) });
    await library(p).locator('[data-view="chart-transfer"]').getByText('Added 0 charts; skipped 3 charts already in the library.').waitFor();
    // found by place, without its accent
    await library(p).getByRole('searchbox', { name: 'Search charts' }).fill('tokyo');
    await expect.poll(() => names(p)).toEqual(['Ben']);
    await p.screenshot({ path: `${SHOTS}/library-search.png` });

    // choosing a chart draws its lines
    await rows(p).filter({ hasText: 'Ben' }).getByRole('button', { name: 'Ben' }).click();
    await p.locator('[data-view="birth-summary"]').getByText(/1985-07-01 16:45 · Tokyo, Japan/).waitFor();
    await linesReady(p);
    await expect.poll(() => sunMc(p), { timeout: 60_000 }).not.toBe(lima);

    // a deleted chart comes back exactly with Undo
    await openLibrary(p);
    await rows(p).filter({ hasText: 'Cleo' }).getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => names(p)).toEqual(['Ada', 'Ben', 'My Birth Map']);
    await p.getByRole('status').filter({ hasText: 'Deleted "Cleo"' }).getByRole('button', { name: 'Undo' }).click();
    await expect.poll(() => names(p)).toEqual(['Ada', 'Ben', 'Cleo', 'My Birth Map']);
    await expect.poll(() => rows(p).filter({ hasText: 'Cleo' }).textContent()).toContain('2000-02-29 23:10 · Rome, Italy');
    await library(p).getByRole('button', { name: 'Close' }).click();

    // "Clear Data" asks first; Escape cancels, and nothing is gone
    await toolbar(p).getByRole('button', { name: 'Clear Data' }).click();
    const ask = p.getByRole('alertdialog', { name: 'Clear birth data?' });
    await ask.waitFor();
    expect(await ask.getByRole('button', { name: 'Cancel' }).evaluate((b) => b === document.activeElement)).toBe(true);
    await p.keyboard.press('Escape');
    await ask.waitFor({ state: 'detached' });
    await p.locator('[data-view="birth-summary"]').getByText(/Tokyo, Japan/).waitFor();
    await openLibrary(p);
    await expect.poll(() => names(p)).toEqual(['Ada', 'Ben', 'Cleo', 'My Birth Map']);
    await p.screenshot({ path: `${SHOTS}/library.png` });
    await library(p).getByRole('button', { name: 'Close' }).click();

    // a partner entered in duo mode is saved among the charts
    await addPartner(p, { name: 'Sam', date: '1981-04-22', time: '07:40', city: 'Madrid' }, { savedCharts: true });
    await p.getByText('Sam added as partner & saved to My Charts').waitFor();
    await openLibrary(p);
    await expect.poll(() => names(p)).toEqual(['Ada', 'Ben', 'Cleo', 'My Birth Map', 'Sam']);
  }, SLOW);

  it('a backup exported and imported into a fresh profile brings back the same charts, favourite places and settings', async () => {
    const p = t.page;
    await enterBirth(p, t.origin);
    await openLibrary(p);
    await library(p).getByLabel('Chart file to import').setInputFiles({ name: 'family.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) });
    await library(p).locator('[data-view="chart-transfer"]').getByText('Added 3 charts.').waitFor();
    await library(p).getByRole('button', { name: 'Close' }).click();
    // a favourite place and a layer setting
    await p.getByRole('search', { name: 'Search cities on the globe' }).getByPlaceholder('Search city').fill('Lisbon');
    await p.getByRole('option').first().click();
    await p.getByRole('dialog', { name: /Lisbon/ }).getByRole('button', { name: 'Add to Favorites' }).click();
    await toolbar(p).getByRole('list', { name: 'Favorite places' }).getByRole('button', { name: /Lisbon/ }).waitFor();
    await toolbar(p).getByRole('button', { name: 'Preferences' }).click();
    const layers = p.getByRole('region', { name: 'Planetary Lines' }).or(p.locator('section[aria-label="Planetary Lines"]'));
    await layers.getByRole('switch', { name: 'Labels' }).click();
    const labelsOn = await layers.getByRole('switch', { name: 'Labels' }).isChecked();

    await openLibrary(p);
    const [download] = await Promise.all([p.waitForEvent('download'), library(p).getByRole('button', { name: 'Export backup' }).click()]);
    expect(download.suggestedFilename()).toMatch(/^lineatlas-charts-\d{4}-\d{2}-\d{2}\.lineatlas\.json$/);
    const file = `${SHOTS}/${download.suggestedFilename()}`;
    await download.saveAs(file);
    const mine = await names(p);

    // a fresh profile: nothing of the above, then the backup
    const fresh = await t.browser.newContext({ viewport: { width: 1440, height: 900 } });
    try {
      const q = await fresh.newPage();
      await q.goto(`${t.origin}/guest`);
      await q.waitForURL(MAP_URL);
      await openLibrary(q);
      await library(q).getByText('No saved charts yet').waitFor();
      await library(q).getByLabel('Chart file to import').setInputFiles({ name: download.suggestedFilename(), mimeType: 'application/json', buffer: readFileSync(file) });
      await library(q).locator('[data-view="chart-transfer"]').getByText(/^Added 4 charts; added 1 favourite place; took its settings\./).waitFor();
      await expect.poll(() => names(q)).toEqual(mine);
      await q.reload();
      await toolbar(q).getByRole('list', { name: 'Favorite places' }).getByRole('button', { name: /Lisbon/ }).waitFor();
      // the settings come back: open a chart, then the layer panel shows the same switch
      await openLibrary(q);
      await rows(q).filter({ hasText: 'Ada' }).getByRole('button', { name: 'Ada' }).click();
      await linesReady(q);
      await toolbar(q).getByRole('button', { name: 'Preferences' }).click();
      expect(await q.locator('section[aria-label="Planetary Lines"]').getByRole('switch', { name: 'Labels' }).isChecked()).toBe(labelsOn);
    } finally {
      await fresh.close();
    }
  }, SLOW);
});
