import { describe, expect, it } from 'vitest';
import type { BirthChart } from './chart';
import { birthSummary, listCharts, recentCharts, rowWindow } from './listing';

const chart = (id: string, name: string, city: string | null, birth: string | null, added: string, updated = added): BirthChart => ({
  id, user_id: 'guest', name, birth_date: birth, birth_time: birth ? '12:00' : null, latitude: 1, longitude: 2, city_name: city, timezone: null,
  is_default: false, gender: null, avatar_seed: null, avatar_url: null, created_at: added, updated_at: updated,
});
const charts = [
  chart('a', 'Zoë', 'São Paulo, Brazil', '1990-01-02', '2024-01-01'),
  chart('b', 'adam', 'Zürich, Switzerland', '1985-05-05', '2024-03-01'),
  chart('c', 'Émile', 'Malmö, Sweden', null, '2024-02-01'),
  chart('d', 'Chart 10', 'Köln, Germany', '2001-09-09', '2024-04-01'),
  chart('e', 'Chart 9', null, '2001-09-09', '2024-05-01'),
];
const names = (cs: BirthChart[]) => cs.map((c) => c.name);

describe('the library list', () => {
  it.each([
    ['', 'name', ['adam', 'Chart 9', 'Chart 10', 'Émile', 'Zoë']],
    ['', 'added', ['Chart 9', 'Chart 10', 'adam', 'Émile', 'Zoë']],
    ['', 'birth', ['adam', 'Zoë', 'Chart 9', 'Chart 10', 'Émile']],
    ['sao paulo', 'name', ['Zoë']],
    ['ZURICH', 'name', ['adam']],
    ['emile malmo', 'name', ['Émile']],
    ['chart', 'name', ['Chart 9', 'Chart 10']],
    ['koln', 'name', ['Chart 10']],
    ['nobody', 'name', []],
  ] as const)('%j sorted by %s', (query, sort, expected) => {
    expect(names(listCharts(charts, query, sort))).toEqual(expected);
  });

  it.each([
    [0, 600, 64, 5000, [0, 16]],
    [6400, 600, 64, 5000, [94, 116]],
    [319_000, 600, 64, 5000, [4978, 5000]],
    [0, 600, 64, 3, [0, 3]],
    [0, 600, 64, 0, [0, 0]],
  ])('scrolled to %i of a %i px view: rows %j', (top, view, row, count, expected) => {
    expect(rowWindow(top, view, row, count)).toEqual(expected);
  });

  it('sums up a birth, and lists the chart on screen first among the recent ones', () => {
    expect(birthSummary(charts[0]!)).toBe('1990-01-02 12:00 · São Paulo, Brazil');
    expect(birthSummary({ ...charts[4]!, city_name: null })).toBe('2001-09-09 12:00 · 1.00°, 2.00°');
    expect(birthSummary({ ...charts[2]!, latitude: null, longitude: null, city_name: null })).toBe('No birth data');
    expect(names(recentCharts(charts, 'c', 3))).toEqual(['Émile', 'Chart 9', 'Chart 10']);
    expect(names(recentCharts(charts, 'c', 8))).toEqual(names(charts));
  });
});
