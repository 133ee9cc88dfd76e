// The flat world map on the real studio: the same lines as the globe, the projections, hover and
// click through the map, and "Save map" as SVG, PNG and PDF; screenshots in three projections.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SLOW = 300_000;
const SHOTS = '/tmp/lineatlas-shots';
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

const slot = (p: Page) => p.locator('[data-slot="map-view"]');
const flat = (p: Page) => slot(p).locator('[data-view="map"]');
const globeView = (p: Page) => slot(p).locator('[data-view="globe"]');

async function toMap(p: Page) {
  await slot(p).getByRole('radiogroup', { name: 'View' }).getByRole('radio', { name: 'Map' }).check();
  await flat(p).waitFor();
  await expect.poll(() => flat(p).getAttribute('data-base-map'), { timeout: 30_000 }).toBe('loaded');
}

/** A page point on a solid planetary line, away from the edges, markers and panels. */
const lineSpot = (p: Page) =>
  p.evaluate(() => {
    type Probe = { paths(): { id: string; type: string; lineType?: string }[]; pieces(id: string): { x: number; y: number }[][] };
    const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
    const svg = document.querySelector('[data-slot="map-view"] .flat-map-svg')!;
    const box = svg.getBoundingClientRect();
    const all = probe.paths();
    for (const path of all.filter((x) => x.type === 'planetary' && (x.lineType === 'MC' || x.lineType === 'ASC'))) {
      for (const piece of probe.pieces(path.id)) {
        for (const s of piece) {
          const x = box.left + s.x;
          const y = box.top + s.y;
          if (x < box.left + 250 || x > box.right - 250 || y < box.top + 200 || y > box.bottom - 200) continue;
          // the line the pointer finds there must be this one (not a crossing line or a marker)
          const hit = document.elementFromPoint(x, y)?.getAttribute('data-hit');
          if (hit == null || all[Number(hit)]?.id !== path.id) continue;
          return { x, y, lineType: path.lineType! };
        }
      }
    }
    return null;
  });

const download = async (p: Page, start: () => Promise<void>) => {
  const [d] = await Promise.all([p.waitForEvent('download'), start()]);
  const file = join(tmpdir(), `lineatlas-map-${Date.now()}-${d.suggestedFilename()}`);
  await d.saveAs(file);
  return { file, name: d.suggestedFilename() };
};

