import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit tests: *.test.ts(x) beside the code, in jsdom.
export default defineConfig({
  plugins: [react()],
  test: {
    environment: 'jsdom',
    // every folder but the browser tests (vitest.browser.config.ts), so that a new folder's tests run too
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
  },
});
