// A new user's first hour in the studio, as one journey on the real studio (lineatlas-serve, the
// WebAssembly engine, headless Chromium with software WebGL): the desktop onboarding, birth data
// with a searched place, the lines on the globe, a line's tooltip and card, a place analysis, the
// scout, the chart wheel, a relocation and back, transits, a partner, the report, and a reload
// that brings everything back. Each step checks what the user sees.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it, onTestFinished } from 'vitest';
import { BRIDGE_PROPERTY } from '../desktop/detect';
import { DIAGNOSTICS_SESSION_KEY } from '../shared/diagnostics';
import { cameraAtRest, globe, hoverLine } from './globeProbe';
import { browserSuite } from './harness';
import { addPartner } from './steps';

const SHOTS = process.env.LINEATLAS_JOURNEY_SHOTS ?? '/tmp/lineatlas-journey-shots';
mkdirSync(SHOTS, { recursive: true });
const t = browserSuite({ webgl: true, viewport: { width: 1440, height: 900 }, actionTimeoutMs: 120_000 });
const LONG = 2 * 60_000;

const status = (p: Page) => p.locator('[data-view="map-status"]');
const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });
const scoutPanel = (p: Page) => p.locator('[data-view="scout-panel"]');
const pathCount = async (p: Page) => Number(await globe(p).getAttribute('data-path-count'));
const linesReady = (p: Page) => expect.poll(() => status(p).getAttribute('data-lines'), { timeout: LONG }).toBe('ready');
/** The globe has drawn every path it holds. */
async function drawn(p: Page) {
  const n = await pathCount(p);
  await p.locator(`[data-slot="map-view"] .globe-host[data-paths-drawn="${n}"]`).waitFor({ state: 'attached', timeout: LONG });
  return n;
}

async function searchCity(p: Page, text: string) {
  const box = p.getByRole('search', { name: 'Search cities on the globe' });
  const field = box.getByLabel('Search city');
  await expect.poll(() => field.isEnabled(), { timeout: 60_000 }).toBe(true);
  await field.fill(text);
  await box.getByRole('option', { name: new RegExp(`^${text}`) }).first().click();
}

