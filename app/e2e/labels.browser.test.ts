// Line labels on the globe of a real chart, in headless Chromium with software WebGL: switched on
// in the layer panel, each label sits on its own line, no two labels overlap, and none lies
// outside the map or under the layer panel, the camera controls, the title card or the search;
// after the globe is turned by a drag the labels are placed again and the same holds.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';
import { cameraAtRest, canvas, globe } from './globeProbe';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-label-shots';
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

interface Box {
  key: string;
  left: number;
  top: number;
  right: number;
  bottom: number;
}
interface Placed {
  key: string;
  lat: number;
  lng: number;
}

const overlap = (a: Omit<Box, 'key'>, b: Omit<Box, 'key'>) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/** The line labels the user sees (page pixels), and how far each one's centre is from its own drawn line on the screen. */
async function shownLabels(p: Page): Promise<(Box & { offLine: number })[]> {
  return p.evaluate(() => {
    type Probe = {
      paths(): { type: string; planet?: string; lineType?: string; coords: [number, number][] }[];
      screen(lat: number, lng: number): { x: number; y: number } | null;
    };
    const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
    const host = document.querySelector('[data-slot="map-view"] .globe-host')!.getBoundingClientRect();
    const paths = probe.paths().filter((q) => q.type === 'planetary');
    const out: (Box & { offLine: number })[] = [];
    for (const el of document.querySelectorAll<HTMLElement>('[data-slot="map-view"] .globe-marker-line-label')) {
      if (el.style.display === 'none' || !el.isConnected) continue;
      const r = el.querySelector('.gm-label')!.getBoundingClientRect();
      if (r.width === 0) continue;
      const key = el.dataset.markerKey!.replace(/^line-label-/, '');
      const [planet, lineType] = key.split('-');
      const x = (r.left + r.right) / 2 - host.left;
      const y = (r.top + r.bottom) / 2 - host.top;
      // distance on the screen from the label's centre to its line's projected arcs (great circles
      // between its points, cut into short pieces)
      let offLine = Infinity;
      const rad = Math.PI / 180;
      const v = (lat: number, lng: number) => [Math.cos(lat * rad) * Math.cos(lng * rad), Math.cos(lat * rad) * Math.sin(lng * rad), Math.sin(lat * rad)];
      for (const q of paths.filter((q) => q.planet === planet && q.lineType === lineType)) {
        let prev: { x: number; y: number } | null = null;
        for (let i = 0; i < q.coords.length; i++) {
          const [a, b] = [v(...q.coords[Math.max(0, i - 1)]!), v(...q.coords[i]!)];
          const ω = Math.acos(Math.min(1, a[0]! * b[0]! + a[1]! * b[1]! + a[2]! * b[2]!));
          const n = Math.max(1, Math.ceil(ω / (0.5 * rad)));
          for (let k = 1; k <= n; k++) {
            const f = k / n;
            const [wa, wb] = ω < 1e-9 ? [1 - f, f] : [Math.sin((1 - f) * ω) / Math.sin(ω), Math.sin(f * ω) / Math.sin(ω)];
            const p3 = a.map((c, j) => wa * c + wb * b[j]!);
            const s = probe.screen((Math.asin(p3[2]!) / rad), Math.atan2(p3[1]!, p3[0]!) / rad);
            if (s && prev) {
              const [dx, dy] = [s.x - prev.x, s.y - prev.y];
              const t = Math.max(0, Math.min(1, ((x - prev.x) * dx + (y - prev.y) * dy) / (dx * dx + dy * dy || 1)));
              offLine = Math.min(offLine, Math.hypot(x - prev.x - t * dx, y - prev.y - t * dy));
            }
            prev = s;
          }
        }
      }
      out.push({ key, left: r.left, top: r.top, right: r.right, bottom: r.bottom, offLine });
    }
    return out;
  });
}

const placed = (p: Page) => p.evaluate(() => (window as unknown as { lineatlasGlobeProbe: { labels(): Placed[] } }).lineatlasGlobeProbe.labels());

/** The camera at rest and the labels' places unchanged over a second. */
async function labelsSettled(p: Page) {
  await cameraAtRest(p);
  await expect
    .poll(
      async () => {
        const a = JSON.stringify(await placed(p));
        await p.waitForTimeout(1000);
        const shown = await shownLabels(p);
        return a === JSON.stringify(await placed(p)) && shown.length >= 5;
      },
      { timeout: 60000 },
    )
    .toBe(true);
}

