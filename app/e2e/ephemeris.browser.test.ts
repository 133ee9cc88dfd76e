// The setting "Ephemeris file…" on the real studio: a JPL kernel excerpt chosen in the project
// settings answers for the bodies and dates it covers in the engine the studio starts next;
// a file that is no ephemeris is refused with a message and changes nothing.
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const t = browserSuite();
const KERNEL = fileURLToPath(new URL('../../tests/ephemeris/data/de430-2015-03-02.bsp', import.meta.url));
const README = fileURLToPath(new URL('../../README.md', import.meta.url));

async function openSettings() {
  const p = t.page;
  let engineUrl = '';
  p.on('request', (r) => {
    if (/\/assets\/engine-[^/]*\.js$/.test(r.url())) engineUrl = r.url();
  });
  await p.goto(`${t.origin}/guest`);
  await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  const id = /\/project\/([0-9a-f-]{36})\/map$/.exec(p.url())![1]!;
  await p.goto(`${t.origin}/project/${id}/settings`);
  await p.locator('[data-view="ephemeris-current"]').getByText('Built-in ephemeris').waitFor();
  return { id, engineUrl: () => engineUrl };
}

// Where each body's position comes from in the page's engine, at 2015-03-03 12:00 UTC.
const sources = (url: string) =>
  t.page.evaluate(async (u) => {
    const m = await (new Function('u', 'return import(u)') as (u: string) => Promise<any>)(u);
    return ((await m.ephemerisSources(2457085.0)) ?? null) as { planet: string; source: string }[] | null;
  }, url);

describe('the user\'s ephemeris file', () => {
  it('a JPL kernel answers for what it covers after the studio starts again; it can be removed', async () => {
    const { id, engineUrl } = await openSettings();
    await t.page.locator('[data-view="ephemeris-setting"] input[type="file"]').setInputFiles(KERNEL);
    await t.page.locator('[data-view="ephemeris-current"]').getByText(/^de430-2015-03-02\.bsp/).waitFor();

    await t.page.goto(`${t.origin}/project/${id}/map`);
    await expect.poll(engineUrl, { timeout: 60000 }).not.toBe('');
    const withFile = await sources(engineUrl());
    expect(withFile?.find((s) => s.planet === 'Sun')?.source).toBe('kernel:de430-2015-03-02.bsp');
    expect(withFile?.find((s) => s.planet === 'Chiron')?.source).not.toMatch(/^kernel:/);

    await t.page.goto(`${t.origin}/project/${id}/settings`);
    await t.page.getByRole('button', { name: 'Remove' }).click();
    await t.page.locator('[data-view="ephemeris-current"]').getByText('Built-in ephemeris').waitFor();
    await t.page.goto(`${t.origin}/project/${id}/map`);
    expect((await sources(engineUrl()))?.find((s) => s.planet === 'Sun')?.source).toBe('embedded');
  }, 240_000);

  it('a file that is no ephemeris is refused with a message and the built-in one stays', async () => {
    await openSettings();
    await t.page.locator('[data-view="ephemeris-setting"] input[type="file"]').setInputFiles(README);
    await t.page.getByText('README.md is not an SPK ephemeris file.').waitFor();
    expect(await t.page.locator('[data-view="ephemeris-current"]').textContent()).toBe('Built-in ephemeris');
  }, 120_000);
});
