import { describe, expect, it } from 'vitest';
import { OffsetCache, buildBirthData, fallbackOffsetHours } from './birthData';

describe('fallback offset', () => {
  it.each([
    [85, 28, 5.75],
    [10, 50, 0.5],
    [77, 20, 5.5],
    [80, 26, 5.75],
    [89, 31, 5.75],
    [89.01, 31, 5.5],
    [69, 34.5, 5.5],
    [51, 35.7, 3.5],
    [69, 38, 4.5],
    [-53, 47.5, -3.5],
    [-176.5, -44, 12.75],
    [135, -20, 9.5],
    [-74, 40.7, -5],
    [-7.5, 0, -0.5],
    [-3, 51, 0],
  ])('%f° E %f° N → %f h', (lng, lat, hours) => {
    expect(fallbackOffsetHours(lng, lat)).toBe(hours);
  });
});

describe('buildBirthData', () => {
  it('subtracts the cached offset and carries the wall clock', () => {
    const cache = new OffsetCache();
    expect(cache.fill(28.2, 85.3)).toEqual({ zoneName: 'UTC+5.75', offsetHours: 5.75 });
    expect(cache.fill(40.71, -74.01)).toEqual({ zoneName: 'UTC-5', offsetHours: -5 });
    const b = buildBirthData('1990-04-12', '08:30', 28.2, 85.3, 'Asia/Kathmandu', cache, 'Kathmandu')!;
    expect(b.date.toISOString()).toBe('1990-04-12T02:45:00.000Z');
    expect(b).toMatchObject({ latitude: 28.2, longitude: 85.3, lat: 28.2, lng: 85.3, localDate: '1990-04-12', localTime: '08:30', tzId: 'Asia/Kathmandu', cityName: 'Kathmandu' });
  });

  it.each([
    ['missing latitude', [undefined, 10]],
    ['missing longitude', [10, null]],
  ])('yields nothing for %s', (_n, [lat, lng]) => {
    expect(buildBirthData('2000-01-01', '10:00', lat as number, lng as number, undefined, new OffsetCache())).toBeNull();
  });

  it('fills a missing date with today (UTC) and a missing time with 12:00; rejects bad text', () => {
    const now = new Date('2024-06-01T23:00:00Z');
    const b = buildBirthData(undefined, undefined, 50, 10, undefined, new OffsetCache(), undefined, now)!;
    expect([b.localDate, b.localTime, b.date.toISOString()]).toEqual(['2024-06-01', '12:00', '2024-06-01T11:30:00.000Z']);
    expect(buildBirthData('yesterday', '10:00', 50, 10, undefined, new OffsetCache())).toBeNull();
  });
});
