// Explaining lines on the real studio, in headless Chromium with software WebGL: a drawn line's
// hover tooltip and its card, the context menu's coordinate copy, the analysis of a double-clicked
// place, and the lines of a drawn zone. Points on the screen are found by projecting the drawn
// paths through the globe (the diagnostics switch's probe), after the camera has come to rest.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';
import { cameraAtRest, canvas, dblclickNearLine, globe, hoverLine, spots } from './globeProbe';

const SHOTS = process.env.LINEATLAS_EXPLAIN_SHOTS ?? '/tmp/lineatlas-explain-shots';
const SLOW = 480_000;
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 120_000 });


/** A chart for Lima entered through the address prefill; waits until its lines are drawn and the camera rests. */
async function chartOnGlobe(p: Page) {
  await enterBirth(p, t.origin, { diagnostics: true });
  const count = Number(await globe(p).getAttribute('data-path-count'));
  expect(count).toBeGreaterThanOrEqual(52);
  await p.locator(`[data-slot="map-view"] .globe-host[data-paths-drawn="${count}"]`).waitFor({ state: 'attached', timeout: 60000 });
  await cameraAtRest(p);
}

/** What the angle catalogue says, as a card shows it. */
const ANGLE_TEXTS: Record<string, { name: string; description: RegExp; word: string; clause: string }> = {
  MC: { name: 'Midheaven (MC)', description: /^Career power and public visibility\./, word: 'midheaven', clause: 'Strong for career and public ' },
  ASC: { name: 'Ascendant (ASC)', description: /^Personal vitality and self-expression\./, word: 'ascendant', clause: 'Enhances personal ' },
};

