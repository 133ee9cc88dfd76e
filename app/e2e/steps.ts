// Steps that several browser tests take the way a user would.
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

/** "Duo Mode" → the partner dialog, step by step: name, date, time, the first city found for `city`. */
export async function addPartner(p: Page, partner: { name: string; date: string; time: string; city: string }) {
  await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Duo Mode' }).click();
  const dialog = p.getByRole('dialog', { name: 'Add Partner' });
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
