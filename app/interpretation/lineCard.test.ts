import { describe, expect, it } from 'vitest';
import type { LatLng } from '../engine/records';
import { aspectPaths, localSpacePaths, planetaryPaths } from '../map/layers/paths';
import { destination, distanceKm } from '../shared/sphere';
import { citiesAlongLine, groupCities, lineCard, nearbyCities, type ListedCity, type SelectedLine } from './lineCard';

const city = (name: string, lat: number, lng: number, population = 500_000, countryCode = 'US'): ListedCity => ({ name, lat, lng, population, countryCode });
/** A meridian line at `lng` from lat `from` to `to` in 2° steps, as the engine samples it. */
const meridian = (lng: number, from: number, to: number): LatLng[] =>
  Array.from({ length: (to - from) / 2 + 1 }, (_, i): LatLng => [from + 2 * i, lng]);
/** A point `km` east of (lat, lng) along the parallel's initial bearing. */
const east = (lat: number, lng: number, km: number) => destination(lat, lng, 90, km);

describe('lineCard', () => {
  it('builds the planetary and aspect blocks', () => {
    const venus = lineCard({ type: 'planetary', planet: 'Venus', lineType: 'DSC', coords: [[0, 0], [2, 0]] });
    expect(venus).toMatchObject({
      kind: 'planetary',
      header: { title: 'Planetary Line', panelTitle: 'Venus DSC', discs: [{ glyph: '♀', color: '#F4A0B5' }] },
      planet: { name: 'Venus', keywords: 'Love, beauty, harmony, pleasure, art, money attraction' },
      angle: { name: 'Descendant (DSC)' },
      aspect: null,
      interpretation: 'Venus DSC line: love meets descendant themes. Attracts romantic relationships.',
      cities: { heading: 'Cities Along This Line', collapsible: true },
    });
    expect(lineCard({ type: 'planetary', planet: 'Venus', lineType: 'DSC', coords: [[0, 0]] }, 'sheet')).toMatchObject({ cities: { collapsible: false } });

    const sq = lineCard({ type: 'aspect', planet: 'Saturn', lineType: 'IC', aspectType: 'square', isHarmonious: false });
    expect(sq).toMatchObject({ kind: 'aspect', aspect: { name: 'Square (90°)', badge: 'Challenging' }, interpretation: 'Saturn IC line: structure meets imum themes. Creates sense of structured belonging.', cities: null });
    expect(lineCard({ type: 'aspect', planet: 'Mars', lineType: 'MC', aspectType: 'conjunction', isHarmonious: true })).toMatchObject({ aspect: null });
  });

  it('reads the globe\'s drawn paths as they are', () => {
    const [venus] = planetaryPaths([{ planet: 'Venus', lineType: 'DSC', points: [[0, 0], [2, 1]], color: '#F4A0B5' }]);
    const [trine] = aspectPaths([{ planet: 'Moon', angle: 'ASC', aspectType: 'trine', direction: '+', isHarmonious: true, points: [[0, 0], [2, 1]], color: '#F0EDE6' }]);
    const [local] = localSpacePaths([{ planet: 'Mars', azimuth: 90, altitude: 0, points: [[0, 0], [0, 2]], direction: 'E', color: '#C0392B' }]);
    expect([venus, trine, local].map((p) => lineCard(p!)).map((c) => [c.kind, c.header.panelTitle])).toEqual([
      ['planetary', 'Venus DSC'],
      ['aspect', 'Moon ASC'],
      ['localSpace', 'Mars E'],
    ]);
  });

  it('leaves out blocks whose catalogue entry is missing', () => {
    expect(lineCard({ type: 'planetary', planet: 'Vulcan', lineType: 'MC' })).toMatchObject({
      planet: null,
      angle: { name: 'Midheaven (MC)' },
      interpretation: null,
      header: { discs: [{ glyph: '', color: '#888' }] },
    });
  });

  it.each<[string, SelectedLine, 'compact' | 'sheet', object]>([
    [
      'intercardinal, compact',
      { type: 'localSpace', isLocalSpace: true, planet: 'Sun', lineType: 'MC', direction: 'NE', azimuth: 44.6 },
      'compact',
      { heading: 'Sun → Northeast', maximumPower: false, azimuth: '45° azimuth', orb: 'Orb of influence: 50-150 miles (80-240 km)', outerPlanet: null, notes: { heading: 'Notes' }, header: { panelTitle: 'Sun NE' } },
    ],
    [
      'cardinal outer planet, compact',
      { isLocalSpace: true, planet: 'Pluto', direction: 'N', azimuth: 0 },
      'compact',
      { heading: 'Pluto → North', maximumPower: true, outerPlanet: { label: 'Outer Planet:', text: 'Effects are transpersonal and may require conscious handling.' } },
    ],
    [
      'phone sheet',
      { isLocalSpace: true, planet: 'Neptune', direction: 'SW' },
      'sheet',
      {
        orb: null,
        azimuth: null,
        outerPlanet: { label: 'Note:', text: ' Outer planet lines can feel intense. Conscious integration recommended.' },
        notes: { heading: null },
        closing: { label: 'Important:', text: ' Effects depend on your natal chart. A well-aspected Neptune amplifies positive themes; challenging aspects may bring shadow manifestations.' },
      },
    ],
  ])('local-space card: %s', (_, line, layout, want) => {
    const card = lineCard(line, layout);
    expect(card).toMatchObject({ kind: 'localSpace', ...want });
    if (card.kind === 'localSpace') expect(card.sections.map((s) => s.heading)).toEqual(['Theme', 'Experience', 'Positive', 'Shadow', 'Best For']);
  });

  it('builds a paran card for both layouts', () => {
    const paran: SelectedLine = { type: 'paran', planet1: 'Sun', angle1: 'MC', planet2: 'NorthNode', angle2: 'ASC', latitude: 40.66, coords: [[40.66, -73.9]] };
    expect(lineCard(paran)).toMatchObject({
      header: { title: 'Paran Line', panelTitle: 'Sun / NorthNode Paran', discs: [{ glyph: '☉' }, { glyph: '☊' }] },
      latitudeLine: 'Latitude 40.7° • Combined Influence',
      planets: [{ name: 'Sun', onAngle: 'On MC' }, { name: 'North Node', onAngle: 'On ASC' }],
      combined: "At this latitude, Sun's themes of vitality and confidence combine with North Node's destiny and soul growth.",
      crossing: [40.66, -73.9],
    });
    expect(lineCard(paran, 'sheet')).toMatchObject({
      latitudeLine: null,
      planets: [{ onAngle: 'On Midheaven (MC)' }, { onAngle: 'On Ascendant (ASC)' }],
      combined:
        "At this latitude (40.7°), Sun's themes of vitality and confidence combine with North Node's destiny and soul growth, creating an intensified zone where both energies are angular and potent.",
    });
    // a latitude circle has no crossing to look for cities around
    expect(lineCard({ ...paran, coords: [[40.66, -180], [40.66, -175]] })).toMatchObject({ crossing: null });
  });

  it('builds a lunar-mansion card', () => {
    expect(lineCard({ type: 'nakshatra', mansion: 'Rohini', quarter: 2 })).toMatchObject({
      kind: 'mansion',
      header: { title: 'Lunar Mansion', panelTitle: 'Rohini Pada 2', discs: [{ glyph: '☽' }] },
      ruler: { name: 'Moon' },
      span: '43°20′–46°40′ sidereal',
    });
  });
});

