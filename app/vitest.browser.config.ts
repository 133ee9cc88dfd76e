import { defineConfig } from 'vitest/config';

// Browser tests: headless Chromium (playwright-core) against lineatlas-serve.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.browser.test.ts'],
    testTimeout: 30000,
    hookTimeout: 30000,
    fileParallelism: false,
  },
});
