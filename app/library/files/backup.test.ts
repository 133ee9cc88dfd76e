import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { readBackup, writeBackup } from './backup';
import { ChartFileError } from './chartEntry';

const fixture = (name: string) => readFileSync(`${import.meta.dirname}/fixtures/${name}`, 'utf8');

describe('readBackup of a real-looking backup', () => {
  const backup = readBackup(fixture('library.lineatlas.json'));

  it('keeps every field of a chart, unknown ones too', () => {
    expect(backup.charts[0]).toEqual(JSON.parse(fixture('library.lineatlas.json')).charts[0]);
    expect(backup.charts[0]).toHaveProperty('house_system', 'koch');
  });

  it('reads a chart without time or place as such', () => {
    expect(backup.charts[1]).toMatchObject({ id: 'c-3', birth_time: null, latitude: null, longitude: null, timezone: null });
    expect(backup.charts).toHaveLength(2);
  });

  it('reports the charts and places it cannot read by their number, and reads the rest', () => {
    expect(backup.problems).toEqual([
      { chart: 2, reason: 'February 1900 has 28 days' },
      { chart: 4, reason: 'not a chart record' },
      { chart: 5, reason: 'unknown time zone "Mars/Olympus"' },
      { chart: 6, reason: 'the same chart as chart 1 (Frida)' },
      { favorite: 2, reason: 'no latitude' },
    ]);
    expect(backup.favorites.map((f) => f.id)).toEqual(['f-1']);
    expect(backup.settings).toEqual({ astro_house_system: 'koch', astro_layers: { aspects: false } });
  });
});

describe('readBackup', () => {
  const wrap = (fields: object) => JSON.stringify({ format: 'lineatlas-backup', version: 1, ...fields });

  it.each([
    ['an empty file', '', 'The file is empty.'],
    ['a CSV file', fixture('charts.csv'), 'This is a CSV file of charts, not a Lineatlas backup.'],
    ['an AAF file', fixture('charts.aaf'), 'This is an AAF file, not a Lineatlas backup.'],
    ['broken JSON', '{"format": "lineatlas-backup",', 'This is a JSON file, not a Lineatlas backup.'],
    ['another format', '{"format": "other-app", "version": 1}', 'Not a Lineatlas backup (its format is "other-app").'],
    ['a JSON list', '[1, 2]', 'Not a Lineatlas backup.'],
    ['no version', '{"format": "lineatlas-backup"}', 'Not a Lineatlas backup: it has no version number.'],
    ['a newer version', wrap({ version: 2 }), 'This backup was made by a newer Lineatlas (backup version 2); this one reads backups up to version 1.'],
    ['charts that are not a list', wrap({ charts: {} }), 'Not a Lineatlas backup: its charts are not a list.'],
  ])('refuses %s with one message', (_, text, message) => {
    expect(() => readBackup(text)).toThrow(new ChartFileError(message));
  });

  it.each([
    [{ birth_date: '1990-5-7', birth_time: '9:05' }, { birth_date: '1990-05-07', birth_time: '09:05' }],
    [{ timezone: 'europe/paris' }, { timezone: 'Europe/Paris' }],
    [{ timezone: '' }, { timezone: null }],
    [{ name: '  Spaced  ' }, { name: 'Spaced' }],
  ])('reads %j as %j', (fields, stored) => {
    const { charts, problems } = readBackup(wrap({ charts: [{ name: 'A', birth_date: '2000-01-01', ...fields }] }));
    expect(problems).toEqual([]);
    expect(charts[0]).toMatchObject(stored);
  });

  it.each([
    [{ name: '' }, 'no name'],
    [{ birth_time: '25:61' }, 'Hours go from 0 to 23'],
    [{ latitude: '48.85' }, 'latitude is not a number'],
    [{ longitude: 200 }, 'longitude 200 is not between -180 and 180'],
    [{ city_name: 7 }, 'city_name is not text'],
  ])('reports a chart with %j', (fields, reason) => {
    expect(readBackup(wrap({ charts: [{ name: 'A', birth_date: '2000-01-01', ...fields }] })).problems).toEqual([{ chart: 1, reason }]);
  });

  it('reads a backup without favourites or settings', () => {
    expect(readBackup(wrap({ charts: [] }))).toEqual({ charts: [], favorites: [], settings: {}, problems: [] });
  });
});

describe('writeBackup', () => {
  it('writes the format, version and export time around the contents', () => {
    const text = writeBackup({ charts: [], favorites: [], settings: { a: 1 } }, new Date(Date.UTC(2025, 2, 1, 9, 30)));
    expect(JSON.parse(text)).toEqual({ format: 'lineatlas-backup', version: 1, exported_at: '2025-03-01T09:30:00.000Z', charts: [], favorites: [], settings: { a: 1 } });
  });
});