describe('a new user’s first hour', () => {
  it('onboarding → birth → lines, card, analysis, scout, wheel, relocation, transits, partner, report → reload brings it all back', async () => {
    const p = t.page;
    const started = Date.now();
    const times: string[] = [];
    const step = (name: string) => times.push(`${name} ${((Date.now() - started) / 1000).toFixed(1)} s`);
    onTestFinished(() => console.log(`journey: ${times.join(', ')}`));
    // the desktop window's bridge, and the globe probe the screen points are read through
    await p.addInitScript(
      ([bridge, diagnostics]) => {
        Object.defineProperty(window, bridge!, { value: Object.freeze({ key: 'test', os: 'linux', scheme: 'http' }) });
        sessionStorage.setItem(diagnostics!, '1');
      },
      [BRIDGE_PROPERTY, DIAGNOSTICS_SESSION_KEY],
    );

    // first start: the onboarding's three steps lead to the birth form
    await p.goto(`${t.origin}/`);
    await p.getByRole('heading', { name: 'Welcome to LineAtlas' }).waitFor();
    await p.getByRole('button', { name: /^Get started/ }).click();
    await p.getByRole('heading', { name: 'Your world, mapped to your chart' }).waitFor();
    await p.getByRole('button', { name: /^Continue/ }).click();
    await p.getByRole('button', { name: /^Enter my birth details/ }).click();

    step('onboarding');
    // birth data with a searched place
    const birth = p.getByRole('dialog', { name: 'Enter Birth Data' });
    await birth.getByLabel('Birth Date', { exact: true }).fill('1978-11-03');
    await birth.getByLabel('Birth Time', { exact: true }).fill('21:15');
    await birth.getByRole('combobox', { name: 'Birth Location' }).fill('Lima');
    step('place listed');
    await birth.getByRole('option', { name: /^Lima/ }).first().click();
    await birth.getByText(/^Coordinates: -12\.\d{4}, -77\.\d{4}$/).waitFor();
    await birth.getByRole('button', { name: 'Generate Map' }).click();
    await birth.waitFor({ state: 'detached' });
    step('generated');

    step('birth');
    // the lines on the globe
    await linesReady(p);
    expect(await status(p).locator('[data-view="birth-summary"]').textContent()).toMatch(/^1978-11-03 21:15 · Lima/);
    const standard = await drawn(p);
    expect(standard).toBeGreaterThanOrEqual(52);
    await cameraAtRest(p);

    step('lines');
    // hover a line: its tooltip; click it: its card
    const onLine = await hoverLine(p);
    await p.mouse.click(onLine.x, onLine.y);
    const card = p.locator('[data-view="line-card"]');
    await card.waitFor();
    expect(await card.getAttribute('aria-label')).toBe(`${onLine.planet} ${onLine.lineType}`);
    await p.keyboard.press('Escape');
    await card.waitFor({ state: 'detached' });

    step('card');
    // a place analysis: a searched city opens its card and the lines there; it becomes a favourite
    await searchCity(p, 'Tokyo');
    const city = p.getByRole('dialog', { name: /^Tokyo/ });
    await city.waitFor();
    const analysis = p.locator('[data-view="location-analysis"]');
    await analysis.waitFor();
    expect(await analysis.getAttribute('aria-label')).toMatch(/^Location Analysis 35\.\d\d°, 139\.\d\d°$/);
    await city.getByRole('button', { name: 'Add to Favorites' }).click();
    await city.getByRole('button', { name: 'Remove from Favorites' }).waitFor();
    await toolbar(p).getByRole('list', { name: 'Favorite places' }).getByRole('button', { name: /^Tokyo/ }).waitFor();
    await city.getByRole('button', { name: 'Close' }).click();
    await city.waitFor({ state: 'detached' });
    await p.keyboard.press('Escape');
    await analysis.waitFor({ state: 'detached' });

    step('analysis');
    // the scout's first tab fills with ranked cities
    await toolbar(p).getByRole('button', { name: /^Scout/ }).click();
    await scoutPanel(p).waitFor();
    await expect.poll(() => scoutPanel(p).getAttribute('data-phase'), { timeout: LONG }).toBe('complete');
    expect(await scoutPanel(p).getByRole('tab', { name: 'Overall' }).getAttribute('aria-selected')).toBe('true');
    const overall = await scoutPanel(p).locator('[data-view="scout-city"] strong').allTextContents();
    expect(overall.length).toBeGreaterThan(5);
    step('scout complete');
    await toolbar(p).getByRole('button', { name: /^Scout/ }).click();
    await scoutPanel(p).waitFor({ state: 'detached' });

    step('scout');
    // the chart wheel: thirteen bodies
    await p.getByRole('button', { name: /Birth Chart/ }).click();
    const widget = p.getByRole('dialog', { name: 'Birth Chart' });
    await expect.poll(() => widget.getByRole('img', { name: 'Chart wheel' }).locator('[data-planet]').count(), { timeout: 60_000 }).toBe(13);
    step('wheel drawn');
    await p.screenshot({ path: `${SHOTS}/journey-wheel.png` });
    step('wheel shot');
    await widget.getByRole('button', { name: 'Minimize chart' }).click();
    await widget.waitFor({ state: 'detached' });

    step('wheel');
    // relocate to Tokyo, then back to the standard view from the toolbar
    await searchCity(p, 'Tokyo');
    await p.getByRole('dialog', { name: /^Tokyo/ }).getByRole('button', { name: 'Relocate Here' }).click();
    await p.locator('[data-view="relocated-note"]').getByText(/^Relocated to Tokyo/).waitFor();
    await linesReady(p);
    await toolbar(p).getByRole('button', { name: /^Relocated: Tokyo.* Reset$/ }).click();
    await p.locator('[data-view="relocated-note"]').waitFor({ state: 'detached' });
    await expect.poll(() => pathCount(p), { timeout: 60_000 }).toBe(standard);

    step('relocation');
    // transits on, the slider moved: the transit lines follow the moment
    const transits = toolbar(p).getByRole('switch', { name: 'Transits' });
    await transits.click();
    await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-count')), { timeout: LONG }).toBeGreaterThanOrEqual(52);
    const firstJd = Number(await globe(p).getAttribute('data-transit-jd'));
    await p.getByRole('slider', { name: 'Transit moment' }).focus();
    await p.keyboard.press('Home');
    await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-jd')), { timeout: LONG }).toBeLessThan(firstJd - 300);
    await transits.click();
    await expect.poll(() => globe(p).getAttribute('data-transit-count')).toBe('0');

    step('transits');
    // a partner, and the places that suit both
    await addPartner(p, { name: 'Sam', date: '1981-04-22', time: '07:40', city: 'Madrid' });
    await toolbar(p).getByRole('button', { name: 'Duo: Sam' }).waitFor();
    const spots_ = p.getByRole('list', { name: 'Compatible spots' }).locator('.duo-card-main');
    await expect.poll(() => spots_.count(), { timeout: LONG }).toBeGreaterThan(0);
    // duo mode off: the partner stays saved for next time, its lines go
    await toolbar(p).getByRole('button', { name: 'Duo: Sam' }).click();
    await toolbar(p).getByRole('button', { name: 'Duo Mode' }).waitFor();
    await expect.poll(() => globe(p).getAttribute('data-partner-count')).toBe('0');

    step('partner');
    // the report, downloaded
    await toolbar(p).getByRole('button', { name: 'Export Report' }).click();
    const report = p.getByRole('dialog', { name: 'Export Report' });
    await report.getByRole('button', { name: 'Sun MC', exact: true }).click();
    const [download] = await Promise.all([p.waitForEvent('download'), report.getByRole('button', { name: /^Download Report/ }).click()]);
    expect(download.suggestedFilename()).toMatch(/^astrocartography-report-\d{4}-\d\d-\d\d\.pdf$/);
    await expect.poll(() => report.getByRole('status').textContent()).toMatch(/^Report downloaded/);
    await p.keyboard.press('Escape');
    await report.waitFor({ state: 'detached' });

    step('report');
    // a layer setting: Pluto hidden from "Preferences"
    const withPluto = await pathCount(p);
    await toolbar(p).getByRole('button', { name: 'Preferences' }).click();
    await p.getByTestId('planet-Pluto').click();
    expect(await p.getByTestId('planet-Pluto').getAttribute('aria-pressed')).toBe('false');
    await p.keyboard.press('Escape');
    await expect.poll(() => p.getByRole('region', { name: 'Planetary Lines' }).count()).toBe(0);
    await expect.poll(() => pathCount(p)).toBeLessThan(withPluto);
    const withoutPluto = await pathCount(p);

    step('setting');
    // reload: the person, the chart, the favourite, the setting and the scout's lists come back
    await p.reload();
    await linesReady(p);
    expect(await status(p).locator('[data-view="birth-summary"]').textContent()).toMatch(/^1978-11-03 21:15 · Lima/);
    await expect.poll(() => pathCount(p), { timeout: 60_000 }).toBe(withoutPluto);
    await toolbar(p).getByRole('list', { name: 'Saved charts' }).locator('[aria-current="true"]').waitFor();
    await toolbar(p).getByRole('list', { name: 'Favorite places' }).getByRole('button', { name: /^Tokyo/ }).waitFor();
    await toolbar(p).getByRole('button', { name: 'Duo Mode' }).waitFor();
    await toolbar(p).getByRole('button', { name: 'Preferences' }).click();
    expect(await p.getByTestId('planet-Pluto').getAttribute('aria-pressed')).toBe('false');
    await p.keyboard.press('Escape');
    await toolbar(p).getByRole('button', { name: /^Scout/ }).click();
    await expect.poll(() => scoutPanel(p).getAttribute('data-phase'), { timeout: LONG }).toBe('complete');
    expect(await scoutPanel(p).getAttribute('data-backend')).toBe('cache');
    expect(await scoutPanel(p).locator('[data-view="scout-city"] strong').allTextContents()).toEqual(overall);
    await drawn(p);
    await p.screenshot({ path: `${SHOTS}/journey-after-reload.png` });
    step('reload');
  }, 6 * 60_000);
});
