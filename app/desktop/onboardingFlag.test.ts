import { describe, expect, it, vi } from 'vitest';
import { ONBOARDED_KEY, readOnboarded, writeOnboarded } from './onboardingFlag';

function memoryStorage(initial?: string) {
  const data = new Map<string, string>(initial === undefined ? [] : [[ONBOARDED_KEY, initial]]);
  return {
    data,
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, v),
  };
}

describe('onboarding flag', () => {
  it.each([
    [undefined, false],
    ['1', true],
    ['true', false],
    ['0', false],
    [' 1', false],
    ['', false],
  ])('stored %j reads as onboarded=%s', (value, expected) => {
    const s = memoryStorage(value);
    expect(readOnboarded(() => s)).toBe(expected);
  });

  it('a throwing or missing storage counts as not onboarded and writing is skipped', () => {
    const throwing = {
      getItem: vi.fn(() => {
        throw new Error('SecurityError');
      }),
      setItem: vi.fn(() => {
        throw new Error('QuotaExceededError');
      }),
    };
    expect(readOnboarded(() => throwing)).toBe(false);
    expect(() => writeOnboarded(() => throwing)).not.toThrow();
    expect(
      readOnboarded(() => {
        throw new Error('no storage');
      }),
    ).toBe(false);
    expect(readOnboarded(() => undefined)).toBe(false);
  });

  it('writes exactly "1"', () => {
    const s = memoryStorage('true');
    writeOnboarded(() => s);
    expect(s.data.get(ONBOARDED_KEY)).toBe('1');
    expect(readOnboarded(() => s)).toBe(true);
  });
});
