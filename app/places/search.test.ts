import { describe, expect, it } from 'vitest';
import { expandCity, searchCities, type CompactCity } from './cities';
import { parseCoordinates } from './coordinates';
import { foldText } from './fold';
import { localPlaceSearch } from './usePlaceSearch';

// Records as the shipped list holds them (largest first), a few of each kind.
const RAW: CompactCity[] = [
  { id: 3448439, n: 'São Paulo', a: -23.5475, o: -46.63611, p: 10021295, c: 'BR', z: 'America/Sao_Paulo', r: 'São Paulo' },
  { id: 5128581, n: 'New York City', a: 40.71427, o: -74.00597, p: 8175133, c: 'US', z: 'America/New_York', r: 'New York' },
  { id: 3688689, n: 'Bogotá', a: 4.60971, o: -74.08175, p: 7674366, c: 'CO', z: 'America/Bogota', r: 'Bogota D.C.' },
  { id: 2988507, n: 'Paris', a: 48.85341, o: 2.3488, p: 2138551, c: 'FR', z: 'Europe/Paris', r: '' },
  { id: 2886242, n: 'Köln', a: 50.93333, o: 6.95, p: 963395, c: 'DE', z: 'Europe/Berlin', r: 'North Rhine-Westphalia' },
  { id: 3093133, n: 'Łódź', a: 51.75, o: 19.46667, p: 768755, c: 'PL', z: 'Europe/Warsaw', r: 'Łódź Voivodeship' },
  { id: 3449344, n: 'São Bernardo do Campo', a: -23.69389, o: -46.565, p: 743372, c: 'BR', z: 'America/Sao_Paulo', r: 'São Paulo' },
  { id: 6091104, n: 'North York', a: 43.76681, o: -79.4163, p: 636000, c: 'CA', z: 'America/Toronto', r: 'Ontario' },
  { id: 2267057, n: 'Lisbon', a: 38.71667, o: -9.13333, p: 517802, c: 'PT', z: 'Europe/Lisbon', r: 'Lisbon' },
  { id: 2657896, n: 'Zürich', a: 47.36667, o: 8.55, p: 341730, c: 'CH', z: 'Europe/Zurich', r: 'Zurich' },
  { id: 2692969, n: 'Malmö', a: 55.60587, o: 13.00073, p: 261548, c: 'SE', z: 'Europe/Stockholm', r: 'Skåne' },
  { id: 4409896, n: 'Springfield', a: 37.21533, o: -93.29824, p: 159498, c: 'US', z: 'America/Chicago', r: 'Missouri' },
  { id: 4951788, n: 'Springfield', a: 42.10148, o: -72.58981, p: 153060, c: 'US', z: 'America/New_York', r: 'Massachusetts' },
  { id: 2633352, n: 'York', a: 53.95763, o: -1.08271, p: 144202, c: 'GB', z: 'Europe/London', r: 'England' },
  { id: 4250542, n: 'Springfield', a: 39.80172, o: -89.64371, p: 116250, c: 'US', z: 'America/Chicago', r: 'Illinois' },
  { id: 3133895, n: 'Tromsø', a: 69.6489, o: 18.95508, p: 52436, c: 'NO', z: 'Europe/Oslo', r: 'Troms' },
  { id: 4562407, n: 'York', a: 39.9626, o: -76.72774, p: 43718, c: 'US', z: 'America/New_York', r: 'Pennsylvania' },
  { id: 4717560, n: 'Paris', a: 33.66094, o: -95.55551, p: 25171, c: 'US', z: 'America/Chicago', r: 'Texas' },
  { id: 4659557, n: 'Springfield', a: 36.50921, o: -86.885, p: 16440, c: 'US', z: 'America/Chicago', r: 'Tennessee' },
  { id: 6185607, n: 'Yorkton', a: 51.2167, o: -102.46766, p: 15669, c: 'CA', z: 'America/Regina', r: 'Saskatchewan' },
];
const CITIES = RAW.map(expandCity);

// What a suggestion reads: the name, then region and country.
const shown = (q: string, country?: string) =>
  searchCities(CITIES, q, country).map((s) => [s.structured_formatting.main_text, s.structured_formatting.secondary_text].filter(Boolean).join(', '));

describe('folding', () => {
  it.each([
    ['São Paulo', 'sao paulo'],
    ['ZÜRICH', 'zurich'],
    ['Łódź', 'lodz'],
    ['Tromsø', 'tromso'],
    ['Straße', 'strasse'],
    ['Ærøskøbing', 'aeroskobing'],
    ['  North   Rhine-Westphalia ', 'north rhine westphalia'],
  ])('%j → %j', (text, folded) => expect(foldText(text)).toBe(folded));
});

