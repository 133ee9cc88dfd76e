// The report and export panel in the studio, in headless Chromium with the real engine: the
// line report downloads as a PDF, the visible lines as GeoJSON, and the scout's rankings as CSV
// (or, while the scout has none yet, the panel says so) and the globe as a PNG; each file parses.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';
import { enterBirth } from './steps';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-globe-shots';
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ webgl: true, viewport: { width: 1280, height: 800 }, actionTimeoutMs: 60_000 });

/** Clicks the control and returns the downloaded file's bytes and suggested name. */
async function downloadFrom(p: Page, control: Locator): Promise<{ name: string; bytes: Buffer }> {
  const [download] = await Promise.all([p.waitForEvent('download'), control.click()]);
  const file = join(SHOTS, `report-test-${download.suggestedFilename()}`);
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: readFileSync(file) };
}

const pdftotext = (bytes: Buffer): string | null => {
  try {
    return execFileSync('pdftotext', ['-enc', 'UTF-8', '-', '-'], { input: bytes, encoding: 'utf8' });
  } catch {
    return null;
  }
};

describe('report and export panel', () => {
  it('downloads the report as a PDF, the lines as GeoJSON, and the scout rankings as CSV or the globe as PNG', async () => {
    const p = t.page;
    // a chart for Lima entered through the address prefill
    await enterBirth(p, t.origin);
    await p.locator('[data-slot="map-view"] .globe-host[data-globe-ready="true"]').waitFor({ state: 'attached', timeout: 60_000 });

    await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'Export Report' }).click();
    const panel = p.getByRole('dialog', { name: 'Export Report' });
    await panel.waitFor();
    for (const chip of ['Sun MC', 'Venus DSC', 'Moon IC']) await panel.getByRole('button', { name: chip, exact: true }).click();
    await panel.getByRole('button', { name: '5', exact: true }).click();
    expect(await panel.getByText('3 lines selected').count()).toBe(1);
    await p.screenshot({ path: `${SHOTS}/report-panel.png` });

    // the report
    const pdf = await downloadFrom(p, panel.getByRole('button', { name: 'Download Report (3 lines)' }));
    expect(pdf.name).toMatch(/^astrocartography-report-\d{4}-\d\d-\d\d\.pdf$/);
    expect(pdf.bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(pdf.bytes.subarray(-8).toString('latin1')).toContain('%%EOF');
    const text = pdftotext(pdf.bytes);
    if (text !== null) {
      for (const s of ['BIRTH DETAILS', '1978-11-03', 'Lima', '3 LINES ANALYZED', 'MC Line', 'DSC Line', 'IC Line']) expect(text, s).toContain(s);
      // the world map after the cover; after the line pages a regional map headed by a place the line pages list
      const pages = text.split('\f');
      expect(pages[1]).toContain('World Map');
      expect(pages[1]).toContain('Legend');
      const regional = pages.filter((page) => page.includes('Regional Map'));
      expect(regional.length).toBeGreaterThanOrEqual(1);
      const heading = regional[0]!.split('\n').map((l) => l.trim()).find((l) => l.includes(', ') && pages.some((page) => !page.includes('Regional Map') && page.includes(l)));
      expect(heading, regional[0]).toBeTruthy();
      expect(text).toContain(`1 of ${5 + regional.length}`);
      try {
        execFileSync('pdftoppm', ['-png', '-r', '70', '-f', '2', '-l', '2', '-', `${SHOTS}/report-world-map`], { input: pdf.bytes });
        execFileSync('pdftoppm', ['-png', '-r', '70', '-f', '6', '-l', '6', '-', `${SHOTS}/report-regional-map`], { input: pdf.bytes });
      } catch {
        // pictures for looking at only
      }
    }
    await expect.poll(() => panel.getByRole('status').textContent()).toBe('Report downloaded with 5 cities per line!');

    // the visible lines
    const lines = await downloadFrom(p, panel.getByRole('button', { name: 'Lines (GeoJSON)' }));
    expect(lines.name).toMatch(/\.geojson$/);
    const fc = JSON.parse(lines.bytes.toString('utf8')) as { type: string; features: { properties: { kind: string; planet: string; angle: string } }[] };
    expect(fc.type).toBe('FeatureCollection');
    expect(fc.features.filter((f) => f.properties.kind === 'planetary').length).toBeGreaterThanOrEqual(40);
    expect(fc.features.some((f) => f.properties.planet === 'Sun' && f.properties.angle === 'MC')).toBe(true);

    // the scout's rankings when it has them (a scout run takes minutes here: no waiting for one)
    const csvButton = panel.getByRole('button', { name: 'Scout Rankings (CSV)' });
    if (await csvButton.isEnabled()) {
      const csv = await downloadFrom(p, csvButton);
      const rows = csv.bytes.toString('utf8').trim().split('\n');
      expect(rows[0]).toBe('category,rank,city_name,country,admin1,latitude,longitude,population,benefit_score,intensity_score,volatility_score,mixed_flag,nature,top_influences');
      expect(rows.length).toBeGreaterThan(1);
    } else {
      expect(await panel.locator('[data-view="report-no-scout"]').textContent()).toBe('No scout rankings yet: open Scout and let it rank the cities first.');
    }

    // the globe as an image
    const png = await downloadFrom(p, panel.getByRole('button', { name: 'Globe Image (PNG)' }));
    expect(png.name).toMatch(/\.png$/);
    expect(png.bytes.subarray(1, 4).toString('latin1')).toBe('PNG');
    const width = png.bytes.readUInt32BE(16);
    const height = png.bytes.readUInt32BE(20);
    expect(width).toBeGreaterThan(200);
    expect(height).toBeGreaterThan(200);
    await p.screenshot({ path: `${SHOTS}/report-panel-done.png` });

    await p.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
  }, 240_000);
});
