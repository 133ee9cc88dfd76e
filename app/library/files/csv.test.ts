import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { ChartFileError } from './chartEntry';
import { readCsv, writeCsv } from './csv';

const fixture = (name: string) => readFileSync(`${import.meta.dirname}/fixtures/${name}`, 'utf8');
const HEADER = 'name,date,time,place,latitude,longitude,zone';

describe('readCsv of a real-looking file (BOM, CRLF, quoting, bad rows)', () => {
  const { charts, problems } = readCsv(fixture('charts.csv'));

  it('reads the good rows, quoted fields whole', () => {
    expect(charts).toEqual([
      {
        name: 'Ada Lovelace',
        birth_date: '1815-12-10',
        birth_time: '13:00',
        latitude: 51.507222,
        longitude: -0.1275,
        city_name: 'London, United Kingdom',
        timezone: 'Europe/London',
        gender: null,
      },
      expect.objectContaining({ name: 'Dr. "Bones" McCoy', birth_time: '06:15:30', city_name: 'Atlanta, Georgia', timezone: 'America/New_York' }),
      // a name over two lines; no time reads as 12:00, no zone as the zone at the place
      expect.objectContaining({ name: 'Line one\r\nline two', birth_date: '1990-05-17', birth_time: '12:00', timezone: null }),
    ]);
  });

  it('reports each bad row by the line it starts on, in words', () => {
    expect(problems).toEqual([
      { line: 6, reason: 'February 1990 has 28 days' },
      { line: 7, reason: 'February 1900 has 28 days' },
      { line: 8, reason: 'Hours go from 0 to 23' },
      { line: 9, reason: 'no latitude' },
      { line: 10, reason: 'unknown time zone "Mars/Olympus"' },
      { line: 12, reason: 'the same chart as line 2 (Ada Lovelace)' },
    ]);
  });
});

describe('readCsv', () => {
  it('finds columns by name in any order and case, LF line ends', () => {
    const text = 'Zone,LATITUDE,Name,longitude,Date,extra\nAsia/Kathmandu,27.7172,Sita,85.324,1990-05-17,x\n';
    expect(readCsv(text).charts).toEqual([
      expect.objectContaining({ name: 'Sita', latitude: 27.7172, longitude: 85.324, birth_date: '1990-05-17', birth_time: '12:00', city_name: null, timezone: 'Asia/Kathmandu' }),
    ]);
  });

  it.each([
    ['no name', ',1990-05-17,10:00,Paris,48.85,2.35,', 'no name'],
    ['no date', 'A,,10:00,Paris,48.85,2.35,', 'no date'],
    ['no longitude', 'A,1990-05-17,10:00,Paris,48.85, ,', 'no longitude'],
    ['a comma decimal', 'A,1990-05-17,10:00,Paris,"48,85",2.35,', 'latitude "48,85" is not a number in degrees'],
    ['a latitude past the pole', 'A,1990-05-17,10:00,Paris,95,2.35,', 'latitude 95 is not between -90 and 90'],
    ['a date in another order', 'A,17/05/1990,10:00,Paris,48.85,2.35,', '"17/05/1990" is not a date (YYYY-MM-DD)'],
    ['minutes past 59', 'A,1990-05-17,10:61,Paris,48.85,2.35,', 'Minutes go from 0 to 59'],
    ['an unclosed quote', 'A,1990-05-17,10:00,"Paris,48.85,2.35,', 'a quote opened here is never closed; the rest of the file was not read'],
  ])('refuses a row with %s', (_, row, reason) => {
    expect(readCsv(`${HEADER}\n${row}\n`)).toEqual({ charts: [], problems: [{ line: 2, reason }] });
  });

  it.each([
    ['an empty file', '', 'The file is empty.'],
    ['a BOM and blank lines only', '\uFEFF\r\n\r\n', 'The file is empty.'],
    ['a backup', fixture('library.lineatlas.json'), 'This is a Lineatlas backup (.lineatlas.json), not a CSV file of charts.'],
    ['other JSON', '{"charts": []}', 'This is a JSON file, not a CSV file of charts.'],
    ['an AAF file', fixture('charts.aaf'), 'This is an AAF file, not a CSV file of charts.'],
    ['a header without coordinates', 'name,date,place\nA,1990-05-17,Paris\n', 'Not a CSV file of charts: its first line has no "latitude", "longitude" column (expected name,date,time,place,latitude,longitude,zone).'],
  ])('refuses %s with one message', (_, text, message) => {
    expect(() => readCsv(text)).toThrow(new ChartFileError(message));
  });
});

describe('writeCsv', () => {
  it('writes the header, quotes only what needs it, numbers to 6 decimals, CRLF', () => {
    const text = writeCsv([
      { name: 'Plain', birth_date: '1990-05-17', birth_time: '14:30', latitude: 40.7127753, longitude: -74.0059728, city_name: 'New York', timezone: 'America/New_York', gender: null },
      { name: 'Say "hi", then\nleave', birth_date: '2001-01-01', birth_time: null, latitude: -0.0000001, longitude: 1e-6, city_name: null, timezone: null, gender: null },
    ]);
    expect(text).toBe(
      `${HEADER}\r\n` +
        'Plain,1990-05-17,14:30,New York,40.712775,-74.005973,America/New_York\r\n' +
        '"Say ""hi"", then\nleave",2001-01-01,,,0,0.000001,\r\n',
    );
  });
});

describe('hostile names in a chart CSV', () => {
  const chart = (name: string, city: string | null = null) => ({ name, birth_date: '1990-05-17', birth_time: '14:30', latitude: -33.865, longitude: 151.2094, city_name: city, timezone: 'Australia/Sydney', gender: null });

  it('a name that starts like a formula is written as text, the coordinates as numbers', () => {
    const row = writeCsv([chart('=HYPERLINK("http://x")', '@home')]).split('\r\n')[1];
    expect(row).toBe(`"'=HYPERLINK(""http://x"")",1990-05-17,14:30,'@home,-33.865,151.2094,Australia/Sydney`);
  });

  it.each(['=HYPERLINK("http://x")', '+1', '-x', '@SUM(A1)', "'=1", '<img src=x onerror=alert(1)>', '"); alert(1); //', 'A'.repeat(5000), '\u202Egnp.exe Ali\u200B', "O'Brien"])(
    '%j reads back unchanged',
    (name) => {
      const { charts, problems } = readCsv(writeCsv([chart(name, name)]));
      expect(problems).toEqual([]);
      expect(charts.map((c) => [c.name, c.city_name])).toEqual([[name, name]]);
    },
  );
});