describe('explaining the lines on the globe', () => {
  it('hovering a line shows its tooltip, clicking it opens its card, and the context menu copies coordinates', async () => {
    const p = t.page;
    await t.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: t.origin });
    await chartOnGlobe(p);
    const { quiet } = await spots(p);
    // hover: the line's tooltip names its angle
    const onLine = await hoverLine(p);
    const angle = onLine.lineType!;

    // click: the card of that line, titled planet and angle, with the catalogue's texts and the cities along it
    await p.mouse.click(onLine.x, onLine.y);
    const card = p.locator('[data-view="line-card"]');
    await card.waitFor({ timeout: 30000 });
    expect(await card.getAttribute('role')).toBe('dialog');
    expect(await card.getAttribute('aria-label')).toBe(`${onLine.planet} ${angle}`);
    const texts = ANGLE_TEXTS[angle]!;
    await card.getByText(texts.name, { exact: true }).waitFor();
    await card.getByText(texts.description).waitFor();
    await card.getByText(new RegExp(`^${onLine.planet} ${angle} line: .* meets ${texts.word} themes\\. ${texts.clause}`)).waitFor();
    await card.getByRole('button', { name: 'Cities Along This Line' }).waitFor();
    // the city lookup ends in a list or in the empty-list text, never stays loading
    await expect
      .poll(async () => (await card.locator('[data-view="cities-found"]').count()) + (await card.getByText('No major cities along this line').count()), { timeout: 60000 })
      .toBe(1);
    await p.waitForTimeout(600);
    await p.screenshot({ path: `${SHOTS}/line-card.png` });
    await p.keyboard.press('Escape');
    await expect.poll(() => card.count(), { timeout: 10000 }).toBe(0);

    // right click: the context menu; "Copy Coordinates" puts the place on the clipboard
    // (the globe may still be settling after the card closed: right-click again until the menu shows)
    const menu = p.getByRole('menu');
    await expect
      .poll(async () => {
        if (await menu.isVisible()) return true;
        await p.mouse.click(quiet!.x, quiet!.y, { button: 'right' });
        // a menu still opening is not clicked again
        return menu.waitFor({ timeout: 5000 }).then(() => true, () => false);
      }, { timeout: 30000 })
      .toBe(true);
    const items = await menu.getByRole('menuitem').allTextContents();
    expect(items).toEqual(['Analyze Location', 'Relocate Here', 'Set as Local Origin', 'Timeline', 'Ask AI about this location', 'Add to Favorites', 'Copy Coordinates']);
    await p.screenshot({ path: `${SHOTS}/context-menu.png` });
    await menu.getByRole('menuitem', { name: 'Copy Coordinates' }).click();
    await p.getByText('Coordinates copied to clipboard').waitFor({ timeout: 20000 });
    const copied = await p.evaluate(() => navigator.clipboard.readText());
    expect(copied).toMatch(/^-?\d{1,2}\.\d{6}, -?\d{1,3}\.\d{6}$/);
    expect(await menu.count()).toBe(0);
  }, SLOW);

  it('a double click beside a line analyses the place, and a three-corner zone lists its lines', async () => {
    const p = t.page;
    await chartOnGlobe(p);
    const analysis = p.locator('[data-view="location-analysis"]');
    const rows = analysis.getByRole('list', { name: 'Lines at this location' }).getByRole('listitem');
    await dblclickNearLine(p, rows.first());
    expect(await analysis.getAttribute('role')).toBe('dialog');
    expect(await analysis.getAttribute('aria-label')).toMatch(/^Location Analysis -?\d+\.\d{2}°, -?\d+\.\d{2}°$/);
    expect(await rows.count()).toBeGreaterThan(0);
    const first = await rows.first().getAttribute('aria-label');
    expect(first).toMatch(/^.+ (MC|IC|ASC|DSC|.+ to (MC|IC|ASC|DSC)): score \d+$/);
    expect(Number(await rows.first().getAttribute('data-score'))).toBeGreaterThan(0);
    await rows.first().getByText(/ km from line/).waitFor();
    expect(await analysis.locator('[data-view="overall-interpretation"]').textContent()).toMatch(/(POWER ZONE|NOTABLE INFLUENCE|MODERATE INFLUENCE).*Dominant themes: /);
    await cameraAtRest(p);
    await p.screenshot({ path: `${SHOTS}/location-analysis.png` });
    await p.keyboard.press('Escape');
    await expect.poll(() => analysis.count(), { timeout: 10000 }).toBe(0);

    // a zone: three corners around a point of a line (the view's centre may lie between lines,
    // and the view has moved to the analysed place), then complete it
    await p.getByRole('button', { name: 'Draw Zone' }).click();
    await p.getByRole('status').filter({ hasText: 'Click to add zone points (0/min 3)' }).waitFor();
    await cameraAtRest(p);
    const box = (await canvas(p).boundingBox())!;
    const corners = (x: number, y: number): [number, number][] => [[x - 110, y - 80], [x + 110, y - 80], [x, y + 100]];
    const onCanvas = (pts: [number, number][]) =>
      p.evaluate((list) => {
        const el = document.querySelector('[data-slot="map-view"] .globe-host canvas');
        return list.every(([x, y]) => document.elementFromPoint(x, y) === el);
      }, pts);
    const line = (await spots(p, 'line')).onLine;
    let zone3 = line ? corners(line.x, line.y) : [];
    if (!line || !(await onCanvas(zone3))) zone3 = corners(box.x + box.width / 2, box.y + box.height / 2);
    await p.mouse.click(...zone3[0]!);
    await p.mouse.click(...zone3[1]!);
    await p.getByRole('button', { name: 'Cancel (2 pts)' }).waitFor();
    await p.mouse.click(...zone3[2]!);
    await p.getByRole('status').filter({ hasText: 'Click to add zone points (3/min 3)' }).waitFor();
    await p.getByRole('button', { name: 'Complete (3 pts)' }).click();
    const zone = p.getByRole('dialog', { name: 'Zone Analysis' });
    await zone.waitFor({ timeout: 20000 });
    await p.getByRole('status').filter({ hasText: 'Zone Active - 3 points' }).waitFor();
    const zoneLines = zone.getByRole('list', { name: 'Lines in this zone' }).getByRole('listitem');
    expect(await zoneLines.count()).toBeGreaterThan(0);
    expect(await zoneLines.first().textContent()).toMatch(/^\S+ (MC|IC|ASC|DSC)$/);
    expect(await zone.locator('[data-view="zone-summary"]').textContent()).toMatch(/^Zone contains \d+ planetary lines?, \d+ aspect lines?, and \d+ parans?\.$/);
    await p.screenshot({ path: `${SHOTS}/zone-analysis.png` });
    await zone.getByRole('button', { name: 'Clear Zone' }).click();
    await expect.poll(() => zone.count(), { timeout: 10000 }).toBe(0);
    await p.getByRole('button', { name: 'Draw Zone' }).waitFor();
  }, SLOW);
});