describe('citiesAlongLine', () => {
  const line = meridian(10, -40, 40);

  it('finds a city beside the line between two sample points, which every tenth point misses', () => {
    const beside = east(30, 10, 100);
    const tenthPointKm = Math.min(...line.filter((_, i) => i % 10 === 0).map((p) => distanceKm(p, beside)));
    expect(tenthPointKm).toBeGreaterThan(500);
    expect(citiesAlongLine(line, [city('Beside', beside[0], beside[1])])).toMatchObject([{ city: { name: 'Beside', country: 'United States' }, distance: 100, influenceScore: 80, influenceLevel: 'gold' }]);
  });

  it('scores, filters and orders: zenith first, rounded-score ties by population', () => {
    const zenith = { lat: 20, lng: 10 };
    const cities = [
      city('Far', ...east(0, 10, 600)),
      city('Small', ...east(0, 10, 50), 99_999),
      city('Moderate', ...east(0, 10, 400), 300_000, 'XX'),
      city('TieSmall', ...east(-10, 10, 100.2), 200_000),
      city('TieLarge', ...east(-20, 10, 99.8), 900_000),
      city('Overhead', ...east(20, 10, 150), 100_000),
    ];
    const got = citiesAlongLine(line, cities, { zenith });
    expect(got.map((c) => [c.city.name, c.influenceScore, c.influenceLevel])).toEqual([
      ['Overhead', 93, 'zenith'],
      ['TieLarge', 80, 'gold'],
      ['TieSmall', 80, 'gold'],
      ['Moderate', 23, 'moderate'],
    ]);
    expect(got[0]).toMatchObject({ distance: 150, distanceFromZenith: 150 });
    expect(got[3]?.city.country).toBe('XX'); // a code without a name stands as it is
    expect(citiesAlongLine(line, cities, { zenith, limit: 2 })).toHaveLength(2);
    expect(groupCities(got).map((g) => [g.heading, g.cities.length])).toEqual([
      ['Zenith Point (Planet Overhead)', 1],
      ['Power Zone (200km)', 2],
      ['Other Nearby Cities', 1],
    ]);
  });

  it.each<[string, LatLng[], string | undefined, ListedCity, boolean]>([
    ['across ±180°', Array.from({ length: 21 }, (_, i): LatLng => [10, ((170 + 2 * i + 180) % 360) - 180]), undefined, city('Seam', 11, 179.5), true],
    ['far from a line across ±180°', Array.from({ length: 21 }, (_, i): LatLng => [10, ((170 + 2 * i + 180) % 360) - 180]), undefined, city('Greenwich', 11, 0), false],
    // 8° of longitude at 70° north is about 300 km: a fixed 4.5° margin would skip it
    ['at high latitude, far in longitude', meridian(0, 60, 80), undefined, city('North', 70, 8), true],
    ['between the ends of a polar jump (not joined)', [[80, 0], [82, 2], [-82, 4], [-80, 6]], 'ASC', city('Equator', 0, 3), false],
    ['fewer than two points', [[0, 0]], undefined, city('Here', 0, 0), false],
  ])('%s', (_, points, lineType, c, found) => {
    expect(citiesAlongLine(points, [c], lineType ? { lineType } : {})).toHaveLength(found ? 1 : 0);
  });
});

describe('nearbyCities', () => {
  it('lists the nearest cities once each, and nothing at sea', () => {
    const crossing: LatLng = [48.85, 2.35];
    const cities = [
      city('Versailles', ...east(48.85, 2.35, 17), 85_000, 'FR'),
      city('Paris', 48.86, 2.35, 2_100_000, 'FR'),
      city('Paris', 48.9, 2.4, 50_000, 'FR'),
      city('Orleans', ...east(48.85, 2.35, 110), 115_000, 'FR'),
      city('Rouen', ...east(48.85, 2.35, 120), 110_000, 'FR'),
      city('London', 51.5, -0.12, 9_000_000, 'GB'),
    ];
    expect(nearbyCities(crossing, cities).map((c) => [c.city.name, c.city.country, c.distance])).toEqual([
      ['Paris', 'France', 1],
      ['Versailles', 'France', 17],
      ['Orleans', 'France', 110],
    ]);
    expect(nearbyCities([30, -40], cities)).toEqual([]);
  });
});
