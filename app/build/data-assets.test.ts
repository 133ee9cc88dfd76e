import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { lineatlasData, lineatlasEngine, servedPath } from './data-assets';

describe('data files of the native build', () => {
  it.each([
    ['geonames-cities.json', '/data/geonames-cities.json'],
    ['airports.json', '/data/airports.json'],
    ['basemap/land.json', '/data/basemap/land.json'],
    ['fonts/NotoSansSymbols2-Regular.ttf', '/fonts/NotoSansSymbols2-Regular.ttf'],
    ['fontsx.json', '/data/fontsx.json'],
  ])('%s is served as %s', (file, served) => {
    expect(servedPath(file)).toBe(served);
  });

  it('emits the data folder but the engine tables, and nothing when the folder is missing', () => {
    const dir = mkdtempSync(join(tmpdir(), 'lineatlas-data-'));
    mkdirSync(join(dir, 'fonts'));
    writeFileSync(join(dir, 'airports.json'), '[]');
    writeFileSync(join(dir, 'fonts', 'a.woff2'), 'x');
    writeFileSync(join(dir, 'tzdb.bin'), 'engine table');
    const emitted: string[] = [];
    const run = (plugin: ReturnType<typeof lineatlasData>) =>
      (plugin.generateBundle as unknown as (this: unknown) => void).call({
        emitFile: (f: { fileName: string }) => emitted.push(f.fileName),
      });
    run(lineatlasData(dir));
    expect(emitted).toEqual(['data/airports.json', 'fonts/a.woff2']);
    emitted.length = 0;
    run(lineatlasData(join(dir, 'absent')));
    expect(emitted).toEqual([]);
  });
});

describe('the WebAssembly engine builds', () => {
  it('serves each build under its own path and skips what a build lacks', () => {
    const single = mkdtempSync(join(tmpdir(), 'lineatlas-wasm-'));
    const threads = mkdtempSync(join(tmpdir(), 'lineatlas-wasm-threads-'));
    for (const name of ['lineatlas_engine.js', 'lineatlas_engine.wasm', 'api.o']) writeFileSync(join(single, name), 'x');
    for (const name of ['lineatlas_engine.js', 'lineatlas_engine.wasm', 'lineatlas_engine.worker.js']) writeFileSync(join(threads, name), 'x');
    const emitted: string[] = [];
    (lineatlasEngine(single, threads).generateBundle as unknown as (this: unknown) => void).call({
      emitFile: (f: { fileName: string }) => emitted.push(f.fileName),
    });
    expect(emitted).toEqual([
      'engine/lineatlas_engine.js',
      'engine/lineatlas_engine.wasm',
      'engine/threads/lineatlas_engine.js',
      'engine/threads/lineatlas_engine.wasm',
      'engine/threads/lineatlas_engine.worker.js',
    ]);
  });
});
