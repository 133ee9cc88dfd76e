import { describe, expect, it } from 'vitest';
import { clockChangeAt, clockChangeNote, longitudeOffsetMinutes } from './clockChange';
import { dateDraftOf, dateOrder, readDate, readPastedDate, readTime, timeDraftOf, usesTwelveHours, type TimeDraft } from './dateTimeModel';

const date = (day: string, month: string, year: string) => ({ day, month, year });
const time = (hours: string, minutes: string, more: Partial<TimeDraft> = {}): TimeDraft => ({ hours, minutes, seconds: '', withSeconds: false, meridiem: '', ...more });

describe('date fields', () => {
  it.each([
    ['a real day', date('17', '5', '1990'), '1990-05-17', null],
    ['31 February', date('31', '2', '1990'), null, 'February 1990 has 28 days'],
    ['29 February 1900 (not a leap year)', date('29', '2', '1900'), null, 'February 1900 has 28 days'],
    ['29 February 2000', date('29', '2', '2000'), '2000-02-29', null],
    ['29 February 2024', date('29', '2', '2024'), '2024-02-29', null],
    ['31 April', date('31', '4', '1990'), null, 'April has 30 days'],
    ['month 13', date('1', '13', '1990'), null, 'Months go from 1 to 12'],
    ['day 0', date('0', '1', '1990'), null, 'Days go from 1 to 31'],
    ['a year before 1 CE', date('1', '1', '-500'), '-0500-01-01', null],
    ['a year past the engine', date('1', '1', '1000000'), null, 'Years go from -999999 to 999999 (the years the engine reads)'],
    ['letters', date('x', '1', '1990'), null, 'Type the day as a number'],
    ['no year yet', date('17', '5', ''), null, 'Type the year'],
    ['nothing typed', date('', '', ''), null, null],
  ])('%s', (_n, draft, value, reason) => {
    expect(readDate(draft)).toEqual({ value, reason });
  });

  it('asks for the missing field in the order of the locale', () => {
    expect(readDate(date('', '', '1990'), ['month', 'day', 'year']).reason).toBe('Type the month');
    expect(readDate(date('', '', '1990'), ['day', 'month', 'year']).reason).toBe('Type the day');
  });

  it('finds the order and the clock of the locale', () => {
    expect(dateOrder('en-US')).toEqual(['month', 'day', 'year']);
    expect(dateOrder('en-GB')).toEqual(['day', 'month', 'year']);
    expect(dateOrder('ja-JP')).toEqual(['year', 'month', 'day']);
    expect(usesTwelveHours('en-US')).toBe(true);
    expect(usesTwelveHours('de-DE')).toBe(false);
  });

  it('shows a stored date as its fields, and reads them back unchanged', () => {
    for (const stored of ['1990-05-17', '2024-02-29', '-0500-01-01']) expect(readDate(dateDraftOf(stored)).value).toBe(stored);
    expect(dateDraftOf('')).toEqual(date('', '', ''));
  });
});

describe('time fields', () => {
  it.each([
    ['24-hour', time('08', '30'), false, '08:30', null],
    ['25:61', time('25', '61'), false, null, 'Hours go from 0 to 23'],
    ['24:00', time('24', '00'), false, null, 'Hours go from 0 to 23'],
    ['12:60', time('12', '60'), false, null, 'Minutes go from 0 to 59'],
    ['with seconds', time('8', '5', { withSeconds: true, seconds: '9' }), false, '08:05:09', null],
    ['seconds 60', time('8', '5', { withSeconds: true, seconds: '60' }), false, null, 'Seconds go from 0 to 59'],
    ['seconds hidden are not read', time('8', '5', { seconds: '60' }), false, '08:05', null],
    ['12 AM is midnight', time('12', '00', { meridiem: 'AM' }), true, '00:00', null],
    ['12 PM is noon', time('12', '00', { meridiem: 'PM' }), true, '12:00', null],
    ['9:15 PM', time('9', '15', { meridiem: 'PM' }), true, '21:15', null],
    ['12-hour without AM/PM', time('9', '15'), true, null, 'Choose AM or PM'],
    ['a 24-hour hour on a 12-hour clock', time('21', '15', { meridiem: 'AM' }), true, '21:15', null],
    ['25:61 on a 12-hour clock', time('25', '61'), true, null, 'Hours go from 0 to 23'],
    ['no minutes', time('8', ''), false, null, 'Type the minutes'],
  ])('%s', (_n, draft, twelve, value, reason) => {
    expect(readTime(draft, twelve)).toEqual({ value, reason });
  });

  it('shows a 24-hour text on either clock, keeping digits it cannot hold as typed', () => {
    expect(timeDraftOf('21:15', true)).toMatchObject({ hours: '9', minutes: '15', meridiem: 'PM' });
    expect(timeDraftOf('00:30', true)).toMatchObject({ hours: '12', meridiem: 'AM' });
    expect(timeDraftOf('25:61', true)).toMatchObject({ hours: '25', minutes: '61' });
    expect(timeDraftOf('08:30:15', false)).toMatchObject({ hours: '08', minutes: '30', seconds: '15', withSeconds: true });
    expect(timeDraftOf('9:05 pm', false)).toMatchObject({ hours: '21', minutes: '05', meridiem: '' });
    expect(timeDraftOf('noon', false)).toBeNull();
    for (const [stored, twelve] of [['00:00', true], ['12:00', true], ['23:59:59', true], ['07:05', false]] as const)
      expect(readTime(timeDraftOf(stored, twelve)!, twelve).value).toBe(stored);
  });
});