describe('city search as people type', () => {
  it.each([
    ['Sao Paulo', 'São Paulo, São Paulo, Brazil'],
    ['zurich', 'Zürich, Zurich, Switzerland'],
    ['Malmo', 'Malmö, Skåne, Sweden'],
    ['KOLN', 'Köln, North Rhine-Westphalia, Germany'],
    ['Bogota', 'Bogotá, Bogota D.C., Colombia'],
    ['lodz', 'Łódź, Łódź Voivodeship, Poland'],
    ['Tromso', 'Tromsø, Troms, Norway'],
    ['Köln', 'Köln, North Rhine-Westphalia, Germany'],
  ])('%j finds %j first', (q, first) => expect(shown(q)[0]).toBe(first));

  it('ranks the whole name, its start, a word start, then anywhere; population breaks ties', () => {
    // York (GB, US) exact, Yorkton the name's start, New York City and North York a word's start
    expect(shown('york')).toEqual([
      'York, England, United Kingdom',
      'York, Pennsylvania, United States',
      'Yorkton, Saskatchewan, Canada',
      'New York City, New York, United States',
      'North York, Ontario, Canada',
    ]);
    // "sao" starts both São names; "paulo" is a word of São Paulo only
    expect(shown('sao').slice(0, 2)).toEqual(['São Paulo, São Paulo, Brazil', 'São Bernardo do Campo, São Paulo, Brazil']);
    expect(shown('paulo')).toEqual(['São Paulo, São Paulo, Brazil']);
    // inside a word only, after every word match: "ork"
    expect(shown('ork')).toEqual(['New York City, New York, United States', 'North York, Ontario, Canada', 'York, England, United Kingdom', 'York, Pennsylvania, United States', 'Yorkton, Saskatchewan, Canada']);
  });

  it('tells the Springfields apart by region, and narrows by a region or country after a comma', () => {
    expect(shown('springfield')).toEqual([
      'Springfield, Missouri, United States',
      'Springfield, Massachusetts, United States',
      'Springfield, Illinois, United States',
      'Springfield, Tennessee, United States',
    ]);
    expect(shown('Springfield, Illinois')).toEqual(['Springfield, Illinois, United States']);
    expect(shown('springfield, tenn')).toEqual(['Springfield, Tennessee, United States']);
    expect(shown('york, united states')).toEqual(['York, Pennsylvania, United States', 'New York City, New York, United States']);
    expect(shown('paris, fr')).toEqual(['Paris, France']);
    expect(shown('springfield, texas')).toEqual([]);
  });

  it('stores "name, country" for a name of one city, and adds the region for a shared name', () => {
    const stored = (q: string) => searchCities(CITIES, q).map((s) => s.description);
    expect(stored('lisbon')).toEqual(['Lisbon, Portugal']);
    expect(stored('sao paulo')[0]).toBe('São Paulo, Brazil');
    // Paris of France has no region: the stored text stays as it always read
    expect(stored('paris')).toEqual(['Paris, France', 'Paris, Texas, United States']);
    expect(stored('springfield, illinois')).toEqual(['Springfield, Illinois, United States']);
  });
});

describe('typed coordinates', () => {
  it.each([
    ['40.71, -74.01', 40.71, -74.01],
    ['40.71 -74.01', 40.71, -74.01],
    ['40.71,-74.01', 40.71, -74.01],
    ['40°42′N 74°00′W', 40.7, -74],
    ['40°42\'51"N 74°0\'21"W', 40 + 42 / 60 + 51 / 3600, -(21 / 3600 + 74)],
    ['40.7128N 74.0060W', 40.7128, -74.006],
    ['40.7128° N, 74.0060° W', 40.7128, -74.006],
    ['74.0060W 40.7128N', 40.7128, -74.006],
    ['-33.8688, 151.2093', -33.8688, 151.2093],
    ['90, 180', 90, 180],
  ])('%j → %f, %f', (text, lat, lng) => {
    const p = parseCoordinates(text);
    expect(p).not.toBeNull();
    expect(p!.lat).toBeCloseTo(lat, 9);
    expect(p!.lng).toBeCloseTo(lng, 9);
  });

  it.each([
    '91, 10', '-90.5, 0', '10, 180.01', '95N 10E', '40°60′N 74°W', '40°42′75″N 74°W', '40N 74N', '-40N 74W', 'Paris', '40.71', '1 2 3',
  ])('refuses %j', (text) => expect(parseCoordinates(text)).toBeNull());

  it('offers the point itself, with or without the city list', () => {
    expect(localPlaceSearch('40°42′N 74°00′W')).toMatchObject({
      status: 'OK',
      data: [{ description: '40.7000, -74.0000', structured_formatting: { main_text: '40.7000, -74.0000' }, latitude: 40.7, longitude: -74 }],
    });
    // out of range: a city search like any other text (no list loaded here: ERROR, not a point)
    expect(localPlaceSearch('91, 10').status).toBe('ERROR');
  });
});
