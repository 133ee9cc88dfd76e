// The birth dialog's date and time fields: a time that does not exist is refused in words and
// nothing is saved.
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const t = browserSuite({ actionTimeoutMs: 60_000 });

describe('birth date and time fields', () => {
  it('typing 25:61 says "Hours go from 0 to 23" and saves no birth', async () => {
    await t.page.goto(`${t.origin}/guest?action=birth`);
    const dialog = t.page.getByRole('dialog', { name: 'Enter Birth Data' });
    await dialog.waitFor();
    await dialog.getByLabel('Birth Date', { exact: true }).fill('1990-04-12');
    const time = dialog.getByRole('group', { name: /Birth Time/ });
    await time.getByLabel('Hours').fill('25');
    await time.getByLabel('Minutes').fill('61');
    await dialog.getByText('Hours go from 0 to 23').waitFor();
    const place = dialog.getByRole('combobox', { name: 'Birth Location' });
    await expect.poll(() => place.isEnabled(), { timeout: 15000 }).toBe(true);
    await place.fill('lisbon');
    await dialog.getByRole('listbox').getByRole('option').first().click();
    await dialog.getByText(/^Coordinates: /).waitFor();
    await t.page.screenshot({ path: `${process.env.LINEATLAS_SCREENSHOTS ?? '/tmp'}/birth-refused-time.png` });
    await dialog.getByRole('button', { name: 'Generate Map' }).click();
    await t.page.getByText('Birth time: Hours go from 0 to 23.').first().waitFor();
    // still open, with the fields as typed, and no birth stored
    expect(await dialog.isVisible()).toBe(true);
    expect(await time.getByLabel('Hours').inputValue()).toBe('25');
    const stored = await t.page.evaluate(() => ({ ...localStorage }));
    expect(stored.guest_birth_map).toBeUndefined();
  });
});
