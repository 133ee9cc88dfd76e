import { describe, expect, it } from 'vitest';
import type { City } from './cities';
import { nearestCity, nearestCityFinder } from './nearest';

const city = (name: string, lat: number, lng: number): City => ({ geonameId: 1, name, lat, lng, population: 20000, countryCode: 'XX', timezone: 'UTC', admin1: null });

describe('nearest shipped city', () => {
  const list = [city('Suva', -18.14, 178.44), city('Nadi', -17.8, 177.42), city('Apia', -13.83, -171.76), city('Lima', -12.04, -77.03)];
  it.each([
    [-18.0, 178.3, 100, 'Suva'],
    [-17.9, 177.5, 100, 'Nadi'],
    [-13.9, -171.9, 100, 'Apia'],
    [-16.0, 179.9, 100, null],
    [-12.04, -77.03, 0, 'Lima'],
  ])('%f, %f within %i km → %s', (lat, lng, km, name) => {
    expect(nearestCity(list, lat, lng, km)?.name ?? null).toBe(name);
  });

  it('measures across the ±180° seam', () => {
    const seam = [city('East', 0, 179.9), city('West', 0, -179.5)];
    expect(nearestCity(seam, 0, -179.99, 50)?.name).toBe('East');
  });
});

describe('the nearest city finder', () => {
  // a seeded list: clustered (equal latitudes, equal places) and spread over the globe
  let seed = 7;
  const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  const list = Array.from({ length: 400 }, (_, i) => (i % 5 === 0 ? city(`dup${i % 3}`, 10, 20 + (i % 3)) : city(`c${i}`, rnd() * 180 - 90, rnd() * 360 - 180)));
  const points = [...Array.from({ length: 300 }, () => [rnd() * 180 - 90, rnd() * 360 - 180] as const), [10, 20] as const, [10, 20.5] as const, [90, 0] as const, [-90, 0] as const];

  it.each([50, 300, 1500])('answers as nearestCity within %i km, ties to the first listed', (km) => {
    const find = nearestCityFinder(list);
    for (const [lat, lng] of points) expect(find(lat, lng, km)).toBe(nearestCity(list, lat, lng, km));
  });

  it('an empty list finds nothing', () => expect(nearestCityFinder([])(0, 0, 1000)).toBeNull());
});
