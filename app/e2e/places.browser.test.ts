// Place search the way people type in the birth dialog's place field: a name without its
// accents, a name shared by several cities (told apart by region), and typed coordinates.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const t = browserSuite({ actionTimeoutMs: 60_000 });
const SHOTS = process.env.LINEATLAS_PLACE_SHOTS ?? '/tmp/lineatlas-place-shots';
mkdirSync(SHOTS, { recursive: true });

const storage = (p: Page) => p.evaluate(() => ({ ...localStorage }) as Record<string, string>);

async function birthDialog(p: Page) {
  await p.goto(`${t.origin}/guest?action=birth`);
  const dialog = p.getByRole('dialog', { name: 'Enter Birth Data' });
  await dialog.waitFor();
  const place = dialog.getByRole('combobox', { name: 'Birth Location' });
  await expect.poll(() => place.isEnabled(), { timeout: 15000 }).toBe(true);
  return { dialog, place };
}

const optionNames = (dialog: ReturnType<Page['getByRole']>) =>
  dialog.getByRole('listbox').getByRole('option').evaluateAll((os) => os.map((o) => o.getAttribute('aria-label')));

describe('place search', () => {
  it('"Sao Paulo" offers São Paulo with its region and country, and chooses it', async () => {
    const { dialog, place } = await birthDialog(t.page);
    await place.fill('Sao Paulo');
    const first = dialog.getByRole('listbox').getByRole('option').first();
    await first.waitFor();
    expect(await first.getAttribute('aria-label')).toBe('São Paulo, São Paulo, Brazil');
    expect(await first.textContent()).toBe('São Paulo São Paulo, Brazil');
    await first.click();
    await dialog.getByText('Coordinates: -23.5475, -46.6361').waitFor();
    // one city of that name: the field reads as a chosen city always has
    expect(await place.inputValue()).toBe('São Paulo, Brazil');
  });

  it('the Springfields read apart by region', async () => {
    const { dialog, place } = await birthDialog(t.page);
    await place.fill('springfield');
    await dialog.getByRole('listbox').getByRole('option').nth(4).waitFor();
    expect(await optionNames(dialog)).toEqual([
      'Springfield, Missouri, United States',
      'Springfield, Massachusetts, United States',
      'Springfield, Illinois, United States',
      'Springfield, Ohio, United States',
      'Springfield, Oregon, United States',
    ]);
    await dialog.screenshot({ path: `${SHOTS}/springfield.png` });
    await dialog.getByRole('option', { name: 'Springfield, Illinois, United States' }).click();
    await dialog.getByText('Coordinates: 39.8017, -89.6437').waitFor();
    expect(await place.inputValue()).toBe('Springfield, Illinois, United States');
  });

  it('typed coordinates are offered as that point, and the zone is the one found there', async () => {
    const { dialog, place } = await birthDialog(t.page);
    await dialog.getByLabel('Birth Date').fill('1990-04-12');
    await dialog.getByLabel('Birth Time').fill('08:30');
    // out of range: no point offered, and no city either
    await place.fill('95, 10');
    await dialog.getByText('No results found. Try selecting on map.').waitFor();
    expect(await dialog.getByRole('listbox').getByRole('option').count()).toBe(0);
    await place.fill('40°42′N 74°00′W');
    const first = dialog.getByRole('listbox').getByRole('option').first();
    await first.waitFor();
    expect(await optionNames(dialog)).toEqual(['40.7000, -74.0000']);
    await first.click();
    await dialog.getByText('Coordinates: 40.7000, -74.0000').waitFor();
    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    const stored = await storage(t.page);
    const key = Object.keys(stored).find((k) => k.startsWith('guest_project_'))!;
    const [birth] = JSON.parse(stored[key]!).nodes[0].data.locations;
    expect(birth).toMatchObject({ place: '40.7000, -74.0000', lat: 40.7, lng: -74, tzId: 'America/New_York' });
  }, 120000);
});
