import { describe, expect, it } from 'vitest';
import { homePlace, resetViewMove } from './homeView';
import { relocateTo, setLocalSpaceOrigin, STANDARD_VIEW } from '../lines/visibility';

const KATHMANDU = { lat: 27.70169, lng: 85.3206 };
const PARIS = { lat: 48.8566, lng: 2.3522, name: 'Paris' };
const LIMA = { lat: -12.0464, lng: -77.0428, name: 'Lima' };

describe('the place "Reset view" returns to', () => {
  it.each([
    ['the standard view: the birth place', STANDARD_VIEW, KATHMANDU, KATHMANDU],
    ['a relocated view: the relocation', relocateTo(STANDARD_VIEW, PARIS), KATHMANDU, { lat: PARIS.lat, lng: PARIS.lng }],
    ['the local space view: its origin', setLocalSpaceOrigin(STANDARD_VIEW, LIMA), KATHMANDU, { lat: LIMA.lat, lng: LIMA.lng }],
    ['no birth place yet', STANDARD_VIEW, null, null],
    ['a birth place that is not a place', STANDARD_VIEW, { lat: Number.NaN, lng: 10 }, null],
    ['a relocated view without its place: the birth place', { mode: 'relocated' as const, relocationTarget: null, localSpaceOrigin: null }, KATHMANDU, KATHMANDU],
  ])('%s', (_n, view, birth, expected) => {
    expect(homePlace(view, birth)).toEqual(expected);
  });

  it.each([
    ['large screen', false, 2],
    ['small screen', true, 3],
  ])('flies over the place at the reset altitude (%s), else to 0°, 0°', (_n, small, altitude) => {
    expect(resetViewMove(KATHMANDU, small)).toEqual({ pov: { ...KATHMANDU, altitude }, durationMs: 1000 });
    expect(resetViewMove(null, small)).toEqual({ pov: { lat: 0, lng: 0, altitude }, durationMs: 1000 });
  });
});
