// An automated accessibility check (axe-core) of the real studio in both themes: the onboarding,
// the workspace before and with a chart, and each of its panels and dialogs open in turn (a
// dialog takes the focus and gives it back to its toolbar entry). No serious or critical
// violation may show; a failure names each rule and the elements it found.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { BRIDGE_PROPERTY } from '../desktop/detect';
import { cameraAtRest, hoverLine } from './globeProbe';
import { browserSuite } from './harness';
import { enterBirth, MAP_URL } from './steps';

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const t = browserSuite({ webgl: true, actionTimeoutMs: 120_000 });
const SLOW = 600_000;

interface Violation {
  id: string;
  impact: string | null;
  help: string;
  targets: string[];
}

/** The serious and critical violations axe finds on the page as it is now. */
async function violations(p: Page): Promise<Violation[]> {
  if (!(await p.evaluate(() => 'axe' in window))) await p.addScriptTag({ content: AXE });
  const found = await p.evaluate(async () => {
    type Result = { id: string; impact: string | null; help: string; nodes: { target: unknown[]; any: { data?: { fgColor?: string; bgColor?: string; contrastRatio?: number } | null }[] }[] };
    const axe = (window as unknown as { axe: { run(ctx: Document, o: object): Promise<{ violations: Result[] }> } }).axe;
    const r = await axe.run(document, { resultTypes: ['violations'] });
    // a contrast failure says its colours and ratio
    const colours = (n: Result['nodes'][number]) => {
      const d = n.any.find((c) => c.data?.contrastRatio)?.data;
      return d ? ` (${d.fgColor} on ${d.bgColor}, ${d.contrastRatio})` : '';
    };
    return r.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, targets: v.nodes.map((n) => n.target.map(String).join(' ') + colours(n)) }));
  });
  return found.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

/** Fails (and goes on, so that one run shows every screen's) with each serious or critical
 *  violation of the page: rule, impact, and the elements. */
async function expectAccessible(p: Page, what: string) {
  const found = await violations(p);
  const report = found.map((v) => `${v.id} (${v.impact}: ${v.help}) at ${v.targets.slice(0, 8).join(' | ')}${v.targets.length > 8 ? ` and ${v.targets.length - 8} more` : ''}`);
  expect.soft(report, `${what}:\n${report.join('\n')}`).toEqual([]);
}

const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });
const tool = (p: Page, name: string) => {
  const entry = toolbar(p).getByRole('button', { name, exact: true });
  // the toolbar widens under the pointer over what it opened: the pointer leaves it after a click
  return { click: () => entry.click().then(() => p.mouse.move(720, 60)) };
};

