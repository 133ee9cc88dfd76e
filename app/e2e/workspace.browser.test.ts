// The workspace in headless Chromium, served by lineatlas-serve: first start, birth data
// through the dialog, reload, and stored data that is corrupted.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const t = browserSuite();

const MAP_URL = /\/project\/([0-9a-f-]{36})\/map$/;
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
    await t.page.goto(`${t.origin}/guest`);
    await t.page.waitForURL(MAP_URL);
    const id = MAP_URL.exec(t.page.url())![1]!;
    await t.page.locator('.map-status').getByRole('button', { name: 'Enter Birth Data' }).click();
    const dialog = t.page.locator('[data-view="birth-data-dialog"]');
    await dialog.getByRole('heading', { name: 'Enter Birth Data' }).waitFor();

    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await t.page.getByText('Birth date is required for astrocartography.').waitFor();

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
    await t.page.getByText('Birth data saved!').waitFor();
    // the loading overlay shows the calculation's progress while the engine starts and computes
    const overlay = t.page.locator('[data-view="loading-overlay"]');
    await overlay.waitFor();
    await expect.poll(async () => Number(await overlay.getAttribute('aria-valuenow')), { timeout: 60000 }).toBeGreaterThan(0);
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

    await t.page.reload();
    await t.page.locator('[data-view="birth-summary"]').waitFor();
    expect(await t.page.locator('[data-view="birth-summary"]').textContent()).toContain('1990-04-12 08:30 · Paris, France');
    expect(t.page.url()).toMatch(MAP_URL);
    expect(JSON.parse((await storage(t.page))[`guest_project_${id}`]!).nodes[0].data.birthDate).toBe('1990-04-12');
  }, 120000);

  it('"New Chart" walks the quick entry and saves the chart and the person', async () => {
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
    await t.page.getByText('Chart created! Calculating planetary lines...').waitFor();
    const stored = await storage(t.page);
    expect(JSON.parse(stored.guest_birth_map!)).toMatchObject({ birth_date: '1985-07-01', birth_time: '12:00', city_name: 'Lisbon, Portugal' });
    await t.page.locator('[data-view="birth-summary"]').getByText(/1985-07-01 12:00 · Lisbon, Portugal/).waitFor();
  });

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
