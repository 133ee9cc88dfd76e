// Fixed stars on the real studio: the layer turned on with Regulus and Spica draws their lines,
// each named; a click on a star line's name opens that star's card.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cameraAtRest } from './globeProbe';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SLOW = 300_000;
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

type Probe = {
  paths(): { type: string; planet?: string; lineType?: string; coords: [number, number][] }[];
};

/** The drawn star paths' stars. */
const drawnStars = (p: Page) =>
  p.evaluate(() => {
    const probe = (window as unknown as { lineatlasGlobeProbe?: Probe }).lineatlasGlobeProbe;
    return [...new Set((probe?.paths() ?? []).filter((x) => x.type === 'star').map((x) => x.planet))].sort();
  });

describe('fixed stars', () => {
  it('the layer with Regulus and Spica draws their named lines; a click on a name opens its star card', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    const panel = p.getByRole('region', { name: 'Fixed stars' });
    const stars = panel.getByRole('list', { name: 'Stars' });
    await stars.waitFor();
    // the searchable list with magnitudes; keep Regulus and Spica only
    await panel.getByRole('searchbox', { name: 'Search stars' }).fill('spi');
    await expect.poll(() => stars.getByRole('listitem').allInnerTexts()).toEqual([expect.stringMatching(/^Spica\s+Virgo · 0\.98$/)]);
    await panel.getByRole('searchbox', { name: 'Search stars' }).fill('');
    for (const name of ['Aldebaran', 'Antares', 'Fomalhaut']) await stars.getByRole('checkbox', { name: new RegExp(`^${name}\\b`) }).uncheck();
    await expect(stars.getByRole('checkbox', { name: /^Regulus\b/ }).isChecked()).resolves.toBe(true);
    await expect(stars.getByRole('checkbox', { name: /^Spica\b/ }).isChecked()).resolves.toBe(true);
    await panel.getByRole('switch', { name: 'Star Lines' }).check();
    await p.keyboard.press('Escape');

    await expect.poll(() => drawnStars(p), { timeout: 60_000 }).toEqual(['Regulus', 'Spica']);
    // the labels of the lines on the globe's near side: each names its star and angle
    const labels = p.locator('[data-slot="map-view"] .globe-marker-star-label');
    const shown = async () => (await labels.allInnerTexts()).map((s) => s.replace(/\s+/g, ' ').trim());
    await expect.poll(async () => [...new Set((await shown()).map((s) => s.split(' ')[1]))].sort(), { timeout: 60_000 }).toEqual(['Regulus', 'Spica']);
    for (const text of await shown()) expect(text).toMatch(/^★ (Regulus|Spica) (MC|IC|ASC|DSC)$/);

    // a star line's name opens the star's card, as a click on its line does
    await p.mouse.move(1300, 450);
    await cameraAtRest(p);
    const label = labels.filter({ hasText: 'Regulus' }).first();
    const [, star, angle] = (await label.innerText()).replace(/\s+/g, ' ').trim().split(' ');
    await label.click();
    const c = p.getByRole('dialog', { name: `${star} ${angle}` });
    await c.waitFor();
    await c.getByText('Leo', { exact: false }).first().waitFor();
    await c.getByText(/^Magnitude \d/).waitFor();
    await c.getByRole('region', { name: 'Nature' }).waitFor();
    if (process.env.LINEATLAS_SHOTS) await p.screenshot({ path: `${process.env.LINEATLAS_SHOTS}/stars.png` });
    await p.keyboard.press('Escape');
    await c.waitFor({ state: 'detached' });
  }, SLOW);
});
