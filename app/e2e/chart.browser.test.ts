// The chart views on the real studio, in headless Chromium: the chart widget's wheel for the
// entered birth (its positions those the engine prints for the same birth), a house system,
// zodiac and layout change redrawing it, and the relocation panel relocating to a searched city
// and back. Screenshots of the wheel, both Vedic layouts and the relocation panel are saved.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite, recordShown } from './harness';
import { enterBirth } from './steps';

const SHOTS = process.env.LINEATLAS_CHART_SHOTS ?? '/tmp/lineatlas-chart-shots';
const SLOW = 480_000;
const CLI = process.env.LINEATLAS_CLI ?? new URL('../../build/bin/lineatlas', import.meta.url).pathname;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const SIGNS = ['Aries', 'Taurus', 'Gemini', 'Cancer', 'Leo', 'Virgo', 'Libra', 'Scorpio', 'Sagittarius', 'Capricorn', 'Aquarius', 'Pisces'];

/** "Sun in Scorpio 11°03', House 5" from the engine's own command for the same birth. */
function engineTitles(extra: string[] = []): string[] {
  const out = execFileSync(CLI, ['chart', '--date', '1978-11-03', '--time', '21:15', '--lat', '-12.0432', '--lng', '-77.0282', ...extra], { encoding: 'utf8' });
  const chart = JSON.parse(out) as { planets: { planet: string; longitude: number; longitude_sidereal?: number; house: number }[] };
  return chart.planets.map((p) => {
    const w = p.longitude_sidereal ?? p.longitude;
    const minutes = Math.floor((w % 30) * 60 + 1e-9);
    return `${p.planet} in ${SIGNS[Math.floor(w / 30)]} ${Math.floor(minutes / 60)}°${String(minutes % 60).padStart(2, '0')}', House ${p.house}`;
  });
}

const birthInLima = (p: Page) => enterBirth(p, t.origin);

const titles = (p: Page) => p.locator('[data-view="chart-widget"] [data-view="chart-positions"] li').evaluateAll((els) => els.map((e) => e.getAttribute('title') ?? ''));
const cuspLine = (p: Page, n: number) => p.locator(`[data-view="chart-wheel"] [data-cusp="${n}"]`).evaluate((e) => `${e.getAttribute('x2')},${e.getAttribute('y2')}`);

