// Reading the globe in browser tests through the diagnostics switch's probe: where the drawn
// paths are on the screen, and whether the camera has come to rest.
import type { Locator, Page } from 'playwright-core';
import { expect } from 'vitest';

export const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');
export const canvas = (p: Page) => p.locator('[data-slot="map-view"] .globe-host canvas');

/** The camera's point of view unchanged over half a second (its flights have ended). */
export async function cameraAtRest(p: Page) {
  // the point of view, or null while the globe still draws frames: a software frame can take
  // longer than the wait below, and a camera still gliding looks still between two of them
  const pov = () =>
    p.evaluate(() =>
      document.querySelector('.globe-host[data-moving="true"]')
        ? 'null'
        : JSON.stringify((window as unknown as { lineatlasGlobeProbe?: { pointOfView(): unknown } }).lineatlasGlobeProbe?.pointOfView() ?? null),
    );
  await expect
    .poll(
      async () => {
        const a = await pov();
        await p.waitForTimeout(500);
        return a !== 'null' && a === (await pov());
      },
      { timeout: 60000 },
    )
    .toBe(true);
}

export interface Spot {
  x: number;
  y: number;
  planet?: string | undefined;
  lineType?: string | undefined;
}

/**
 * Screen points (page pixels) picked from the drawn paths on the globe's front side, on the bare
 * canvas away from the view's centre (the person's marker) and the edges: `onLine`, the point of a
 * solid (MC or ASC) line farthest from any other path (at least 12 px); `nearLine`, the point 8–14 px
 * from the nearest path closest to the centre; `quiet`, the point farthest from every path.
 * With `only` = 'line' just `onLine` is sought (the other two cost a ray cast per candidate).
 */
export async function spots(p: Page, only: 'line' | 'all' = 'all'): Promise<{ onLine: Spot | null; nearLine: Spot | null; quiet: Spot | null }> {
  const box = (await canvas(p).boundingBox())!;
  const found = await p.evaluate(({ w, h, lineOnly }) => {
    type Probe = {
      paths(): { id: string; type: string; planet?: string; lineType?: string; coords: [number, number][] }[];
      screen(lat: number, lng: number): { x: number; y: number } | null;
      pointOfView(): { lat: number; lng: number; altitude: number } | null;
      globe(x: number, y: number): { lat: number; lng: number } | null;
    };
    const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
    const pov = probe.pointOfView()!;
    const rad = Math.PI / 180;
    const front = (lat: number, lng: number) =>
      Math.sin(lat * rad) * Math.sin(pov.lat * rad) + Math.cos(lat * rad) * Math.cos(pov.lat * rad) * Math.cos((lng - pov.lng) * rad) > Math.cos(60 * rad);
    // on the globe's canvas itself (no panel or marker over it), away from the view's centre
    const canvasEl = document.querySelector('[data-slot="map-view"] .globe-host canvas')!;
    const origin = canvasEl.getBoundingClientRect();
    const inner = (x: number, y: number) =>
      x > w * 0.15 && x < w * 0.85 && y > h * 0.15 && y < h * 0.85 && Math.hypot(x - w / 2, y - h / 2) > 60 && document.elementFromPoint(origin.left + x, origin.top + y) === canvasEl;
    const pts: { x: number; y: number; path: number }[] = [];
    const paths = probe.paths().filter((q) => q.type === 'planetary');
    paths.forEach((q, i) => {
      for (let k = 0; k + 1 < q.coords.length; k++) {
        const [a, b] = [q.coords[k]!, q.coords[k + 1]!];
        if (Math.abs(a[1] - b[1]) > 180 || !front(a[0], a[1]) || !front(b[0], b[1])) continue;
        for (let f = 0; f < 1; f += 0.125) {
          const s = probe.screen(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f);
          if (s) pts.push({ x: s.x, y: s.y, path: i });
        }
      }
    });
    // the points in 16-px cells: the nearest search looks at rings of cells around the point
    const CELL = 16;
    const cells = new Map<string, typeof pts>();
    for (const q of pts) {
      const k = `${Math.floor(q.x / CELL)},${Math.floor(q.y / CELL)}`;
      let c = cells.get(k);
      if (!c) cells.set(k, (c = []));
      c.push(q);
    }
    const reach = Math.ceil(Math.hypot(w, h) / CELL);
    const nearest = (x: number, y: number, skip = -1) => {
      let best = Infinity;
      const [cx, cy] = [Math.floor(x / CELL), Math.floor(y / CELL)];
      for (let r = 0; r <= reach && (r - 1) * CELL <= best; r++) {
        for (let i = cx - r; i <= cx + r; i++) {
          for (let j = cy - r; j <= cy + r; j++) {
            if (Math.max(Math.abs(i - cx), Math.abs(j - cy)) !== r) continue;
            for (const q of cells.get(`${i},${j}`) ?? []) if (q.path !== skip) best = Math.min(best, Math.hypot(q.x - x, q.y - y));
          }
        }
      }
      return best;
    };
    let onLine: { x: number; y: number; planet: string | undefined; lineType: string | undefined; gap: number } | null = null;
    for (const q of pts) {
      const path = paths[q.path]!;
      if ((path.lineType !== 'MC' && path.lineType !== 'ASC') || !inner(q.x, q.y)) continue;
      const gap = nearest(q.x, q.y, q.path);
      if (gap > 12 && (!onLine || gap > onLine.gap)) onLine = { x: q.x, y: q.y, planet: path.planet, lineType: path.lineType, gap };
    }
    let nearLine: { x: number; y: number } | null = null;
    let quiet: { x: number; y: number; d: number } | null = null;
    // A point on the globe's front side: a ray cast against the globe's mesh, which is costly in
    // software WebGL, so it runs only for points that would improve a pick.
    const onFront = (x: number, y: number) => {
      const at = inner(x, y) ? probe.globe(x, y) : null;
      return !!at && front(at.lat, at.lng);
    };
    const fromCentre = (x: number, y: number) => Math.hypot(x - w / 2, y - h / 2);
    for (let x = w * 0.15; !lineOnly && x < w * 0.85; x += 4) {
      for (let y = h * 0.15; y < h * 0.85; y += 4) {
        const d = nearest(x, y);
        // beside a line and as near the view's centre as possible (where a pixel spans the fewest km)
        const nearer = d >= 8 && d <= 14 && (!nearLine || fromCentre(x, y) < fromCentre(nearLine.x, nearLine.y));
        const quieter = !quiet || d > quiet.d;
        if (!(nearer || quieter) || !onFront(x, y)) continue;
        if (nearer) nearLine = { x, y };
        if (quieter) quiet = { x, y, d };
      }
    }
    return { onLine, nearLine, quiet };
  }, { w: box.width, h: box.height, lineOnly: only === 'line' });
  const page = <T extends { x: number; y: number }>(s: T | null) => (s ? { ...s, x: box.x + s.x, y: box.y + s.y } : null);
  return { onLine: page(found.onLine), nearLine: page(found.nearLine), quiet: page(found.quiet) };
}

