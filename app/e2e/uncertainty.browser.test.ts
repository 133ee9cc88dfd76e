// Birth-time uncertainty on the real studio (headless Chromium, software WebGL, the real
// engine): a birth time known to ±30 min draws a band under every shown angular line, a click
// through the bands reaches a line whose card says how wide its band is there, and the Time
// Bands switch of the layer panel takes the bands off the globe.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { LIMA, birthDialogAt, linesReady } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');
const pov = (p: Page) => p.evaluate(() => JSON.stringify((window as unknown as { lineatlasGlobeProbe?: { pointOfView(): unknown } }).lineatlasGlobeProbe?.pointOfView() ?? null));
const bandCount = async (p: Page) => Number(await globe(p).getAttribute('data-band-count'));

describe('birth time uncertainty', () => {
  it('a birth known to ±30 min draws bands; the Time Bands switch removes them', async () => {
    const p = t.page;
    const dialog = await birthDialogAt(p, t.origin, LIMA, true);
    await dialog.getByLabel('Birth Date').fill('1978-11-03');
    await dialog.getByLabel('Birth Time').fill('21:15');
    const choice = dialog.getByRole('radiogroup', { name: 'Birth time uncertainty' });
    expect(await choice.getByRole('radio', { name: 'Exact' }).isChecked()).toBe(true);
    await choice.getByText('±30 min').click();
    expect(await choice.getByRole('radio', { name: '±30 min' }).isChecked()).toBe(true);
    await dialog.screenshot({ path: `${SHOTS}/uncertainty-dialog.png` });
    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await linesReady(p);

    // one band (or two, split at ±180°) per drawn angular line
    await expect.poll(() => bandCount(p), { timeout: 120000 }).toBeGreaterThanOrEqual(52);
    await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
    await p.screenshot({ path: `${SHOTS}/uncertainty-bands.png` });

    // a click on an MC line, away from the birth marker: the bands let it through to the line
    await expect
      .poll(
        async () => {
          const a = await pov(p);
          await p.waitForTimeout(500);
          return a !== 'null' && a === (await pov(p));
        },
        { timeout: 60000 },
      )
      .toBe(true);
    const at = await p.evaluate(() => {
      type Probe = {
        paths(): { type: string; lineType?: string; coords: [number, number][] }[];
        screen(lat: number, lng: number): { x: number; y: number } | null;
        pointOfView(): { lat: number; lng: number } | null;
      };
      const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
      const view = probe.pointOfView()!;
      const off = (lng: number) => Math.abs((((lng - view.lng) % 360) + 540) % 360 - 180);
      const mc = probe.paths().filter((q) => q.type === 'planetary' && q.lineType === 'MC');
      const lng = mc.map((q) => q.coords[0]![1]).sort((a, b) => off(a) - off(b))[0]!;
      return probe.screen(view.lat + 12, lng);
    });
    expect(at).not.toBeNull();
    const box = (await p.locator('[data-slot="map-view"] .globe-host canvas').boundingBox())!;
    await p.mouse.click(box.x + at!.x, box.y + at!.y);
    const card = p.locator('[data-view="line-card"]');
    await card.waitFor({ timeout: 60000 });
    expect(await card.locator('[data-view="band-width"]').textContent()).toMatch(/^±\d+ km here$/);
    await card.screenshot({ path: `${SHOTS}/uncertainty-card.png` });
    await card.getByRole('button', { name: 'Close line card' }).click();

    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    const layer = p.getByRole('switch', { name: 'Time Bands' });
    expect(await layer.isChecked()).toBe(true);
    await layer.click();
    await expect.poll(() => bandCount(p), { timeout: 60000 }).toBe(0);
    // the lines stay
    expect(Number(await globe(p).getAttribute('data-path-count'))).toBeGreaterThanOrEqual(52);
  }, 240_000);
});
