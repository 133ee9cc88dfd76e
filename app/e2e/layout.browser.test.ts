// The workspace's layout on the real studio (lineatlas-serve, the WebAssembly engine, headless
// Chromium with software WebGL): whatever a panel holds, the globe's canvas keeps the map area's
// size inside the window and still shows its lines; a long list scrolls inside its panel and the
// page itself never scrolls.
import { mkdirSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { canvas, globe, spots } from './globeProbe';
import { browserSuite } from './harness';
import { addPartner, enterBirth } from './steps';

const SHOTS = process.env.LINEATLAS_LAYOUT_SHOTS ?? '/tmp/lineatlas-layout-shots';
mkdirSync(SHOTS, { recursive: true });
const t = browserSuite({ webgl: true, actionTimeoutMs: 120_000 });
const LONG = 180_000;

interface Viewport {
  width: number;
  height: number;
}
const DESKTOP: Viewport = { width: 1440, height: 900 };
const LAPTOP: Viewport = { width: 1024, height: 768 };
const PHONE: Viewport = { width: 390, height: 844 };

const toolbar = (p: Page) => p.getByRole('navigation', { name: 'Workspace' });
const scoutPanel = (p: Page) => p.locator('[data-view="scout-panel"]');

/** A birth entered in a fresh window of this size (the globe probe on); waits for its lines. */
async function start(p: Page, viewport: Viewport) {
  await p.setViewportSize(viewport);
  await enterBirth(p, t.origin, { diagnostics: true });
}

/** How far the page and the workspace are scrolled, and how tall the page is. */
const pageScroll = (p: Page) =>
  p.evaluate(() => {
    const doc = document.scrollingElement!;
    const ws = document.querySelector('.workspace')!;
    return { height: doc.scrollHeight, window: innerHeight, scrolled: doc.scrollTop + ws.scrollTop };
  });

/** The element's box lies inside the window (no edge beyond it). */
async function inWindow(p: Page, el: Locator, what: string) {
  const box = (await el.boundingBox())!;
  const win = p.viewportSize()!;
  const beyond = [
    box.x < -0.5 && 'left',
    box.y < -0.5 && 'top',
    box.x + box.width > win.width + 0.5 && 'right',
    box.y + box.height > win.height + 0.5 && 'bottom',
  ].filter(Boolean);
  expect(beyond, `${what}: edges beyond the window (${JSON.stringify(box)})`).toEqual([]);
}

/**
 * The globe as the user must see it with `what` open: its canvas the map area's size and inside
 * the window, every path drawn, a solid line shown on the bare canvas (unless `covered`: a modal
 * dialog or the phone's sheet hides most of it), and the page unscrolled.
 */
async function globeHolds(p: Page, what: string, covered = false) {
  // once the layout has settled (the toolbar's widening is a transition, slow on a loaded
  // machine) the canvas follows its host's size
  await expect
    .poll(
      () =>
        p.evaluate(() => {
          if (document.getAnimations().some((a) => a instanceof CSSTransition)) return false;
          const c = document.querySelector('[data-slot="map-view"] .globe-host canvas')!.getBoundingClientRect();
          const a = document.querySelector('.map-area')!.getBoundingClientRect();
          const same = (x: number, y: number) => Math.abs(x - y) <= 1;
          return same(c.left, a.left) && same(c.top, a.top) && same(c.width, a.width) && same(c.height, a.height);
        }),
      { timeout: 60_000, message: `${what}: the globe's canvas fills the map area` },
    )
    .toBe(true);
  await inWindow(p, canvas(p), `${what}: the globe's canvas`);
  const n = Number(await globe(p).getAttribute('data-path-count'));
  expect(n).toBeGreaterThanOrEqual(52);
  await p.locator(`[data-slot="map-view"] .globe-host[data-paths-drawn="${n}"]`).waitFor({ state: 'attached', timeout: LONG });
  if (!covered) await expect.poll(async () => (await spots(p, 'line')).onLine !== null, { timeout: 60_000, message: `${what}: a line shows on the globe` }).toBe(true);
  const scroll = await pageScroll(p);
  expect(scroll.scrolled, `${what}: the page scrolled`).toBe(0);
  expect(scroll.height, `${what}: the page's height`).toBeLessThanOrEqual(scroll.window);
}

/** The scout's ranked cities listed (its run complete). */
async function openScout(p: Page) {
  await toolbar(p).getByRole('button', { name: 'Scout Locations' }).click();
  await expect.poll(() => scoutPanel(p).getAttribute('data-phase'), { timeout: LONG }).toBe('complete');
  await expect.poll(() => scoutPanel(p).locator('[data-view="scout-city"]').count(), { timeout: LONG }).toBeGreaterThan(20);
}

describe('workspace layout', () => {
  it.each([
    ['1440×900', DESKTOP],
    ['1024×768', LAPTOP],
    ['390×844', PHONE],
  ])('at %s the scout’s ranked cities scroll inside its panel; the globe keeps the window', async (size, viewport) => {
    const p = t.page;
    await start(p, viewport);
    await openScout(p);
    const panel = scoutPanel(p);
    await inWindow(p, panel, 'the scout panel');
    const m = await panel.evaluate((el) => ({ scroll: el.scrollHeight, client: el.clientHeight }));
    expect(m.scroll).toBeGreaterThan(m.client);
    // the phone's sheet covers most of the globe: too little bare canvas to pick a lone line on
    const sheet = viewport === PHONE;
    await globeHolds(p, 'the scout panel', sheet);
    await p.screenshot({ path: `${SHOTS}/scout-${size.replace('×', 'x')}.png` });

    // the last ranked city brought into view scrolls the panel, not the page
    const last = panel.locator('[data-view="scout-city"]').last();
    await last.scrollIntoViewIfNeeded();
    expect(await panel.evaluate((el) => el.scrollTop)).toBeGreaterThan(0);
    await inWindow(p, last, 'the last ranked city');
    expect((await pageScroll(p)).scrolled).toBe(0);

    // its settings open inside the same panel
    await panel.getByRole('button', { name: 'Settings' }).click();
    await panel.locator('#scout-settings').waitFor();
    await inWindow(p, panel, 'the scout panel with its settings');
    await globeHolds(p, 'the scout settings', sheet);
  }, 2 * LONG);

  /** A toolbar panel or other view: how the user opens it, what then shows, how it closes. */
  interface Opened {
    name: string;
    /** a modal dialog, whose backdrop covers the globe */
    modal?: boolean;
    open(p: Page): Promise<Locator>;
    close(p: Page, shown: Locator): Promise<void>;
  }
  const tool = (name: string) => (p: Page) => toolbar(p).getByRole('button', { name, exact: true }).click();
  const escape = async (p: Page, shown: Locator) => {
    await p.keyboard.press('Escape');
    await shown.waitFor({ state: 'detached' });
  };
  const toggleOff = (name: string) => async (p: Page, shown: Locator) => {
    await tool(name)(p);
    await shown.waitFor({ state: 'detached' });
  };
  const VIEWS: Opened[] = [
    {
      name: 'Favorites',
      open: async (p) => (await tool('Favorites')(p), p.getByRole('region', { name: 'Favorite Cities' })),
      close: toggleOff('Favorites'),
    },
    {
      name: 'Export Report',
      modal: true,
      open: async (p) => (await tool('Export Report')(p), p.getByRole('dialog', { name: 'Export Report' })),
      close: escape,
    },
    {
      name: 'Relocation Chart',
      open: async (p) => {
        await tool('Relocation Chart')(p);
        const panel = p.locator('[data-view="relocation-panel"]');
        await panel.locator('.skeleton').waitFor({ state: 'detached', timeout: LONG });
        return panel;
      },
      close: toggleOff('Relocation Chart'),
    },
    {
      name: 'Preferences',
      open: async (p) => (await tool('Preferences')(p), p.getByRole('region', { name: 'Planetary Lines' })),
      close: escape,
    },
    {
      name: 'the chart wheel',
      open: async (p) => {
        await p.getByRole('button', { name: /Birth Chart/ }).click();
        const widget = p.getByRole('dialog', { name: 'Birth Chart' });
        await expect.poll(() => widget.getByRole('img', { name: 'Chart wheel' }).locator('[data-planet]').count(), { timeout: 60_000 }).toBe(13);
        return widget;
      },
      close: async (p, shown) => {
        await shown.getByRole('button', { name: 'Minimize chart' }).click();
        await shown.waitFor({ state: 'detached' });
      },
    },
    {
      name: 'Transits',
      open: async (p) => {
        await toolbar(p).getByRole('switch', { name: 'Transits' }).click();
        await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-count')), { timeout: LONG }).toBeGreaterThanOrEqual(52);
        return p.getByRole('region', { name: 'Time scrubber' });
      },
      close: async (p, shown) => {
        await toolbar(p).getByRole('switch', { name: 'Transits' }).click();
        await shown.waitFor({ state: 'detached' });
      },
    },
    {
      name: 'My Charts',
      modal: true,
      open: async (p) => (await tool('My Charts')(p), p.getByRole('dialog', { name: 'My Birth Charts' })),
      close: escape,
    },
    {
      name: 'Edit Birth Data',
      modal: true,
      open: async (p) => (await tool('Edit Birth Data')(p), p.getByRole('dialog', { name: 'Edit Birth Data' })),
      close: escape,
    },
    {
      // two panels at once: the searched city's card and its analysis
      name: 'a searched city and its analysis',
      open: async (p) => {
        const box = p.getByRole('search', { name: 'Search cities on the globe' });
        const field = box.getByLabel('Search city');
        await expect.poll(() => field.isEnabled(), { timeout: 60_000 }).toBe(true);
        await field.fill('Tokyo');
        await box.getByRole('option', { name: /^Tokyo/ }).first().click();
        await p.locator('[data-view="location-analysis"]').waitFor();
        return p.getByRole('dialog', { name: /^Tokyo/ });
      },
      close: async () => {},
    },
    {
      name: 'Flights',
      open: async (p) => {
        await p.getByRole('dialog', { name: /^Tokyo/ }).getByRole('button', { name: 'Flights' }).click();
        const flights = p.getByRole('dialog', { name: 'Flights' });
        await flights.getByLabel('Departure airport').waitFor();
        return flights;
      },
      close: async (p, shown) => {
        await shown.getByRole('button', { name: 'Close' }).click();
        const city = p.getByRole('dialog', { name: /^Tokyo/ });
        await city.getByRole('button', { name: 'Close' }).click();
        await city.waitFor({ state: 'detached' });
        await escape(p, p.locator('[data-view="location-analysis"]'));
      },
    },
    {
      name: 'Duo Mode',
      open: async (p) => {
        await addPartner(p, { name: 'Sam', date: '1981-04-22', time: '07:40', city: 'Madrid' });
        const panel = p.getByRole('region', { name: 'Compatible Spots' });
        await expect.poll(() => panel.getByRole('list', { name: 'Compatible spots' }).locator('.duo-card-main').count(), { timeout: LONG }).toBeGreaterThan(0);
        return panel;
      },
      close: async (p, shown) => {
        await tool('Duo: Sam')(p);
        await shown.waitFor({ state: 'detached' });
      },
    },
  ];

  it.each([
    ['1440×900', DESKTOP],
    ['1024×768', LAPTOP],
  ])('at %s every view the toolbar opens leaves the globe at the window’s size, showing its lines', async (_size, viewport) => {
    const p = t.page;
    await start(p, viewport);
    await globeHolds(p, 'the bare workspace');
    for (const view of VIEWS) {
      const shown = await view.open(p);
      await shown.waitFor();
      await inWindow(p, shown, view.name);
      await globeHolds(p, view.name, view.modal);
      await view.close(p, shown);
    }
  }, 6 * LONG);
});
