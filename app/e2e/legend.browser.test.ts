// The globe's legend and the toolbar's icons on the real studio: the legend names the bodies the
// globe draws in the colours it draws them, follows the layer switches, folds and unfolds from
// the keyboard and keeps its fold over a reload; every entry of the narrow toolbar is an icon
// button with a name and a tooltip.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth, linesReady } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-legend-shots';
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });
const legend = (p: Page) => p.getByRole('region', { name: 'Legend' });

/** The colour of each body's planetary lines as the globe draws them (the diagnostics probe). */
async function drawnColors(p: Page): Promise<Record<string, string>> {
  return p.evaluate(() => {
    const probe = (window as unknown as { lineatlasGlobeProbe: { paths: () => { type: string; planet?: string; color: string; id: string }[] } }).lineatlasGlobeProbe;
    const out: Record<string, string> = {};
    for (const path of probe.paths()) if (path.type === 'planetary' && path.planet && !path.id.startsWith('partner-')) out[path.planet] ??= path.color;
    return out;
  });
}

/** The legend's bodies as listed: planet → the colour of its swatch. */
async function listedColors(p: Page): Promise<Record<string, string>> {
  const rows = legend(p).getByRole('list', { name: 'Bodies' }).getByRole('listitem');
  const entries = await rows.evaluateAll((els) => els.map((el) => [(el as HTMLElement).dataset.planet!, (el as HTMLElement).dataset.color!] as const));
  return Object.fromEntries(entries);
}

const listedStyles = (p: Page) => legend(p).getByRole('list', { name: 'Line styles' }).getByRole('listitem').allTextContents();

describe('globe legend', () => {
  it('lists the drawn bodies in the globe’s colours, follows the switches, and folds from the keyboard', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await legend(p).waitFor();

    // every body the globe draws, in the colour of its paths; and only those
    await expect.poll(() => drawnColors(p).then((c) => Object.keys(c).length), { timeout: 30_000 }).toBe(13);
    expect(await listedColors(p)).toEqual(await drawnColors(p));
    expect(await listedStyles(p)).toEqual(['MC', 'IC', 'ASC', 'DSC']);
    // the swatch is painted in that colour
    const sunSwatch = await legend(p).locator('[data-planet="Sun"] .legend-swatch').evaluate((el) => getComputedStyle(el).backgroundColor);
    expect(sunSwatch).toBe('rgb(232, 135, 30)');
    await p.screenshot({ path: `${SHOTS}/legend-open.png` });
    await legend(p).screenshot({ path: `${SHOTS}/legend-card-light.png` });
    await p.emulateMedia({ colorScheme: 'dark' });
    await expect.poll(() => p.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    await legend(p).screenshot({ path: `${SHOTS}/legend-card-dark.png` });

    // switching Mars and the MC lines off takes them out of the legend; aspects add their style
    await toolbar(p).getByRole('button', { name: 'Preferences' }).click();
    // the pointer leaves the toolbar, which narrows again
    await p.mouse.move(900, 450);
    await p.getByTestId('planet-Mars').click();
    await p.getByTestId('linetype-MC').click();
    await p.getByRole('switch', { name: 'Aspects' }).check();
    await expect.poll(() => listedStyles(p), { timeout: 30_000 }).toEqual(['IC', 'ASC', 'DSC', 'Aspect lines']);
    const listed = await listedColors(p);
    expect(listed).not.toHaveProperty('Mars');
    expect(Object.keys(listed)).toHaveLength(12);
    expect(listed).toEqual(await drawnColors(p));
    await toolbar(p).getByRole('button', { name: 'Preferences' }).click();

    // from the keyboard: Enter folds, Space unfolds, and the button says which
    const toggle = legend(p).getByRole('button', { name: 'Legend' });
    await toggle.focus();
    await p.keyboard.press('Enter');
    await expect.poll(() => toggle.getAttribute('aria-expanded')).toBe('false');
    expect(await legend(p).getByRole('list', { name: 'Bodies' }).count()).toBe(0);
    await p.screenshot({ path: `${SHOTS}/legend-folded.png` });
    await p.keyboard.press('Space');
    await expect.poll(() => toggle.getAttribute('aria-expanded')).toBe('true');
    await legend(p).getByRole('list', { name: 'Bodies' }).waitFor();

    // the fold is kept with the layer switches: folded before a reload, folded after
    await p.keyboard.press('Enter');
    await expect.poll(() => toggle.getAttribute('aria-expanded')).toBe('false');
    await p.reload();
    await linesReady(p);
    await expect.poll(() => legend(p).getByRole('button', { name: 'Legend' }).getAttribute('aria-expanded'), { timeout: 30_000 }).toBe('false');
  }, SLOW);

  it('the narrow toolbar: every entry an icon button named by its tooltip, charts with their picture', async () => {
    const p = t.page;
    await enterBirth(p, t.origin);
    await toolbar(p).getByRole('list', { name: 'Saved charts' }).getByRole('button').first().waitFor();
    // the pointer away from the toolbar: it stays narrow
    await p.mouse.move(900, 450);
    await expect.poll(() => toolbar(p).evaluate((el) => el.getBoundingClientRect().width), { timeout: 10_000 }).toBeLessThan(100);
    await p.waitForTimeout(300);
    const bar = (await toolbar(p).boundingBox())!;

    const entries = await toolbar(p).locator('button').evaluateAll((buttons) =>
      buttons.map((b) => {
        const mark = b.querySelector('.tool-icon');
        const shape = mark?.querySelector('svg, img');
        const box = shape?.getBoundingClientRect();
        return {
          name: b.getAttribute('aria-label') ?? '',
          title: b.getAttribute('title') ?? '',
          kind: shape?.tagName.toLowerCase() ?? null,
          box: box ? { x: box.x, y: box.y, width: box.width, height: box.height } : null,
          labelOpacity: getComputedStyle(b.querySelector('.label')!).opacity,
        };
      }),
    );
    const names = entries.map((e) => e.name);
    for (const expected of ['Edit Birth Data', 'Preferences', 'Scout Locations', 'Transits', 'My Charts', 'New Chart', 'Favorites', 'Clear Data', 'Projects']) {
      expect(names).toContain(expected);
    }
    for (const e of entries) {
      expect(e.name, JSON.stringify(e)).not.toBe('');
      expect(e.title).toBe(e.name);
      expect(e.labelOpacity).toBe('0');
      // a mark of its own, drawn inside the narrow bar
      expect(e.kind, e.name).not.toBeNull();
      expect(e.box!.width).toBeGreaterThan(10);
      expect(e.box!.x).toBeGreaterThanOrEqual(bar.x);
      expect(e.box!.x + e.box!.width).toBeLessThanOrEqual(bar.x + bar.width);
    }
    // the chart on screen shows its picture
    const chart = toolbar(p).getByRole('list', { name: 'Saved charts' }).locator('[aria-current="true"]');
    expect(await chart.locator('.tool-icon img').count()).toBe(1);
    await toolbar(p).screenshot({ path: `${SHOTS}/toolbar-narrow.png` });

    // under the pointer the toolbar widens and its labels show
    await toolbar(p).hover();
    await expect.poll(() => toolbar(p).evaluate((el) => el.getBoundingClientRect().width), { timeout: 10_000 }).toBeGreaterThan(200);
    await p.waitForTimeout(300);
    await toolbar(p).screenshot({ path: `${SHOTS}/toolbar-wide.png` });
  }, SLOW);
});
