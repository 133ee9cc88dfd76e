// The browser tests' suite helper: the run's lineatlas-serve and Chromium (started once by
// e2e/globalSetup.ts), a fresh context and page for each test, and a record of what a page
// showed, so that tests wait for final states and check passing ones afterwards.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, inject } from 'vitest';
import { chromiumOptions, startServe, type Served } from './serve';

export { SERVE_BINARY, startServe } from './serve';

export interface SuiteOptions {
  /** software WebGL for the globe */
  webgl?: boolean;
  viewport?: { width: number; height: number };
  /** default time limit of each page action */
  actionTimeoutMs?: number;
}

export interface Suite {
  readonly origin: string;
  readonly browser: Browser;
  readonly context: BrowserContext;
  readonly page: Page;
}

/**
 * Connects the file to the run's server and browser (a file run on its own, without the global
 * setup, starts its own), and gives each test a fresh context and page, so stored data never
 * leaks from one test into the next.
 */
export function browserSuite(options: SuiteOptions = {}): Suite {
  const webgl = options.webgl ?? false;
  let origin: string | undefined;
  let browser: Browser | undefined;
  let own: Served | undefined;
  let context: BrowserContext | undefined;
  let page: Page | undefined;
  beforeAll(async () => {
    const endpoint = inject(webgl ? 'chromiumWebglEndpoint' : 'chromiumEndpoint');
    if (endpoint) {
      origin = inject('lineatlasOrigin');
      browser = await chromium.connect(endpoint);
    } else {
      own = await startServe();
      origin = own.origin;
      browser = await chromium.launch(chromiumOptions(webgl));
    }
  });
  afterAll(async () => {
    // For a connected browser this only disconnects; the run's browser stays up.
    await browser?.close();
    own?.process.kill();
  });
  beforeEach(async () => {
    context = await browser!.newContext({ viewport: options.viewport ?? { width: 1440, height: 900 } });
    if (options.actionTimeoutMs) context.setDefaultTimeout(options.actionTimeoutMs);
    page = await context.newPage();
  });
  afterEach(async () => {
    await context?.close();
  });
  return {
    get origin() {
      return origin!;
    },
    get browser() {
      return browser!;
    },
    get context() {
      return context!;
    },
    get page() {
      return page!;
    },
  };
}

/**
 * Records every text the page shows, however briefly (notices, captions), and every progress
 * value (as "progress N"), from its next navigation on; `shown()` returns them in order. Call
 * before `goto`.
 */
export async function recordShown(p: Page): Promise<{ shown: () => Promise<string[]> }> {
  await p.addInitScript(() => {
    const w = window as unknown as { __shown: string[] };
    w.__shown = [];
    const note = (text: string | null | undefined) => {
      const t = text?.trim();
      if (t && w.__shown[w.__shown.length - 1] !== t) w.__shown.push(t);
    };
    const progress = (el: Element) => note(`progress ${el.getAttribute('aria-valuenow')}`);
    new MutationObserver((records) => {
      for (const r of records) {
        if (r.type === 'characterData') note(r.target.textContent);
        if (r.type === 'attributes' && r.target instanceof Element) progress(r.target);
        for (const n of r.addedNodes) {
          if (n.nodeType === Node.TEXT_NODE) note(n.textContent);
          else if (n instanceof HTMLElement) {
            const walker = document.createTreeWalker(n, NodeFilter.SHOW_TEXT);
            for (let t = walker.nextNode(); t; t = walker.nextNode()) note(t.textContent);
            for (const el of [n, ...n.querySelectorAll('[aria-valuenow]')]) if (el.hasAttribute('aria-valuenow')) progress(el);
          }
        }
      }
    }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['aria-valuenow'] });
  });
  return { shown: () => p.evaluate(() => (window as unknown as { __shown?: string[] }).__shown ?? []) };
}
