import { describe, expect, it } from 'vitest';
import type { BirthChart } from '../chart';
import { ChartFileError, chartOfEntry, formatOf, readChartFile, sameChart, writeChartFile, type ChartEntry } from './index';

const chart = (fields: Partial<ChartEntry>): ChartEntry => ({
  name: 'Ada',
  birth_date: '1990-05-17',
  birth_time: '14:30',
  latitude: 40.7128,
  longitude: -74.006,
  city_name: null,
  timezone: null,
  gender: null,
  ...fields,
});

describe('formatOf', () => {
  it.each([
    ['library.lineatlas.json', 'backup'],
    ['My Charts.LINEATLAS.JSON', 'backup'],
    ['charts.csv', 'csv'],
    ['Charts.CSV', 'csv'],
    ['export.aaf', 'aaf'],
  ])('%s is %s', (name, format) => {
    expect(formatOf(name)).toBe(format);
  });

  it.each(['charts.json', 'charts.txt', 'charts', 'aaf'])('refuses %s, naming the three formats', (name) => {
    expect(() => formatOf(name)).toThrow(
      new ChartFileError(`"${name}" is not a chart file: choose a Lineatlas backup (.lineatlas.json), a CSV file (.csv) or an AAF file (.aaf).`),
    );
  });
});

describe('sameChart', () => {
  const a = chart({});
  it.each([
    ['name trimmed, any case', { name: '  ADA ' }, true],
    ['seconds of the time', { birth_time: '14:30:59' }, true],
    ['coordinates within the 4th decimal', { latitude: 40.71282, longitude: -74.00604 }, true],
    ['another name', { name: 'Ada L.' }, false],
    ['another day', { birth_date: '1990-05-18' }, false],
    ['another minute', { birth_time: '14:31' }, false],
    ['a time against none', { birth_time: null }, false],
    ['coordinates a 4th decimal apart', { latitude: 40.7129 }, false],
    ['no place against a place', { latitude: null, longitude: null }, false],
    ['zone and place name (not compared)', { timezone: 'America/New_York', city_name: 'New York' }, true],
  ])('%s: %s', (_, fields, same) => {
    expect(sameChart(a, chart(fields))).toBe(same);
    expect(sameChart(chart(fields), a)).toBe(same);
  });
});

describe('round trips', () => {
  const charts: ChartEntry[] = [
    chart({ name: 'Ada, "the first", programmer', city_name: 'London, United Kingdom', latitude: 51.507222, longitude: -0.1275, timezone: 'Europe/London', birth_date: '1815-12-10', birth_time: '13:00', gender: 'she_her' }),
    chart({ name: 'Sita', city_name: 'Kathmandu', latitude: 27.717245, longitude: 85.323961, timezone: 'Asia/Kathmandu', birth_time: '05:45:30' }),
    chart({ name: 'Южный', city_name: 'Ushuaia, Argentina', latitude: -54.801912, longitude: -68.302951, timezone: 'America/Argentina/Ushuaia', birth_date: '2024-02-29', birth_time: '23:59' }),
  ];
  const birth = (c: ChartEntry) => [c.name, c.birth_date, c.birth_time, c.latitude, c.longitude, c.timezone];

  it('a stored chart is written as it is', () => {
    const stored: BirthChart = { ...chartOfEntry(charts[0]!, { id: () => 'c-1', userId: 'local', now: new Date(0) }) };
    expect(readChartFile('x.csv', writeChartFile('x.csv', [stored])).charts[0]).toMatchObject({ name: stored.name, latitude: stored.latitude });
  });

  it('charts → backup → charts: every field', () => {
    const back = readChartFile('x.lineatlas.json', writeChartFile('x.lineatlas.json', charts, { now: new Date(0) }));
    expect(back.problems).toEqual([]);
    expect(back.charts).toEqual(charts);
  });

  it('charts → CSV → charts: name, date, time, place, coordinates to 6 decimals, zone', () => {
    const back = readChartFile('x.csv', writeChartFile('x.csv', charts));
    expect(back.problems).toEqual([]);
    expect(back.charts.map(birth)).toEqual(charts.map(birth));
    expect(back.charts.map((c) => c.city_name)).toEqual(charts.map((c) => c.city_name));
  });

  it('charts → AAF → charts: name (commas as ";"), date, time, coordinates to the arc minute, the instant for the zone', () => {
    // AAF holds no zone name: the instant (Julian date) carries what the zone gave
    const withInstant = charts.map((c, i) => ({ ...c, julian_date: 2381000.5 + i * 100000 + 0.123456 }));
    const back = readChartFile('x.aaf', writeChartFile('x.aaf', withInstant));
    expect(back.problems).toEqual([]);
    back.charts.forEach((c, i) => {
      const original = withInstant[i]!;
      expect(c.name).toBe(original.name.replace(/,/g, ';'));
      expect([c.birth_date, c.birth_time, c.gender, c.city_name]).toEqual([original.birth_date, original.birth_time, original.gender, original.city_name]);
      expect(Math.abs(c.latitude! - original.latitude!)).toBeLessThanOrEqual(0.5 / 60);
      expect(Math.abs(c.longitude! - original.longitude!)).toBeLessThanOrEqual(0.5 / 60);
      expect(c.julian_date).toBe(original.julian_date);
      expect(c.timezone).toBeNull();
    });
  });
});

describe('chartOfEntry', () => {
  const assign = { id: () => 'new-id', userId: 'local', now: new Date(Date.UTC(2025, 0, 2)) };

  it('gives a read entry a new id, the user and the present as its times', () => {
    expect(chartOfEntry(chart({ julian_date: 2448000.5 }), assign)).toEqual({
      ...chart({}),
      julian_date: 2448000.5,
      id: 'new-id',
      user_id: 'local',
      is_default: false,
      avatar_seed: null,
      avatar_url: null,
      created_at: '2025-01-02T00:00:00.000Z',
      updated_at: '2025-01-02T00:00:00.000Z',
    });
  });

  it("keeps a backup's id, times and kept fields", () => {
    const stored = { ...chart({ id: 'c-1', user_id: 'u', is_default: true, avatar_seed: 's', created_at: '2024-01-01T00:00:00.000Z', updated_at: '2024-02-01T00:00:00.000Z' }), house_system: 'koch' };
    expect(chartOfEntry(stored, assign)).toEqual({ ...stored, avatar_url: null });
  });
});
