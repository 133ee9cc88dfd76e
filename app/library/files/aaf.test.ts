import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { readAaf, writeAaf } from './aaf';
import { ChartFileError, type ChartEntry } from './chartEntry';

const fixture = (name: string) => readFileSync(`${import.meta.dirname}/fixtures/${name}`, 'utf8');

describe('readAaf of a real-looking file (comments, other chunks, records with and without #B93)', () => {
  const { charts, problems } = readAaf(fixture('charts.aaf'));

  it('reads #A93 with its #B93: name, sex, date, time, place, coordinates and the Julian date', () => {
    expect(charts[0]).toEqual({
      name: 'Marie Curie',
      birth_date: '1867-11-07',
      birth_time: '12:00',
      latitude: 52 + 14 / 60,
      longitude: 21 + 1 / 60,
      city_name: 'Warschau, PL',
      timezone: null,
      gender: 'she_her',
      julian_date: 2403277.941667,
    });
    // spaces around fields are ignored
    expect(charts[1]).toMatchObject({ name: 'Albert Einstein', gender: 'he_him', latitude: 48.4, longitude: 10, julian_date: 2407422.951389 });
  });

  it('reads #A93 alone without coordinates or instant, and a record without its sex field', () => {
    expect(charts[2]).toEqual({
      name: 'Heinz Brandt',
      birth_date: '1958-10-11',
      birth_time: '01:10',
      latitude: null,
      longitude: null,
      city_name: 'Brilon-Wald, D',
      timezone: null,
      gender: null,
    });
    expect(charts).toHaveLength(3);
  });

  it('reports bad records at their line', () => {
    expect(problems).toEqual([
      { line: 12, reason: 'February 1990 has 28 days' },
      { line: 14, reason: 'Hours go from 0 to 23' },
      { line: 16, reason: 'latitude "18x39" is not written like 48n24' },
      { line: 17, reason: 'the same chart as line 9 (Albert Einstein)' },
    ]);
  });
});

describe('readAaf', () => {
  it.each([
    ['southern and western coordinates with seconds', '#A93:A,,m,1.1.2000,0:00,Lima,PE\n#B93:*,12s02:36,77w01:48,*,*', { latitude: -(12 + 2 / 60 + 36 / 3600), longitude: -(77 + 1 / 60 + 48 / 3600) }],
    ['an unknown time, as 12:00', '#A93:A,,f,29.2.2000,*,*,*', { birth_time: '12:00', city_name: null, gender: 'she_her' }],
    ['a year before 1 CE', '#A93:Caesar,Julius,m,12.7.-99,12:00,Rome,I', { birth_date: '-0099-07-12' }],
    ['CRLF and a BOM', '\uFEFF#A93:A,,w,1.1.2000,10:00:30,Bern,CH\r\n#B93:*,46n57,7e26,1he00,0\r\n', { birth_time: '10:00:30', latitude: 46.95 }],
  ])('reads %s', (_, text, fields) => {
    const { charts, problems } = readAaf(text);
    expect(problems).toEqual([]);
    expect(charts).toEqual([expect.objectContaining(fields)]);
  });

  it.each([
    ['29 February 1900', '#A93:A,,m,29.2.1900,10:00,X,Y', 1, 'February 1900 has 28 days'],
    ['no name', '#A93:*,*,m,1.1.2000,10:00,X,Y', 1, 'no name'],
    ['no date', '#A93:A,,m,*,10:00,X,Y', 1, 'no date'],
    ['too few fields', '#A93:A,m,1.1.2000', 1, 'the #A93 record has 3 fields, not 7'],
    ['a latitude where the longitude goes', '#A93:A,,m,1.1.2000,10:00,X,Y\n#B93:*,48n24,10n0,*,*', 2, 'longitude "10n0" is not written like 10e0'],
    ['a latitude without its longitude', '#A93:A,,m,1.1.2000,10:00,X,Y\n#B93:*,48n24,*,*,*', 2, 'no longitude'],
    ['a bad Julian date', '#A93:A,,m,1.1.2000,10:00,X,Y\n#B93:24515x,48n24,10e0,*,*', 2, 'Julian date "24515x" is not a number'],
    ['a #B93 before any #A93', '#:\n#B93:*,48n24,10e0,*,*\n#A93:A,,m,1.1.2000,10:00,X,Y', 2, 'a #B93 record without an #A93 record before it'],
  ])('reports %s', (_, text, line, reason) => {
    expect(readAaf(text).problems).toEqual([{ line, reason }]);
  });

  it.each([
    ['an empty file', '  \n', 'The file is empty.'],
    ['a CSV file', fixture('charts.csv'), 'This is a CSV file of charts, not an AAF file.'],
    ['a backup', fixture('library.lineatlas.json'), 'This is a Lineatlas backup (.lineatlas.json), not an AAF file.'],
    ['comments only', '#: nothing here\n#ZNAM:CET\n', 'Not an AAF file: it has no #A93 record.'],
  ])('refuses %s with one message', (_, text, message) => {
    expect(() => readAaf(text)).toThrow(new ChartFileError(message));
  });
});

const entry = (fields: Partial<ChartEntry>): ChartEntry => ({
  name: 'A',
  birth_date: '2000-01-01',
  birth_time: '10:00',
  latitude: null,
  longitude: null,
  city_name: null,
  timezone: null,
  gender: null,
  ...fields,
});

describe('writeAaf', () => {
  it.each([
    [
      'a chart with an instant: the offset of the clock in the zone field',
      entry({ name: 'Marie Curie', gender: 'she_her', birth_date: '1867-11-07', birth_time: '12:00', city_name: 'Warschau, PL', latitude: 52.2333, longitude: 21.0167, julian_date: 2403277.941667 }),
      ['#A93:Marie Curie,,f,7.11.1867,12:00,Warschau,PL', '#B93:2403277.941667,52n14,21e01,1he24,0'],
    ],
    [
      'a western offset with seconds',
      entry({ birth_date: '1900-01-01', birth_time: '00:00', latitude: 40.7128, longitude: -74.006, julian_date: 2415020.5 + (4 * 3600 + 56 * 60 + 2) / 86400 }),
      ['#A93:A,,*,1.1.1900,00:00,*,*', '#B93:2415020.705579,40n43,74w00,4hw56:02,0'],
    ],
    [
      'a chart without an instant: zone and daylight saving unknown',
      entry({ name: 'Doe, Jane', city_name: 'Springfield, Illinois, USA', latitude: -33.8688, longitude: 151.2093, gender: 'he_him' }),
      ['#A93:Doe; Jane,,m,1.1.2000,10:00,Springfield/Illinois,USA', '#B93:*,33s52,151e13,*,*'],
    ],
    ['a chart without place or instant: no #B93', entry({ birth_time: null, birth_date: null }), ['#A93:A,,*,*,*,*,*']],
  ])('writes %s', (_, chart, records) => {
    expect(writeAaf([chart])).toBe(['#: Lineatlas charts', ...records].join('\r\n') + '\r\n');
  });
});
