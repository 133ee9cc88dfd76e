// Duo mode on the real studio, in headless Chromium with software WebGL and the real engine: a
// partner entered through the partner dialog draws grey partner lines on the globe and fills
// "Compatible Spots"; another purpose re-scores the places; removing the partner clears both.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { addPartner, enterBirth } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
const SLOW = 300_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');
const partnerCount = async (p: Page) => Number(await globe(p).getAttribute('data-partner-count'));
/** The places as listed: rank, name and score of every card. */
const listed = (p: Page) =>
  p
    .getByRole('list', { name: 'Compatible spots' })
    .locator('.duo-card-main')
    .evaluateAll((els) => els.map((e) => e.getAttribute('aria-label') ?? ''));

describe('duo mode', () => {
  it('a partner draws grey partner lines and fills Compatible Spots; another purpose re-scores; removing the partner clears both', async () => {
    const p = t.page;
    await enterBirth(p, t.origin);
    expect(await partnerCount(p)).toBe(0);

    // the partner, entered step by step (the guest's one chart is the user's own)
    await addPartner(p, { name: 'Sam', date: '1981-04-22', time: '07:40', city: 'Madrid' });

    // grey partner lines on the globe, the toolbar names the partner, the places are listed
    await expect.poll(() => partnerCount(p), { timeout: 120000 }).toBeGreaterThan(20);
    await p.getByRole('button', { name: 'Duo: Sam' }).waitFor();
    const panel = p.getByRole('region', { name: 'Compatible Spots' });
    await expect.poll(async () => (await listed(p)).length, { timeout: 120000 }).toBeGreaterThan(0);
    const honeymoon = await listed(p);
    expect(honeymoon.length).toBeLessThanOrEqual(20);
    expect(await panel.locator('[data-view="duo-count"]').textContent()).toMatch(/^\d+ (of \d+ )?destinations$/);

    // another purpose scores the places anew
    await panel.getByRole('button', { name: 'Mode: Honeymoon' }).click();
    await panel.getByRole('menuitemradio', { name: /Business/ }).click();
    await panel.getByRole('button', { name: 'Mode: Business' }).waitFor();
    await expect.poll(async () => { const now = await listed(p); return now.length > 0 && now.join('|') !== honeymoon.join('|'); }, { timeout: 120000 }).toBe(true);
    await p.screenshot({ path: `${SHOTS}/duo-business.png` });

    // removing the partner clears the lines and the panel
    await panel.getByRole('button', { name: 'Remove partner' }).click();
    await expect.poll(() => partnerCount(p), { timeout: 60000 }).toBe(0);
    expect(await panel.count()).toBe(0);
    await p.getByRole('button', { name: 'Duo Mode' }).waitFor();
  }, SLOW);
});
