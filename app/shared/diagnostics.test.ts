import { describe, expect, it } from 'vitest';
import { DIAGNOSTICS_SESSION_KEY, diagnosticsEnabled } from './diagnostics';

const memory = (initial: Record<string, string> = {}) => {
  const m = new Map(Object.entries(initial));
  return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), m };
};

describe('diagnostics switch', () => {
  it.each([
    ['a production build without the parameter', false, '', {}, false],
    ['a development build', true, '', {}, true],
    ['?diagnostics=1', false, '?diagnostics=1', {}, true],
    ['among other parameters', false, '?action=birth&diagnostics=1', {}, true],
    ['?diagnostics=0', false, '?diagnostics=0', {}, false],
    ['?diagnostics=true', false, '?diagnostics=true', {}, false],
    ['a session that had the parameter', false, '', { [DIAGNOSTICS_SESSION_KEY]: '1' }, true],
  ])('%s', (_n, dev, search, stored, expected) => {
    expect(diagnosticsEnabled({ dev, search, session: memory(stored) })).toBe(expected);
  });

  it('the parameter keeps the switch on for the session; a failing store only loses that', () => {
    const session = memory();
    diagnosticsEnabled({ dev: false, search: '?diagnostics=1', session });
    expect(diagnosticsEnabled({ dev: false, search: '', session })).toBe(true);
    const broken = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('denied'); } };
    expect(diagnosticsEnabled({ dev: false, search: '', session: broken })).toBe(false);
    expect(diagnosticsEnabled({ dev: false, search: '?diagnostics=1', session: broken })).toBe(true);
  });
});
