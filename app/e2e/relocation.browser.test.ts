// A relocation keeps the birth moment, on the real studio: after "Relocate Here" every planetary
// line is drawn where it was (same coordinates), while the relocation chart's angles shift; with
// the relocation panel open, a single click on the globe picks the panel's place.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cameraAtRest, spots } from './globeProbe';
import { browserSuite } from './harness';
import { enterBirth, linesReady } from './steps';

const SLOW = 300_000;
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

type Path = { id: string; type: string; planet?: string; lineType?: string; coords: [number, number][] };
/** The planetary paths as drawn (the probe of the diagnostics switch), coordinates to 6 decimals. */
const planetary = (p: Page) =>
  p.evaluate(() => {
    const probe = (window as unknown as { lineatlasGlobeProbe?: { paths(): Path[] } }).lineatlasGlobeProbe;
    return (probe?.paths() ?? [])
      .filter((x) => x.type === 'planetary')
      .map((x) => `${x.planet} ${x.lineType} ${x.coords.map(([a, b]) => `${a.toFixed(6)},${b.toFixed(6)}`).join(' ')}`)
      .sort();
  });

describe('relocation', () => {
  it('keeps every planetary line where it was while the chart’s angles change; a click on the globe picks the panel’s place', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    const before = await planetary(p);
    expect(before.length).toBeGreaterThanOrEqual(52);

    const box = p.getByRole('search', { name: 'Search cities on the globe' });
    await box.getByLabel('Search city').fill('Tokyo');
    await box.getByRole('option', { name: /^Tokyo/ }).first().click();
    await p.getByRole('dialog', { name: /^Tokyo/ }).getByRole('button', { name: 'Relocate Here' }).click();
    await p.locator('[data-view="relocated-note"]').getByText(/stay where they are/).waitFor();
    await linesReady(p);
    // the same moment's lines, point for point
    expect(await planetary(p)).toEqual(before);

    // the relocation chart of Tokyo: its ascendant and midheaven shift from the birth's
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Relocation Chart' }).click();
    const panel = p.locator('[data-view="relocation-panel"]');
    await panel.getByText('Angular Shifts').waitFor({ timeout: 60_000 });
    const shifts = await panel.locator('.shift-badge').allTextContents();
    expect(shifts.some((s) => Math.abs(parseFloat(s)) > 1)).toBe(true);

    // back to the standard view; then a click on the globe (the middle of the map area) picks a place for the panel
    await panel.getByRole('button', { name: /Reset/ }).click();
    await expect.poll(() => p.locator('[data-view="relocated-note"]').count(), { timeout: 30_000 }).toBe(0);
    await cameraAtRest(p);
    const { quiet } = await spots(p);
    expect(quiet).not.toBeNull();
    await p.mouse.click(quiet!.x, quiet!.y);
    await p.getByRole('dialog', { name: /^Relocation: (?!Tokyo)/ }).waitFor({ timeout: 30_000 });
    await panel.getByText('Angular Shifts').waitFor({ timeout: 60_000 });
  }, SLOW);
});
