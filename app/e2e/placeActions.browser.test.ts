// Places chosen on the globe, in headless Chromium with software WebGL on the real studio: the
// city search box, the city card's relocation and local space origin, the way back to the
// standard view, the master switch, and the quick entry for a searched city without birth data.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SLOW = 480_000;
const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');
const pathCount = async (p: Page) => Number(await globe(p).getAttribute('data-path-count'));
const status = (p: Page) => p.locator('[data-view="map-status"]');

async function openWorkspace(p: Page) {
  await p.goto(`${t.origin}/guest`);
  await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
}

async function searchCity(p: Page, text: string, option: RegExp) {
  const box = p.getByRole('search', { name: 'Search cities on the globe' });
  const field = box.getByLabel('Search city');
  await expect.poll(() => field.isEnabled(), { timeout: 60000 }).toBe(true);
  await field.fill(text);
  await box.getByRole('option', { name: option }).first().click();
}

describe('places chosen on the globe', () => {
  it('a searched city can relocate the chart or become the local space origin, and the toolbar returns to the standard view', async () => {
    const p = t.page;
    await openWorkspace(p);
    await enterBirth(p, t.origin);
    const standard = await pathCount(p);
    expect(standard).toBeGreaterThanOrEqual(52);

    // the master switch (in the layer panel, opened from "Preferences") hides every chart line
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    await p.getByRole('switch', { name: 'Show Lines' }).uncheck();
    await expect.poll(() => pathCount(p), { timeout: 20000 }).toBe(0);
    await p.getByRole('switch', { name: 'Show Lines' }).check();
    await expect.poll(() => pathCount(p), { timeout: 20000 }).toBe(standard);
    await p.keyboard.press('Escape');
    await expect.poll(() => p.getByRole('region', { name: 'Planetary Lines' }).count()).toBe(0);

    // relocate to Tokyo: the chart's angles and houses change there, the lines stay, said in the status card
    await searchCity(p, 'Tokyo', /^Tokyo/);
    const card = p.getByRole('dialog', { name: /^Tokyo/ });
    await card.getByRole('button', { name: 'Relocate Here' }).click();
    await p.locator('[data-view="relocated-note"]').getByText(/Relocated to Tokyo.*the planetary lines belong to the birth moment and stay where they are/).waitFor();
    await expect.poll(() => status(p).getAttribute('data-lines'), { timeout: 120000 }).toBe('ready');
    const back = p.getByRole('button', { name: /^Relocated: Tokyo.* Reset$/ });
    await back.waitFor();

    // Tokyo as the local space origin: only the local space lines are drawn
    await searchCity(p, 'Tokyo', /^Tokyo/);
    await p.getByRole('dialog', { name: /^Tokyo/ }).getByRole('button', { name: 'Set as Local Origin' }).click();
    await p.getByRole('button', { name: /^Local Space: Tokyo.* Exit$/ }).waitFor();
    // the standard lines go first, then the local space lines come
    await expect
      .poll(async () => {
        const n = await pathCount(p);
        return n > 5 && n < 20;
      }, { timeout: 60000 })
      .toBe(true);

    await p.getByRole('button', { name: /^Local Space: Tokyo.* Exit$/ }).click();
    await expect.poll(() => pathCount(p), { timeout: 60000 }).toBe(standard);
    expect(await p.locator('[data-view="relocated-note"]').count()).toBe(0);
  }, SLOW);

  it('without birth data a searched city opens the quick entry on it at the date step', async () => {
    await openWorkspace(t.page);
    await searchCity(t.page, 'paris', /^Paris/);
    const quick = t.page.locator('[data-view="quick-entry"]');
    await quick.waitFor({ timeout: 20000 });
    expect(await quick.getAttribute('data-step')).toBe('date');
    await quick.getByText(/Birth Location Set 48\.85/).waitFor();
  }, SLOW);
});