/**
 * Hovers a solid line until its tooltip shows and returns the point used. The point is picked
 * again on every attempt: scout markers or a panel that appear meanwhile may cover the last one.
 */
export async function hoverLine(p: Page): Promise<Spot> {
  const tooltip = p.getByRole('tooltip');
  let at: Spot | null = null;
  await expect
    .poll(
      async () => {
        if (at && (await tooltip.isVisible())) return true;
        // a line picked while the camera moves is elsewhere by the time the pointer gets there
        await cameraAtRest(p);
        at = (await spots(p, 'line')).onLine;
        if (!at) return false;
        // the pointer comes to the line from beside it, so the globe sees a move onto it
        await p.mouse.move(at.x - 30, at.y);
        await p.mouse.move(at.x, at.y, { steps: 6 });
        // the globe picks what is under the pointer when it draws its next frame, which takes a
        // while in software on a loaded machine: moving off and back again would start it anew
        return tooltip.waitFor({ timeout: 10000 }).then(() => true, () => false);
      },
      { timeout: 90000 },
    )
    .toBe(true);
  expect(await tooltip.textContent()).toContain(at!.lineType);
  return at!;
}

/**
 * Double-clicks the globe beside a line until `opened` shows (what the double click should
 * bring, such as the first line of the place's analysis) and returns the point used. As with
 * `hoverLine`, the point is picked again on every attempt (after the camera rests): scout markers
 * that appear meanwhile may cover the last one.
 */
export async function dblclickNearLine(p: Page, opened: Locator): Promise<Spot> {
  let at: Spot | null = null;
  await expect
    .poll(
      async () => {
        if (await opened.count()) return true;
        await cameraAtRest(p);
        at = (await spots(p)).nearLine;
        if (!at) return false;
        await p.mouse.dblclick(at.x, at.y);
        return opened
          .waitFor({ timeout: 10000 })
          .then(() => true)
          .catch(() => false);
      },
      { timeout: 90000 },
    )
    .toBe(true);
  return at!;
}
