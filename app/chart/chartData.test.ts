import { describe, expect, it } from 'vitest';
import type { NatalChart, RelocationChart } from '../engine/records';
import { dailyMotion, positionEntries, relocationModel, wheelPlanets } from './chartData';

const natal = (planets: [string, number][], extra: Partial<NatalChart> = {}): NatalChart => ({
  ascendant: 0, midheaven: 270, descendant: 180, imumCoeli: 90, houseCusps: [], houseSystem: 'placidus',
  planets: planets.map(([planet, longitude]) => ({ planet, longitude, longitudeSidereal: undefined, signIndex: Math.floor(longitude / 30), signName: '', degreeInSign: longitude % 30, retrograde: false, house: 1 })),
  zodiacType: 'tropical', ayanamsa: undefined, julianDate: 2451545, localSiderealTime: 0, obliquity: 23.4, calculationTime: 1, ...extra,
});

describe('chart data for the views', () => {
  it('takes each body’s daily motion across 0° and marks retrograde bodies from it', () => {
    const now = natal([['Sun', 359.5], ['Mercury', 100], ['NorthNode', 0.02]]);
    const later = natal([['Sun', 0.52], ['Mercury', 99.4], ['NorthNode', 359.97]]);
    const m = dailyMotion(now, later);
    expect(m.get('Sun')).toBeCloseTo(1.02, 9);
    expect(m.get('Mercury')).toBeCloseTo(-0.6, 9);
    expect(m.get('NorthNode')).toBeCloseTo(-0.05, 9);
    expect(wheelPlanets(now, m).map((p) => p.retrograde)).toEqual([false, true, true]);
    expect(wheelPlanets(now).every((p) => p.speed === undefined)).toBe(true);
  });

  it('shows sidereal longitudes in a sidereal chart', () => {
    const c = natal([['Sun', 280.37]], { zodiacType: 'sidereal', ayanamsa: 23.85309 });
    c.planets[0]!.longitudeSidereal = 256.51691;
    expect(wheelPlanets(c)[0]).toMatchObject({ longitude: 256.51691, signIndex: 8 });
    c.planets[0]!.longitudeSidereal = undefined;
    expect(wheelPlanets(c)[0]!.longitude).toBeCloseTo(256.51691, 9);
  });

  it('lists positions with truncated minutes, houses and the retrograde title', () => {
    const [e] = positionEntries([{ planet: 'Mars', longitude: 59.999, signIndex: 1, degreeInSign: 29.999, house: 11, retrograde: true }]);
    expect(e).toMatchObject({ sign: 'Tau', degree: "29°59'", house: 11, title: "Mars in Taurus 29°59', House 11 (Retrograde)" });
    expect(positionEntries([{ planet: 'Sun', longitude: 10, signIndex: 0, degreeInSign: 10, retrograde: false }], { englishNames: true })[0]!.title).toBe("Sun in Aries 10°00'");
    expect(positionEntries([{ planet: 'Sun', longitude: 10, signIndex: 0, degreeInSign: 10, house: 2, retrograde: false }], { showHouses: false })[0]!.house).toBeUndefined();
  });
});

describe('relocation panel model', () => {
  const reloc = (over: Partial<RelocationChart>): RelocationChart => ({
    originalLat: 0, originalLng: 0, relocatedLat: 0, relocatedLng: 0,
    originalAscendant: 10, originalMidheaven: 280, originalDescendant: 190, originalIc: 100, originalHouseCusps: [],
    relocatedAscendant: 29.6, relocatedMidheaven: 295.1, relocatedDescendant: 209.6, relocatedIc: 115.1, relocatedHouseCusps: [],
    ascendantShift: 15.0, midheavenShift: 15.1,
    planets: [
      { planet: 'Sun', longitude: 100, signName: 'Cancer', degreeInSign: 10, originalHouse: 11, relocatedHouse: 12, houseChanged: true },
      { planet: 'Moon', longitude: 29.6, signName: 'Aries', degreeInSign: 29.6, originalHouse: 2, relocatedHouse: 2, houseChanged: false },
    ],
    houseSystem: 'placidus', zodiacType: 'tropical', ayanamsa: undefined, julianDate: 2451545, calculationTime: 3.6, ...over,
  });

  it('shows shifts with their signs, amber only beyond 15°, and degrees that never reach the next sign', () => {
    const m = relocationModel(reloc({}));
    expect(m.shifts.map((s) => [s.label, s.shift, s.large])).toEqual([
      ['Ascendant', '+15.0', false],
      ['Midheaven', '+15.1', true],
    ]);
    expect(m.shifts[0]!.to).toEqual({ sign: 0, name: 'Aries', degree: 29 });
    expect(relocationModel(reloc({ ascendantShift: 0 })).shifts[0]!.shift).toBe('+0.0');
    expect(m.rows[1]).toMatchObject({ sign: 0, degree: 29, changed: false });
  });

  it('lists the house changes as ordinals and the footer', () => {
    const m = relocationModel(reloc({}));
    expect(m.changes).toEqual([{ planet: 'Sun', glyph: '☉', from: '11th', to: '12th' }]);
    expect(m.total).toBe(2);
    expect(m.footer).toEqual(['Placidus houses · Tropical zodiac', 'Calculated in 4 ms']);
    const none = relocationModel(reloc({ planets: reloc({}).planets.map((p) => ({ ...p, relocatedHouse: p.originalHouse, houseChanged: false })) }));
    expect(none.changes).toEqual([]);
  });
});
