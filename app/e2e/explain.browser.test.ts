// Explaining lines on the real studio, in headless Chromium with software WebGL: a drawn line's
// hover tooltip and its card, the context menu's coordinate copy, the analysis of a double-clicked
// place, and the lines of a drawn zone. Points on the screen are found by projecting the drawn
// paths through the globe (the diagnostics switch's probe), after the camera has come to rest.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const SHOTS = process.env.LINEATLAS_EXPLAIN_SHOTS ?? '/tmp/lineatlas-explain-shots';
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');
const canvas = (p: Page) => p.locator('[data-slot="map-view"] .globe-host canvas');

/** A chart for Lima entered through the address prefill; waits until its lines are drawn and the camera rests. */
async function chartOnGlobe(p: Page) {
  await p.goto(`${t.origin}/guest`);
  await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  const id = /\/project\/([0-9a-f-]{36})\/map$/.exec(p.url())![1]!;
  await p.goto(`${t.origin}/project/${id}/map?lat=-12.0432&lng=-77.0282&place=Lima%2C%20Peru&action=birth&diagnostics=1`);
  await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
  const dialog = p.locator('[data-view="birth-data-dialog"]');
  await dialog.getByText('Coordinates: -12.0432, -77.0282').waitFor();
  await dialog.getByLabel('Birth Date').fill('1978-11-03');
  await dialog.getByLabel('Birth Time').fill('21:15');
  await dialog.getByRole('button', { name: 'Generate Map' }).click();
  await expect.poll(() => p.locator('[data-view="map-status"]').getAttribute('data-lines'), { timeout: 120000 }).toBe('ready');
  const count = Number(await globe(p).getAttribute('data-path-count'));
  expect(count).toBeGreaterThanOrEqual(52);
  await p.locator(`[data-slot="map-view"] .globe-host[data-paths-drawn="${count}"]`).waitFor({ state: 'attached', timeout: 60000 });
  await cameraAtRest(p);
}

