// Starts lineatlas-serve and headless Chromium for the browser tests.
import { spawn, type ChildProcess } from 'node:child_process';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';

export const SERVE_BINARY =
  process.env.LINEATLAS_SERVE ?? new URL('../../build/bin/lineatlas-serve', import.meta.url).pathname;

export interface Served {
  origin: string;
  process: ChildProcess;
}

export function startServe(binary = SERVE_BINARY): Promise<Served> {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error(`no address from ${binary}: ${out}`)), 10000);
    child.on('error', reject);
    child.stdout!.on('data', (d: Buffer) => {
      out += d.toString();
      const m = /http:\/\/127\.0\.0\.1:\d+/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ origin: m[0], process: child });
      }
    });
  });
}

/** `webgl`: software WebGL (SwiftShader), for the globe. */
export async function launchChromium(options: { webgl?: boolean } = {}): Promise<{ browser: Browser; close: () => Promise<void> }> {
  // Playwright gives every launch a fresh temporary profile of its own.
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      ...(options.webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'] : []),
    ],
  });
  return {
    browser,
    close: () => browser.close(),
  };
}

export interface SuiteOptions {
  /** software WebGL for the globe */
  webgl?: boolean;
  viewport?: { width: number; height: number };
  /** default time limit of each page action */
  actionTimeoutMs?: number;
}

export interface Suite {
  readonly origin: string;
  readonly served: Served;
  readonly browser: Browser;
  readonly context: BrowserContext;
  readonly page: Page;
}

/**
 * One lineatlas-serve and one Chromium for the file's tests, and a fresh context and page for
 * each test (so stored data never leaks from one test into the next).
 */
export function browserSuite(options: SuiteOptions = {}): Suite {
  let served: Served | undefined;
  let browser: Browser | undefined;
  let close: (() => Promise<void>) | undefined;
  let context: BrowserContext | undefined;
  let page: Page | undefined;
  beforeAll(async () => {
    served = await startServe();
    ({ browser, close } = await launchChromium({ webgl: options.webgl ?? false }));
  });
  afterAll(async () => {
    await close?.();
    served?.process.kill();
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
      return served!.origin;
    },
    get served() {
      return served!;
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
