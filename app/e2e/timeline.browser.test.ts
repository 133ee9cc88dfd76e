// Lines through time in the workspace, in headless Chromium with software WebGL and the real
// engine: the scrubber's "Progressions" draws the progressed lines of its moment and moving the
// slider moves them; a city's Timeline panel lists when the moving lines pass over it, a bar's
// hover card gives its dates and a click takes the scrubber to the exact crossing; "Solar
// Return" draws the return map of the moment's year.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { cameraAtRest, globe } from './globeProbe';
import { enterBirth } from './steps';

const SHOTS = '/tmp/lineatlas-shots';
const SLOW = 600_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });

/** The drawn path's first points (lat, lng), by id; null when it is not drawn. */
const pathStart = (p: Page, id: string) =>
  p.evaluate((pathId) => {
    const probe = (window as unknown as { lineatlasGlobeProbe: { paths(): { id: string; coords: [number, number][] }[] } }).lineatlasGlobeProbe;
    return probe.paths().find((q) => q.id === pathId)?.coords.slice(0, 3) ?? null;
  }, id);

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** The serious and critical accessibility violations axe finds inside an element: rule and targets. */
async function violationsIn(p: Page, selector: string): Promise<string[]> {
  if (!(await p.evaluate(() => 'axe' in window))) await p.addScriptTag({ content: AXE });
  return p.evaluate(async (sel) => {
    type Result = { id: string; impact: string | null; nodes: { target: unknown[] }[] };
    const axe = (window as unknown as { axe: { run(ctx: Element, o: object): Promise<{ violations: Result[] }> } }).axe;
    const r = await axe.run(document.querySelector(sel)!, { resultTypes: ['violations'] });
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${v.id} at ${v.nodes.map((n) => n.target.join(' ')).join(' | ')}`);
  }, selector);
}

const transitJd = async (p: Page) => Number(await globe(p).getAttribute('data-transit-jd'));

async function openWorkspace(p: Page) {
  await p.goto(`${t.origin}/guest`);
  await p.waitForURL(/\/project\/[0-9a-f-]{36}\/map$/);
  await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60000 });
}

describe('lines through time', () => {
  it('"Progressions" draws the progressed lines; the slider moves them; a city\'s timeline bar takes the scrubber to its exact date', async () => {
    const p = t.page;
    await openWorkspace(p);
    await enterBirth(p, t.origin, { diagnostics: true });

    await p.getByRole('switch', { name: 'Transits' }).click();
    const scrubber = p.getByRole('region', { name: 'Time scrubber' });
    await scrubber.waitFor();
    await scrubber.getByLabel('Technique').selectOption({ label: 'Progressions' });
    await expect.poll(() => scrubber.getAttribute('data-technique')).toBe('progressed');

    // the progressed Moon's MC: drawn, then elsewhere once the slider moves 2½ years on
    const moonMc = 'transit-progressed-line-Moon-MC-0';
    await expect.poll(() => pathStart(p, moonMc), { timeout: 120000 }).not.toBeNull();
    const before = (await pathStart(p, moonMc))!;
    const firstJd = await transitJd(p);
    await expect.poll(() => scrubber.locator('[data-view="technique-note"]').textContent()).toMatch(/^Progressions · progressed to /);
    const slider = scrubber.getByRole('slider', { name: 'Transit moment' });
    await slider.focus();
    await p.keyboard.press('End');
    // a progressed day is a year: the drawn moment moves by days, the Moon's MC by degrees
    await expect.poll(() => transitJd(p), { timeout: 120000 }).toBeGreaterThan(firstJd + 1);
    await expect.poll(async () => Math.abs((await pathStart(p, moonMc))![0]![1] - before[0]![1]), { timeout: 120000 }).toBeGreaterThan(5);
    expect(Number(await globe(p).getAttribute('data-transit-count'))).toBeGreaterThanOrEqual(40);

    // Tokyo's timeline from its city card: bars on a time axis, each a button naming its line
    const box = p.getByRole('search', { name: 'Search cities on the globe' });
    await box.getByLabel('Search city').fill('Tokyo');
    await box.getByRole('option', { name: /^Tokyo/ }).first().click();
    await p.getByRole('dialog', { name: /^Tokyo/ }).getByRole('button', { name: 'Timeline' }).click();
    const panel = p.getByRole('dialog', { name: 'Timeline' });
    await panel.waitFor();
    await expect.poll(() => panel.getAttribute('data-busy'), { timeout: 120000 }).toBe('false');
    const bars = panel.locator('[data-view="timeline-bar"]');
    await expect.poll(() => bars.count(), { timeout: 60000 }).toBeGreaterThan(0);
    expect(await panel.getByRole('list', { name: 'Intervals' }).getByRole('listitem').count()).toBeGreaterThan(0);
    expect(await panel.locator('.timeline-tick').count()).toBeGreaterThanOrEqual(5);

    const bar = bars.first();
    await bar.hover();
    const card = panel.getByRole('tooltip');
    await card.waitFor();
    for (const fact of ['Technique', 'Body', 'Angle', 'Start', 'End', 'Exact', 'Closest']) expect(await card.getByText(fact, { exact: true }).count()).toBe(1);
    expect(await card.textContent()).toMatch(/\d+ km/);
    await p.screenshot({ path: `${SHOTS}/timeline-panel.png` });
    expect(await violationsIn(p, '[data-view="timeline-panel"]')).toEqual([]);
    expect(await violationsIn(p, '[data-view="time-scrubber"]')).toEqual([]);

    const exactJd = Number(await bar.getAttribute('data-exact-jd'));
    const technique = await bar.getAttribute('data-technique');
    await bar.click();
    // the scrubber at the exact crossing (its local minute), showing the bar's technique
    const expected = await p.evaluate((jd) => {
      const d = new Date((jd - 2440587.5) * 86_400_000);
      const pad = (n: number) => String(n).padStart(2, '0');
      return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}`;
    }, exactJd);
    await expect.poll(() => scrubber.getAttribute('data-moment')).toBe(expected);
    expect(await scrubber.getAttribute('data-technique')).toBe(technique === 'progressed' || technique === 'directed' ? technique : 'transits-on-natal');
    await expect.poll(() => scrubber.getAttribute('data-loading'), { timeout: 120000 }).toBe('false');

    // Escape closes the panel, back to the city card
    await panel.getByRole('button', { name: 'Close timeline' }).focus();
    await p.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
  }, SLOW);

  it('the context menu\'s "Timeline" opens the timeline of the clicked place; the report can hold its best places\' timelines', async () => {
    const p = t.page;
    await openWorkspace(p);
    await enterBirth(p, t.origin, { diagnostics: true });
    // the camera's flight to the birth place over: a click names the place it lands on
    await cameraAtRest(p);

    // a right click on the globe's middle: the menu titled by the place, its "Timeline" entry
    const host = (await p.locator('[data-slot="map-view"] .globe-host').boundingBox())!;
    const at = { x: host.x + host.width / 2, y: host.y + host.height / 2 };
    const menu = p.getByRole('menu');
    await expect
      .poll(async () => {
        if (await menu.isVisible()) return true;
        await p.mouse.click(at.x, at.y, { button: 'right' });
        // a menu still opening is not clicked again
        return menu.waitFor({ timeout: 5000 }).then(() => true, () => false);
      }, { timeout: 30000 })
      .toBe(true);
    const title = (await menu.getAttribute('aria-label'))!;
    await menu.getByRole('menuitem', { name: 'Timeline' }).click();
    const panel = p.getByRole('dialog', { name: 'Timeline' });
    await panel.waitFor();
    expect(await panel.getByRole('heading').first().textContent()).toBe(`Timeline of ${title}`);
    await expect.poll(() => panel.getAttribute('data-busy'), { timeout: 120000 }).toBe('false');
    expect(await panel.getByRole('alert').count()).toBe(0);
    await p.screenshot({ path: `${SHOTS}/timeline-from-menu.png` });
    await p.keyboard.press('Escape');

    // the report with the timeline option: a timeline page for each of its best places
    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Export Report' }).click();
    const report = p.getByRole('dialog', { name: 'Export Report' });
    await report.waitFor();
    await report.getByRole('button', { name: 'Sun MC', exact: true }).click();
    const option = report.getByRole('checkbox', { name: 'Include timeline (next 5 years)' });
    expect(await option.isChecked()).toBe(false);
    await option.check();
    await p.screenshot({ path: `${SHOTS}/report-timeline-option.png` });
    const [download] = await Promise.all([p.waitForEvent('download', { timeout: 180000 }), report.getByRole('button', { name: 'Download Report (1 lines)' }).click()]);
    const file = `${SHOTS}/timeline-report.pdf`;
    await download.saveAs(file);
    await expect.poll(() => report.getByRole('status').textContent(), { timeout: 60000 }).toBe('Report downloaded!');
    const pages = execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', file, '-'], { encoding: 'utf8' }).split('\f');
    const timelines = pages.filter((pg) => pg.includes('Next 5 years'));
    expect(timelines.length).toBeGreaterThan(0);
    // each names its place and period, then its intervals or that there are none
    for (const pg of timelines) {
      expect(pg).toMatch(/[A-Z][a-z]{2} \d{1,2}, \d{4} – [A-Z][a-z]{2} \d{1,2}, \d{4} · moving lines within 500 km/);
      expect(/(Transit|Progressed|Solar arc) +\S.* \d+ km\s*$/m.test(pg) || pg.includes('No moving line comes within reach')).toBe(true);
    }
    // at least one best place has a moving line within reach in five years
    expect(timelines.some((pg) => /^\s*(Transit|Progressed|Solar arc) +\S.* \d+ km\s*$/m.test(pg))).toBe(true);
  }, SLOW);

  it('"Solar Return" draws the return map of the moment\'s year and names the return instant', async () => {
    const p = t.page;
    await openWorkspace(p);
    await enterBirth(p, t.origin, { diagnostics: true });
    await p.getByRole('switch', { name: 'Transits' }).click();
    const scrubber = p.getByRole('region', { name: 'Time scrubber' });
    await scrubber.getByLabel('Technique').selectOption({ label: 'Solar Return' });
    const note = scrubber.locator('[data-view="technique-note"]');
    await expect.poll(() => note.textContent(), { timeout: 120000 }).toMatch(/^Solar Return · return at /);
    await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-count')), { timeout: 120000 }).toBeGreaterThanOrEqual(40);
    // the birthday of 3 November: the return falls in early November of the moment's year
    const year = new Date((await scrubber.getAttribute('data-moment'))!).getFullYear();
    expect(await note.textContent()).toMatch(new RegExp(`Nov [2-5], ${year}`));
    const first = await transitJd(p);
    await expect.poll(() => pathStart(p, 'transit-solar-return-line-Sun-MC-0')).not.toBeNull();
    // (the notices of the birth entry gone, so the screenshot shows the caption)
    await expect.poll(() => p.locator('.toast').count(), { timeout: 30000 }).toBe(0);
    // the toolbar folded (it opens while it holds the focus) and the pointer off the lines
    await p.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    const toolbar = (await p.getByRole('navigation', { name: 'Workspace' }).boundingBox())!;
    await p.mouse.move(toolbar.x + 20, toolbar.y + 300);
    await p.mouse.move(1100, 300, { steps: 5 });
    await expect.poll(async () => (await p.getByRole('navigation', { name: 'Workspace' }).boundingBox())!.width).toBeLessThan(100);
    await p.screenshot({ path: `${SHOTS}/timeline-solar-return.png` });

    // a year on: the next return, one tropical year later
    await scrubber.getByRole('button', { name: '1y', exact: true }).first().click();
    await scrubber.getByRole('button', { name: 'Step forward' }).click();
    await expect.poll(() => transitJd(p), { timeout: 120000 }).toBeGreaterThan(first + 300);
    expect((await transitJd(p)) - first).toBeCloseTo(365.24, 0);
  }, SLOW);
});
