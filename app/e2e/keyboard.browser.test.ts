// The workspace from the keyboard alone, on the real studio: a toolbar entry and a layer chip
// are reached with Tab, show the focus ring and work with Enter and Space; an open dialog keeps
// Tab and Shift+Tab inside and gives the focus back to its entry when Escape closes it; the
// scout's list tabs follow the arrow keys.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const t = browserSuite({ webgl: true, actionTimeoutMs: 120_000 });
const SLOW = 400_000;
const SHOTS = process.env.LINEATLAS_KEYBOARD_SHOTS ?? '/tmp/lineatlas-keyboard-shots';
mkdirSync(SHOTS, { recursive: true });

/** The focused element's name (aria-label, else its text) and whether a focus ring is drawn on it. */
const focused = (p: Page) =>
  p.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return { name: '', ring: false, inDialog: false, testId: '' };
    const style = getComputedStyle(el);
    return {
      name: (el.getAttribute('aria-label') ?? el.textContent ?? '').trim(),
      ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 1,
      inDialog: !!el.closest('[aria-modal="true"]'),
      testId: el.getAttribute('data-testid') ?? '',
    };
  });

/** Presses Tab until the focus is on an element matching `match`; fails after `max` presses. */
async function tabTo(p: Page, match: (f: Awaited<ReturnType<typeof focused>>) => boolean, max = 150) {
  for (let i = 0; i < max; i++) {
    await p.keyboard.press('Tab');
    const f = await focused(p);
    if (match(f)) return f;
  }
  throw new Error(`not reached with ${max} presses of Tab; the focus ended on ${JSON.stringify(await focused(p))}`);
}

const jupiterLines = (p: Page) =>
  p.evaluate(() => {
    const probe = (window as unknown as { lineatlasGlobeProbe: { paths(): { type: string; planet?: string }[] } }).lineatlasGlobeProbe;
    return probe.paths().filter((x) => x.type === 'planetary' && x.planet === 'Jupiter').length;
  });

describe('keyboard', () => {
  it('a toolbar entry and a planet chip work from the keyboard; a dialog keeps Tab inside and returns the focus', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    // the pointer away from the toolbar, which widens under it
    await p.mouse.move(720, 60);
    await expect.poll(() => jupiterLines(p)).toBeGreaterThan(0);
    await p.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());

    // "Preferences" with Tab, opened with Enter; the ring shows where the keyboard is
    const entry = await tabTo(p, (f) => f.name === 'Preferences');
    expect(entry.ring).toBe(true);
    await p.screenshot({ path: `${SHOTS}/toolbar-focus.png` });
    await p.keyboard.press('Enter');
    const layers = p.getByRole('region', { name: 'Planetary Lines' });
    await layers.waitFor();

    // the Jupiter chip with Tab, switched with Space: its lines leave the globe
    const chip = await tabTo(p, (f) => f.testId === 'planet-Jupiter');
    expect(chip.ring).toBe(true);
    await p.screenshot({ path: `${SHOTS}/chip-focus.png` });
    await p.keyboard.press('Space');
    expect(await layers.getByTestId('planet-Jupiter').getAttribute('aria-pressed')).toBe('false');
    await expect.poll(() => jupiterLines(p)).toBe(0);
    await p.keyboard.press('Space');
    await expect.poll(() => jupiterLines(p)).toBeGreaterThan(0);
    await p.keyboard.press('Escape');
    await layers.waitFor({ state: 'detached' });

    // "My Charts" opens its dialog with the focus inside
    await p.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await tabTo(p, (f) => f.name === 'My Charts');
    await p.keyboard.press('Enter');
    const dialog = p.getByRole('dialog', { name: 'My Birth Charts' });
    await dialog.waitFor();
    await expect.poll(async () => (await focused(p)).inDialog).toBe(true);
    const stops = await dialog.evaluate(
      (d) => [...d.querySelectorAll<HTMLElement>('button:not([disabled]), input:not([disabled]), select:not([disabled]), [tabindex]:not([tabindex="-1"])')].filter((e) => e.checkVisibility()).length,
    );
    expect(stops).toBeGreaterThan(1);
    // round the dialog twice each way: the focus never leaves it
    const seen = new Set<string>();
    for (const key of ['Tab', 'Shift+Tab']) {
      for (let i = 0; i < stops * 2 + 1; i++) {
        await p.keyboard.press(key);
        const f = await focused(p);
        expect(f.inDialog, `after ${i + 1} × ${key} the focus is on "${f.name}"`).toBe(true);
        seen.add(f.name);
      }
    }
    expect(seen.size).toBeGreaterThan(1);
    await p.screenshot({ path: `${SHOTS}/dialog-focus.png` });
    await p.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect((await focused(p)).name).toBe('My Charts');

    // the scout's lists: Tab reaches the chosen list's tab, the arrow keys choose the next ones
    const scout = p.locator('[data-view="scout-panel"]');
    if (!(await scout.count())) {
      await tabTo(p, (f) => f.name === 'Scout Locations');
      await p.keyboard.press('Enter');
    }
    await scout.waitFor();
    await p.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await tabTo(p, (f) => f.name === 'Overall');
    await p.keyboard.press('ArrowRight');
    const next = await focused(p);
    expect(next.name).not.toBe('Overall');
    expect(await scout.getByRole('tab', { name: next.name }).getAttribute('aria-selected')).toBe('true');
    await scout.getByRole('tabpanel', { name: next.name }).waitFor();
    await p.keyboard.press('ArrowLeft');
    await scout.getByRole('tabpanel', { name: 'Overall' }).waitFor();
  }, SLOW);
});
