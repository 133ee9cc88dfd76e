// The scout on the real studio (lineatlas-serve, the WebAssembly engine in scout workers,
// headless Chromium): a birth runs the scout and fills every tab; a chosen city opens its card;
// the population tier re-runs; a reload answers from the cache; a second birth entered while
// the first one's run may still be going ends with the second chart's lists only.
// Kept out of the browser suite for now: a whole scout run in software WebGL takes minutes and
// the cancellation case does not finish in time yet. Run it by hand:
//   npx vitest run --config vitest.browser.config.ts --include 'e2e/*.pending.ts' e2e/scout.browser.pending.ts
import type { Page } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const SHOTS = process.env.LINEATLAS_SCOUT_SHOTS ?? '/tmp/lineatlas-scout-shots';
mkdirSync(SHOTS, { recursive: true });
const t = browserSuite({ viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });
const LONG = 300_000;
const TABS = ['Overall', 'Career', 'Love', 'Health', 'Home', 'Wellbeing', 'Wealth'];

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
  await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Scout' }).click();
  await panel(p).waitFor();
}

const complete = (p: Page) => expect.poll(() => phase(p), { timeout: 180_000 }).toBe('complete');

/** The city names of the shown list, in order. */
const shownCities = (p: Page) => panel(p).locator('[data-view="scout-city"] strong').allTextContents();

/** Every tab's list as text (the first 20 of each). */
async function allLists(p: Page): Promise<Record<string, string[]>> {
  const out: Record<string, string[]> = {};
  for (const tab of TABS) {
    await panel(p).getByRole('tab', { name: tab }).click();
    out[tab] = (await shownCities(p)).slice(0, 20);
  }
  await panel(p).getByRole('tab', { name: 'Overall' }).click();
  return out;
}

const LIMA = { lat: -12.0432, lng: -77.0282, name: 'Lima, Peru' };

describe('scout', () => {
  it('a birth runs the scout and fills every tab with ranked cities; a chosen city opens its card; the tier re-runs', async () => {
    await enterBirth(t.page, LIMA, '1978-11-03', '21:15');
    await openScout(t.page);
    await complete(t.page);
    expect(await panel(t.page).getAttribute('data-backend')).toMatch(/^engine/);
    await panel(t.page).getByText('Cities ranked by combined scores across all life categories').waitFor();
    for (const tab of TABS) {
      await panel(t.page).getByRole('tab', { name: tab }).click();
      expect(await panel(t.page).getByRole('tab', { name: tab }).getAttribute('aria-selected')).toBe('true');
      const scores = (await panel(t.page).locator('.scout-score').allTextContents()).map(Number);
      expect(scores.length, tab).toBeGreaterThan(5);
      if (tab !== 'Overall') expect(Math.min(...scores.slice(0, 5))).toBeGreaterThan(52);
    }
    // "Avoid" shows challenging cities, scored under 48
    await panel(t.page).getByRole('button', { name: 'Avoid' }).click();
    const low = (await panel(t.page).locator('.scout-score').allTextContents()).map(Number);
    expect(low.length).toBeGreaterThan(0);
    expect(Math.max(...low)).toBeLessThan(48);
    await panel(t.page).getByRole('button', { name: 'Good' }).click();
    // every city of the default tier has at least 100,000 inhabitants
    const rows = await panel(t.page).locator('[data-view="scout-city"]').evaluateAll((els) => els.map((e) => `${e.textContent} (${e.getAttribute('data-population')})`));
    expect(rows.filter((r) => Number(/\((\d+)\)$/.exec(r)![1]) < 100_000)).toEqual([]);
    await t.page.screenshot({ path: `${SHOTS}/scout-panel.png` });

    // choosing a city opens its card
    const first = (await shownCities(t.page))[0]!;
    await panel(t.page).locator('[data-view="scout-city"]').first().click();
    await t.page.getByRole('dialog', { name: first }).waitFor();

    // the tier re-runs: only cities of a million or more
    await panel(t.page).getByLabel('Population').selectOption({ label: 'Mega Cities' });
    await expect.poll(async () => {
      if ((await phase(t.page)) !== 'complete') return false;
      const p = await panel(t.page).locator('[data-view="scout-city"]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-population'))));
      return p.length > 0 && Math.min(...p) >= 1_000_000;
    }, { timeout: 180_000 }).toBe(true);
  }, 2 * LONG);

  it('a reload answers from the cache with the same lists', async () => {
    await enterBirth(t.page, LIMA, '1978-11-03', '21:15');
    await openScout(t.page);
    await complete(t.page);
    const before = await allLists(t.page);
    await t.page.reload();
    await expect.poll(() => t.page.locator('[data-view="map-status"]').getAttribute('data-lines'), { timeout: 120_000 }).toBe('ready');
    await openScout(t.page);
    await complete(t.page);
    expect(await panel(t.page).getAttribute('data-backend')).toBe('cache');
    expect(await allLists(t.page)).toEqual(before);
  }, LONG);

  it('entering another birth cancels the run: the lists are the second chart’s alone', async () => {
    // the second chart's lists, computed on their own in a fresh context
    const second = { date: '1992-02-20', time: '05:40' };
    await enterBirth(t.page, LIMA, second.date, second.time);
    await openScout(t.page);
    await complete(t.page);
    const alone = await allLists(t.page);

    const context = await t.browser.newContext({ viewport: { width: 1440, height: 900 } });
    context.setDefaultTimeout(120_000);
    try {
      const p = await context.newPage();
      await enterBirth(p, LIMA, '1978-11-03', '21:15');
      await openScout(p);
      // at once, before the first run can finish its seven lists
      await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Edit Birth Data' }).click();
      await fillBirth(p, second.date, second.time);
      await complete(p);
      expect(await allLists(p)).toEqual(alone);
    } finally {
      await context.close();
    }
  }, 2 * LONG);
});
