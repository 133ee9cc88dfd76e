import { describe, expect, it } from 'vitest';
import { filterFavorites, deletedMessage } from './FavoritesPanel';
import { astroCaption, stepShown as easeToward } from './progressPresentation';
import { installZoomGuard, isPageZoomKey } from './zoomGuard';
import type { FavoriteCity } from '../store/types';

describe('screen-wide zoom rules', () => {
  it.each([
    [{ key: '+', ctrlKey: true, metaKey: false }, true],
    [{ key: '0', ctrlKey: false, metaKey: true }, true],
    [{ key: '=', ctrlKey: true, metaKey: false }, true],
    [{ key: '-', ctrlKey: false, metaKey: false }, false],
    [{ key: 'a', ctrlKey: true, metaKey: false }, false],
  ])('%o → swallowed %s', (e, swallowed) => {
    expect(isPageZoomKey(e)).toBe(swallowed);
  });

  it('swallows control-wheel and keeps a plain wheel', () => {
    const off = installZoomGuard(window);
    const zoom = new WheelEvent('wheel', { ctrlKey: true, cancelable: true });
    const plain = new WheelEvent('wheel', { cancelable: true });
    window.dispatchEvent(zoom);
    window.dispatchEvent(plain);
    off();
    expect([zoom.defaultPrevented, plain.defaultPrevented]).toEqual([true, false]);
  });
});

describe('favourites panel rules', () => {
  const f = (id: string, city: string, country: string | null) => ({ id, city_name: city, country }) as FavoriteCity;
  const list = [f('1', 'Paris', 'France'), f('2', 'Lisbon', 'Portugal'), f('3', 'Nice', null)];
  it.each([
    ['', ['1', '2', '3']],
    ['  FRA ', ['1']],
    ['is', ['1', '2']],
    ['zzz', []],
  ])('%j → %j', (q, ids) => {
    expect(filterFavorites(list, q).map((x) => x.id)).toEqual(ids);
  });
  it('counts deletions', () => {
    expect([deletedMessage(1), deletedMessage(3)]).toEqual(['Deleted 1 favorite', 'Deleted 3 favorites']);
  });
});

describe('loading overlay', () => {
  it.each([
    [0, 'Drawing your lines...'],
    [10, 'Connecting to planetary ephemeris...'],
    [49, 'Calculating angular relationships...'],
    [91, 'Finalizing celestial alignments...'],
    [92, 'Preparing your map...'],
  ])('%i%% → %s', (p, caption) => expect(astroCaption(p)).toBe(caption));
  it('eases toward the total and stops within 0.5', () => {
    expect(easeToward(0, 60)).toBeCloseTo(4.8);
    expect(easeToward(0, 2)).toBe(0.5);
    expect(easeToward(59.6, 60)).toBe(60);
    expect(easeToward(100, 0)).toBe(85);
  });
});