describe('the flat map', () => {
  it('draws the globe’s lines, shows a line’s tooltip and card, keeps the choice, and saves SVG, PNG and PDF', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await expect.poll(async () => Number(await globeView(p).getAttribute('data-path-count')), { timeout: 60_000 }).toBeGreaterThan(20);
    const onGlobe = Number(await globeView(p).getAttribute('data-path-count'));

    await toMap(p);
    expect(Number(await flat(p).getAttribute('data-path-count'))).toBe(onGlobe);
    // every path the globe draws is an element of the map (one each, however many pieces)
    expect(await flat(p).locator('.flat-lines path').count()).toBe(onGlobe);

    // hover shows the tooltip; a click opens the line's card
    let at: Awaited<ReturnType<typeof lineSpot>> = null;
    await expect.poll(async () => (at = await lineSpot(p)), { timeout: 30_000 }).not.toBeNull();
    await p.mouse.move(at!.x - 30, at!.y);
    await p.mouse.move(at!.x, at!.y, { steps: 5 });
    await expect.poll(() => p.getByRole('tooltip').textContent()).toContain(at!.lineType);
    await p.mouse.click(at!.x, at!.y);
    await p.locator('[data-view="line-card"]').waitFor();

    // the projection choice, and the switch, are kept for the project
    await flat(p).getByRole('combobox', { name: 'Projection' }).selectOption('robinson');
    await expect.poll(() => flat(p).getAttribute('data-projection')).toBe('robinson');
    await p.reload();
    await flat(p).waitFor({ timeout: 120_000 });
    expect(await flat(p).getAttribute('data-projection')).toBe('robinson');
    await expect.poll(async () => Number(await flat(p).getAttribute('data-path-count')), { timeout: 120_000 }).toBe(onGlobe);

    // Save map: an SVG holding every drawn line
    const ids = await p.evaluate(() => (window as unknown as { lineatlasGlobeProbe: { paths(): { id: string }[] } }).lineatlasGlobeProbe.paths().map((x) => x.id));
    const drawn = await flat(p).locator('.flat-lines path[d]:not([d=""])').evaluateAll((els) => els.map((e) => e.getAttribute('data-path-id')));
    const save = async (format: 'SVG' | 'PNG' | 'PDF', more?: () => Promise<void>) => {
      await flat(p).getByRole('button', { name: 'Save map' }).click();
      const dialog = p.getByRole('dialog', { name: 'Save map' });
      await dialog.getByRole('radio', { name: format }).check();
      await more?.();
      return download(p, () => dialog.getByRole('button', { name: 'Save', exact: true }).click());
    };
    const svg = await save('SVG');
    expect(svg.name).toMatch(/\.svg$/);
    const text = readFileSync(svg.file, 'utf8');
    const inSvg = await p.evaluate((s) => {
      const doc = new DOMParser().parseFromString(s, 'image/svg+xml');
      if (doc.querySelector('parsererror')) return null;
      return [...doc.querySelectorAll('g.lines > path')].map((e) => e.getAttribute('data-id'));
    }, text);
    expect(inSvg).not.toBeNull();
    expect(new Set(inSvg)).toEqual(new Set(drawn));
    expect(ids.length).toBe(onGlobe);
    expect(text).toContain('Projection: Robinson');

    // a PNG of the asked width
    const png = await save('PNG', () => p.getByRole('dialog', { name: 'Save map' }).getByLabel('Width (pixels)').fill('2400'));
    const bytes = readFileSync(png.file);
    expect(bytes.subarray(1, 4).toString('latin1')).toBe('PNG');
    expect(bytes.subarray(12, 16).toString('latin1')).toBe('IHDR');
    expect(bytes.readUInt32BE(16)).toBe(2400);
    // an out-of-range width is refused with a clear word, nothing downloaded
    await flat(p).getByRole('button', { name: 'Save map' }).click();
    const dialog = p.getByRole('dialog', { name: 'Save map' });
    await dialog.getByRole('radio', { name: 'PNG' }).check();
    await dialog.getByLabel('Width (pixels)').fill('9000');
    await dialog.getByRole('button', { name: 'Save', exact: true }).click();
    await dialog.getByRole('alert').getByText('between 400 and 8,000').waitFor();
    await p.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    // a PDF naming the person and the projection
    const pdf = await save('PDF', async () => {
      await p.getByRole('dialog', { name: 'Save map' }).getByLabel('Paper').selectOption('a3');
    });
    const pdfText = execFileSync('pdftotext', ['-layout', pdf.file, '-'], { encoding: 'utf8' });
    expect(pdfText).toContain('Projection: Robinson');
    expect(pdfText).toContain('1978-11-03');
    expect(pdfText).toMatch(/Lima/);
    const pages = execFileSync('pdfinfo', [pdf.file], { encoding: 'utf8' });
    expect(pages).toMatch(/Pages:\s+1\b/);
    expect(pages).toMatch(/Page size:\s+1190\.\d+ x 841\.\d+/); // A3 landscape

    // back on the globe, the globe draws again
    await slot(p).getByRole('radio', { name: 'Globe' }).check();
    await globeView(p).waitFor();
  }, SLOW);

  it('a double click analyses the place under the pointer, a right click opens the menu, the wheel zooms and a drag pans', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await toMap(p);
    // a spot of bare map beside a line, and the place the map says lies there
    const quiet = await p.evaluate(() => {
      type Probe = { paths(): { id: string; type: string }[]; pieces(id: string): { x: number; y: number }[][]; globe(x: number, y: number): { lat: number; lng: number } | null };
      const probe = (window as unknown as { lineatlasGlobeProbe: Probe }).lineatlasGlobeProbe;
      const box = document.querySelector('[data-slot="map-view"] .flat-map-svg')!.getBoundingClientRect();
      for (const path of probe.paths().filter((x) => x.type === 'planetary')) {
        for (const s of probe.pieces(path.id).flat()) {
          // whole pixels: the pointer's events carry whole pixels
          const x = Math.round(box.left + s.x + 22);
          const y = Math.round(box.top + s.y);
          if (x < box.left + 300 || x > box.right - 300 || y < box.top + 220 || y > box.bottom - 220) continue;
          const hit = document.elementFromPoint(x, y);
          if (!hit || hit.closest('.flat-hits, .flat-markers') || !hit.closest('.flat-map-svg')) continue;
          return { x, y, at: probe.globe(x - box.left, y - box.top)! };
        }
      }
      return null;
    });
    expect(quiet).not.toBeNull();
    const analysis = p.locator('[data-view="location-analysis"]');
    // on a loaded machine a double click can arrive as two single ones: again until it counts
    await expect
      .poll(async () => {
        if (await analysis.count()) return true;
        await p.mouse.dblclick(quiet!.x, quiet!.y);
        return analysis.waitFor({ timeout: 5_000 }).then(() => true, () => false);
      }, { timeout: 60_000 })
      .toBe(true);
    const label = await analysis.getAttribute('aria-label');
    const [lat, lng] = (/(-?\d+\.\d{2})°, (-?\d+\.\d{2})°/.exec(label ?? '') ?? []).slice(1).map(Number);
    expect(Math.abs(lat! - quiet!.at.lat)).toBeLessThan(0.011);
    expect(Math.abs(lng! - quiet!.at.lng)).toBeLessThan(0.011);
    await p.keyboard.press('Escape');
    await expect.poll(() => analysis.count()).toBe(0);

    await p.mouse.click(quiet!.x, quiet!.y, { button: 'right' });
    const menu = p.getByRole('menu');
    await menu.waitFor();
    expect(await menu.getByRole('menuitem').first().textContent()).toBe('Analyze Location');
    await p.keyboard.press('Escape');
    await expect.poll(() => menu.count()).toBe(0);

    // the wheel zooms about the pointer: the place under it stays under it (the analysis has
    // already moved the view to the analysed place)
    const under = () =>
      p.evaluate(([x, y]) => {
        const box = document.querySelector('[data-slot="map-view"] .flat-map-svg')!.getBoundingClientRect();
        return (window as unknown as { lineatlasGlobeProbe: { globe(x: number, y: number): { lat: number; lng: number } | null } }).lineatlasGlobeProbe.globe(x! - box.left, y! - box.top);
      }, [quiet!.x, quiet!.y]);
    // the view at rest (its move to the analysed place can still be running on a loaded machine):
    // the place under the pointer holds still
    const atRest = () =>
      expect
        .poll(async () => {
          const a = JSON.stringify(await under());
          await p.waitForTimeout(300);
          return a === JSON.stringify(await under());
        }, { timeout: 30_000 })
        .toBe(true);
    await p.mouse.move(quiet!.x, quiet!.y);
    await atRest();
    const zoom = Number(await flat(p).getAttribute('data-zoom'));
    const before = await under();
    await p.mouse.wheel(0, -400);
    await expect.poll(async () => Number(await flat(p).getAttribute('data-zoom'))).toBeGreaterThan(zoom * 1.5);
    await atRest();
    const after = await under();
    expect(Math.abs(after!.lat - before!.lat)).toBeLessThan(0.05);
    expect(Math.abs(after!.lng - before!.lng)).toBeLessThan(0.05);
    // a drag moves the map with the pointer
    await p.mouse.down();
    await p.mouse.move(quiet!.x + 120, quiet!.y + 40, { steps: 6 });
    await p.mouse.up();
    const moved = await p.evaluate(([lat, lng]) => {
      const box = document.querySelector('[data-slot="map-view"] .flat-map-svg')!.getBoundingClientRect();
      const s = (window as unknown as { lineatlasGlobeProbe: { screen(lat: number, lng: number): { x: number; y: number } | null } }).lineatlasGlobeProbe.screen(lat!, lng!);
      return s ? { x: box.left + s.x, y: box.top + s.y } : null;
    }, [after!.lat, after!.lng]);
    expect(Math.abs(moved!.x - (quiet!.x + 120))).toBeLessThan(2);
    expect(Math.abs(moved!.y - (quiet!.y + 40))).toBeLessThan(2);
    // the drag was no click: nothing opened
    expect(await analysis.count()).toBe(0);
  }, SLOW);

  it('screenshots in three projections', async () => {
    const p = t.page;
    mkdirSync(SHOTS, { recursive: true });
    await enterBirth(p, t.origin, { diagnostics: true });
    await toMap(p);
    for (const projection of ['equirectangular', 'robinson', 'mollweide'] as const) {
      await flat(p).getByRole('combobox', { name: 'Projection' }).selectOption(projection);
      await expect.poll(() => flat(p).getAttribute('data-projection')).toBe(projection);
      await p.waitForTimeout(300);
      await p.screenshot({ path: `${SHOTS}/map-${projection}.png` });
    }
    await p.setViewportSize({ width: 390, height: 844 });
    await flat(p).getByRole('combobox', { name: 'Projection' }).selectOption('equalearth');
    await p.waitForTimeout(500);
    await p.screenshot({ path: `${SHOTS}/map-equalearth-phone.png` });
    writeFileSync(`${SHOTS}/map-shots.txt`, 'equirectangular, robinson, mollweide at 1440x900; equal earth at 390x844\n');
  }, SLOW);
});
