// The globe in the workspace, in headless Chromium with software WebGL: a chart computed by
// the engine is drawn on it and the layer switches change what is drawn; a double click on it
// without birth data marks the point and opens the quick entry there.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');

async function openWorkspace(p: Page) {
  await p.goto(`${t.origin}/guest`);
  await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
}

const pathCount = async (p: Page) => Number(await globe(p).getAttribute('data-path-count'));
async function drawn(p: Page, n: number) {
  await p.locator(`[data-slot="map-view"] .globe-host[data-paths-drawn="${n}"]`).waitFor({ state: 'attached', timeout: 60000 });
  await p.waitForTimeout(700);
}

describe('globe in the workspace', () => {
  it('draws the lines the engine computed for the birth data, and the switches change them', async () => {
    await openWorkspace(t.page);
    // with the diagnostics switch, the status card names the line backend and its time
    await enterBirth(t.page, t.origin, { diagnostics: true });
    const status = t.page.locator('[data-view="map-status"]');
    expect(await status.textContent()).toMatch(/52 planetary lines \(engine, \d+ ms\)/);

    // 52 planetary lines (ASC/DSC may split in two where they jump) and 13 zenith rings
    const all = await pathCount(t.page);
    expect(all).toBeGreaterThanOrEqual(52);
    await drawn(t.page, all);
    expect(await globe(t.page).getAttribute('data-ring-count')).toBe('13');
    await t.page.screenshot({ path: `${SHOTS}/workspace-computed-chart.png` });

    // the layer panel opens from the toolbar's "Preferences"
    await t.page.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    await t.page.getByTestId('linetype-MC').click();
    await drawn(t.page, all - 13);
    await t.page.getByTestId('linetype-MC').click();
    await t.page.getByRole('switch', { name: 'Aspects' }).check();
    await t.page.getByRole('switch', { name: 'Parans' }).check();
    await expect.poll(() => pathCount(t.page), { timeout: 20000 }).toBeGreaterThan(all + 100);
    await drawn(t.page, await pathCount(t.page));
    await t.page.screenshot({ path: `${SHOTS}/workspace-computed-aspects-parans.png` });
  }, SLOW);

  it('a double click on the globe without birth data marks the point and opens the quick entry', async () => {
    await openWorkspace(t.page);
    expect(await globe(t.page).count()).toBe(1);
    const box = (await t.page.locator('[data-slot="map-view"] .globe-host canvas').boundingBox())!;
    await t.page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
    await expect.poll(async () => Number(await globe(t.page).getAttribute('data-marker-count')), { timeout: 20000 }).toBeGreaterThanOrEqual(1);
    const quick = t.page.locator('[data-view="quick-entry"]');
    await quick.waitFor({ timeout: 20000 });
    await t.page.screenshot({ path: `${SHOTS}/workspace-double-tap.png` });
    expect(await quick.getByRole('heading').first().textContent()).toBe('Set Birth Data');
  }, SLOW);
});
