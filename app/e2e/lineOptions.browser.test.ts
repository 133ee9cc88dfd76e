// Line options on the real studio: "Zodiacal" under "Lines of" redraws Pluto's lines (Pluto
// stands far off the ecliptic) and a Pluto line's card then names the zodiacal method.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cameraAtRest } from './globeProbe';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-line-options-shots';

const SLOW = 300_000;
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

type Probe = {
  paths(): { type: string; planet?: string; lineType?: string; coords: [number, number][] }[];
  screen(lat: number, lng: number): { x: number; y: number } | null;
  pointOfView(): { lat: number; lng: number } | null;
};

/** The meridian (longitude) of Pluto's MC line as drawn. */
const plutoMc = (p: Page) =>
  p.evaluate(() => {
    const probe = (window as unknown as { lineatlasGlobeProbe?: Probe }).lineatlasGlobeProbe;
    const mc = probe?.paths().find((x) => x.type === 'planetary' && x.planet === 'Pluto' && x.lineType === 'MC');
    return mc?.coords[0]?.[1] ?? null;
  });

/** The nth screen point on Pluto's lines facing the camera, on the bare canvas away from the panels. */
const plutoSpot = (p: Page, nth: number) =>
  p.evaluate((nth) => {
    const found: { x: number; y: number }[] = [];
    const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
    const canvas = document.querySelector('[data-slot="map-view"] .globe-host canvas')!;
    const box = canvas.getBoundingClientRect();
    const pov = probe.pointOfView()!;
    const rad = Math.PI / 180;
    // on the globe's side facing the camera
    const front = (lat: number, lng: number) =>
      Math.sin(lat * rad) * Math.sin(pov.lat * rad) + Math.cos(lat * rad) * Math.cos(pov.lat * rad) * Math.cos((lng - pov.lng) * rad) > Math.cos(60 * rad);
    for (const path of probe.paths().filter((x) => x.type === 'planetary' && x.planet === 'Pluto')) {
      for (const [lat, lng] of path.coords) {
        if (Math.abs(lat) > 50 || !front(lat, lng)) continue;
        const s = probe.screen(lat, lng);
        if (!s) continue;
        const x = box.left + s.x;
        const y = box.top + s.y;
        if (x < box.left + 250 || x > box.right - 250 || y < box.top + 150 || y > box.bottom - 150) continue;
        if (document.elementFromPoint(x, y) !== canvas) continue;
        found.push({ x, y });
      }
    }
    return found.length ? found[(nth * 7) % found.length]! : null;
  }, nth);

describe('line options', () => {
  it('"Zodiacal" redraws Pluto’s lines and a Pluto line card names the zodiacal method', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await expect.poll(() => plutoMc(p), { timeout: 60_000 }).not.toBeNull();
    const mundo = (await plutoMc(p))!;

    await p.mouse.move(900, 450);
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    const linesOf = p.getByRole('group', { name: 'Lines of' });
    expect(await linesOf.getByRole('button', { name: 'In mundo' }).getAttribute('aria-pressed')).toBe('true');
    expect(await p.getByRole('switch', { name: 'Moon parallax' }).isChecked()).toBe(true);
    expect(await p.getByRole('switch', { name: 'Refraction' }).isChecked()).toBe(false);
    await linesOf.getByRole('button', { name: 'Zodiacal' }).click();
    await p.screenshot({ path: `${SHOTS}/line-options-panel.png` });
    await p.keyboard.press('Escape');

    // Pluto's MC moves by the difference between its right ascension and its ecliptic degree's
    await expect.poll(async () => Math.abs(((await plutoMc(p))! - mundo + 540) % 360 - 180), { timeout: 120_000 }).toBeGreaterThan(1);
    await cameraAtRest(p);

    let said: string | null = null;
    for (let attempt = 0; attempt < 8 && !said; attempt++) {
      const at = await plutoSpot(p, attempt);
      expect(at).not.toBeNull();
      await p.mouse.click(at!.x, at!.y);
      const card = p.locator('[data-view="line-card"][data-kind="planetary"]').filter({ hasText: 'Pluto' });
      const opened = await card.waitFor({ timeout: 5_000 }).then(() => true, () => false);
      if (opened) said = await card.locator('[data-view="line-method"]').textContent();
    }
    expect(said).toContain('Zodiacal line (ecliptic latitude 0)');
    await p.screenshot({ path: `${SHOTS}/line-options-card.png` });
  }, SLOW);
});
