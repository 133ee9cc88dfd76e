// @vitest-environment node
// One birth instant for every backend, with the real engine's zone database: the engine worker
// resolves the birth's instant and answers with it; when only its lines fail, the fallback worker
// gets the same instant as its `date`; around clock changes and in zones whose offset changed in
// history. Needs the WebAssembly build
// (build-wasm/engine), which the README's test command makes before the interface tests.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { birthAt, type Birth } from '../birth/birth';
import { dateToJulianDate, instantDate } from '../birth/instant';
import type { Engine, EngineFactory } from './engineTypes';
import { AstroLines } from './lineController';
import { createLineBackends, type WorkerLike } from './workerChannel';
import { engineOps } from './engineOps';
import { createEngineWorkerHandler } from './workerHandler';

const dir = fileURLToPath(new URL('../../build-wasm/engine/', import.meta.url));
let engine: Engine;

beforeAll(async () => {
  if (!existsSync(`${dir}lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}lineatlas_engine.js`).href)).default as EngineFactory;
  engine = await factory({ wasmBinary: readFileSync(`${dir}lineatlas_engine.wasm`) });
}, 120_000);

// A worker that records what it was sent and answers it.
class Recorder implements WorkerLike {
  readonly sent: Array<Record<string, unknown>> = [];
  private listener: ((event: { data: unknown }) => void) | undefined;
  constructor(private readonly answer: (m: Record<string, unknown>) => unknown) {}
  postMessage(message: unknown) {
    const m = message as Record<string, unknown>;
    this.sent.push(m);
    queueMicrotask(() => this.listener?.({ data: this.answer(m) }));
  }
  addEventListener(_t: 'message', listener: (event: { data: unknown }) => void) {
    this.listener = listener;
  }
  deliver(data: unknown) {
    this.listener?.({ data });
  }
}

const NEW_YORK = { latitude: 40.7128, longitude: -74.006 };

describe('the birth instant every backend receives', () => {
  type Case = [string, Birth, string];
  it.each<Case>([
    ['New York in summer (not the −5 h of the offset rule)', birthAt('1990-07-04', '12:00', { ...NEW_YORK, zone: 'America/New_York' }), '1990-07-04T16:00:00.000Z'],
    ['New York just before the spring change', birthAt('2021-03-14', '01:30', { ...NEW_YORK, zone: 'America/New_York' }), '2021-03-14T06:30:00.000Z'],
    ['New York just after the spring change', birthAt('2021-03-14', '03:30', { ...NEW_YORK, zone: 'America/New_York' }), '2021-03-14T07:30:00.000Z'],
    ['New York in the repeated autumn hour (the earlier instant)', birthAt('2021-11-07', '01:30', { ...NEW_YORK, zone: 'America/New_York' }), '2021-11-07T05:30:00.000Z'],
    ['New York without a stored zone (found at the place)', birthAt('2021-03-14', '03:30', { ...NEW_YORK }), '2021-03-14T07:30:00.000Z'],
    ['Amsterdam summer time of 1935 (+1:20)', birthAt('1935-06-01', '12:00', { latitude: 52.37, longitude: 4.89, zone: 'Europe/Amsterdam' }), '1935-06-01T10:40:28.000Z'],
    ['Kolkata war time of 1942 (+6:30)', birthAt('1942-09-01', '12:00', { latitude: 22.57, longitude: 88.36, zone: 'Asia/Kolkata' }), '1942-09-01T05:30:00.000Z'],
  ])('%s', async (_name, record, utc) => {
    const birth = engineOps.birthInstant(engine, record);
    expect(birth).toMatchObject({ birth: record, instant: { source: 'engine' } });
    expect(instantDate(birth!).toISOString()).toBe(utc);

    // the engine worker as it runs, with the real engine whose line calculation fails, so the fallback runs too
    const fail = () => {
      throw new Error('lines fail in this test');
    };
    const failing = { ...engine, calculate_all_lines_utc_with_progress: fail, calculate_all_lines_utc_with_options: fail } as Engine;
    const replies: Array<Record<string, unknown>> = [];
    const handle = createEngineWorkerHandler({ loadEngine: async () => failing, isEngineReady: () => true, post: (r) => void replies.push(r) });
    const engineWorker = new Recorder(() => undefined);
    engineWorker.postMessage = function (message: unknown) {
      this.sent.push(message as Record<string, unknown>);
      void handle(message).then(() => replies.splice(0).forEach((r) => this.deliver(r)));
    };
    const fallbackWorker = new Recorder((m) => ({ type: 'error', id: m.id, error: 'recorded only' }));
    const lines = new AstroLines(record, {}, createLineBackends({
      engineWorker: () => engineWorker,
      fallbackWorker: () => fallbackWorker,
      canRunEngine: () => true,
      hasWorkers: () => true,
    }));
    await lines.recalculate();
    expect(engineWorker.sent[0]!.birth).toEqual(record);
    const toFallback = (fallbackWorker.sent[0]!.birthData as { date: string }).date;
    expect(toFallback).toBe(utc);
    expect(Math.abs(birth!.instant.julianDate - dateToJulianDate(new Date(toFallback))) * 86_400_000).toBeLessThan(1);
  });
});
