// The workspace's layout on the real studio (lineatlas-serve, the WebAssembly engine, headless
// Chromium with software WebGL): whatever a panel holds, the globe's canvas keeps the map area's
// size inside the window and still shows its lines; a long list scrolls inside its panel and the
// page itself never scrolls.
import { mkdirSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { cameraAtRest, canvas, globe, hoverLine, spots, type Spot } from './globeProbe';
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

/**
 * At every screen size, every panel and dialog opened in turn: what the user needs at that moment
 * (the title card, the city search, the camera controls with "Reset view", the chart pill, the
 * open view's own buttons; in a modal dialog its one row of actions) lies inside the window with
 * nothing drawn over it, tested by hit-testing the element's centre and corners.
 */
describe('every screen size: nothing the user needs is covered', () => {
  const SHOT_DIR = '/tmp/lineatlas-shots';
  mkdirSync(SHOT_DIR, { recursive: true });

  interface Size {
    name: string;
    viewport: Viewport;
    touch?: boolean;
  }
  const SIZES: Size[] = [
    { name: '1024x768', viewport: LAPTOP },
    { name: '1280x800', viewport: { width: 1280, height: 800 } },
    { name: '1440x900', viewport: DESKTOP },
    { name: '1920x1080', viewport: { width: 1920, height: 1080 } },
    { name: '390x844', viewport: PHONE, touch: true },
  ];

  /**
   * The points of `el` (centre and corners, a few pixels in) where something else is hit first, described
   * by that element's tag, classes and nearest view. An element that lets the pointer through (the
   * title card) is hit-tested as if it took it: what counts is whether it is drawn on top.
   */
  const coveredPoints = (el: Locator) =>
    el.evaluate((node) => {
      const e = node as HTMLElement;
      const saved = e.style.pointerEvents;
      e.style.pointerEvents = 'auto';
      try {
        const r = e.getBoundingClientRect();
        // corners taken inside the rounding (a rounded corner's tip is not the element's)
        const radius = Math.min(parseFloat(getComputedStyle(e).borderTopLeftRadius) || 0, r.width / 2, r.height / 2);
        const d = Math.min(Math.max(3, 0.3 * radius + 1), r.width / 4, r.height / 4);
        const points: [number, number][] = [
          [r.left + r.width / 2, r.top + r.height / 2],
          [r.left + d, r.top + d],
          [r.right - d, r.top + d],
          [r.left + d, r.bottom - d],
          [r.right - d, r.bottom - d],
        ];
        const name = (h: Element) => {
          const view = h.closest('[data-view]')?.getAttribute('data-view');
          return `${h.tagName.toLowerCase()}${[...h.classList].map((c) => `.${c}`).join('')}${view ? ` in ${view}` : ''}`;
        };
        return points.flatMap(([x, y]) => {
          const hit = document.elementFromPoint(x, y);
          return hit && (hit === e || e.contains(hit)) ? [] : [`(${Math.round(x)}, ${Math.round(y)}): ${hit ? name(hit) : 'nothing'}`];
        });
      } finally {
        e.style.pointerEvents = saved;
      }
    });

  async function reachable(p: Page, el: Locator, what: string) {
    await inWindow(p, el, what);
    expect(await coveredPoints(el), `${what}: covered`).toEqual([]);
  }

  /** The buttons of `view` in sight: wholly inside the view and every scrolled box around them. */
  async function ownButtons(view: Locator): Promise<Locator[]> {
    const inside = await view.evaluate((node) => {
      const within = (r: DOMRect, box: DOMRect) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5 && r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;
      return [...node.querySelectorAll('button')].map((b) => {
        const r = b.getBoundingClientRect();
        if (r.width === 0 || r.height === 0) return false;
        for (let a = b.parentElement; a; a = a.parentElement) {
          if ((a === node || getComputedStyle(a).overflow !== 'visible') && !within(r, a.getBoundingClientRect())) return false;
          if (a === node) break;
        }
        return true;
      });
    });
    const all = await view.locator('button').all();
    return all.filter((_b, i) => inside[i]);
  }

  /** Notices (toasts) come and go over anything: the checks wait until none shows. */
  const noNotices = (p: Page) => expect.poll(() => p.locator('.toast').count(), { timeout: 30_000 }).toBe(0);

  /** The workspace's standing pieces and the open view's own buttons, none covered. */
  async function nothingCovered(p: Page, size: Size, view: Locator | null, what: string) {
    // the pointer off the toolbar (widened under it, it lies over the map by design)
    const win = p.viewportSize()!;
    if (!size.touch) await p.mouse.move(win.width - 2, win.height / 2);
    await expect.poll(() => p.evaluate(() => document.getAnimations().filter((a) => a instanceof CSSTransition).length), { timeout: 30_000 }).toBe(0);
    await noNotices(p);
    await reachable(p, p.locator('[data-view="map-status"]'), `${what}: the title card`);
    await reachable(p, p.getByRole('search', { name: 'Search cities on the globe' }), `${what}: the city search`);
    for (const name of ['Zoom in', 'Zoom out', 'Reset view']) await reachable(p, p.getByRole('button', { name, exact: true }), `${what}: "${name}"`);
    const pill = p.locator('[data-view="chart-pill"]');
    if (await pill.count()) await reachable(p, pill, `${what}: the chart pill`);
    if (view) {
      const buttons = await ownButtons(view);
      expect(buttons.length, `${what}: buttons in view`).toBeGreaterThan(0);
      for (const b of buttons) await reachable(p, b, `${what}: its button "${(await b.getAttribute('aria-label')) ?? (await b.textContent())?.trim()}"`);
    }
  }

  /** A modal dialog: inside the window, one row of actions in view and reachable, one "Cancel". */
  async function dialogFits(p: Page, dialog: Locator, what: string) {
    await noNotices(p);
    await inWindow(p, dialog, what);
    const actions = dialog.locator(':scope > .row.end').last();
    for (const b of await actions.locator('button').all()) await reachable(p, b, `${what}: its action "${(await b.textContent())?.trim()}"`);
    expect(await dialog.getByRole('button', { name: 'Cancel', exact: true }).count(), `${what}: "Cancel" buttons`).toBeLessThanOrEqual(1);
  }

  const shot = (p: Page, size: Size, what: string) => p.screenshot({ path: `${SHOT_DIR}/${size.name}-${what}.png` });

  it.each(SIZES.map((s) => [s.name, s] as const))('at %s every panel and dialog leaves the rest usable', async (_name, size) => {
    // a phone is a touch screen: its own context
    const own = size.touch ? await t.browser.newContext({ viewport: size.viewport, hasTouch: true, isMobile: true }) : null;
    try {
      const p = own ? await own.newPage() : t.page;
      if (own) own.setDefaultTimeout(120_000);
      else await p.setViewportSize(size.viewport);
      await enterBirth(p, t.origin, { diagnostics: true });
      await cameraAtRest(p);
      await nothingCovered(p, size, null, 'the workspace');
      await shot(p, size, 'workspace');
      const click = (el: Locator) => (size.touch ? el.tap() : el.click());
      const tool = (name: string) => click(toolbar(p).getByRole('button', { name, exact: true }));

      // a line of the globe: its card
      if (size.touch) {
        let line: Spot | null = null;
        await expect.poll(async () => (line = (await spots(p, 'line')).onLine) !== null, { timeout: 60_000 }).toBe(true);
        await p.touchscreen.tap(line!.x, line!.y);
      } else {
        const line = await hoverLine(p);
        await p.mouse.click(line.x, line.y);
      }
      const card = p.locator('[data-view="line-card"]');
      await card.waitFor();
      await nothingCovered(p, size, card, 'the line card');
      await shot(p, size, 'line-card');
      await click(card.getByRole('button', { name: 'Close line card' }));
      await card.waitFor({ state: 'detached' });

      // the layer panel
      await tool('Preferences');
      const layers = p.getByRole('region', { name: 'Planetary Lines' });
      await layers.waitFor();
      await nothingCovered(p, size, layers, 'the layer panel');
      await click(layers.getByRole('button', { name: 'Close Planetary Lines' }));
      await layers.waitFor({ state: 'detached' });

      // the scout panel, its run complete
      await tool('Scout Locations');
      const scout = scoutPanel(p);
      await expect.poll(() => scout.getAttribute('data-phase'), { timeout: LONG }).toBe('complete');
      await expect.poll(() => scout.locator('[data-view="scout-city"]').count(), { timeout: LONG }).toBeGreaterThan(0);
      await nothingCovered(p, size, scout, 'the scout panel');
      await shot(p, size, 'scout');
      // a finished run's progress card (if still up) shows a full bar
      const bar = p.locator('[data-view="loading-overlay"][data-phase="complete"] [role="progressbar"]');
      if (await bar.count()) expect(await bar.getAttribute('aria-valuenow')).toBe('100');
      await tool('Scout Locations');
      await scout.waitFor({ state: 'detached' });

      // favourites: the search field keeps a field's height
      await tool('Favorites');
      const favorites = p.getByRole('region', { name: 'Favorite Cities' });
      await favorites.waitFor();
      expect((await favorites.getByPlaceholder('Search favorites...').boundingBox())!.height).toBeLessThan(60);
      await nothingCovered(p, size, favorites, 'the favourites');
      await tool('Favorites');
      await favorites.waitFor({ state: 'detached' });

      // the chart wheel
      await click(p.getByRole('button', { name: /Birth Chart/ }));
      const widget = p.getByRole('dialog', { name: 'Birth Chart' });
      await expect.poll(() => widget.getByRole('img', { name: 'Chart wheel' }).locator('[data-planet]').count(), { timeout: 60_000 }).toBe(13);
      await nothingCovered(p, size, widget, 'the chart wheel');
      await shot(p, size, 'chart-wheel');
      await click(widget.getByRole('button', { name: size.touch ? 'Close' : 'Minimize chart' }));
      await widget.waitFor({ state: 'detached' });

      // the transit overlay: the time scrubber at the bottom, beside the legend
      await click(toolbar(p).getByRole('switch', { name: 'Transits' }));
      await expect.poll(async () => Number(await globe(p).getAttribute('data-transit-count')), { timeout: LONG }).toBeGreaterThanOrEqual(52);
      const scrubber = p.getByRole('region', { name: 'Time scrubber' });
      await nothingCovered(p, size, scrubber, 'the time scrubber');
      await click(toolbar(p).getByRole('switch', { name: 'Transits' }));
      await scrubber.waitFor({ state: 'detached' });

      // the report: a dialog on larger screens, a sheet on a phone
      await tool('Export Report');
      const report = p.locator('[data-view="report-panel"]');
      await report.waitFor();
      if (size.touch) {
        // the sheet opens unfolded
        expect(await report.getByRole('button', { name: /Export Report/ }).getAttribute('aria-expanded')).toBe('true');
        await nothingCovered(p, size, report, 'the report');
        const cancel = report.getByRole('button', { name: 'Cancel', exact: true });
        await cancel.scrollIntoViewIfNeeded();
        await click(cancel);
      } else {
        await dialogFits(p, report, 'the report');
        await p.keyboard.press('Escape');
      }
      await report.waitFor({ state: 'detached' });

      // the chart list
      await tool('My Charts');
      const charts = p.getByRole('dialog', { name: 'My Birth Charts' });
      await charts.waitFor();
      await inWindow(p, charts, 'the chart list');
      await reachable(p, charts.getByRole('button', { name: 'Close' }).or(charts.getByRole('button', { name: 'New Chart' })).first(), 'the chart list: its first action');
      await p.keyboard.press('Escape');
      await charts.waitFor({ state: 'detached' });

      // the birth dialog and its map picker: one row of actions, one "Cancel"
      await tool('Edit Birth Data');
      const birth = p.getByRole('dialog', { name: 'Edit Birth Data' });
      await birth.waitFor();
      await dialogFits(p, birth, 'the birth dialog');
      await click(birth.getByRole('button', { name: 'Select on map' }));
      const map = birth.getByRole('img', { name: 'Map' });
      await map.waitFor();
      await dialogFits(p, birth, 'the birth dialog with its map');
      await reachable(p, map, 'the map picker');
      // a click on the map is the choice: the field comes back with the point's coordinates
      const at = (await map.boundingBox())!;
      if (size.touch) await p.touchscreen.tap(at.x + at.width / 2, at.y + at.height / 2);
      else await p.mouse.click(at.x + at.width / 2, at.y + at.height / 2);
      await map.waitFor({ state: 'detached' });
      await expect.poll(() => birth.getByLabel('Birth Location').inputValue()).toMatch(/^-?\d+\.\d{4}, -?\d+\.\d{4}$/);
      await p.keyboard.press('Escape');
      await birth.waitFor({ state: 'detached' });

      // the partner dialog
      await tool('Duo Mode');
      const partner = p.getByRole('dialog', { name: 'Add Partner' });
      await partner.waitFor();
      await dialogFits(p, partner, 'the partner dialog');
      await p.keyboard.press('Escape');
      await partner.waitFor({ state: 'detached' });

      // a searched city: its card and analysis
      const search = p.getByRole('search', { name: 'Search cities on the globe' });
      const field = search.getByLabel('Search city');
      await expect.poll(() => field.isEnabled(), { timeout: 60_000 }).toBe(true);
      await field.fill('Tokyo');
      await click(search.getByRole('option', { name: /^Tokyo/ }).first());
      const city = p.getByRole('dialog', { name: /^Tokyo/ });
      await city.waitFor();
      await p.locator('[data-view="location-analysis"]').waitFor();
      await cameraAtRest(p);
      await nothingCovered(p, size, city, 'the city card');
    } finally {
      await own?.close();
    }
  }, 8 * LONG);
});
