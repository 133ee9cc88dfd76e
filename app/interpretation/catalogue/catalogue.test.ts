import { describe, expect, it } from 'vitest';
import { LINE_TYPES, PLANETS } from '../../shared/bodies';
import {
  angleInfo,
  aspectInfluenceText,
  aspectInfo,
  compassName,
  COUNTRY_CODES_WITH_NAMES,
  countryName,
  influenceAt,
  isCardinal,
  lineMeaning,
  localSpaceText,
  mansionByName,
  mansionInfo,
  placeLineText,
  planetInfo,
  planetTheme,
} from '.';

describe('catalogue lookups', () => {
  it.each<[string, unknown, unknown]>([
    ['planet display name', planetInfo('NorthNode')?.name, 'North Node'],
    ['planet glyph and colour from the bodies table', [planetInfo('Saturn')?.glyph, planetInfo('Saturn')?.color], ['♄', '#2C1B6E']],
    ['unknown planet', planetInfo('Vulcan'), undefined],
    ['angle name', angleInfo('IC')?.name, 'Imum Coeli (IC)'],
    ['angle short theme', angleInfo('DSC')?.shortTheme, 'Love, partnerships, others'],
    ['conjunction has no aspect block', aspectInfo('conjunction'), undefined],
    ['aspect name', aspectInfo('quincunx')?.name, 'Quincunx (150°)'],
    ['line meaning', lineMeaning('SouthNode', 'IC'), 'Revisits roots and emotional patterns, urging release of old "home" definitions.'],
    ['line meaning of an unknown pair', lineMeaning('Ceres', 'MC'), 'Ceres energy meets MC themes at these locations.'],
    ['place text', placeLineText('Venus', 'DSC'), 'Magnetic attraction for romantic relationships. Love and harmony flourish.'],
    ['place text of an unknown pair', placeLineText('Sun', 'EP'), 'Sun EP influence active at this location.'],
    ['aspect text by harmony', aspectInfluenceText('square', false), 'Dynamic tension that drives growth. Challenges lead to breakthroughs and strength.'],
    ['no harmonious text for a square', aspectInfluenceText('square', true), ''],
    ['compass name', compassName('NE'), 'Northeast'],
    ['unknown compass code as it stands', compassName('NNE'), 'NNE'],
    ['cardinal and not', [isCardinal('N'), isCardinal('NE')], [true, false]],
    ['local-space heading', localSpaceText('NorthNode', 'W')?.heading, 'North Node → West'],
    ['outer planet flag', [localSpaceText('Pluto', 'S')?.isOuterPlanet, localSpaceText('Saturn', 'S')?.isOuterPlanet], [true, undefined]],
    ['country name', countryName('CZ'), 'Czech Republic'],
    ['country named by the platform', countryName('IS'), 'Iceland'],
    ['country code without a name', countryName('XX'), 'XX'],
    ['mansion and its ruler', [mansionInfo(3)?.name, mansionInfo(3)?.ruler, mansionByName('Revati')?.ruler], ['Rohini', 'Moon', 'Mercury']],
    ['mansion out of range', mansionInfo(27), undefined],
  ])('%s', (_, got, want) => {
    expect(got).toEqual(want);
  });

  it('names no inherited object keys as entries', () => {
    for (const key of ['constructor', 'toString', '__proto__']) {
      expect(planetInfo(key)).toBeUndefined();
      expect(angleInfo(key)).toBeUndefined();
      expect(aspectInfo(key)).toBeUndefined();
      expect(aspectInfluenceText(key, true)).toBe('');
      expect(compassName(key)).toBe(key);
      expect(countryName(key)).toBe(key);
      expect(lineMeaning(key, 'MC')).toBe(`${key} energy meets MC themes at these locations.`);
    }
  });

  it('has a theme and all four place texts for every body, the South Node included', () => {
    for (const planet of PLANETS) {
      expect(planetTheme(planet)).toBeTruthy();
      for (const angle of LINE_TYPES) expect(placeLineText(planet, angle)).not.toMatch(/influence active at this location/);
    }
    expect(planetTheme('SouthNode')).toBe('release and the familiar past');
  });

  it('spells out exactly the 69 listed country codes', () => {
    expect(new Set(COUNTRY_CODES_WITH_NAMES).size).toBe(69);
  });
});

describe('influenceAt', () => {
  it.each<[string, number, number | null, number | null, string | null]>([
    ['on the line', 0, null, 90, 'gold'],
    ['exactly 200 km: gold', 200, null, 70, 'gold'],
    ['200.5 km: strong', 200.5, null, 69.883, 'strong'],
    ['300 km', 300, null, 46.667, 'strong'],
    ['400 km: moderate', 400, null, 23.333, 'moderate'],
    ['exactly 500 km', 500, null, 0, 'moderate'],
    ['501 km: no influence', 501, null, null, null],
    ['150 km from the zenith', 199, 150, 92.5, 'zenith'],
    ['zenith point beyond 200 km does not count', 100, 201, 80, 'gold'],
    ['not a number', Number.NaN, null, null, null],
  ])('%s', (_, km, zenithKm, score, level) => {
    const got = influenceAt(km, zenithKm);
    if (score === null) return expect(got).toBeNull();
    expect(got?.score).toBeCloseTo(score, 3);
    expect(got?.level).toBe(level);
  });
});
