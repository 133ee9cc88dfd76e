// Copies the data files that the native build generated (cities, airports, fonts, base map)
// and the WebAssembly engine builds into the served tree. Data files: <dataDir>/fonts/** becomes /fonts/**, every other file under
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

const contentTypes: Record<string, string> = {
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
};
const contentType = (file: string) => contentTypes[file.slice(file.lastIndexOf('.'))] ?? 'application/octet-stream';

// Files of the native build served at fixed paths: emitted into the built interface, and
// answered by the dev server from where they are.
function servedFiles(name: string, files: () => Map<string, string>): Plugin {
  return {
    name,
    generateBundle() {
      for (const [path, file] of files()) this.emitFile({ type: 'asset', fileName: path.slice(1), source: readFileSync(file) });
    },
    configureServer(server) {
      const byPath = files();
      server.middlewares.use((req, res, next) => {
        const file = byPath.get((req.url ?? '').split('?')[0] ?? '');
        if (!file) return next();
        const body = readFileSync(file);
        for (const [header, value] of Object.entries(isolationHeaders)) res.setHeader(header, value);
        res.setHeader('Content-Type', contentType(file));
        res.setHeader('Content-Length', body.length);
        res.end(body);
      });
    },
  };
}

export function lineatlasData(dataDir: string): Plugin {
  return servedFiles('lineatlas-data', () => new Map(listFiles(dataDir).map((f) => [servedPath(relative(dataDir, f)), f])));
}

// The WebAssembly engine builds: /engine/ (single-threaded) and /engine/threads/ (pthreads),
// each its loader, image and (threads) the pthread worker script; and, once for both, the two
// ephemeris kernels the engines are handed at start-up. A missing build adds nothing.
export function lineatlasEngine(singleDir: string, threadsDir: string): Plugin {
  const names = ['lineatlas_engine.js', 'lineatlas_engine.wasm', 'lineatlas_engine.worker.js'];
  const kernels = ['planets_small.bsp', 'chiron.bsp'];
  return servedFiles('lineatlas-engine', () => {
    const out = new Map<string, string>();
    for (const [prefix, dir] of [['/engine/', singleDir], ['/engine/threads/', threadsDir]] as const)
      for (const name of names) if (existsSync(join(dir, name))) out.set(prefix + name, join(dir, name));
    for (const name of kernels) {
      const dir = [singleDir, threadsDir].find((d) => existsSync(join(d, name)));
      if (dir) out.set(`/engine/${name}`, join(dir, name));
    }
    return out;
  });
}
