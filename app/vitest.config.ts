import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit tests: *.test.ts(x) beside the code, in jsdom.
export default defineConfig({
  plugins: [react()],
  test: {
    environment: 'jsdom',
    include: ['{shell,desktop,workspace,engine,fallback,scout,shared,map,interpretation,chart,build}/**/*.test.{ts,tsx}'],
  },
});
