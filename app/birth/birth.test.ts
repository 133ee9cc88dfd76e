import { describe, expect, it } from 'vitest';
import { birthAt, birthKey, isReadableBirth, wallClockFields } from './birth';
import { approximateJulianDate, dateToJulianDate, fallbackOffsetHours, instantDate, julianDateToDate, offsetResolvedBirth } from './instant';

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

describe('wall clock', () => {
  it.each([
    ['1990-04-12', '08:30', [1990, 4, 12, 8, 30]],
    ['1990-4-2', '8:05', [1990, 4, 2, 8, 5]],
    ['2001-12-31', '23:59:30', [2001, 12, 31, 23, 59]],
    ['yesterday', '10:00', undefined],
    ['2001-13-01', '10:00', undefined],
    ['2001-01-01', '24:00', undefined],
    ['2001-01-01', '', undefined],
    [undefined, '10:00', undefined],
  ])('%s %s → %j', (date, time, fields) => {
    expect(wallClockFields(date, time)).toEqual(fields);
  });
});

describe('the birth handed to the backends', () => {
  const kathmandu = birthAt('1990-04-12', '08:30', { name: 'Kathmandu', latitude: 28.2, longitude: 85.3, zone: 'Asia/Kathmandu' });

  it('keeps the birth as entered beside its one instant', () => {
    const jd = approximateJulianDate(kathmandu)!;
    const r = offsetResolvedBirth(kathmandu)!;
    expect(r).toEqual({ birth: kathmandu, instant: { julianDate: jd, source: 'offset' } });
    expect(instantDate(r).toISOString()).toBe('1990-04-12T02:45:00.000Z');
    expect(dateToJulianDate(instantDate(r))).toBeCloseTo(jd, 9);
  });

  it('converts Julian dates and instants both ways to the millisecond', () => {
    expect(julianDateToDate(2451545.0).toISOString()).toBe('2000-01-01T12:00:00.000Z');
    expect(dateToJulianDate(new Date('1970-01-01T00:00:00Z'))).toBe(2440587.5);
  });

  it('gives no instant for an unreadable birth', () => {
    const unreadable = [{ ...kathmandu, localDate: 'yesterday' }, { ...kathmandu, localTime: '25:61' }, { ...kathmandu, place: { ...kathmandu.place, latitude: Number.NaN } }];
    for (const b of unreadable) {
      expect(approximateJulianDate(b)).toBeUndefined();
      expect(offsetResolvedBirth(b)).toBeNull();
      expect(isReadableBirth(b)).toBe(false);
    }
    expect(isReadableBirth(kathmandu)).toBe(true);
  });

  it('keys every field that changes a calculation, the zone included', () => {
    const at = (patch: Partial<typeof kathmandu.place>) => ({ ...kathmandu, place: { ...kathmandu.place, ...patch } });
    const keys = new Set(
      [kathmandu, at({ zone: 'Asia/Kolkata' }), { ...kathmandu, localTime: '08:31' }, at({ latitude: 28.21 }), { ...kathmandu, localDate: '1990-04-13' }].map(birthKey),
    );
    expect(keys.size).toBe(5);
    expect(birthKey(at({ name: 'elsewhere' }))).toBe(birthKey(kathmandu));
    expect(birthKey(at({ zone: '' }))).toBe(birthKey(at({ zone: undefined })));
  });

  it('a place without a name is named by its point; an empty zone is none', () => {
    expect(birthAt('2000-01-01', '12:00', { latitude: 35.6762, longitude: 139.6503, zone: '' }).place).toEqual({ name: '35.6762, 139.6503', latitude: 35.6762, longitude: 139.6503, zone: undefined });
  });
});
