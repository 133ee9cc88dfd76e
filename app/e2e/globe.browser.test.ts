// The globe in headless Chromium with software WebGL, on the sample-lines route (a diagnostics
// page): lines are drawn, the layer switches change what is drawn, zooming moves the camera,
// and the graphics check falls back to its notice when WebGL is missing.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite, recordShown } from './harness';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
// Software WebGL draws a frame in tens to hundreds of milliseconds, more on a loaded machine.
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const SAMPLE = '/dev/globe-sample?diagnostics=1';
const view = (p: Page) => p.locator('[data-view="globe"]');
const pathCount = async (p: Page) => Number(await view(p).getAttribute('data-path-count'));

/** Waits for the frame that drew n paths, then for the 500 ms transition to end. */
async function drawn(p: Page, n: number) {
  await p.locator(`.globe-host[data-paths-drawn="${n}"]`).waitFor({ state: 'attached', timeout: 60000 });
  await p.waitForTimeout(700);
}

/** Pixels of the globe canvas within a small distance of a colour. */
function countColor(p: Page, hex: string): Promise<number> {
  return p.evaluate((h) => {
    const src = document.querySelector<HTMLCanvasElement>('.globe-host canvas')!;
    const c = document.createElement('canvas');
    c.width = src.width;
    c.height = src.height;
    const ctx = c.getContext('2d')!;
    ctx.drawImage(src, 0, 0);
    const data = ctx.getImageData(0, 0, c.width, c.height).data;
    const [r, g, b] = [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16)) as [number, number, number];
    let n = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (Math.abs(data[i]! - r) < 24 && Math.abs(data[i + 1]! - g) < 24 && Math.abs(data[i + 2]! - b) < 24) n++;
    }
    return n;
  }, hex);
}

