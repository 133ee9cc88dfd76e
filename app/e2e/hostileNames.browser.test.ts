// Names built to break out of their text (markup, script, a spreadsheet formula, 5,000
// characters with right-to-left and zero-width marks) as a chart's, a partner's and favourites'
// names: no script runs, the toolbar, a marker and the favourites panel show them literally at
// their usual widths, and the saved map and chart CSV hold them escaped and neutralised under
// safe file names.
import { readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { addPartner, enterBirth } from './steps';

const IMG = '<img src=x onerror=alert(1)>';
const SCRIPT = '"); alert(1); //';
const FORMULA = '=HYPERLINK("http://x")';
const LONG = `\u202Eevil\u200B ${'W'.repeat(5000)}`;

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 60_000 });
const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });
const runs = (p: Page) => p.evaluate(() => (window as unknown as { hostileRuns: number }).hostileRuns);
const widths = (p: Page) =>
  p.evaluate(() => ({
    toolbar: document.querySelector('nav[aria-label="Workspace"]')!.getBoundingClientRect().width,
    // nothing pushes the page wider than the window
    overflow: document.documentElement.scrollWidth - window.innerWidth,
  }));

async function download(p: Page, start: () => Promise<void>) {
  const [d] = await Promise.all([p.waitForEvent('download'), start()]);
  const file = join(tmpdir(), `lineatlas-hostile-${Date.now()}`);
  await d.saveAs(file);
  return { name: d.suggestedFilename(), text: readFileSync(file, 'utf8') };
}

/** The chart on screen renamed in "My Charts"; returns the dialog, still open. */
async function renameChart(p: Page, name: string) {
  await p.mouse.move(900, 400); // the toolbar widens under the pointer
  await toolbar(p).getByRole('button', { name: 'My Charts' }).click();
  const dialog = p.getByRole('dialog', { name: 'My Birth Charts' });
  await dialog.locator('li[aria-current="true"]').getByRole('button', { name: 'Edit Chart' }).click();
  await dialog.getByPlaceholder('Chart name').fill(name);
  await dialog.getByRole('button', { name: 'Save Changes' }).click();
  await expect.poll(() => dialog.locator('li[aria-current="true"]').getAttribute('aria-label'), { timeout: 20_000 }).toBe(name);
  return dialog;
}

