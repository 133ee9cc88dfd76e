import { describe, expect, it, vi } from 'vitest';

const engine = { get_timezone_from_coords: vi.fn() };
const loadEngine = vi.fn();
vi.mock('../engine/loader.ts', () => ({ loadEngine }));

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
    loadEngine.mockImplementation(load);
    engine.get_timezone_from_coords.mockImplementation(answer);
    expect(await getTimezoneFromCoords(48.85, 2.35)).toBe(expected);
  });
});