describe('a pasted date', () => {
  it.each([
    ['1990-05-17', { day: '17', month: '5', year: '1990' }],
    ['1990/05/17', { day: '17', month: '5', year: '1990' }],
    ['17/05/1990', { day: '17', month: '5', year: '1990' }],
    ['05/17/1990', { day: '17', month: '5', year: '1990' }],
    ['17.05.1990', { day: '17', month: '5', year: '1990' }],
    ['03.04.1990', { day: '3', month: '4', year: '1990' }],
    ['04/04/1990', { day: '4', month: '4', year: '1990' }],
    ['May 17, 1990', { day: '17', month: '5', year: '1990' }],
    ['17 May 1990', { day: '17', month: '5', year: '1990' }],
    ['Feb 31, 1990', { day: '31', month: '2', year: '1990' }],
    ['  sept 3rd 2001 ', { day: '3', month: '9', year: '2001' }],
  ])('%s', (text, d) => {
    expect(readPastedDate(text, 'en-US')).toEqual({ kind: 'date', date: d });
  });

  it('gives both readings of 03/04/1990, and does not guess a century or a word', () => {
    expect(readPastedDate('03/04/1990', 'en-US')).toEqual({
      kind: 'ambiguous',
      choices: [{ day: '3', month: '4', year: '1990' }, { day: '4', month: '3', year: '1990' }],
    });
    for (const text of ['17/05/90', 'Maybe 17, 1990', '1990', 'tomorrow']) expect(readPastedDate(text, 'en-US').kind).toBe('none');
  });

  it('keeps a pasted day that does not exist, for the check to refuse', () => {
    const r = readPastedDate('Feb 31, 1990', 'en-US');
    expect(r.kind === 'date' && readDate(r.date).reason).toBe('February 1990 has 28 days');
  });
});

describe('skipped and repeated wall-clock times', () => {
  const NY = 'America/New_York';
  it.each([
    ['2024-03-10 02:30, clocks forward', { year: 2024, month: 3, day: 10, hour: 2, minute: 30 }, 'skipped'],
    ['2024-11-03 01:30, clocks back', { year: 2024, month: 11, day: 3, hour: 1, minute: 30 }, 'repeated'],
    ['2024-06-01 12:00', { year: 2024, month: 6, day: 1, hour: 12, minute: 0 }, null],
    ['2024-03-10 03:00, just after the gap', { year: 2024, month: 3, day: 10, hour: 3, minute: 0 }, null],
    ['2024-11-03 02:00, just after the repeat', { year: 2024, month: 11, day: 3, hour: 2, minute: 0 }, null],
  ])('New York %s', (_n, w, kind) => {
    expect(clockChangeAt(NY, w)?.kind ?? null).toBe(kind);
  });

  it('finds a half-hour change and a zone without changes', () => {
    // Lord Howe Island moves its clocks by 30 minutes
    expect(clockChangeAt('Australia/Lord_Howe', { year: 2024, month: 10, day: 6, hour: 2, minute: 15 })?.kind).toBe('skipped');
    expect(clockChangeAt('Asia/Tokyo', { year: 2024, month: 3, day: 10, hour: 2, minute: 30 })).toBeNull();
    expect(clockChangeAt('Not/A_Zone', { year: 2024, month: 3, day: 10, hour: 2, minute: 30 })).toBeNull();
  });

  it('says in words what the engine reads', () => {
    expect(clockChangeNote(NY, { year: 2024, month: 3, day: 10, hour: 2, minute: 30 }, -74.006)).toBe(
      "This time did not exist in New York on 10 March 2024 (clocks went forward); it is read at the longitude's offset UTC−5, that is 03:30 EDT",
    );
    expect(clockChangeNote(NY, { year: 2024, month: 11, day: 3, hour: 1, minute: 30 }, -74.006)).toBe(
      'This time happened twice in New York on 3 November 2024 (clocks went back); the earlier one is meant (EDT)',
    );
    expect(clockChangeNote(NY, { year: 2024, month: 6, day: 1, hour: 12, minute: 0 }, -74.006)).toBeNull();
    expect(clockChangeNote('', { year: 2024, month: 3, day: 10, hour: 2, minute: 30 }, -74)).toBeNull();
  });

  it('rounds the longitude to the half hour as the engine does, halves away from zero', () => {
    expect([-74.006, -3.75, 3.75, 0, 82.5, 7.49].map(longitudeOffsetMinutes)).toEqual([-300, -30, 30, 0, 330, 30]);
  });
});
