// A browser that goes away in the middle of an import, on a profile kept on disk (the real
// studio, headless Chromium): the next start reaches the workspace, and every chart the studio
// had reported saved is there whole; the file cut off mid-import is in the library all or none.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { chromiumOptions, startServe, type Served } from './serve';
import { MAP_URL, THREE_CHARTS_CSV } from './steps';

const SLOW = 300_000;

const CSV = THREE_CHARTS_CSV;
const SAVED = [
  ['Ada', '1990-04-12 08:30 · Paris, France'],
  ['Ben', '1985-07-01 16:45 · Tokyo, Japan'],
  ['Cleo', '2000-02-29 23:10 · Rome, Italy'],
] as const;
// big enough that its import is still running when the browser goes
const BIG_COUNT = 4000;
const BIG = [
  'name,date,time,place,latitude,longitude,zone',
  ...Array.from({ length: BIG_COUNT }, (_, i) => `Import ${String(i).padStart(4, '0')},1970-01-${String((i % 28) + 1).padStart(2, '0')},12:00,"Quito, Ecuador",-0.1807,-78.4678,America/Guayaquil`),
  '',
].join('\n');

let origin = '';
let own: Served | undefined;
let profile = '';
const errors: string[] = [];

beforeAll(async () => {
  origin = inject('lineatlasOrigin') ?? '';
  if (!origin) {
    own = await startServe();
    origin = own.origin;
  }
  profile = mkdtempSync(path.join(tmpdir(), 'lineatlas-crash-'));
});
afterAll(() => {
  own?.process.kill();
  rmSync(profile, { recursive: true, force: true });
});

async function open(): Promise<{ context: BrowserContext; page: Page }> {
  const context = await chromium.launchPersistentContext(profile, { ...chromiumOptions(false), viewport: { width: 1440, height: 900 } });
  context.setDefaultTimeout(60_000);
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  await page.goto(`${origin}/guest`);
  await page.waitForURL(MAP_URL);
  return { context, page };
}

const library = (p: Page) => p.getByRole('dialog', { name: 'My Birth Charts' });
async function openLibrary(p: Page) {
  await p.getByRole('navigation', { name: 'Workspace' }).getByRole('button', { name: 'My Charts' }).click();
  await library(p).waitFor();
}
const importFile = (p: Page, name: string, text: string) =>
  library(p).getByLabel('Chart file to import').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
/** The library's count line ("N charts" or "M of N charts"). */
const countLine = (p: Page) => library(p).locator('p.hint[aria-live="polite"]').textContent();

describe('a browser closed during an import', () => {
  it('keeps every chart reported saved, whole, and the cut-off file all or none; the studio starts', async () => {
    const first = await open();
    await openLibrary(first.page);
    await importFile(first.page, 'family.csv', CSV);
    await library(first.page).locator('[data-view="chart-transfer"]').getByText('Added 3 charts.').waitFor();
    // the big file: the browser goes before its import reports anything
    await importFile(first.page, 'big.csv', BIG);
    // (on a fast machine the import may already be through; the checks below hold either way)
    await library(first.page).locator('[data-view="chart-transfer"]').getByText(new RegExp(`^(Importing…|Added ${BIG_COUNT} charts\\.)$`)).waitFor();
    await first.context.close();

    const { context, page } = await open();
    try {
      await openLibrary(page);
      const total = Number(/(\d+) charts?$/.exec((await countLine(page))!)?.[1]);
      expect([SAVED.length, SAVED.length + BIG_COUNT]).toContain(total);
      const search = library(page).getByRole('searchbox', { name: 'Search charts' });
      for (const [name, summary] of SAVED) {
        await search.fill(name);
        const row = library(page).getByRole('list', { name: 'Charts' }).getByRole('listitem', { name, exact: true });
        await expect.poll(() => row.locator('small').textContent()).toBe(summary);
      }
      // the cut-off file: none of it or all of it
      await search.fill('Import');
      await expect.poll(() => countLine(page)).toBe(`${total === SAVED.length ? 0 : BIG_COUNT} of ${total} charts`);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  }, SLOW);
});