describe('hostile names', () => {
  it('are shown and saved as text: no script runs, no layout breaks', async () => {
    const p = t.page;
    const dialogs: string[] = [];
    p.on('dialog', (d) => {
      dialogs.push(d.message());
      void d.dismiss();
    });
    await p.addInitScript(
      ([script, long]) => {
        const w = window as unknown as { hostileRuns: number };
        w.hostileRuns = 0;
        window.alert = () => void w.hostileRuns++;
        if (!localStorage.getItem('guest_favorite_cities')) {
          const at = '2026-01-01T00:00:00.000Z';
          const fav = (id: string, name: string, lat: number) => ({ id, user_id: 'guest', latitude: lat, longitude: 2.35, city_name: name, country: 'France', notes: null, created_at: at, updated_at: at });
          localStorage.setItem('guest_favorite_cities', JSON.stringify([fav('f1', script!, 48.85), fav('f2', long!, 45.76)]));
        }
      },
      [SCRIPT, LONG],
    );
    await enterBirth(p, t.origin);
    await p.mouse.move(900, 400);
    const before = await widths(p);

    // markup as the chart's name: the toolbar's entry reads it literally, no element made of it
    const charts = await renameChart(p, IMG);
    await charts.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => toolbar(p).getByRole('button', { name: IMG, exact: true }).textContent(), { timeout: 20_000 }).toBe(IMG);
    // markup as a partner's name: the toolbar and the duo panel show it as text
    await p.mouse.move(900, 400);
    await addPartner(p, { name: IMG, date: '1981-04-22', time: '07:40', city: 'Madrid' });
    await expect.poll(() => toolbar(p).getByRole('button', { name: `Duo: ${IMG}`, exact: true }).textContent(), { timeout: 60_000 }).toContain(IMG);
    await p.getByRole('region', { name: 'Compatible Spots' }).getByText(` + ${IMG}`).first().waitFor();
    expect(await p.locator('img[src="x"]').count()).toBe(0);
    const slot = p.locator('[data-slot="map-view"]');

    // the saved map: a safe file name; the names of the partner and the favourites escaped in the SVG
    await slot.getByRole('radiogroup', { name: 'View' }).getByRole('radio', { name: 'Map' }).check();
    const flat = slot.locator('[data-view="map"]');
    await expect.poll(() => flat.getAttribute('data-base-map'), { timeout: 60_000 }).toBe('loaded');
    await flat.getByRole('button', { name: 'Save map' }).click();
    const save = p.getByRole('dialog', { name: 'Save map' });
    await save.getByRole('radio', { name: 'SVG' }).check();
    const svg = await download(p, () => save.getByRole('button', { name: 'Save', exact: true }).click());
    expect(svg.name).toMatch(/^[\w-]+-map\.svg$/);
    expect(svg.text).not.toContain('<img');
    const labels = await p.evaluate((s) => {
      const doc = new DOMParser().parseFromString(s, 'image/svg+xml');
      return doc.querySelector('parsererror') ? null : [...doc.querySelectorAll('g.markers text')].map((e) => e.textContent);
    }, svg.text);
    expect(labels).toEqual(expect.arrayContaining([IMG, SCRIPT, expect.stringMatching(/^evil W+…$/)]));

    // a formula as the name: the chart CSV holds it as text
    const again = await renameChart(p, FORMULA);
    const csv = await download(p, () => again.getByRole('button', { name: 'Export CSV' }).click());
    expect(csv.name).toMatch(/^lineatlas-charts-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(csv.text.split('\r\n')[1]).toMatch(/^"'=HYPERLINK\(""http:\/\/x""\)",1978-11-03,21:15,/);
    await again.getByRole('button', { name: 'Close' }).click();

    // 5,000 characters with direction and zero-width marks: cut with an ellipsis, widths kept
    const long = await renameChart(p, LONG);
    await long.getByRole('button', { name: 'Close' }).click();
    const entry = toolbar(p).getByRole('list', { name: 'Saved charts' }).locator('button[aria-current="true"]');
    await expect.poll(() => entry.getAttribute('title'), { timeout: 20_000 }).toBe(LONG);
    expect(await entry.evaluate((e) => e.getBoundingClientRect().width <= e.parentElement!.getBoundingClientRect().width + 1)).toBe(true);
    await p.mouse.move(900, 400);
    expect(await widths(p)).toEqual(before);

    // the favourites panel: both names as text, the panel no wider than with short names
    await toolbar(p).getByRole('button', { name: 'Favorites' }).click();
    const panel = p.locator('[data-view="favorites-panel"]');
    await panel.getByRole('button', { name: SCRIPT, exact: true }).waitFor();
    expect(await panel.getByRole('button', { name: LONG.trim(), exact: true }).count()).toBe(1);
    // each name stays inside its card, the whole name in its tooltip
    const inside = await panel.locator('.favorites li').evaluateAll((items) =>
      items.map((li) => {
        const name = li.querySelector('button.link-button')!;
        return name.getBoundingClientRect().right <= li.getBoundingClientRect().right + 1 && name.getAttribute('title')!.length > 0;
      }),
    );
    expect(inside).toEqual([true, true]);
    // the flat map's captions: the long name cut short
    const captions = await slot.locator('.flat-marker-label').allTextContents();
    expect(Math.max(...captions.map((c) => c.length))).toBeLessThanOrEqual(32);
    await p.mouse.move(900, 400);
    expect((await widths(p)).overflow).toBeLessThanOrEqual(0);
    await p.screenshot({ path: '/tmp/lineatlas-shots/hostile-names.png' });

    expect(await runs(p)).toBe(0);
    expect(dialogs).toEqual([]);
  }, 240_000);
});
