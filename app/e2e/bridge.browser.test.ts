// The engine bridge in headless Chromium against lineatlas-serve: the line controller over the
// real engine worker (pthreads build on the cross-origin isolated page, the single-threaded
// build without isolation), live progress, newest-wins, and the fallback chain when the engine
// image cannot be fetched.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const t = browserSuite();

interface Opened {
  page: Page;
  bridgeUrl: string;
  engineRequests: string[];
}

// Opens the workspace (which loads the engine client) and notes the client's chunk address and
// every request for an engine file. `isolated: false` strips the isolation headers.
async function open(options: { isolated?: boolean; engineMissing?: boolean } = {}): Promise<Opened> {
  const context = t.context;
  const engineRequests: string[] = [];
  let bridgeUrl = '';
  context.on('request', (r) => {
    const url = r.url();
    if (url.includes('/engine/')) engineRequests.push(new URL(url).pathname);
    if (/\/assets\/engine-[^/]*\.js$/.test(url)) bridgeUrl = url;
  });
  if (options.engineMissing) await context.route('**/engine/**', (route) => route.fulfill({ status: 404, body: 'not here' }));
  if (options.isolated === false) {
    await context.route(`${t.origin}/**`, async (route) => {
      if (route.request().resourceType() !== 'document') return route.fallback();
      const response = await route.fetch();
      const headers = { ...response.headers() };
      delete headers['cross-origin-embedder-policy'];
      delete headers['cross-origin-opener-policy'];
      await route.fulfill({ response, headers });
    });
  }
  const page = t.page;
  await page.goto(`${t.origin}/guest`);
  await page.locator('[data-view="workspace"]').waitFor();
  await expect.poll(() => bridgeUrl, { timeout: 15000 }).not.toBe('');
  return { page, bridgeUrl, engineRequests };
}

interface Run {
  isolated: boolean;
  percents: number[];
  results: number[]; // latitude of every result the controller showed
  backend: string | null;
  error: string | null;
  lines: number | undefined;
  calculationBackend: string | undefined;
  loadingAtEnd: boolean;
}

// Drives a fresh AstroLines in the page through the given birth places (one after another,
// without waiting) and returns what it showed once the newest request settled.
function run(page: Page, bridgeUrl: string, latitudes: number[]): Promise<Run> {
  return page.evaluate(
    async ({ url, latitudes }) => {
      // (written as text so that the test runner leaves this dynamic import to the browser)
      const m = await (new Function('u', 'return import(u)') as (u: string) => Promise<any>)(url);
      const c = new m.AstroLines(null);
      const percents: number[] = [];
      const results: number[] = [];
      let shown: unknown = null;
      const done = new Promise<void>((resolve) =>
        c.subscribe(() => {
          const s = c.getState();
          if (s.progress && percents.at(-1) !== s.progress.percent) percents.push(s.progress.percent);
          if (s.result && s.result !== shown) {
            shown = s.result;
            results.push(s.result.resolvedBirth.birth.place.latitude);
          }
          if (!s.loading && (s.result || s.error)) resolve();
        }),
      );
      // Each birth goes as entered: the engine worker resolves its instant with its lines.
      for (const lat of latitudes) c.setBirth({ localDate: '1990-04-12', localTime: '08:30', place: { name: 'Paris', latitude: lat, longitude: 2.35, zone: 'Europe/Paris' } });
      await done;
      const s = c.getState();
      return {
        isolated: globalThis.crossOriginIsolated === true,
        percents,
        results,
        backend: s.backend,
        error: s.error,
        lines: s.result?.planetaryLines.length,
        calculationBackend: s.result?.calculationBackend,
        loadingAtEnd: s.loading,
      };
    },
    { url: bridgeUrl, latitudes },
  );
}