/** Boxes of what labels must stay clear of, where shown. */
async function panels(p: Page) {
  const boxes: Record<string, Omit<Box, 'key'>> = {};
  for (const [name, selector] of [
    ['layer panel', 'section[aria-label="Planetary Lines"]'],
    ['camera controls', '.map-camera-controls'],
    ['title card', '.map-status-card'],
    ['search', '.globe-search'],
  ] as const) {
    const b = await p.locator(selector).first().boundingBox().catch(() => null);
    if (b) boxes[name] = { left: b.x, top: b.y, right: b.x + b.width, bottom: b.y + b.height };
  }
  return boxes;
}

async function checkLabels(p: Page, shot: string) {
  await p.screenshot({ path: `${SHOTS}/${shot}.png` });
  const labels = await shownLabels(p);
  const map = (await globe(p).boundingBox())!;
  const cover = await panels(p);
  expect(Object.keys(cover)).toEqual(expect.arrayContaining(['layer panel', 'camera controls']));
  for (let i = 0; i < labels.length; i++) {
    const a = labels[i]!;
    for (let j = i + 1; j < labels.length; j++) expect(overlap(a, labels[j]!), `${a.key} over ${labels[j]!.key}`).toBe(false);
    expect(a.left >= map.x && a.top >= map.y && a.right <= map.x + map.width && a.bottom <= map.y + map.height, `${a.key} inside the map`).toBe(true);
    for (const [name, b] of Object.entries(cover)) expect(overlap(a, b), `${a.key} under the ${name}`).toBe(false);
    expect(a.offLine, `${a.key} on its line`).toBeLessThan(4);
  }
  return labels;
}

describe('line labels', () => {
  it('a real chart: labels on their lines, clear of each other and of the panels; placed again after the globe turns', async () => {
    await enterBirth(t.page, t.origin, { diagnostics: true });
    const layers = t.page.locator('section[aria-label="Planetary Lines"]');
    if (!(await layers.count())) await t.page.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    await layers.getByRole('switch', { name: 'Labels' }).check();
    await labelsSettled(t.page);
    const before = await placed(t.page);
    const first = await checkLabels(t.page, 'labels-1440');
    expect(first.length).toBeGreaterThanOrEqual(8);

    // The meridian labels are not strung along the equator: most sit away from where their line crosses it.
    const offEquator = await t.page.evaluate((keys) => {
      const probe = (window as unknown as { lineatlasGlobeProbe: { labels(): Placed[] } }).lineatlasGlobeProbe;
      return probe.labels().filter((l) => keys.includes(l.key) && /-(MC|IC)$/.test(l.key) && Math.abs(l.lat) > 3).length;
    }, first.map((l) => l.key));
    expect(offEquator).toBeGreaterThan(0);

    // Turn the globe: a drag across the canvas from a bare spot.
    const box = (await canvas(t.page).boundingBox())!;
    const start = await t.page.evaluate(({ x0, y0, w, h }) => {
      const el = document.querySelector('[data-slot="map-view"] .globe-host canvas');
      for (let dy = 0; dy < h * 0.3; dy += 9)
        for (const sy of [1, -1]) {
          const [x, y] = [x0 + w * 0.62, y0 + h / 2 + sy * dy];
          if (document.elementFromPoint(x, y) === el) return { x, y };
        }
      return null;
    }, { x0: box.x, y0: box.y, w: box.width, h: box.height });
    expect(start).not.toBeNull();
    const pov0 = await t.page.evaluate(() => (window as unknown as { lineatlasGlobeProbe: { pointOfView(): { lng: number } } }).lineatlasGlobeProbe.pointOfView());
    await t.page.mouse.move(start!.x, start!.y);
    await t.page.mouse.down();
    await t.page.mouse.move(start!.x - 260, start!.y + 60, { steps: 12 });
    await t.page.mouse.up();
    await labelsSettled(t.page);
    const pov1 = await t.page.evaluate(() => (window as unknown as { lineatlasGlobeProbe: { pointOfView(): { lng: number } } }).lineatlasGlobeProbe.pointOfView());
    expect(Math.abs(pov1.lng - pov0.lng)).toBeGreaterThan(20);

    const after = await placed(t.page);
    const was = new Map(before.map((l) => [l.key, l]));
    const moved = after.filter((l) => !was.has(l.key) || was.get(l.key)!.lat !== l.lat || was.get(l.key)!.lng !== l.lng);
    expect(moved.length).toBeGreaterThan(after.length / 2);
    expect((await checkLabels(t.page, 'labels-1440-turned')).length).toBeGreaterThanOrEqual(5);
  }, SLOW);
});
