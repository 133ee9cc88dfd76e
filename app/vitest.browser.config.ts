import { defineConfig } from 'vitest/config';

// Browser tests: headless Chromium (playwright-core) against lineatlas-serve. The global setup
// starts one server and one Chromium of each kind for the run; the files run one after another
// in one worker, each test in a fresh browser context.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.browser.test.ts'],
    globalSetup: ['e2e/globalSetup.ts'],
    // upper limits only: on a loaded 2-core machine one test of the globe takes minutes
    testTimeout: 120000,
    hookTimeout: 60000,
    fileParallelism: false,
    isolate: false,
    maxWorkers: 1,
  },
});
