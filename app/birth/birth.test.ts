import { describe, expect, it } from 'vitest';
import { approximateJulianDate, birthJulianDate, birthRecordKey, dateToJulianDate, fallbackOffsetHours, julianDateToDate, toBirthData, wallClockFields } from './birth';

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

describe('the birth record handed to the backends', () => {
  const kathmandu = { localDate: '1990-04-12', localTime: '08:30', lat: 28.2, lng: 85.3, tzId: 'Asia/Kathmandu', place: 'Kathmandu' };

  it('derives every field from the record and the one instant', () => {
    const jd = approximateJulianDate(kathmandu)!;
    const b = toBirthData(kathmandu, jd, 'offset');
    expect(b.date.toISOString()).toBe('1990-04-12T02:45:00.000Z');
    expect(b).toMatchObject({
      julianDate: jd,
      instantSource: 'offset',
      latitude: 28.2,
      longitude: 85.3,
      lat: 28.2,
      lng: 85.3,
      localDate: '1990-04-12',
      localTime: '08:30',
      tzId: 'Asia/Kathmandu',
      cityName: 'Kathmandu',
    });
    expect(dateToJulianDate(b.date)).toBeCloseTo(jd, 9);
  });

  it('converts Julian dates and instants both ways to the millisecond', () => {
    expect(julianDateToDate(2451545.0).toISOString()).toBe('2000-01-01T12:00:00.000Z');
    expect(dateToJulianDate(new Date('1970-01-01T00:00:00Z'))).toBe(2440587.5);
  });

  it('reads the instant of a record without a resolved Julian date from its date', () => {
    const b = toBirthData(kathmandu, 2447993.6145833, 'engine');
    expect(birthJulianDate(b)).toBe(2447993.6145833);
    expect(birthJulianDate({ date: new Date('2000-01-01T12:00:00Z') } as typeof b)).toBe(2451545);
  });

  it('gives no instant for an unreadable record', () => {
    expect(approximateJulianDate({ ...kathmandu, localDate: 'yesterday' })).toBeUndefined();
    expect(approximateJulianDate({ ...kathmandu, lat: Number.NaN })).toBeUndefined();
  });

  it('keys every field that changes a calculation, the zone included', () => {
    const keys = new Set(
      [kathmandu, { ...kathmandu, tzId: 'Asia/Kolkata' }, { ...kathmandu, localTime: '08:31' }, { ...kathmandu, lat: 28.21 }, { ...kathmandu, localDate: '1990-04-13' }].map(birthRecordKey),
    );
    expect(keys.size).toBe(5);
    expect(birthRecordKey({ ...kathmandu, place: 'elsewhere' })).toBe(birthRecordKey(kathmandu));
  });
});