async function openSample(p: Page) {
  await p.goto(`${t.origin}${SAMPLE}`);
  await p.locator('.globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
  await drawn(p, await pathCount(p));
}

describe('globe with the sample lines', () => {
  it('draws the planetary lines over the offline surface, and the switches change what is drawn', async () => {
    await openSample(t.page);
    expect(await t.page.getByText('Sample lines for testing — not a computed chart').isVisible()).toBe(true);
    // SwiftShader draws on the processor: the globe is drawn without multisampling
    expect(await t.page.locator('.globe-host').getAttribute('data-antialias')).toBe('false');
    const all = await pathCount(t.page);
    expect(all).toBeGreaterThanOrEqual(52);
    expect(await view(t.page).getAttribute('data-ring-count')).toBe('13');
    await t.page.screenshot({ path: `${SHOTS}/globe-all-lines.png` });
    const sunPixels = await countColor(t.page, '#E8871E');
    expect(sunPixels).toBeGreaterThan(200);

    // Sun off: its lines and zenith ring leave the globe.
    await t.page.getByTestId('planet-Sun').click();
    await drawn(t.page, await pathCount(t.page));
    expect(await pathCount(t.page)).toBeLessThan(all);
    expect(await countColor(t.page, '#E8871E')).toBeLessThan(sunPixels / 10);

    // MC off: 12 fewer meridians, zenith rings need MC.
    const beforeMc = await pathCount(t.page);
    await t.page.getByTestId('linetype-MC').click();
    await drawn(t.page, beforeMc - 12);
    expect(await view(t.page).getAttribute('data-ring-count')).toBe('0');
    await t.page.screenshot({ path: `${SHOTS}/globe-sun-and-mc-off.png` });

    // Aspects and parans on: many more paths and the paran markers.
    await t.page.getByTestId('linetype-MC').click();
    await t.page.getByTestId('planet-Sun').click();
    await t.page.getByRole('switch', { name: 'Aspects' }).check();
    await t.page.getByRole('switch', { name: 'Parans' }).check();
    await drawn(t.page, await pathCount(t.page));
    expect(await pathCount(t.page)).toBeGreaterThan(all + 200);
    await expect.poll(() => t.page.locator('.globe-marker-paran').count(), { timeout: 30000 }).toBeGreaterThan(10);
    await t.page.getByText('Angular Crosses').waitFor();
    await t.page.screenshot({ path: `${SHOTS}/globe-aspects-parans.png` });

    // The lunar mansions: 27 × 4 boundaries more, drawn promptly with their bands.
    const beforeMansions = await pathCount(t.page);
    await t.page.getByRole('switch', { name: 'Nakshatras' }).check();
    await drawn(t.page, beforeMansions + 108);
    await t.page.screenshot({ path: `${SHOTS}/globe-nakshatras.png` });
    await t.page.getByRole('switch', { name: 'Nakshatras' }).uncheck();
    await drawn(t.page, beforeMansions);

    // The switches persist in "astro-store".
    const stored = await t.page.evaluate(() => JSON.parse(localStorage.getItem('astro-store') ?? 'null'));
    expect(stored).toMatchObject({ version: 0, state: { visibility: { showAspects: true, showParans: true, planets: { Sun: true } } } });
    await t.page.reload();
    await t.page.locator('.globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
    expect(await t.page.getByRole('switch', { name: 'Aspects' }).isChecked()).toBe(true);
  }, SLOW);

  it('zooms in and out, and resets the view', async () => {
    await openSample(t.page);
    const altitude = async () => Number(await view(t.page).getAttribute('data-altitude'));
    expect(await altitude()).toBeCloseTo(2.5, 2);
    await t.page.getByRole('button', { name: 'Zoom in' }).click();
    await expect.poll(altitude, { timeout: 20000 }).toBeCloseTo(1.75, 2);
    await t.page.getByRole('button', { name: 'Zoom in' }).click();
    await expect.poll(altitude, { timeout: 20000 }).toBeCloseTo(1.225, 2);
    await t.page.waitForTimeout(300);
    await t.page.screenshot({ path: `${SHOTS}/globe-zoomed.png` });
    await t.page.getByRole('button', { name: 'Zoom out' }).click();
    await expect.poll(altitude, { timeout: 20000 }).toBeCloseTo(1.715, 2);
    await t.page.getByRole('button', { name: 'Reset view' }).click();
    await expect.poll(altitude, { timeout: 20000 }).toBeCloseTo(2, 2);
  }, SLOW);

  it('without WebGL: retries with captions, then the notice; a retry checks again', async () => {
    // The captions come and go with the attempts: they are recorded and checked once the notice,
    // the state the user is left with, has shown.
    await t.page.addInitScript(() => {
      const w = window as unknown as { webglAttempts: number };
      w.webglAttempts = 0;
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, type: string, ...rest: unknown[]) {
        if (type.startsWith('webgl')) {
          w.webglAttempts++;
          return null;
        }
        return (original as (...a: unknown[]) => RenderingContext | null).call(this, type, ...rest);
      } as typeof original;
    });
    const record = await recordShown(t.page);
    const attempts = () => t.page.evaluate(() => (window as unknown as { webglAttempts: number }).webglAttempts);
    const notice = t.page.getByText('3D Globe Not Available');
    await t.page.goto(`${t.origin}${SAMPLE}`);
    await notice.waitFor({ timeout: 120000 });
    expect(await t.page.getByText('WebGL is not available. Try closing other tabs or restarting the browser.').isVisible()).toBe(true);
    expect(await t.page.getByText('Tip: Close other browser tabs or restart the app').isVisible()).toBe(true);
    const captions = (await record.shown()).filter((text) => text.startsWith('Initializing'));
    expect(captions.slice(0, 2)).toEqual(['Initializing (1/5)', 'Initializing (2/5)']);
    await t.page.screenshot({ path: `${SHOTS}/globe-unavailable.png` });

    // A retry checks again from the first attempt and ends in the same notice.
    const before = await attempts();
    expect(before).toBeGreaterThanOrEqual(5);
    await t.page.getByRole('button', { name: 'Try Loading Globe Again' }).click();
    await expect.poll(attempts, { timeout: 120000 }).toBeGreaterThanOrEqual(before + 5);
    await notice.waitFor({ timeout: 120000 });
    const again = (await record.shown()).filter((text) => text.startsWith('Initializing'));
    expect(again.length).toBeGreaterThan(captions.length);
  }, SLOW);

  it('the sample route is a diagnostics page: without the switch the address shows the start page', async () => {
    await t.page.goto(`${t.origin}/dev/globe-sample`);
    await t.page.locator('[data-view="landing"]').waitFor();
    expect(await t.page.locator('[data-view="globe-sample"]').count()).toBe(0);
  });
});
