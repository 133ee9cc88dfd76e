import { describe, expect, it } from 'vitest';
import { checkLocalDate, checkLocalTime, checkTimeZone } from './wallClock';

describe('checkLocalDate', () => {
  it.each([
    ['1990-04-12', '1990-04-12'],
    ['1990-4-2', '1990-04-02'],
    [' 2000-02-29 ', '2000-02-29'],
    ['2024-02-29', '2024-02-29'],
    ['1600-02-29', '1600-02-29'],
    ['0044-03-15', '0044-03-15'],
    ['-44-03-15', '-0044-03-15'],
    ['999999-12-31', '999999-12-31'],
    ['-999999-01-01', '-999999-01-01'],
  ])('%s is a day (%s)', (text, value) => {
    expect(checkLocalDate(text)).toEqual({ ok: true, value: expect.objectContaining({ text: value }) });
  });

  it.each([
    ['1990-02-31', 'February 1990 has 28 days'],
    ['1900-02-29', 'February 1900 has 28 days'],
    ['2023-02-29', 'February 2023 has 28 days'],
    ['2024-02-30', 'February 2024 has 29 days'],
    ['1990-04-31', 'April has 30 days'],
    ['1990-01-00', 'Days go from 1 to 31'],
    ['1990-13-01', 'Months go from 1 to 12'],
    ['1990-00-10', 'Months go from 1 to 12'],
    ['1000000-01-01', '"1000000-01-01" is not a date (YYYY-MM-DD)'],
    ['12.04.1990', '"12.04.1990" is not a date (YYYY-MM-DD)'],
    ['', '"" is not a date (YYYY-MM-DD)'],
  ])('%s is refused: %s', (text, reason) => {
    expect(checkLocalDate(text)).toEqual({ ok: false, reason });
  });

  it('gives the fields of the day', () => {
    expect(checkLocalDate('1839-1-19')).toEqual({ ok: true, value: { year: 1839, month: 1, day: 19, text: '1839-01-19' } });
  });
});

describe('checkLocalTime', () => {
  it.each([
    ['00:00', '00:00'],
    ['8:05', '08:05'],
    ['23:59', '23:59'],
    ['23:59:59', '23:59:59'],
    ['14:30:00', '14:30:00'],
  ])('%s is a time (%s)', (text, value) => {
    expect(checkLocalTime(text)).toEqual({ ok: true, value: expect.objectContaining({ text: value }) });
  });

  it.each([
    ['25:61', 'Hours go from 0 to 23'],
    ['24:00', 'Hours go from 0 to 23'],
    ['12:60', 'Minutes go from 0 to 59'],
    ['12:30:60', 'Seconds go from 0 to 59'],
    ['2 pm', '"2 pm" is not a time (HH:MM or HH:MM:SS)'],
    ['12', '"12" is not a time (HH:MM or HH:MM:SS)'],
  ])('%s is refused: %s', (text, reason) => {
    expect(checkLocalTime(text)).toEqual({ ok: false, reason });
  });
});

describe('checkTimeZone', () => {
  it.each([
    ['Europe/Paris', 'Europe/Paris'],
    ['america/new_york', 'America/New_York'],
    // a link the runtime's own list may not hold under this name
    ['Asia/Kolkata', 'Asia/Kolkata'],
    ['UTC', 'UTC'],
  ])('%s is a zone (%s)', (text, value) => {
    expect(checkTimeZone(text)).toEqual({ ok: true, value });
  });

  it.each(['Mars/Olympus', '+05:00', 'Paris', ''])('%j is refused', (text) => {
    expect(checkTimeZone(text)).toEqual({ ok: false, reason: `unknown time zone "${text}"` });
  });
});
