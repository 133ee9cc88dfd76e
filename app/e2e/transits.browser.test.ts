// The transit overlay in the workspace, in headless Chromium with software WebGL and the real
// engine: the Transits switch draws the sky's lines of the scrubber's moment on the globe, and
// moving the slider draws those of another moment.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

const globe = (p: Page) => p.locator('[data-slot="map-view"] [data-view="globe"]');

describe('transit overlay', () => {
  it('the Transits switch draws transit lines; moving the slider draws those of the new moment; switching off removes them', async () => {
    const p = t.page;
    await p.goto(`${t.origin}/guest`);
    await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
    await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });

    const transits = p.getByRole('switch', { name: 'Transits' });
    expect(await transits.getAttribute('aria-checked')).toBe('false');
    expect(await globe(p).getAttribute('data-transit-count')).toBe('0');
    await transits.click();
    const scrubber = p.getByRole('region', { name: 'Time scrubber' });
    await scrubber.waitFor();

    // the 52 angle lines of the moment (ASC/DSC may be split) and the paran circles
    await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-count')), { timeout: 120000 }).toBeGreaterThanOrEqual(52);
    const firstJd = Number(await globe(p).getAttribute('data-transit-jd'));
    const date = scrubber.locator('[data-view="transit-date"]');
    const firstDate = await date.textContent();
    await p.screenshot({ path: `${SHOTS}/transits-on.png` });

    // the slider to its start: the moment and the drawn lines follow
    const slider = p.getByRole('slider', { name: 'Transit moment' });
    await slider.focus();
    await p.keyboard.press('Home');
    await expect.poll(() => date.textContent()).not.toBe(firstDate);
    const moment = await scrubber.getAttribute('data-moment');
    await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-jd')), { timeout: 120000 }).toBeLessThan(firstJd - 300);
    const jd = Number(await globe(p).getAttribute('data-transit-jd'));
    const local = new Date(moment!);
    expect(jd).toBeCloseTo(local.getTime() / 86_400_000 + 2_440_587.5, 6);
    expect(Number(await globe(p).getAttribute('data-transit-count'))).toBeGreaterThanOrEqual(52);

    // a filter that keeps only the Sun: the marker shows and four lines stay
    await p.getByRole('button', { name: 'Transit line filters' }).click();
    const filter = p.getByRole('dialog', { name: 'Transit Line Filters' });
    await filter.getByRole('button', { name: 'None' }).click();
    await filter.getByRole('button', { name: /Sun/ }).click();
    await filter.getByRole('switch', { name: 'Parans' }).uncheck();
    await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-count'))).toBeGreaterThanOrEqual(4);
    expect(Number(await globe(p).getAttribute('data-transit-count'))).toBeLessThanOrEqual(6);
    expect(await p.locator('[data-view="filter-marker"]').count()).toBe(1);
    await p.screenshot({ path: `${SHOTS}/transits-filter.png` });
    await p.keyboard.press('Escape');
    await filter.waitFor({ state: 'detached' });

    await transits.click();
    await expect.poll(() => globe(p).getAttribute('data-transit-count')).toBe('0');
    expect(await scrubber.count()).toBe(0);
  }, SLOW);
});
