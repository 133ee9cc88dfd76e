// The aspect chips on the real studio: switching "Trine" off takes every trine line off the
// globe and leaves every other drawn path as it was, with every angle on and with the MC off
// (when the MC's aspects are read on the IC).
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SLOW = 300_000;
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });

interface DrawnPath {
  type: string;
  planet?: string;
  lineType?: string;
  aspectType?: string;
  coords: [number, number][];
}

/** Every drawn path as one line of text: its kind, names and the whole curve. */
const drawn = (p: Page) =>
  p.evaluate(() => {
    const probe = (window as unknown as { lineatlasGlobeProbe?: { paths(): DrawnPath[] } }).lineatlasGlobeProbe;
    return (probe?.paths() ?? []).map((x) => `${x.type}|${x.planet ?? ''}|${x.aspectType ?? ''}|${x.lineType ?? ''}|${JSON.stringify(x.coords)}`).sort();
  });
const aspectOf = (key: string) => key.split('|')[2];
const isAspect = (key: string) => key.startsWith('aspect|');

/** The drawn paths once they have stopped changing (the switches re-render the globe). */
async function settled(p: Page, ok: (keys: string[]) => boolean): Promise<string[]> {
  let last = '';
  let keys: string[] = [];
  await expect
    .poll(
      async () => {
        keys = await drawn(p);
        const now = JSON.stringify(keys);
        const same = now === last;
        last = now;
        return same && ok(keys);
      },
      { timeout: 60_000, interval: 500 },
    )
    .toBe(true);
  return keys;
}

describe('aspect chips', () => {
  it('"Trine" off removes every trine line and nothing else, with every angle on and with the MC off', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { diagnostics: true });
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Preferences' }).click();
    const panel = p.getByRole('region', { name: 'Planetary Lines' });
    await panel.getByRole('switch', { name: 'Aspects' }).check();
    const trine = panel.getByRole('button', { name: 'Trine', exact: true });

    for (const setup of ['every angle on', 'MC off'] as const) {
      if (setup === 'MC off') await panel.getByRole('button', { name: /^MC\b/ }).click();
      const before = await settled(p, (k) => k.some((x) => aspectOf(x) === 'trine') && k.some((x) => aspectOf(x) === 'sextile'));
      if (setup === 'MC off') expect(before.filter((x) => isAspect(x) && x.split('|')[3] === 'IC' && aspectOf(x) === 'trine').length).toBeGreaterThan(0);
      const expected = before.filter((x) => aspectOf(x) !== 'trine');

      await trine.click();
      expect(await trine.getAttribute('aria-pressed')).toBe('false');
      const after = await settled(p, (k) => !k.some((x) => aspectOf(x) === 'trine'));
      expect(after).toEqual(expected);

      // and on again: the trines come back, the same curves
      await trine.click();
      expect(await settled(p, (k) => k.length === before.length)).toEqual(before);
    }
  }, SLOW);
});
