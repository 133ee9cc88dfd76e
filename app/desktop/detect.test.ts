import { describe, expect, it } from 'vitest';
import { BRIDGE_PROPERTY, DESKTOP_ASSET_HOST, isDesktop } from './detect';

describe('isDesktop', () => {
  it.each([
    ['no window object', undefined, false],
    ['plain loopback origin', { location: { hostname: '127.0.0.1' } }, false],
    ['ordinary web origin', { location: { hostname: 'example.org' } }, false],
    ['bridge object on a loopback origin', { location: { hostname: '127.0.0.1' }, [BRIDGE_PROPERTY]: {} }, true],
    ['bridge object on any origin', { location: { hostname: 'example.org' }, [BRIDGE_PROPERTY]: { key: 'k' } }, true],
    ['bridge property present but undefined', { location: { hostname: 'example.org' }, [BRIDGE_PROPERTY]: undefined }, false],
    ['fixed desktop asset host without bridge', { location: { hostname: DESKTOP_ASSET_HOST } }, true],
    ['a host name that only contains the fixed one', { location: { hostname: `x.${DESKTOP_ASSET_HOST}.evil` } }, false],
    ['window without location', {}, false],
  ])('%s', (_name, win, expected) => {
    expect(isDesktop(win as Parameters<typeof isDesktop>[0])).toBe(expected);
  });

  it('reads the global window by default (jsdom: localhost, no bridge)', () => {
    expect(isDesktop()).toBe(false);
  });
});
