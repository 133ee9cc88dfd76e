// The theme on the real studio: dark until the user chooses; System follows the system's colour
// scheme; the choice in the project settings overrides it and survives a reload; in the light
// theme the workspace, a line card, the scout panel and the chart wheel are drawn light.
// Screenshots of each in the light theme at three desktop sizes and a phone's go to
// /tmp/lineatlas-shots.
import { mkdirSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cameraAtRest, hoverLine } from './globeProbe';
import { browserSuite } from './harness';
import { enterBirth, MAP_URL } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-shots';
const SLOW = 600_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, actionTimeoutMs: 120_000 });

// a change of the system's scheme reaches the page with its next rendering update, which the
// software-drawn globe can hold back for a while
const SCHEME = { timeout: 30_000 };
const theme = (p: Page) => p.evaluate(() => document.documentElement.dataset.theme ?? null);
const stored = (p: Page) => p.evaluate(() => localStorage.getItem('heronbrook-ui-theme'));
const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });

/** The relative luminance of an element's own background colour (its alpha laid over white). */
function backgroundLuminance(el: Locator): Promise<number> {
  return el.evaluate((node) => {
    const m = /rgba?\(([^)]+)\)/.exec(getComputedStyle(node).backgroundColor);
    if (!m) return -1;
    const [r, g, b, a = 1] = m[1]!.split(',').map(Number) as [number, number, number, number?];
    const lin = (v: number) => {
      const c = (v * a + 255 * (1 - a)) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  });
}

/** The element is drawn on a light surface, its text dark. */
async function isLight(el: Locator, what: string) {
  expect(await backgroundLuminance(el), `${what}: its background`).toBeGreaterThan(0.8);
  const text = await el.evaluate((node) => getComputedStyle(node).color);
  const [r, g, b] = /rgba?\(([^)]+)\)/.exec(text)![1]!.split(',').map(Number) as [number, number, number];
  expect(r + g + b, `${what}: its text (${text})`).toBeLessThan(200);
}

