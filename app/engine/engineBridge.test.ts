import { describe, expect, it, vi } from 'vitest';
import type { Engine } from './engineTypes';

const engine = { get_timezone_from_coords: vi.fn() };
let start: () => Promise<unknown> = async () => engine;

const { setEngineCall } = await import('./operations');
const { runEngineOp } = await import('./engineOps');
// The engine worker, stood in: starts (or fails to), then runs the named operation.
setEngineCall(async (op, args) => {
  const started = await start();
  if (!started) throw new Error('Engine failed to initialize');
  return runEngineOp(started as Engine, op, args);
});
const { getTimezoneFromCoords } = await import('./engineBridge');

describe('zone lookup through the engine', () => {
  type Case = [string, () => Promise<unknown>, () => string, string | undefined];
  it.each<Case>([
    ['a zone name', async () => engine, () => 'Europe/Paris', 'Europe/Paris'],
    ['an empty answer', async () => engine, () => '', undefined],
    ['an engine call that throws', async () => engine, () => { throw new Error('bad'); }, undefined],
    ['no engine', async () => undefined, () => 'never', undefined],
    ['a failed start-up', async () => { throw new Error('no wasm'); }, () => 'never', undefined],
  ])('%s → %s', async (_n, load, answer, expected) => {
    start = load;
    engine.get_timezone_from_coords.mockImplementation(answer);
    expect(await getTimezoneFromCoords(48.85, 2.35)).toBe(expected);
  });
});
