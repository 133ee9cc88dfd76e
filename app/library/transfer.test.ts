import { describe, expect, it } from 'vitest';
import type { BirthChart } from './chart';
import { readChartFile, writeChartFile } from './files';
import { importSummary, planImport } from './transfer';

const at = '2026-01-01T00:00:00.000Z';
const chart = (id: string, name: string, date: string, lat: number): BirthChart => ({
  id, user_id: 'guest', name, birth_date: date, birth_time: '08:30', latitude: lat, longitude: 2.35, city_name: 'Paris, France',
  timezone: 'Europe/Paris', is_default: id === 'a', gender: 'she_her', avatar_seed: 'seed', avatar_url: null, created_at: at, updated_at: at,
});
const fav = (id: string, lat: number) => ({ id, user_id: 'guest', latitude: lat, longitude: 1, city_name: `Place ${id}`, country: null, notes: null, created_at: at, updated_at: at });
const library = [chart('a', 'Ada', '1990-04-12', 48.85), chart('b', 'Ben', '1985-01-01', 48.86)];
const none = { favorites: [], settings: () => null };

describe('importing a chart file', () => {
  it('a backup exported and imported into an empty library brings back the same charts, favourites and settings', () => {
    const text = writeChartFile('mine.lineatlas.json', library, { favorites: [fav('f1', 10), fav('f2', 20)], settings: { 'astro-store': { state: { x: 1 }, version: 0 } } });
    const plan = planImport(readChartFile('mine.lineatlas.json', text), [], none);
    expect(plan.charts).toEqual(library.map((c) => ({ ...c, is_default: false })));
    expect(plan.favorites.map((f) => f.id)).toEqual(['f1', 'f2']);
    expect(plan.settings).toEqual({ 'astro-store': { state: { x: 1 }, version: 0 } });
    expect(importSummary(plan)).toBe('Added 2 charts; added 2 favourite places; took its settings.');
  });

  it('never overwrites: charts, places and settings already here are skipped and counted', () => {
    const incoming = [chart('a', ' ada ', '1990-04-12', 48.85), chart('c', 'Cleo', '2000-02-29', 10), chart('b', 'Someone else', '1999-09-09', 1)];
    const text = writeChartFile('x.lineatlas.json', incoming, { favorites: [fav('f1', 10), fav('f9', 30)], settings: { 'astro-store': {}, 'natal-chart-store': { v: 2 }, 'not-a-setting': 1 } });
    const plan = planImport(readChartFile('x.lineatlas.json', text), library, { favorites: [fav('mine', 10)], settings: (k) => (k === 'astro-store' ? {} : null) });
    expect(plan.charts.map((c) => c.name)).toEqual(['Cleo', 'Someone else']);
    // a backup's id the library already uses is given a new one
    expect(plan.charts[1]!.id).not.toBe('b');
    expect(plan.skipped).toBe(1);
    expect(plan.favorites.map((f) => f.id)).toEqual(['f9']);
    expect(plan.settings).toEqual({ 'natal-chart-store': { v: 2 } });
    expect(importSummary(plan)).toBe('Added 2 charts; skipped 1 chart already in the library; added 1 favourite place; took its settings; kept your own 1 setting.');
  });

  it('a CSV with a bad row adds the rest and says which line failed and why', () => {
    const csv = 'name,date,time,place,latitude,longitude,zone\nAda,1990-04-12,08:30,Paris,48.85,2.35,Europe/Paris\nBad,1990-02-31,10:00,Paris,48.85,2.35,\nCleo,2000-01-01,,Rome,41.9,12.5,Europe/Rome\n';
    const plan = planImport(readChartFile('list.csv', csv), [], none);
    expect(plan.charts.map((c) => [c.name, c.birth_time])).toEqual([['Ada', '08:30'], ['Cleo', '12:00']]);
    expect(importSummary(plan)).toMatch(/^Added 2 charts\. 1 entry could not be read: line 3: /);
  });
});