describe('theme', () => {
  it('is dark until chosen; System follows the system’s scheme; a choice overrides it and survives a reload', async () => {
    const p = t.page;
    await p.emulateMedia({ colorScheme: 'light' });
    await p.goto(`${t.origin}/guest`);
    await p.waitForURL(MAP_URL);
    await p.getByRole('heading', { name: 'My Birth Map' }).waitFor();
    // nothing chosen: the studio's own dark look, whatever the system says
    expect(await theme(p)).toBe('dark');
    expect(await stored(p)).toBeNull();
    expect(await backgroundLuminance(toolbar(p))).toBeLessThan(0.05);

    // System in the project settings follows the light system, and its changes while open
    const id = MAP_URL.exec(new URL(p.url()).pathname)![1]!;
    await p.goto(`${t.origin}/project/${id}/settings`);
    const choice = p.getByRole('group', { name: 'Theme' });
    expect(await choice.getByRole('radio', { name: 'Dark' }).isChecked()).toBe(true);
    await choice.getByRole('radio', { name: 'System' }).check();
    await expect.poll(() => theme(p), SCHEME).toBe('light');
    expect(await stored(p)).toBe('system');
    await p.goto(`${t.origin}/project/${id}/map`);
    await p.getByRole('heading', { name: 'My Birth Map' }).waitFor();
    expect(await theme(p)).toBe('light');
    await isLight(toolbar(p), 'the toolbar');
    await p.emulateMedia({ colorScheme: 'dark' });
    await expect.poll(() => theme(p), SCHEME).toBe('dark');
    expect(await backgroundLuminance(toolbar(p))).toBeLessThan(0.05);
    await p.emulateMedia({ colorScheme: 'light' });
    await expect.poll(() => theme(p), SCHEME).toBe('light');

    // Dark in the project settings, against the light system
    await p.goto(`${t.origin}/project/${id}/settings`);
    expect(await choice.getByRole('radio', { name: 'System' }).isChecked()).toBe(true);
    await choice.getByRole('radio', { name: 'Dark' }).check();
    await expect.poll(() => theme(p)).toBe('dark');
    expect(await stored(p)).toBe('dark');
    await p.reload();
    await p.getByRole('group', { name: 'Theme' }).waitFor();
    expect(await theme(p)).toBe('dark');
    expect(await p.getByRole('radio', { name: 'Dark' }).isChecked()).toBe(true);
    await p.goto(`${t.origin}/project/${id}/map`);
    await p.getByRole('heading', { name: 'My Birth Map' }).waitFor();
    expect(await theme(p)).toBe('dark');
    // Light stays light when the system turns dark; System follows it again
    await p.goto(`${t.origin}/project/${id}/settings`);
    await p.getByRole('radio', { name: 'Light' }).check();
    await p.emulateMedia({ colorScheme: 'dark' });
    await p.reload();
    await p.getByRole('group', { name: 'Theme' }).waitFor();
    expect(await theme(p)).toBe('light');
    await p.getByRole('radio', { name: 'System' }).check();
    await expect.poll(() => theme(p), SCHEME).toBe('dark');
    expect(await stored(p)).toBe('system');
  });

  it.each([
    ['1024x768', { width: 1024, height: 768 }],
    ['1440x900', { width: 1440, height: 900 }],
    ['1920x1080', { width: 1920, height: 1080 }],
    ['390x844', { width: 390, height: 844 }],
  ])(
    'at %s in the light theme the workspace, a line card, the scout panel and the chart wheel are light',
    async (size, viewport) => {
      const p = t.page;
      const shot = (what: string) => p.screenshot({ path: `${SHOTS}/light-${size}-${what}.png` });
      await p.setViewportSize(viewport);
      await p.emulateMedia({ colorScheme: 'light' });
      await p.addInitScript(() => localStorage.setItem('heronbrook-ui-theme', 'light'));
      await enterBirth(p, t.origin, { diagnostics: true });
      expect(await theme(p)).toBe('light');
      await cameraAtRest(p);
      // the map area around the globe is light, the status card too
      expect(await p.locator('.map-view').evaluate((el) => getComputedStyle(el).backgroundImage)).toContain('rgb(221, 232, 243)');
      await isLight(p.locator('[data-view="map-status"]').first(), 'the status card');
      await shot('workspace');

      // a line card from the globe
      const scoutOpen = await p.locator('[data-view="scout-panel"]').count();
      if (scoutOpen) await toolbar(p).getByRole('button', { name: 'Scout Locations' }).click();
      const at = await hoverLine(p);
      await isLight(p.getByRole('tooltip').locator('.pill').first(), 'the line tooltip');
      await p.mouse.click(at.x, at.y);
      const card = p.locator('[data-view="line-card"]');
      await card.waitFor();
      await isLight(card, 'the line card');
      await shot('line-card');
      await card.getByRole('button', { name: 'Close line card' }).click();

      // the scout panel with its ranked cities
      await toolbar(p).getByRole('button', { name: 'Scout Locations' }).click();
      const scout = p.locator('[data-view="scout-panel"]');
      await expect.poll(() => scout.getAttribute('data-phase'), { timeout: SLOW }).toBe('complete');
      await expect.poll(() => scout.locator('[data-view="scout-city"]').count(), { timeout: SLOW }).toBeGreaterThan(0);
      await isLight(scout, 'the scout panel');
      await shot('scout');
      await toolbar(p).getByRole('button', { name: 'Scout Locations' }).click();

      // the chart wheel: light discs and rings, glyphs that read on them
      await p.getByRole('button', { name: /Birth Chart/ }).click();
      const widget = p.getByRole('dialog', { name: 'Birth Chart' });
      const wheel = widget.getByRole('img', { name: 'Chart wheel' });
      await expect.poll(() => wheel.locator('[data-planet]').count(), { timeout: 60_000 }).toBe(13);
      await isLight(widget, 'the chart widget');
      expect(await wheel.locator('circle').first().getAttribute('fill')).toBe('#FFFFFF');
      expect(await wheel.locator('[data-planet="Moon"] text').getAttribute('fill')).not.toBe('#F0EDE6');
      await shot('chart-wheel');
    },
    SLOW,
  );
});
