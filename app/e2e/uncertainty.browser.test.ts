// Birth-time uncertainty on the real studio (headless Chromium, software WebGL, the real
// engine): a birth time known to ±30 min draws a band under every shown angular line, and the
// Time Bands switch of the layer panel takes them off the globe.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');
const bandCount = async (p: Page) => Number(await globe(p).getAttribute('data-band-count'));

describe('birth time uncertainty', () => {
  it('a birth known to ±30 min draws bands; the Time Bands switch removes them', async () => {
    const p = t.page;
    await p.goto(`${t.origin}/guest`);
    await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
    const id = /\/project\/([0-9a-f-]{36})\/map$/.exec(p.url())![1]!;
    await p.goto(`${t.origin}/project/${id}/map?lat=-12.0432&lng=-77.0282&place=Lima%2C%20Peru&action=birth`);
    const dialog = p.locator('[data-view="birth-data-dialog"]');
    await dialog.getByText('Coordinates: -12.0432, -77.0282').waitFor();
    await dialog.getByLabel('Birth Date').fill('1978-11-03');
    await dialog.getByLabel('Birth Time').fill('21:15');
    const choice = dialog.getByRole('radiogroup', { name: 'Birth time uncertainty' });
    expect(await choice.getByRole('radio', { name: 'Exact' }).isChecked()).toBe(true);
    await choice.getByText('±30 min').click();
    expect(await choice.getByRole('radio', { name: '±30 min' }).isChecked()).toBe(true);
    await dialog.screenshot({ path: `${SHOTS}/uncertainty-dialog.png` });
    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await expect.poll(() => p.locator('[data-view="map-status"]').getAttribute('data-lines'), { timeout: 120000 }).toBe('ready');

    // one band (or two, split at ±180°) per drawn angular line
    await expect.poll(() => bandCount(p), { timeout: 120000 }).toBeGreaterThanOrEqual(52);
    await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
    await p.screenshot({ path: `${SHOTS}/uncertainty-bands.png` });

    const layer = p.getByRole('switch', { name: 'Time Bands' });
    expect(await layer.isChecked()).toBe(true);
    await layer.click();
    await expect.poll(() => bandCount(p), { timeout: 60000 }).toBe(0);
    // the lines stay
    expect(Number(await globe(p).getAttribute('data-path-count'))).toBeGreaterThanOrEqual(52);
  }, 240_000);
});
