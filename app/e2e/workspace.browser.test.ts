// The workspace in headless Chromium, served by lineatlas-serve: first start, birth data
// through the dialog (keyboard and pointer), reload, Escape, the toolbar under the keyboard,
// and stored data that is corrupted. Notices come and go: they are recorded and checked once
// the final state has shown.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite, recordShown } from './harness';

// Pointer actions wait for a stable layout, which takes long on a loaded machine.
const t = browserSuite({ actionTimeoutMs: 60_000 });

const MAP_URL = /\/project\/([0-9a-f-]{36})\/map(?:\?[^/]*)?$/;
const storage = (p: Page) => p.evaluate(() => ({ ...localStorage }) as Record<string, string>);

describe('workspace', () => {
  it('first start creates "My Birth Map" and a second start reuses it', async () => {
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    const id = MAP_URL.exec(t.page.url())![1]!;
    await t.page.locator('[data-view="workspace"]').waitFor();
    await t.page.getByRole('heading', { name: 'My Birth Map' }).waitFor();
    const stored = await storage(t.page);
    expect(stored.guestBirthChartCurrentProjectId).toBe(id);
    expect(stored.lineatlasStorageMigration).toBe('v3');
    expect(JSON.parse(stored[`guest_project_${id}`]!)).toMatchObject({ id, name: 'My Birth Map', is_permanent: false, nodes: [], edges: [] });
    expect(Object.keys(stored).filter((k) => k.startsWith('guest_project_'))).toHaveLength(1);

    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    expect(MAP_URL.exec(t.page.url())![1]).toBe(id);
  });

  it('birth data entered through the dialog with a city from the search is saved and survives a reload', async () => {
    const record = await recordShown(t.page);
    // with the diagnostics switch, the status card names the line backend and its time
    await t.page.goto(`${t.origin}/guest?diagnostics=1`);
    await t.page.waitForURL(MAP_URL);
    const id = MAP_URL.exec(t.page.url())![1]!;
    await t.page.locator('.map-status').getByRole('button', { name: 'Enter Birth Data' }).click();
    const dialog = t.page.locator('[data-view="birth-data-dialog"]');
    await dialog.getByRole('heading', { name: 'Enter Birth Data' }).waitFor();

    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await expect.poll(record.shown).toContain('Birth date is required for astrocartography.');

    await dialog.getByLabel('Birth Date').fill('1990-04-12');
    await dialog.getByLabel('Birth Time').fill('08:30');
    const place = dialog.getByPlaceholder('Enter a location');
    await expect.poll(() => place.isEnabled(), { timeout: 15000 }).toBe(true);
    await place.fill('paris');
    const first = dialog.getByRole('option').first();
    await first.waitFor();
    expect(await first.textContent()).toBe('Paris France');
    await first.click();
    await dialog.getByText('Coordinates: 48.8534, 2.3488').waitFor();
    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await expect.poll(() => dialog.count()).toBe(0);

    const project = JSON.parse((await storage(t.page))[`guest_project_${id}`]!);
    const person = project.nodes[0].data;
    expect(person).toMatchObject({ name: 'My Birth Map', birthDate: '1990-04-12', birthTime: '08:30', status: 'alive', gender: 'prefer_not_to_say' });
    expect(person.locations).toMatchObject([{ type: 'birth', place: 'Paris, France', lat: 48.85341, lng: 2.3488, date: '1990-04-12' }]);
    expect(JSON.parse((await storage(t.page)).guest_birth_map!)).toMatchObject({ user_id: 'guest', is_default: true, birth_date: '1990-04-12', city_name: 'Paris, France' });

    // The zone comes from the engine, and the lines are calculated by the engine worker.
    expect(person.locations[0].tzId).toBe('Europe/Paris');
    const status = t.page.locator('[data-view="map-status"]');
    await expect.poll(() => status.getAttribute('data-lines'), { timeout: 90000 }).toBe('ready');
    expect(await status.textContent()).toMatch(/52 planetary lines \(engine, \d+ ms\)/);
    // on the way: the notice, and the loading overlay's progress while the engine started and computed
    const shown = await record.shown();
    expect(shown).toContain('Birth data saved!');
    expect(shown.some((s) => /^progress [1-9]\d*$/.test(s))).toBe(true);

    await t.page.reload();
    await t.page.locator('[data-view="birth-summary"]').waitFor();
    expect(await t.page.locator('[data-view="birth-summary"]').textContent()).toContain('1990-04-12 08:30 · Paris, France');
    expect(t.page.url()).toMatch(MAP_URL);
    expect(JSON.parse((await storage(t.page))[`guest_project_${id}`]!).nodes[0].data.birthDate).toBe('1990-04-12');
  }, 120000);

  it('"New Chart" walks the quick entry and saves the chart and the person', async () => {
    const record = await recordShown(t.page);
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    await t.page.getByRole('button', { name: 'My Charts' }).click();
    const charts = t.page.locator('[data-view="chart-dialog"]');
    await charts.getByText('No saved charts yet').waitFor();
    await charts.getByRole('button', { name: 'New Chart' }).click();
    const quick = t.page.locator('[data-view="quick-entry"]');
    expect(await quick.getAttribute('data-step')).toBe('location');
    const next = quick.getByRole('button', { name: 'Continue' });
    expect(await next.isDisabled()).toBe(true);
    const search = quick.getByPlaceholder('Search for a city...');
    await expect.poll(() => search.isEnabled(), { timeout: 15000 }).toBe(true);
    await search.fill('lisbon');
    await quick.getByRole('option').first().click();
    await quick.getByText('Selected City: Lisbon, Portugal').waitFor();
    await next.click();
    await quick.getByLabel('Birth Date').fill('1985-07-01');
    await next.click();
    await quick.getByRole('button', { name: "Don't know exact time? Use 12:00 PM (noon)" }).click();
    await next.click();
    expect(await quick.getAttribute('data-step')).toBe('confirm');
    await quick.getByRole('button', { name: 'Generate Map' }).click();
    await t.page.locator('[data-view="birth-summary"]').getByText(/1985-07-01 12:00 · Lisbon, Portugal/).waitFor();
    expect(await record.shown()).toContain('Chart created! Calculating planetary lines...');
    const stored = await storage(t.page);
    expect(JSON.parse(stored.guest_birth_map!)).toMatchObject({ birth_date: '1985-07-01', birth_time: '12:00', city_name: 'Lisbon, Portugal' });
    // without the diagnostics switch the status card gives the count alone
    const status = t.page.locator('[data-view="map-status"]');
    await expect.poll(() => status.getAttribute('data-lines'), { timeout: 90000 }).toBe('ready');
    expect(await t.page.locator('[data-view="lines-summary"]').textContent()).toBe('52 planetary lines');
  }, 120000);

  it('the place field and the dialog under the keyboard: arrows, Enter, Escape', async () => {
    // action=birth without a place opens the dialog on the stored (here: no) place
    await t.page.goto(`${t.origin}/guest?action=birth`);
    const dialog = t.page.getByRole('dialog', { name: 'Enter Birth Data' });
    await dialog.waitFor();
    await t.page.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
    await dialog.getByLabel('Birth Date').fill('1990-04-12');
    await dialog.getByLabel('Birth Time').fill('08:30');
    const place = dialog.getByRole('combobox', { name: 'Birth Location' });
    await expect.poll(() => place.isEnabled(), { timeout: 15000 }).toBe(true);
    await place.fill('lond');
    await dialog.getByRole('listbox').getByRole('option').first().waitFor();
    await place.press('ArrowDown');
    await place.press('ArrowDown');
    const active = await place.getAttribute('aria-activedescendant');
    expect(await t.page.locator(`[id="${active}"]`).getAttribute('aria-selected')).toBe('true');
    const chosen = (await t.page.locator(`[id="${active}"] strong`).textContent())!;
    // Enter takes the highlighted place; the form stays open and unsaved
    await place.press('Enter');
    await dialog.getByText(/^Coordinates: /).waitFor();
    expect(await place.inputValue()).toMatch(new RegExp(`^${chosen}, `));
    expect(await place.getAttribute('aria-expanded')).toBe('false');
    expect(await dialog.isVisible()).toBe(true);
    expect((await storage(t.page))[`guest_project_${MAP_URL.exec(t.page.url())![1]}`]).not.toContain('1990-04-12');

    // Escape: first the open list, then the dialog
    await place.fill('paris');
    await dialog.getByRole('listbox').getByRole('option').first().waitFor();
    await place.press('Escape');
    expect(await place.getAttribute('aria-expanded')).toBe('false');
    expect(await dialog.isVisible()).toBe(true);
    await place.press('Escape');
    await expect.poll(() => t.page.getByRole('dialog').count()).toBe(0);

    // the charts dialog closes the same way
    await t.page.getByRole('button', { name: 'My Charts' }).click();
    await t.page.getByRole('dialog', { name: 'My Birth Charts' }).waitFor();
    await t.page.keyboard.press('Escape');
    await expect.poll(() => t.page.getByRole('dialog').count()).toBe(0);
  }, 120000);

  it('the toolbar shows its labels while one of its buttons has the keyboard focus', async () => {
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    const toolbar = t.page.getByRole('navigation', { name: 'Workspace' });
    const label = toolbar.getByRole('button', { name: 'My Charts' }).locator('.label');
    const opacity = () => label.evaluate((el) => Number(getComputedStyle(el).opacity));
    expect(await opacity()).toBe(0);
    await toolbar.getByRole('button', { name: 'My Charts' }).focus();
    await expect.poll(opacity).toBe(1);
    expect((await toolbar.boundingBox())!.width).toBeGreaterThan(200);
    await t.page.locator('body').evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await expect.poll(opacity).toBe(0);
  }, 120000);

  it('an address with lat, lng, place and action=birth opens the dialog on that place and loses those parameters', async () => {
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    const id = MAP_URL.exec(t.page.url())![1]!;
    await t.page.goto(`${t.origin}/project/${id}/map?lat=-12.0432&lng=-77.0282&place=Lima%2C%20Peru&action=birth&keep=1`);
    const dialog = t.page.locator('[data-view="birth-data-dialog"]');
    await dialog.getByText('Coordinates: -12.0432, -77.0282').waitFor();
    expect(await dialog.getByPlaceholder('Enter a location').inputValue()).toBe('Lima, Peru');
    expect(t.page.url()).toBe(`${t.origin}/project/${id}/map?keep=1`);
  });

  it('a project with corrupted stored JSON still opens, and foreign values do not stop start-up', async () => {
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    await t.page.evaluate(() => {
      localStorage.clear();
      localStorage.setItem('guest_project_broken', '{"name": "Half');
      localStorage.setItem('guestBirthChartCurrentProjectId', 'broken');
      localStorage.setItem('guest_birth_map', '[1,2');
      localStorage.setItem('guest_favorite_cities', '{"not":"a list"}');
      localStorage.setItem('astro-store', 'null');
      localStorage.setItem('pending_birth_map', '{');
    });
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(`${t.origin}/project/broken/map`);
    await t.page.locator('[data-view="workspace"]').waitFor();
    await t.page.getByRole('heading', { name: 'My Birth Map' }).waitFor();
    await t.page.getByRole('button', { name: 'Favorites' }).click();
    await t.page.getByText('No Favorites Yet').waitFor();
    expect((await storage(t.page)).guest_project_broken).toBe('{"name": "Half');
  });

  it('an old family tree is upgraded before the workspace reads it', async () => {
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    await t.page.evaluate(() => {
      localStorage.clear();
      const node = (id: string, gender: string) => ({ id, type: 'person', position: { x: 0, y: 0 }, data: { id, name: id, gender, locations: [] } });
      localStorage.setItem('guest_project_tree', JSON.stringify({ id: 'tree', name: 'Family Tree', nodes: [node('a', 'male'), node('b', 'female'), node('c', 'other')], edges: [{}, {}] }));
      localStorage.setItem('guestFamilyTreeCurrentProjectId', 'tree');
    });
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(`${t.origin}/project/tree/map`);
    await t.page.getByRole('heading', { name: 'My Birth Map' }).waitFor();
    const project = JSON.parse((await storage(t.page)).guest_project_tree!);
    expect([project.nodes.length, project.nodes[0].data.gender, project.edges]).toEqual([1, 'he_him', []]);
  });
});
