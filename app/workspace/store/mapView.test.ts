import { beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_MAP_VIEW, MAP_VIEW_KEY, readMapView, storedProjection, writeMapView } from './mapView';

describe('the view a project opens on', () => {
  beforeEach(() => localStorage.clear());

  it('is remembered per project, beside the others', () => {
    writeMapView('a', { surface: 'map', projection: 'robinson' });
    writeMapView('b', { surface: 'globe', projection: 'mollweide' });
    expect(readMapView('a')).toEqual({ surface: 'map', projection: 'robinson' });
    expect(readMapView('b')).toEqual({ surface: 'globe', projection: 'mollweide' });
    expect(JSON.parse(localStorage.getItem(MAP_VIEW_KEY)!)).toEqual({
      state: { projects: { a: { surface: 'map', projection: 'robinson' }, b: { surface: 'globe', projection: 'mollweide' } } },
      version: 0,
    });
  });

  it.each([
    ['nothing stored', null],
    ['unparsable', '{not json'],
    ['another shape', JSON.stringify({ state: { projects: [] }, version: 0 })],
    ['foreign values', JSON.stringify({ state: { projects: { a: { surface: 'cube', projection: 'gnomonic' } } }, version: 0 })],
  ])('%s: an older or damaged store opens on the globe', (_, stored) => {
    if (stored !== null) localStorage.setItem(MAP_VIEW_KEY, stored);
    expect(readMapView('a')).toEqual(DEFAULT_MAP_VIEW);
    expect(DEFAULT_MAP_VIEW.surface).toBe('globe');
    // and tells that no projection was chosen (the report then takes its own)
    expect(storedProjection('a')).toBeNull();
  });

  it('tells the projection a project chose, apart from the default it opens with', () => {
    writeMapView('a', { surface: 'globe', projection: 'equirectangular' });
    expect(storedProjection('a')).toBe('equirectangular');
    expect(storedProjection('b')).toBeNull();
    expect(readMapView('b').projection).toBe('equirectangular');
  });
});
