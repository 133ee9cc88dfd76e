// The scout on the real studio (lineatlas-serve, the WebAssembly engine in scout workers,
// headless Chromium): a birth runs the scout and fills every tab; a chosen city opens its card;
// the population tier re-runs; a reload answers from the cache.
// (A newer run cancelling an older one is the coordinator's unit test.)
import type { Page } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const SHOTS = process.env.LINEATLAS_SCOUT_SHOTS ?? '/tmp/lineatlas-scout-shots';
mkdirSync(SHOTS, { recursive: true });
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });
const LONG = 300_000;

const panel = (p: Page) => p.locator('[data-view="scout-panel"]');
const phase = (p: Page) => panel(p).getAttribute('data-phase');

/** A guest chart at a place, entered through the birth dialog; waits for its lines. */
async function enterBirth(p: Page, place: { lat: number; lng: number; name: string }, date: string, time: string) {
  await p.goto(`${t.origin}/guest`);
  await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  const id = /\/project\/([0-9a-f-]{36})\/map$/.exec(p.url())![1]!;
  await p.goto(`${t.origin}/project/${id}/map?lat=${place.lat}&lng=${place.lng}&place=${encodeURIComponent(place.name)}&action=birth`);
  await fillBirth(p, date, time);
}

async function fillBirth(p: Page, date: string, time: string) {
  const dialog = p.locator('[data-view="birth-data-dialog"]');
  await dialog.getByLabel('Birth Date').waitFor();
  await dialog.getByLabel('Birth Date').fill(date);
  await dialog.getByLabel('Birth Time').fill(time);
  await dialog.getByRole('button', { name: 'Generate Map' }).click();
  await expect.poll(() => dialog.count()).toBe(0);
  await expect.poll(() => p.locator('[data-view="map-status"]').getAttribute('data-lines'), { timeout: 120_000 }).toBe('ready');
}

async function openScout(p: Page) {
  await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Scout Locations' }).click();
  await panel(p).waitFor();
}

const complete = (p: Page) => expect.poll(() => phase(p), { timeout: 180_000 }).toBe('complete');

/** The city names of the shown list, in order. */
const shownCities = (p: Page) => panel(p).locator('[data-view="scout-city"] strong').allTextContents();

const LIMA = { lat: -12.0432, lng: -77.0282, name: 'Lima, Peru' };

describe('scout', () => {
  it('a birth runs the scout and fills its lists; a chosen city opens its card; the tier re-runs; a reload answers from the cache', async () => {
    const p = t.page;
    await enterBirth(p, LIMA, '1978-11-03', '21:15');
    await openScout(p);
    await complete(p);
    expect(await panel(p).getAttribute('data-backend')).toMatch(/^engine/);
    await panel(p).getByText('Cities ranked by combined scores across all life categories').waitFor();
    const overall = await shownCities(p);
    expect(overall.length).toBeGreaterThan(5);
    // a category: its best cities score as beneficial; "Avoid" shows challenging ones under 48
    await panel(p).getByRole('tab', { name: 'Love' }).click();
    await expect.poll(async () => (await panel(p).getByRole('tab', { name: 'Love' }).getAttribute('aria-selected')) === 'true' && (await panel(p).locator('.scout-score').count()) > 5).toBe(true);
    const scores = (await panel(p).locator('.scout-score').allTextContents()).map(Number);
    expect(Math.min(...scores.slice(0, 5))).toBeGreaterThan(52);
    await panel(p).getByRole('button', { name: 'Avoid' }).click();
    // challenging means a benefit under 48, shown rounded
    await expect.poll(async () => Math.max(...(await panel(p).locator('.scout-score').allTextContents()).map(Number))).toBeLessThanOrEqual(48);
    await panel(p).getByRole('button', { name: 'Good' }).click();
    // every city of the default tier has at least 100,000 inhabitants
    const pops = await panel(p).locator('[data-view="scout-city"]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-population'))));
    expect(Math.min(...pops)).toBeGreaterThanOrEqual(100_000);
    await p.screenshot({ path: `${SHOTS}/scout-panel.png` });

    // choosing a city opens its card
    const first = (await shownCities(p))[0]!;
    await panel(p).locator('[data-view="scout-city"]').first().click();
    await p.getByRole('dialog', { name: first }).waitFor();

    // the tier re-runs: only cities of a million or more
    await panel(p).getByLabel('Population').selectOption({ label: 'Mega Cities' });
    await expect
      .poll(async () => {
        if ((await phase(p)) !== 'complete') return false;
        const q = await panel(p).locator('[data-view="scout-city"]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-population'))));
        return q.length > 0 && Math.min(...q) >= 1_000_000;
      }, { timeout: 180_000 })
      .toBe(true);

    // a reload (the default tier again) answers from the cache with the same overall list
    await p.reload();
    await expect.poll(() => p.locator('[data-view="map-status"]').getAttribute('data-lines'), { timeout: 120_000 }).toBe('ready');
    await openScout(p);
    await complete(p);
    expect(await panel(p).getAttribute('data-backend')).toBe('cache');
    expect(await shownCities(p)).toEqual(overall);
  }, LONG);
});
