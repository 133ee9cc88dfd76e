// What a click opens, on the real studio: a lunar-mansion boundary opens that mansion's card
// (not an empty line card), and the person's marker opens the birth summary with "Edit Birth Data".
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cameraAtRest } from './globeProbe';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SLOW = 300_000;
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

/** A screen point (page pixels) on a drawn lunar-mansion boundary, on the globe's bare canvas, with its mansion and quarter. */
const mansionSpot = (p: Page) =>
  p.evaluate(() => {
    type Probe = {
      paths(): { type: string; mansion?: string; quarter?: number; coords: [number, number][] }[];
      screen(lat: number, lng: number): { x: number; y: number } | null;
    };
    const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
    const canvas = document.querySelector('[data-slot="map-view"] .globe-host canvas')!;
    const box = canvas.getBoundingClientRect();
    for (const path of probe.paths().filter((x) => x.type === 'nakshatra' && x.quarter === 1)) {
      for (const [lat, lng] of path.coords) {
        if (Math.abs(lat) > 40) continue;
        const s = probe.screen(lat, lng);
        if (!s) continue;
        const x = box.left + s.x;
        const y = box.top + s.y;
        if (x < box.left + 200 || x > box.right - 200 || y < box.top + 200 || y > box.bottom - 200) continue;
        if (document.elementFromPoint(x, y) !== canvas) continue;
        return { x, y, mansion: path.mansion!, quarter: path.quarter! };
      }
    }
    return null;
  });

describe('what a click opens', () => {
  it('a lunar-mansion boundary opens its mansion card; the person marker opens the birth with "Edit Birth Data"', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    await p.getByRole('switch', { name: 'Nakshatras' }).check();
    await p.keyboard.press('Escape');
    await cameraAtRest(p);
    await expect.poll(() => mansionSpot(p), { timeout: 60_000 }).not.toBeNull();

    let opened = false;
    for (let attempt = 0; attempt < 5 && !opened; attempt++) {
      const at = await mansionSpot(p);
      expect(at).not.toBeNull();
      await p.mouse.click(at!.x, at!.y);
      const card = p.getByRole('dialog', { name: `${at!.mansion} Pada ${at!.quarter}` });
      opened = await card.waitFor({ timeout: 10_000 }).then(() => true, () => false);
      if (opened) await card.getByText('Lunar Mansion').first().waitFor();
    }
    expect(opened).toBe(true);

    // the person's marker: the birth as entered, and the way to change it
    await p.locator('[data-slot="map-view"] .globe-marker-person').first().click();
    const person = p.locator('[data-view="person-card"]');
    await person.getByText('1978-11-03').waitFor();
    await person.getByRole('button', { name: 'Edit Birth Data' }).click();
    await p.locator('[data-view="birth-data-dialog"]').waitFor();
  }, SLOW);
});
