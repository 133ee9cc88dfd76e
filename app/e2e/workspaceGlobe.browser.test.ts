// The globe in the workspace, in headless Chromium with software WebGL: it is mounted in the
// map slot, and a double click on it without birth data marks the point and opens the quick
// entry there.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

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

describe('globe in the workspace', () => {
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
