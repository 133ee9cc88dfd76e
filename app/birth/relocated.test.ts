import { describe, expect, it } from 'vitest';
import { birthAt, birthKey, relocatedBirth } from './birth';

describe('the relocated view reads the birth at the target', () => {
  const birth = birthAt('1990-07-04', '12:00', { name: 'New York', latitude: 40.71, longitude: -74.01, zone: 'America/New_York' });

  it('keeps the wall clock, takes the target place and drops the birth zone (found at the target)', () => {
    expect(relocatedBirth(birth, { lat: 35.68, lng: 139.69, name: 'Tokyo' })).toEqual({ localDate: '1990-07-04', localTime: '12:00', place: { name: 'Tokyo', latitude: 35.68, longitude: 139.69, zone: undefined } });
    expect(birthKey(relocatedBirth(birth, { lat: 35.68, lng: 139.69 }))).not.toBe(birthKey(birth));
  });

  it('names an unnamed target by its coordinates, and leaves the birth alone without a target', () => {
    expect(relocatedBirth(birth, { lat: 1.5, lng: -2.25 })?.place.name).toBe('1.5000, -2.2500');
    expect(relocatedBirth(birth, null)).toBe(birth);
    expect(relocatedBirth(null, { lat: 1, lng: 1 })).toBeNull();
  });
});
