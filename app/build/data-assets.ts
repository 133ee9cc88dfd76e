// Copies the data files that the native build generated (cities, airports, fonts, base map)
// into the served tree: <dataDir>/fonts/** becomes /fonts/**, every other file under
// <dataDir> becomes /data/**, except the engine's binary tables (*.bin), which the engine
// embeds itself. The dev server answers the same paths from <dataDir> directly.
// Missing directory: nothing is added.
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import type { Plugin } from 'vite';
import { isolationHeaders } from './isolation.ts';

export function servedPath(relativePath: string): string {
  const p = relativePath.split(sep).join('/');
  return p.startsWith('fonts/') ? `/${p}` : `/data/${p}`;
}

function listFiles(dir: string): string[] {
  if (!existsSync(dir)) return [];
  const out: string[] = [];
  for (const name of readdirSync(dir)) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) out.push(...listFiles(full));
    else if (!name.endsWith('.bin')) out.push(full);
  }
  return out.sort();
}

export function lineatlasData(dataDir: string): Plugin {
  return {
    name: 'lineatlas-data',
    generateBundle() {
      for (const file of listFiles(dataDir)) {
        this.emitFile({
          type: 'asset',
          fileName: servedPath(relative(dataDir, file)).slice(1),
          source: readFileSync(file),
        });
      }
    },
    configureServer(server) {
      const byPath = new Map(listFiles(dataDir).map((f) => [servedPath(relative(dataDir, f)), f]));
      server.middlewares.use((req, res, next) => {
        const file = byPath.get((req.url ?? '').split('?')[0] ?? '');
        if (!file) return next();
        for (const [name, value] of Object.entries(isolationHeaders)) res.setHeader(name, value);
        res.end(readFileSync(file));
      });
    },
  };
}
