// Starts lineatlas-serve and headless Chromium for the browser tests.
import { spawn, type ChildProcess } from 'node:child_process';
import { chromium, type Browser } from 'playwright-core';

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