describe('chart views', () => {
  it('the widget shows the engine’s chart; house system, zodiac and layout changes redraw it', async () => {
    const p = t.page;
    await birthInLima(p);
    await p.getByRole('button', { name: /Birth Chart/ }).click();
    const widget = p.getByRole('dialog', { name: 'Birth Chart' });
    await widget.getByRole('button', { name: 'Widen' }).click();
    const wheel = widget.getByRole('img', { name: 'Chart wheel' });
    await expect.poll(() => wheel.locator('[data-planet]').count(), { timeout: 60000 }).toBe(13);
    const want = engineTitles();
    await expect.poll(async () => (await titles(p)).map((s) => s.replace(' (Retrograde)', '')), { timeout: 30000 }).toEqual(want);
    const shown = await titles(p);
    expect(shown.find((s) => s.startsWith('Sun'))).not.toMatch(/Retrograde/);
    // the Sun is never retrograde
    // hovering a planet draws its aspects
    await wheel.locator('[data-planet="Sun"] [data-disc]').hover();
    await expect.poll(() => wheel.locator('[data-aspect]').count(), { timeout: 10000 }).toBeGreaterThan(0);
    await widget.screenshot({ path: `${SHOTS}/wheel.png` });
    // the drawing saves as SVG and PNG files
    for (const [button, file, head] of [['Save SVG', 'chart.svg', '<?xml'], ['Save PNG', 'chart.png', '\x89PNG']] as const) {
      const [download] = await Promise.all([p.waitForEvent('download'), widget.getByRole('button', { name: button }).click()]);
      expect(download.suggestedFilename()).toBe(file);
      const saved = `${SHOTS}/${file}`;
      await download.saveAs(saved);
      const bytes = readFileSync(saved);
      expect(bytes.subarray(0, head.length).toString('latin1')).toBe(head);
      if (file === 'chart.svg') expect(bytes.toString('utf8')).toContain('data-planet="Sun"');
    }

    // Koch: the intermediate cusps move, the angles stay
    const placidus = [await cuspLine(p, 2), await cuspLine(p, 1)];
    await widget.getByRole('button', { name: 'Chart settings' }).click();
    await widget.getByLabel('House System').selectOption('koch');
    await expect.poll(() => widget.getAttribute('data-house-system')).toBe('koch');
    await widget.getByRole('button', { name: 'Chart settings' }).click();
    await expect.poll(() => cuspLine(p, 2), { timeout: 30000 }).not.toBe(placidus[0]);
    expect(await cuspLine(p, 1)).toBe(placidus[1]);
    await expect.poll(async () => (await titles(p)).map((s) => s.replace(' (Retrograde)', '')), { timeout: 30000 }).toEqual(engineTitles(['--house-system', 'koch']));

    // sidereal (Lahiri), then the two square layouts
    await widget.getByRole('button', { name: 'Chart settings' }).click();
    await widget.getByRole('switch', { name: 'Vedic / Sidereal' }).check();
    await widget.getByLabel('Chart Style').waitFor();
    await widget.getByRole('button', { name: 'Chart settings' }).click();
    await expect.poll(async () => (await titles(p)).map((s) => s.replace(' (Retrograde)', '')), { timeout: 30000 }).toEqual(engineTitles(['--house-system', 'koch', '--ayanamsa', 'lahiri']));
    await widget.getByText('Vedic', { exact: true }).waitFor();
    for (const [style, name, file] of [['northIndian', 'North Indian chart', 'north-indian'], ['southIndian', 'South Indian chart', 'south-indian']] as const) {
      await widget.getByRole('button', { name: 'Chart settings' }).click();
      await widget.getByLabel('Chart Style').selectOption(style);
      await widget.getByRole('button', { name: 'Chart settings' }).click();
      const square = widget.getByRole('img', { name });
      await expect.poll(() => square.locator('[data-planet]').count(), { timeout: 30000 }).toBe(13);
      await square.locator('[data-planet="Mars"]').click(); // pinned: its drishti stay drawn
      await expect.poll(() => square.locator('[data-line]').count()).toBeGreaterThan(0);
      await widget.screenshot({ path: `${SHOTS}/${file}.png` });
      await square.locator('[data-planet="Mars"]').click();
    }
    // the settings survive a reload
    await p.reload();
    await p.getByRole('button', { name: /Birth Chart/ }).click();
    await p.getByRole('img', { name: 'South Indian chart' }).waitFor({ timeout: 60000 });
  }, SLOW);

  it('the relocation panel relocates to a searched city, shows the relocated chart and resets', async () => {
    const p = t.page;
    const rec = await recordShown(p);
    await birthInLima(p);
    const box = p.getByRole('search', { name: 'Search cities on the globe' });
    const field = box.getByLabel('Search city');
    await expect.poll(() => field.isEnabled(), { timeout: 60000 }).toBe(true);
    await field.fill('Tokyo');
    await box.getByRole('option', { name: /^Tokyo/ }).first().click();
    await p.getByRole('button', { name: 'Relocation Chart' }).click();
    await p.getByRole('dialog', { name: /^Relocation: Tokyo/ }).waitFor();
    const panel = p.locator('[data-view="relocation-panel"]');
    await panel.getByText('Angular Shifts').waitFor({ timeout: 60000 });
    await panel.getByText(/^\d+ of 13$/).waitFor();
    expect(await panel.locator('.shift-badge').allTextContents()).toEqual([expect.stringMatching(/^[+-]\d+\.\d°$/), expect.stringMatching(/^[+-]\d+\.\d°$/)]);
    await panel.screenshot({ path: `${SHOTS}/relocation.png` });

    await panel.getByRole('button', { name: 'Relocate Here' }).click();
    await p.locator('[data-view="relocated-note"]').getByText(/Relocated to Tokyo/).waitFor();
    await panel.getByRole('button', { name: /Reset/ }).waitFor();
    // the widget's relocated tab
    await p.getByRole('button', { name: /Birth Chart/ }).click();
    const widget = p.locator('[data-view="chart-widget"]');
    await widget.getByRole('tab', { name: /^Tokyo/ }).click();
    await p.getByRole('dialog', { name: 'Relocated Chart' }).getByText(/^@ Tokyo/).waitFor();
    await expect.poll(() => widget.locator('[data-view="chart-wheel"] [data-planet]').count()).toBe(13);
    await p.screenshot({ path: `${SHOTS}/relocated.png` });

    await panel.getByRole('button', { name: /Reset/ }).click();
    await expect.poll(() => p.locator('[data-view="relocated-note"]').count(), { timeout: 30000 }).toBe(0);
    await panel.getByText(/Click on a location on the globe/).waitFor();
    expect(await rec.shown()).toEqual(expect.arrayContaining([expect.stringMatching(/^Relocated to Tokyo.*: the angles and houses are those of this place now; the planetary lines stay where they are\.$/), expect.stringContaining('Returned to standard chart view.')]));
  }, SLOW);
});
