// A chart renamed by the user keeps its name through the guest-chart sync and a reload, and the
// person's marker on the globe shows the person's avatar picture (software WebGL).
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { birthDialogAt } from './steps';

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 60_000 });

const storedChart = (p: Page) => p.evaluate(() => JSON.parse(localStorage.getItem('guest_birth_map') ?? 'null') as { name: string } | null);
const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });
/** The person ids of the cached avatar pictures. */
const avatarRecords = (p: Page) =>
  p.evaluate(
    () =>
      new Promise<string[]>((resolve) => {
        const open = indexedDB.open('AvatarDB', 1);
        open.onsuccess = () => {
          const all = open.result.transaction('avatars').objectStore('avatars').getAllKeys();
          all.onsuccess = () => {
            open.result.close();
            resolve(all.result.map((k) => String((k as string[])[1])));
          };
          all.onerror = () => resolve([]);
        };
        open.onerror = () => resolve([]);
      }),
  );

describe('saved chart and person marker', () => {
  it('the person marker shows the avatar image; a chart renamed in the chart dialog keeps its name after a reload', async () => {
    const birth = await birthDialogAt(t.page, t.origin, { lat: 41.3874, lng: 2.1686, name: 'Barcelona, Spain' });
    await birth.getByLabel('Birth Date').fill('1992-05-17');
    await birth.getByLabel('Birth Time').fill('06:45');
    await birth.getByRole('button', { name: 'Generate Map' }).click();
    await birth.waitFor({ state: 'detached' });
    await expect.poll(async () => (await storedChart(t.page))?.name, { timeout: 20000 }).toBe('My Birth Map');

    // the person marker: the avatar as an image with a data address (drawn offline)
    const img = t.page.locator('[data-slot="map-view"] .globe-marker-person img');
    await img.first().waitFor({ state: 'attached', timeout: 120000 });
    expect(await img.first().getAttribute('src')).toMatch(/^data:image\/svg\+xml;base64,/);

    await toolbar(t.page).getByRole('button', { name: 'My Charts' }).click();
    const charts = t.page.getByRole('dialog', { name: 'My Birth Charts' });
    await charts.getByRole('button', { name: 'Edit Chart' }).click();
    await charts.getByPlaceholder('Chart name').fill('Barcelona years');
    await charts.getByRole('button', { name: 'Save Changes' }).click();
    await charts.getByRole('button', { name: 'Barcelona years' }).waitFor();
    await charts.getByRole('button', { name: 'Close' }).click();
    // choosing the renamed chart makes it the person ("guest-" + ms): one cached picture, its own
    await expect.poll(() => avatarRecords(t.page), { timeout: 20000 }).toEqual([expect.stringMatching(/^guest-\d+$/)]);

    await t.page.reload();
    await toolbar(t.page).getByRole('button', { name: 'Barcelona years' }).waitFor();
    expect((await storedChart(t.page))?.name).toBe('Barcelona years');
    // the toolbar shows the same picture, and AvatarDB holds it for the one person
    const face = toolbar(t.page).locator('.toolbar-person img');
    await face.waitFor();
    expect(await face.getAttribute('src')).toMatch(/^data:image\/svg\+xml;base64,/);
    expect(await avatarRecords(t.page)).toEqual([expect.stringMatching(/^guest-\d+$/)]);
  }, 240_000);
});
