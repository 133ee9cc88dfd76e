// Duo mode's Compatible Spots for a real couple (New York 1990, Lisbon 1988) on the real studio:
// every spot is a named place a couple could travel to, none near the poles where meridian lines
// converge, and the cards name the lines' bodies in full.
import { mkdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { PLANETS, planetDisplayName } from '../shared/bodies';
import { browserSuite } from './harness';
import { addPartner, enterBirth } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
const SLOW = 300_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 900 }, actionTimeoutMs: 120_000 });
const NEW_YORK = { lat: 40.7128, lng: -74.006, name: 'New York, United States' };
const BODY = PLANETS.map(planetDisplayName).join('|');

describe('duo spots for a couple', () => {
  it('New York 1990 and Lisbon 1988: every spot named, none beyond 70° of latitude, lines named in full', async () => {
    const p = t.page;
    await enterBirth(p, t.origin, { place: NEW_YORK, date: '1990-06-15', time: '14:30' });
    await addPartner(p, { name: 'Ana', date: '1988-03-02', time: '09:15', city: 'Lisbon' });
    const panel = p.getByRole('region', { name: 'Compatible Spots' });
    const cards = panel.getByRole('list', { name: 'Compatible spots' }).getByRole('listitem');
    await expect.poll(() => cards.count(), { timeout: 120_000 }).toBeGreaterThan(0);

    const spots = await cards.evaluateAll((els) =>
      els.map((e) => ({
        name: e.querySelector('.duo-name')?.textContent ?? '',
        lat: Number(e.getAttribute('data-lat')),
        lng: Number(e.getAttribute('data-lng')),
        chips: [...e.querySelectorAll('.duo-chip')].map((c) => c.textContent ?? ''),
      })),
    );
    expect(spots.length).toBeLessThanOrEqual(20);
    for (const s of spots) {
      expect(s.name).not.toBe('Unknown Location');
      expect(s.name).toMatch(/^.+, .+$/);
      expect(Number.isFinite(s.lat) && Number.isFinite(s.lng)).toBe(true);
      expect(Math.abs(s.lat)).toBeLessThanOrEqual(70);
      for (const chip of s.chips) expect(chip).toMatch(new RegExp(`^\\S+ (${BODY}) (MC|IC|ASC|DSC)$`));
    }
    await panel.locator('[data-view="duo-rule"]').getByText('Only places within 300 km of a town or city are listed').waitFor();
    await panel.screenshot({ path: `${SHOTS}/duo-spots-panel.png` });
    await p.screenshot({ path: `${SHOTS}/duo-spots.png` });
  }, SLOW);
});