describe('engine bridge in the browser', () => {
  it.each([
    ['pthreads build on an isolated page', true, '/engine/threads/lineatlas_engine.wasm'],
    ['single-threaded build without isolation', false, '/engine/lineatlas_engine.wasm'],
  ])('%s: the engine worker computes the lines with rising progress to 100', async (_name, isolated, image) => {
    const { page, bridgeUrl, engineRequests } = await open({ isolated });
    const r = await run(page, bridgeUrl, [48.85]);
    expect(r.isolated).toBe(isolated);
    expect(r).toMatchObject({ backend: 'engine', calculationBackend: 'engine', error: null, lines: 52, loadingAtEnd: false });
    // the workspace's pre-warming may have started the engine already: then no load phase
    expect(r.percents[0]).toBeGreaterThanOrEqual(10);
    expect(r.percents.at(-1)).toBe(100);
    expect(r.percents).toEqual([...r.percents].sort((a, b) => a - b));
    // one download of this build's image (compiled once by the page) and of each kernel
    const fetched = (suffix: string) => engineRequests.filter((p) => p.endsWith(suffix));
    expect(fetched('.wasm')).toEqual([image]);
    expect(fetched('.bsp').sort()).toEqual(['/engine/chiron.bsp', '/engine/planets_small.bsp']);
    // the engine holds the kernels the page fetched, whole
    const sizes = await page.evaluate(async (url) => {
      const m = await (new Function('u', 'return import(u)') as (u: string) => Promise<any>)(url);
      const length = async (u: string) => Number((await fetch(u, { method: 'HEAD' })).headers.get('Content-Length'));
      return { info: await m.kernelsInfo(), planets: await length('/engine/planets_small.bsp'), chiron: await length('/engine/chiron.bsp') };
    }, bridgeUrl);
    expect(sizes.info).toEqual({ origin: 'given', planets_bytes: sizes.planets, chiron_bytes: sizes.chiron });
    expect(sizes.planets).toBeGreaterThan(1_000_000);
  }, 120000);

  it('a kernel that cannot be fetched fails the engine start at once and the fallback answers', async () => {
    await t.context.route('**/engine/planets_small.bsp', (route) => route.fulfill({ status: 404, body: 'not here' }));
    const { page, bridgeUrl } = await open();
    const r = await run(page, bridgeUrl, [48.85]);
    expect(r).toMatchObject({ error: null, backend: 'worker', calculationBackend: 'worker', lines: 48, loadingAtEnd: false });
  }, 120000);

  it('two quick requests: only the second result is shown', async () => {
    const { page, bridgeUrl } = await open();
    const r = await run(page, bridgeUrl, [10.5, 60.25]);
    expect(r.results).toEqual([60.25]);
    expect(r).toMatchObject({ backend: 'engine', lines: 52 });
  }, 120000);

  it('an engine image that cannot be fetched takes the fallback chain', async () => {
    const { page, bridgeUrl, engineRequests } = await open({ engineMissing: true });
    const r = await run(page, bridgeUrl, [48.85]);
    expect(engineRequests.length).toBeGreaterThan(0);
    expect(r.loadingAtEnd).toBe(false);
    // the analytic fallback worker answered: 12 bodies (no Chiron) × 4 line types
    expect(r).toMatchObject({ error: null, backend: 'worker', calculationBackend: 'worker', lines: 48 });
    expect(r.percents.at(-1)).toBe(100);
  }, 120000);

  it('the globe pre-warms the scout resources once: the engine, the city list and the scout worker', async () => {
    const cityRequests: string[] = [];
    t.context.on('request', (r) => {
      if (r.url().endsWith('/data/geonames-cities.json')) cityRequests.push(r.url());
    });
    const { page, bridgeUrl, engineRequests } = await open();
    await expect.poll(() => engineRequests.filter((u) => u.endsWith('.wasm')).length, { timeout: 60000 }).toBeGreaterThan(0);
    const ready = () =>
      page.evaluate(async (url) => {
        const m = await (new Function('u', 'return import(u)') as (u: string) => Promise<any>)(url);
        return m.isEngineReady() as boolean;
      }, bridgeUrl);
    await expect.poll(ready, { timeout: 60000 }).toBe(true);
    // the scout worker started ahead of any scout run
    await expect.poll(() => page.workers().filter((w) => /scout[^/]*\.js/.test(w.url())).length, { timeout: 60000 }).toBeGreaterThan(0);
    // the page's list and the scout worker's own copy, nothing more
    await expect.poll(() => cityRequests.length, { timeout: 60000 }).toBeGreaterThanOrEqual(1);
    expect(cityRequests.length).toBeLessThanOrEqual(2);
  }, 120000);
});
