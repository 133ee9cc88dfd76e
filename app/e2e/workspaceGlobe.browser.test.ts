// The globe in the workspace, in headless Chromium with software WebGL: it is mounted in the
// map slot, and a double click on it without birth data marks the point and opens the quick
// entry there.
import { mkdirSync } from 'node:fs';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchChromium, startServe, type Served } from './harness';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

let served: Served;
let browser: Browser;
let closeBrowser: () => Promise<void>;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  served = await startServe();
  ({ browser, close: closeBrowser } = await launchChromium({ webgl: true }));
});
afterAll(async () => {
  await closeBrowser?.();
  served?.process.kill();
});
beforeEach(async () => {
  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  context.setDefaultTimeout(120_000);
  page = await context.newPage();
});
afterEach(async () => {
  await context.close();
});

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');

async function openWorkspace(p: Page) {
  await p.goto(`${served.origin}/guest`);
  await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
}

describe('globe in the workspace', () => {
  it('a double click on the globe without birth data marks the point and opens the quick entry', async () => {
    await openWorkspace(page);
    expect(await globe(page).count()).toBe(1);
    const box = (await page.locator('[data-slot="map-view"] .globe-host canvas').boundingBox())!;
    await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
    await expect.poll(async () => Number(await globe(page).getAttribute('data-marker-count')), { timeout: 20000 }).toBeGreaterThanOrEqual(1);
    const quick = page.locator('[data-view="quick-entry"]');
    await quick.waitFor({ timeout: 20000 });
    await page.screenshot({ path: `${SHOTS}/workspace-double-tap.png` });
    expect(await quick.getByRole('heading').first().textContent()).toBe('Set Birth Data');
  }, SLOW);
});
