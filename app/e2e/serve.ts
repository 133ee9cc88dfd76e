// The studio and the browser the browser tests run against: lineatlas-serve on a free port and
// headless Chromium (software WebGL where the globe is drawn).
import { spawn, type ChildProcess } from 'node:child_process';
import type { LaunchOptions } from 'playwright-core';

// What e2e/globalSetup.ts hands to the test files (empty when a file runs without it).
declare module 'vitest' {
  export interface ProvidedContext {
    lineatlasOrigin: string;
    chromiumEndpoint: string;
    chromiumWebglEndpoint: string;
  }
}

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
    const timer = setTimeout(() => reject(new Error(`no address from ${binary}: ${out}`)), 30000);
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

/**
 * `webgl`: software WebGL (SwiftShader), for the globe, composited in the GPU process as well:
 * with software compositing every frame of the page reads the globe's canvas back (seconds per
 * frame of a full chart). Every launch has a fresh temporary profile.
 */
export function chromiumOptions(webgl: boolean): LaunchOptions {
  return {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      ...(webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'] : ['--disable-gpu']),
    ],
  };
}
