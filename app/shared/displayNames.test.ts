import { afterEach, describe, expect, it, vi } from 'vitest';
import { ayanamsaName, chartSystemsLine, houseSystemName, zodiacName, zoneCity, zoneName } from './displayNames';

describe('setting names', () => {
  it.each([
    [houseSystemName, 'whole_sign', 'Whole Sign'],
    [houseSystemName, 'wholesign', 'Whole Sign'],
    [houseSystemName, 'Placidus', 'Placidus'],
    [houseSystemName, 'regiomontanus', 'Regiomontanus'],
    [houseSystemName, 'topo_centric', 'Topo Centric'],
    [zodiacName, 'tropical', 'Tropical'],
    [zodiacName, 'SIDEREAL', 'Sidereal'],
    [ayanamsaName, 'fagan_bradley', 'Fagan-Bradley'],
    [ayanamsaName, 'krishnamurti', 'Krishnamurti (KP)'],
    [ayanamsaName, 'true_citra', 'True Citra'],
  ])('%o(%s) is "%s"', (name, key, shown) => {
    expect(name(key)).toBe(shown);
  });

  it('writes the chart systems as one line, the ayanamsa only with the sidereal zodiac', () => {
    expect(chartSystemsLine('placidus', 'tropical')).toBe('Placidus houses · Tropical zodiac');
    expect(chartSystemsLine('placidus', 'tropical', 'lahiri')).toBe('Placidus houses · Tropical zodiac');
    expect(chartSystemsLine('whole_sign', 'sidereal', 'lahiri')).toBe('Whole Sign houses · Sidereal zodiac, Lahiri');
  });
});

describe('zoneName', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['America/New_York', undefined, 'Eastern Time (New York)'],
    ['America/Argentina/Buenos_Aires', undefined, 'Argentina Standard Time (Buenos Aires)'],
    ['Europe/Paris', 'Paris, France', 'Central European Time'],
    ['Europe/Paris', 'Lyon, France', 'Central European Time (Paris)'],
    // no generic name: the offset alone
    ['UTC', undefined, 'UTC'],
    ['Etc/GMT+5', undefined, 'UTC\u221205:00'],
    // unknown to the runtime: as written
    ['Mars/Olympus_Mons', undefined, 'Mars/Olympus Mons'],
  ])('%s beside %s is "%s"', (zone, place, shown) => {
    expect(zoneName(zone, { place, locale: 'en-US' })).toBe(shown);
  });

  it('falls back to the city and its standard and summer offsets where the runtime has no generic names', () => {
    const Real = Intl.DateTimeFormat;
    vi.spyOn(Intl, 'DateTimeFormat').mockImplementation((function (locale: string, o: Intl.DateTimeFormatOptions) {
      if (o?.timeZoneName === 'longGeneric') throw new RangeError('timeZoneName');
      return new Real(locale, o);
    }) as never);
    const at = new Date(Date.UTC(2024, 3, 1));
    expect(zoneName('America/New_York', { at })).toBe('New York time (UTC\u221205:00, UTC\u221204:00 in summer)');
    // southern hemisphere: the summer offset is January's
    expect(zoneName('Australia/Sydney', { at })).toBe('Sydney time (UTC+10:00, UTC+11:00 in summer)');
    expect(zoneName('Asia/Kolkata', { at })).toBe('Kolkata time (UTC+05:30)');
  });

  it.each([
    ['America/Indiana/Knox', 'Knox'],
    ['Asia/Ho_Chi_Minh', 'Ho Chi Minh'],
    ['Etc/GMT-3', undefined],
    ['UTC', undefined],
  ])('the city of %s is %s', (zone, city) => {
    expect(zoneCity(zone)).toBe(city);
  });
});
