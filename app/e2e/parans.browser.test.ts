// Parans on the real studio: clicking a paran's dot opens its card and draws its latitude circle
// around the globe through that dot, with its label; the "Paran Latitudes" switch draws every
// paran's circle at once. "Reset view" brings the camera back over the birth place.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cameraAtRest } from './globeProbe';
import { browserSuite } from './harness';
import { enterBirth, LIMA } from './steps';

const SLOW = 300_000;
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

type Probe = {
  paths(): { id: string; type: string; latitude?: number; color: string; coords: [number, number][] }[];
  screen(lat: number, lng: number): { x: number; y: number } | null;
  pointOfView(): { lat: number; lng: number; altitude: number } | null;
};

/** A paran dot on the globe's front side that nothing covers: its page point. */
const paranDot = (p: Page) =>
  p.evaluate(() => {
    const canvas = document.querySelector('[data-slot="map-view"] .globe-host canvas')!;
    const box = canvas.getBoundingClientRect();
    for (const el of document.querySelectorAll<HTMLElement>('[data-slot="map-view"] .globe-marker-paran')) {
      const r = el.getBoundingClientRect();
      if (r.width === 0 || getComputedStyle(el).visibility === 'hidden' || getComputedStyle(el).opacity === '0') continue;
      const x = r.left + r.width / 2;
      const y = r.top + r.height / 2;
      if (x < box.left + 150 || x > box.right - 150 || y < box.top + 150 || y > box.bottom - 150) continue;
      if (!el.contains(document.elementFromPoint(x, y))) continue;
      return { x, y, key: el.dataset.markerKey ?? '' };
    }
    return null;
  });

/** The selected circle's two paths, and how far (px) the clicked dot (where it is now) is from the nearest projected point of the circle. */
const selectedCircle = (p: Page, dot: { key: string }) =>
  p.evaluate((key) => {
    const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
    const box = document.querySelector('[data-slot="map-view"] .globe-host canvas')!.getBoundingClientRect();
    const r = [...document.querySelectorAll<HTMLElement>('[data-slot="map-view"] .globe-marker-paran')].find((el) => el.dataset.markerKey === key)!.getBoundingClientRect();
    const d = { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    const sel = probe.paths().filter((x) => x.id.startsWith('paran-selected-'));
    let gap = Infinity;
    const first = sel[0];
    if (first) {
      // the circle between its 5° points, every 0.25° of longitude
      for (let lng = -180; lng <= 180; lng += 0.25) {
        const s = probe.screen(first.latitude!, lng);
        if (s) gap = Math.min(gap, Math.hypot(box.left + s.x - d.x, box.top + s.y - d.y));
      }
    }
    return { paths: sel.map((x) => ({ latitude: x.latitude, lats: [...new Set(x.coords.map((c) => c[0]))], points: x.coords.length })), gap };
  }, dot.key);

describe('parans as latitudes', () => {
  it('a clicked paran draws its latitude circle through its dot with its label; the switch draws them all; Reset view returns over the birth place', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    const panel = p.getByRole('region', { name: 'Planetary Lines' });
    await panel.getByRole('switch', { name: 'Parans' }).check();
    await cameraAtRest(p);

    // a paran's dot: its card, and its circle through the dot
    await expect.poll(() => paranDot(p), { timeout: 60_000 }).not.toBeNull();
    const dot = (await paranDot(p))!;
    expect(dot.key).toMatch(/^paran-/);
    await p.mouse.click(dot.x, dot.y);
    const card = p.getByRole('dialog', { name: /Paran$/ });
    await card.waitFor();
    // the dot's latitude (its key carries it to 0.01°); the card names the same
    const dotLatitude = Number(/^paran-(-?\d+\.\d+)-/.exec(dot.key)![1]);
    const cardLatitude = async () => Number(/Latitude (-?\d+\.\d)°/.exec((await card.textContent()) ?? '')?.[1] ?? Number.NaN);
    await expect.poll(cardLatitude, { timeout: 30_000 }).toBeCloseTo(dotLatitude, 1);
    await expect.poll(async () => (await selectedCircle(p, dot)).paths.length, { timeout: 30_000 }).toBe(2);
    const circle = await selectedCircle(p, dot);
    for (const path of circle.paths) {
      expect(path.points).toBe(73);
      expect(path.lats).toEqual([path.latitude]);
      expect(Math.abs(path.latitude! - dotLatitude)).toBeLessThanOrEqual(0.005);
    }
    expect(circle.gap).toBeLessThan(3);
    const label = p.locator('[data-slot="map-view"] .globe-marker-paran-label');
    await label.waitFor();
    const circleLatitude = circle.paths[0]!.latitude!;
    expect(await label.textContent()).toContain(`Paran ${Math.abs(circleLatitude).toFixed(1)}°${circleLatitude >= 0 ? 'N' : 'S'}`);
    await p.screenshot({ path: '/tmp/lineatlas-paran-selected.png' });

    // closing the card takes the circle and its label away
    await card.getByRole('button', { name: /close/i }).first().click();
    await expect.poll(async () => (await selectedCircle(p, dot)).paths.length, { timeout: 30_000 }).toBe(0);
    await label.waitFor({ state: 'detached' });

    // every paran's latitude at once, faintly
    await panel.getByRole('switch', { name: 'Paran Latitudes' }).check();
    const faint = () =>
      p.evaluate(() =>
        (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe
          .paths()
          .filter((x) => x.id.startsWith('paran-latitude-'))
          .map((x) => ({ lat: x.latitude!, flat: x.coords.every((c) => c[0] === x.latitude), points: x.coords.length, alpha: x.color.slice(7) })),
      );
    await expect.poll(async () => (await faint()).length, { timeout: 30_000 }).toBeGreaterThan(10);
    const circles = await faint();
    expect(circles.every((c) => c.flat && c.points === 73 && c.alpha === '4d')).toBe(true);
    expect(circles.some((c) => c.lat === circleLatitude)).toBe(true);
    await cameraAtRest(p);
    await p.screenshot({ path: '/tmp/lineatlas-paran-latitudes.png' });

    // turn the globe away, then "Reset view": back over Lima at the reset altitude
    const pov = () => p.evaluate(() => (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe.pointOfView()!);
    const box = (await p.locator('[data-slot="map-view"] .globe-host canvas').boundingBox())!;
    const away = async () => Math.hypot((await pov()).lat - LIMA.lat, (await pov()).lng - LIMA.lng);
    await expect
      .poll(
        async () => {
          await p.mouse.move(box.x + box.width / 2 - 150, box.y + box.height / 2 + 120);
          await p.mouse.down();
          await p.mouse.move(box.x + box.width / 2 + 250, box.y + box.height / 2 - 150, { steps: 12 });
          await p.mouse.up();
          await cameraAtRest(p);
          return away();
        },
        { timeout: 90_000 },
      )
      .toBeGreaterThan(20);
    await p.getByRole('button', { name: 'Reset view' }).click();
    await expect
      .poll(
        async () => {
          await cameraAtRest(p);
          const v = await pov();
          return Math.abs(v.lat - LIMA.lat) < 0.5 && Math.abs(v.lng - LIMA.lng) < 0.5 && Math.abs(v.altitude - 2) < 0.05;
        },
        { timeout: 60_000 },
      )
      .toBe(true);
  }, SLOW);
});
