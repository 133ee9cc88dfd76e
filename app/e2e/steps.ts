// Steps that several browser tests take the way a user would.
import { readFileSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { expect } from 'vitest';

/** A guest project's map address; its one group is the project's id. */
export const MAP_URL = /\/project\/([0-9a-f-]{36})\/map$/;

export interface Place {
  lat: number;
  lng: number;
  name: string;
}

export const LIMA: Place = { lat: -12.0432, lng: -77.0282, name: 'Lima, Peru' };

/**
 * The birth dialog opened on a place through the map's address prefill (lat, lng, place,
 * action=birth), from the guest project's map (opened first when the page is elsewhere); with
 * `diagnostics` the diagnostics switch is on too. Returns the dialog once it shows the place.
 */
export async function birthDialogAt(p: Page, origin: string, place: Place = LIMA, diagnostics = false): Promise<Locator> {
  if (!MAP_URL.test(new URL(p.url(), origin).pathname)) {
    await p.goto(`${origin}/guest`);
    await p.waitForURL(MAP_URL);
  }
  const id = MAP_URL.exec(new URL(p.url()).pathname)![1]!;
  const query = `lat=${place.lat}&lng=${place.lng}&place=${encodeURIComponent(place.name)}&action=birth${diagnostics ? '&diagnostics=1' : ''}`;
  await p.goto(`${origin}/project/${id}/map?${query}`);
  const dialog = p.locator('[data-view="birth-data-dialog"]');
  await dialog.getByText(`Coordinates: ${place.lat}, ${place.lng}`).waitFor();
  return dialog;
}

/** The lines of the chart on screen calculated (the status card says so). */
export async function linesReady(p: Page) {
  await expect.poll(() => p.locator('[data-view="map-status"]').getAttribute('data-lines'), { timeout: 120_000 }).toBe('ready');
}

/** A birth entered through the prefilled dialog ("Generate Map"), by default Lima 1978-11-03 21:15; waits for its lines. */
export async function enterBirth(
  p: Page,
  origin: string,
  { place = LIMA, date = '1978-11-03', time = '21:15', diagnostics = false }: { place?: Place; date?: string; time?: string; diagnostics?: boolean } = {},
) {
  const dialog = await birthDialogAt(p, origin, place, diagnostics);
  await dialog.getByLabel('Birth Date', { exact: true }).fill(date);
  await dialog.getByLabel('Birth Time', { exact: true }).fill(time);
  await dialog.getByRole('button', { name: 'Generate Map' }).click();
  await linesReady(p);
}

/** "Duo Mode" → the partner dialog, step by step: name, date, time, the first city found for `city`
 *  (`savedCharts`: the dialog offers saved charts first, and a new partner is chosen). */
export async function addPartner(p: Page, partner: { name: string; date: string; time: string; city: string }, { savedCharts = false } = {}) {
  await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Duo Mode' }).click();
  const dialog = p.getByRole('dialog', { name: 'Add Partner' });
  // with other saved charts the dialog first offers them
  if (savedCharts) await dialog.getByRole('button', { name: 'Enter New Partner Data' }).click();
  const next = dialog.getByRole('button', { name: 'Continue' });
  expect(await next.isDisabled()).toBe(true);
  await dialog.getByLabel("Partner's Name").fill(partner.name);
  await next.click();
  await dialog.getByLabel('Birth Date', { exact: true }).fill(partner.date);
  await next.click();
  await dialog.getByLabel('Birth Time', { exact: true }).fill(partner.time);
  await next.click();
  await dialog.getByRole('combobox', { name: 'Birth City' }).fill(partner.city);
  await dialog.getByRole('option').first().click();
  await next.click();
  await dialog.getByText('Ready to Explore Together!').waitFor();
  await dialog.getByRole('button', { name: 'Start Duo Mode' }).click();
  await dialog.waitFor({ state: 'detached' });
}

/** A chart file of three people (Ada in Paris, Ben in Tokyo, Cleo in Rome), as the library imports it. */
export const THREE_CHARTS_CSV = readFileSync(new URL('./fixtures/three-charts.csv', import.meta.url), 'utf8');