/** The camera's point of view unchanged over half a second (its flights have ended). */
async function cameraAtRest(p: Page) {
  const pov = () => p.evaluate(() => JSON.stringify((window as unknown as { lineatlasGlobeProbe?: { pointOfView(): unknown } }).lineatlasGlobeProbe?.pointOfView() ?? null));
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

/** What the angle catalogue says, as a card shows it. */
const ANGLE_TEXTS: Record<string, { name: string; description: RegExp; word: string; clause: string }> = {
  MC: { name: 'Midheaven (MC)', description: /^Career power and public visibility\./, word: 'midheaven', clause: 'Strong for career and public ' },
  ASC: { name: 'Ascendant (ASC)', description: /^Personal vitality and self-expression\./, word: 'ascendant', clause: 'Enhances personal ' },
};

interface Spot {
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
 */
async function spots(p: Page): Promise<{ onLine: Spot | null; nearLine: Spot | null; quiet: Spot | null }> {
  const box = (await canvas(p).boundingBox())!;
  const found = await p.evaluate(({ w, h }) => {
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
    for (let x = w * 0.15; x < w * 0.85; x += 4) {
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
  }, { w: box.width, h: box.height });
  const page = <T extends { x: number; y: number }>(s: T | null) => (s ? { ...s, x: box.x + s.x, y: box.y + s.y } : null);
  return { onLine: page(found.onLine), nearLine: page(found.nearLine), quiet: page(found.quiet) };
}

describe('explaining the lines on the globe', () => {
  it('hovering a line shows its tooltip, clicking it opens its card, and the context menu copies coordinates', async () => {
    const p = t.page;
    await t.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: t.origin });
    await chartOnGlobe(p);
    const { onLine, quiet } = await spots(p);
    expect(onLine, 'an MC line on the front of the globe').not.toBeNull();

    // hover: the pointer comes to the line from beside it, so the globe sees a move onto it
    const tooltip = p.getByRole('tooltip');
    await expect
      .poll(
        async () => {
          await p.mouse.move(onLine!.x - 30, onLine!.y);
          await p.mouse.move(onLine!.x, onLine!.y, { steps: 6 });
          return tooltip.isVisible();
        },
        { timeout: 30000 },
      )
      .toBe(true);
    const angle = onLine!.lineType!;
    expect(await tooltip.textContent()).toContain(angle);

    // click: the card of that line, titled planet and angle, with the catalogue's texts and the cities along it
    await p.mouse.click(onLine!.x, onLine!.y);
    const card = p.locator('[data-view="line-card"]');
    await card.waitFor({ timeout: 30000 });
    expect(await card.getAttribute('role')).toBe('dialog');
    expect(await card.getAttribute('aria-label')).toBe(`${onLine!.planet} ${angle}`);
    const texts = ANGLE_TEXTS[angle]!;
    await card.getByText(texts.name, { exact: true }).waitFor();
    await card.getByText(texts.description).waitFor();
    await card.getByText(new RegExp(`^${onLine!.planet} ${angle} line: .* meets ${texts.word} themes\\. ${texts.clause}`)).waitFor();
    await card.getByRole('button', { name: 'Cities Along This Line' }).waitFor();
    // the city lookup ends in a list or in the empty-list text, never stays loading
    await expect
      .poll(async () => (await card.locator('[data-view="cities-found"]').count()) + (await card.getByText('No major cities along this line').count()), { timeout: 60000 })
      .toBe(1);
    await p.waitForTimeout(600);
    await p.screenshot({ path: `${SHOTS}/line-card.png` });
    await p.keyboard.press('Escape');
    await expect.poll(() => card.count(), { timeout: 10000 }).toBe(0);

    // right click: the context menu; "Copy Coordinates" puts the place on the clipboard
    // (the globe may still be settling after the card closed: right-click again until the menu shows)
    const menu = p.getByRole('menu');
    await expect
      .poll(async () => {
        if (await menu.isVisible()) return true;
        await p.mouse.click(quiet!.x, quiet!.y, { button: 'right' });
        return menu.isVisible();
      }, { timeout: 30000 })
      .toBe(true);
    const items = await menu.getByRole('menuitem').allTextContents();
    expect(items).toEqual(['Analyze Location', 'Relocate Here', 'Set as Local Origin', 'Ask AI about this location', 'Add to Favorites', 'Copy Coordinates']);
    await p.screenshot({ path: `${SHOTS}/context-menu.png` });
    await menu.getByRole('menuitem', { name: 'Copy Coordinates' }).click();
    await p.getByText('Coordinates copied to clipboard').waitFor({ timeout: 20000 });
    const copied = await p.evaluate(() => navigator.clipboard.readText());
    expect(copied).toMatch(/^-?\d{1,2}\.\d{6}, -?\d{1,3}\.\d{6}$/);
    expect(await menu.count()).toBe(0);
  }, SLOW);

  it('a double click beside a line analyses the place, and a three-corner zone lists its lines', async () => {
    const p = t.page;
    await chartOnGlobe(p);
    const { nearLine } = await spots(p);
    expect(nearLine, 'a point beside a line').not.toBeNull();

    await p.mouse.dblclick(nearLine!.x, nearLine!.y);
    const analysis = p.locator('[data-view="location-analysis"]');
    await analysis.waitFor({ timeout: 30000 });
    expect(await analysis.getAttribute('role')).toBe('dialog');
    expect(await analysis.getAttribute('aria-label')).toMatch(/^Location Analysis -?\d+\.\d{2}°, -?\d+\.\d{2}°$/);
    const rows = analysis.getByRole('list', { name: 'Lines at this location' }).getByRole('listitem');
    await expect.poll(() => rows.count(), { timeout: 10000 }).toBeGreaterThan(0);
    const first = await rows.first().getAttribute('aria-label');
    expect(first).toMatch(/^.+ (MC|IC|ASC|DSC|.+ to (MC|IC|ASC|DSC)): score \d+$/);
    expect(Number(await rows.first().getAttribute('data-score'))).toBeGreaterThan(0);
    await rows.first().getByText(/ km from line/).waitFor();
    expect(await analysis.locator('[data-view="overall-interpretation"]').textContent()).toMatch(/(POWER ZONE|NOTABLE INFLUENCE|MODERATE INFLUENCE).*Dominant themes: /);
    await cameraAtRest(p);
    await p.screenshot({ path: `${SHOTS}/location-analysis.png` });
    await p.keyboard.press('Escape');
    await expect.poll(() => analysis.count(), { timeout: 10000 }).toBe(0);

    // a zone: three corners around the view's centre, then complete it
    await p.getByRole('button', { name: 'Draw Zone' }).click();
    await p.getByRole('status').filter({ hasText: 'Click to add zone points (0/min 3)' }).waitFor();
    const box = (await canvas(p).boundingBox())!;
    const [cx, cy] = [box.x + box.width / 2, box.y + box.height / 2];
    await p.mouse.click(cx - 160, cy - 110);
    await p.mouse.click(cx + 160, cy - 110);
    await p.getByRole('button', { name: 'Cancel (2 pts)' }).waitFor();
    await p.mouse.click(cx, cy + 140);
    await p.getByRole('status').filter({ hasText: 'Click to add zone points (3/min 3)' }).waitFor();
    await p.getByRole('button', { name: 'Complete (3 pts)' }).click();
    const zone = p.getByRole('dialog', { name: 'Zone Analysis' });
    await zone.waitFor({ timeout: 20000 });
    await p.getByRole('status').filter({ hasText: 'Zone Active - 3 points' }).waitFor();
    const zoneLines = zone.getByRole('list', { name: 'Lines in this zone' }).getByRole('listitem');
    expect(await zoneLines.count()).toBeGreaterThan(0);
    expect(await zoneLines.first().textContent()).toMatch(/^\S+ (MC|IC|ASC|DSC)$/);
    expect(await zone.locator('[data-view="zone-summary"]').textContent()).toMatch(/^Zone contains \d+ planetary lines?, \d+ aspect lines?, and \d+ parans?\.$/);
    await p.screenshot({ path: `${SHOTS}/zone-analysis.png` });
    await zone.getByRole('button', { name: 'Clear Zone' }).click();
    await expect.poll(() => zone.count(), { timeout: 10000 }).toBe(0);
    await p.getByRole('button', { name: 'Draw Zone' }).waitFor();
  }, SLOW);
});