// both palettes: with System chosen, the system's setting chooses one
describe.each(['dark', 'light'] as const)('accessibility check, %s theme', (colorScheme) => {
  beforeEach(async () => {
    await t.page.addInitScript(() => localStorage.setItem('heronbrook-ui-theme', 'system'));
    await t.page.emulateMedia({ colorScheme });
  });

  it('the desktop onboarding and its sign-in notice', async () => {
    const p = t.page;
    await p.addInitScript((name) => {
      Object.defineProperty(window, name, { value: Object.freeze({ key: 'test', os: 'linux', scheme: 'http' }) });
    }, BRIDGE_PROPERTY);
    await p.goto(`${t.origin}/`);
    await p.getByRole('heading', { name: 'Welcome to LineAtlas' }).waitFor();
    await expectAccessible(p, 'onboarding');
    await p.getByRole('button', { name: /sign in/ }).click();
    await p.getByRole('dialog', { name: 'Sign-in is not available' }).waitFor();
    await expectAccessible(p, 'sign-in notice');
  });

  it('the workspace before a birth and the birth dialog', async () => {
    const p = t.page;
    await p.goto(`${t.origin}/guest`);
    await p.waitForURL(MAP_URL);
    await p.getByRole('heading', { name: 'My Birth Map' }).waitFor();
    await expectAccessible(p, 'workspace without a chart');
    await tool(p, 'Enter Birth Data').click();
    await p.getByRole('dialog', { name: 'Enter Birth Data' }).waitFor();
    await expectAccessible(p, 'birth dialog');
  });

  it('the workspace with a chart, each panel and each dialog open in turn', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await cameraAtRest(p);
    await expectAccessible(p, 'workspace with a chart');

    // a line card, opened from the globe; the live region names the line
    const at = await hoverLine(p);
    await p.mouse.click(at.x, at.y);
    const card = p.locator('[data-view="line-card"]');
    await card.waitFor();
    await expect.poll(() => p.locator('[data-view="announcer"]').textContent()).toBe(`${at.planet} ${at.lineType} line selected`);
    // with its cities along the line (they come after the card)
    await card.locator('.city-row').first().waitFor();
    await expectAccessible(p, 'line card');
    await card.getByRole('button', { name: 'Close line card' }).click();

    // a searched city: its card and its analysis, read out by name
    const search = p.getByRole('search', { name: 'Search cities on the globe' });
    const field = search.getByLabel('Search city');
    await expect.poll(() => field.isEnabled(), { timeout: 60_000 }).toBe(true);
    await field.fill('Lisbon');
    await search.getByRole('option', { name: /^Lisbon/ }).first().click();
    await p.locator('.city-card').waitFor();
    await p.locator('[data-view="location-analysis"]').waitFor();
    await expect.poll(() => p.locator('[data-view="announcer"]').textContent()).toMatch(/^Lisbon, .+ selected$/);
    await expectAccessible(p, 'city card and location analysis');
    await p.locator('.city-card').getByRole('button', { name: 'Close' }).click();

    // the layer panel with every chip shown
    await tool(p, 'Preferences').click();
    const layers = p.getByRole('region', { name: 'Planetary Lines' });
    await layers.waitFor();
    await layers.getByRole('switch', { name: 'Aspects' }).check();
    await layers.getByRole('switch', { name: 'Parans' }).check();
    await expectAccessible(p, 'layer panel');
    await tool(p, 'Preferences').click();

    const transits = toolbar(p).getByRole('switch', { name: 'Transits' });
    const panels: { name: string; open: () => Promise<unknown>; close: () => Promise<unknown> }[] = [
      { name: 'scout panel', open: async () => {
        if (!(await p.locator('[data-view="scout-panel"]').count())) await tool(p, 'Scout Locations').click();
        await expect.poll(() => p.locator('[data-view="scout-city"]').count(), { timeout: 240_000 }).toBeGreaterThan(0);
        // and its cities marked on the globe, the camera at rest (the same markers every run)
        await expect.poll(() => p.locator('[data-slot="map-view"] [class*="globe-marker-scout"]').count(), { timeout: 60_000 }).toBeGreaterThan(0);
        await cameraAtRest(p);
      }, close: () => tool(p, 'Scout Locations').click() },
      { name: 'favourites panel', open: () => tool(p, 'Favorites').click().then(() => p.locator('[data-view="favorites-panel"]').waitFor()), close: () => tool(p, 'Favorites').click() },
      { name: 'transit scrubber', open: () => transits.click().then(() => p.mouse.move(720, 60)).then(() => p.locator('[data-view="time-scrubber"]').waitFor()), close: () => transits.click() },
      { name: 'chart widget', open: async () => {
        await p.getByRole('button', { name: /Birth Chart/ }).click();
        const widget = p.getByRole('dialog', { name: 'Birth Chart' });
        await widget.getByRole('button', { name: 'Widen' }).click();
        await widget.getByRole('button', { name: 'Chart settings' }).click();
      }, close: () => p.keyboard.press('Escape').then(() => p.keyboard.press('Escape')) },
    ];
    for (const panel of panels) {
      await panel.open();
      await expectAccessible(p, panel.name);
      await panel.close();
    }

    // each dialog from its toolbar entry: the focus moves into it, and back to the entry on Escape
    const focusedIn = () => p.evaluate(() => ({ modal: !!document.activeElement?.closest('[aria-modal="true"]'), name: document.activeElement?.getAttribute('aria-label') ?? '' }));
    const dialogs: [string, string, string][] = [
      ['birth dialog', 'Edit Birth Data', '[data-view="birth-data-dialog"]'],
      ['chart dialog', 'My Charts', '[data-view="chart-dialog"]'],
      ['quick entry', 'New Chart', '[data-view="quick-entry"]'],
      ['partner dialog', 'Duo Mode', '[data-view="partner-dialog"]'],
      ['report dialog', 'Export Report', '[data-view="report-panel"]'],
      ['clear data question', 'Clear Data', '[role="alertdialog"]'],
    ];
    for (const [name, entry, dialog] of dialogs) {
      await tool(p, entry).click();
      await p.locator(dialog).waitFor();
      await expect.poll(async () => (await focusedIn()).modal).toBe(true);
      await expectAccessible(p, name);
      await p.keyboard.press('Escape');
      await p.locator(dialog).waitFor({ state: 'detached' });
      expect.soft((await focusedIn()).name, `the focus after closing the ${name}`).toBe(entry);
    }
  }, SLOW);
});
