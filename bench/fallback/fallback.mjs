// The fallback line worker in headless Chromium: builds it with Vite exactly as the interface
// loads it (a module worker from new URL(...)), serves the bundle locally with every other
// address blocked, and times one full calculation (all bodies, four line types, step 1).
// Prints the first (cold) run and the median of the following RUNS.
//
//   node bench/fallback/fallback.mjs [RUNS]      (default 20; run after npm ci in app/)
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { median } from '../browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const appRequire = createRequire(path.join(root, 'app/package.json'));
const { chromium } = appRequire('playwright-core');
const { build } = await import(appRequire.resolve('vite'));
const runs = Number(process.argv[2] ?? 20);

const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'fallback-bench-'));
await build({
  configFile: false,
  root: path.join(here, 'page'),
  base: './',
  logLevel: 'warn',
  build: { outDir, emptyOutDir: true, target: 'es2022' },
});
const workerFiles = fs.readdirSync(path.join(outDir, 'assets')).filter((f) => f.includes('worker'));
const workerBytes = workerFiles.reduce((n, f) => n + fs.statSync(path.join(outDir, 'assets', f)).size, 0);

const types = { '.html': 'text/html', '.js': 'text/javascript' };
const server = createServer((req, res) => {
  const file = path.join(outDir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(outDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
});
try {
  const context = await browser.newContext();
  const requested = [];
  const blocked = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(origin)) {
      requested.push(url.slice(origin.length));
      return route.continue();
    }
    blocked.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.benchReady === true);
  const r = await page.evaluate((n) => window.runBench(n), runs);
  const fmt = (x) => x.toFixed(1);
  console.log(`worker bundle: ${workerFiles.join(', ')} (${(workerBytes / 1024).toFixed(0)} KiB)`);
  console.log(`requests: ${requested.join(' ')}; blocked outside requests: ${blocked.length}`);
  console.log(`result: ${r.lines} lines, ${r.points} points`);
  console.log(`first run: ${fmt(r.roundTrip[0])} ms round trip (${fmt(r.inWorker[0])} ms in the worker)`);
  console.log(`median of ${runs}: ${fmt(median(r.roundTrip.slice(1)))} ms round trip, ${fmt(median(r.inWorker.slice(1)))} ms in the worker`);
  if (blocked.length > 0) process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
  fs.rmSync(outDir, { recursive: true, force: true });
}
