import { describe, expect, it } from 'vitest';
import { lineMethodText, lineOptionsOfLines, lineOptionsSummary } from './lineMethod';
import { reportContent } from './report/reportLayout';

describe('the method a line states', () => {
  it.each([
    // a record without the fields was drawn the classical way
    [{ planet: 'Sun', lineType: 'MC' }, 'In mundo line (the body’s own position)'],
    [{ planet: 'Pluto', lineType: 'IC', linesOf: 'zodiacal', horizon: 'geometric' }, 'Zodiacal line (ecliptic latitude 0)'],
    [{ planet: 'Moon', lineType: 'ASC' }, 'In mundo line (the body’s own position) · Geocentric Moon · Geometric horizon'],
    [{ planet: 'Moon', lineType: 'DSC', linesOf: 'mundo', horizon: 'topocentric' }, 'In mundo line (the body’s own position) · Topocentric Moon · Geometric horizon'],
    [
      { planet: 'Moon', lineType: 'ASC', linesOf: 'zodiacal', horizon: 'apparent-topocentric' },
      'Zodiacal line (ecliptic latitude 0) · Topocentric Moon · Apparent horizon (refraction −34′, upper limb)',
    ],
    [{ planet: 'Sun', lineType: 'ASC', horizon: 'apparent' }, 'In mundo line (the body’s own position) · Apparent horizon (refraction −34′, upper limb)'],
    // a body without a disc: refraction alone
    [{ planet: 'Mars', lineType: 'DSC', horizon: 'apparent' }, 'In mundo line (the body’s own position) · Apparent horizon (refraction −34′)'],
    // the Moon's meridian lines do not depend on the horizon
    [{ planet: 'Moon', lineType: 'MC', linesOf: 'zodiacal', horizon: 'geometric' }, 'Zodiacal line (ecliptic latitude 0)'],
  ])('%o → %s', (line, text) => {
    expect(lineMethodText(line)).toBe(text);
  });

  it('the report names every option of the map', () => {
    expect(lineOptionsSummary({ lines_of: 'mundo', moon_parallax: true, refraction: false })).toBe(
      'In mundo lines (the bodies’ own positions); the Moon topocentric; rising and setting on the geometric horizon',
    );
    expect(lineOptionsSummary({ lines_of: 'zodiacal', moon_parallax: false, refraction: true })).toBe(
      'Zodiacal lines (ecliptic latitude 0); the Moon geocentric; rising and setting on the apparent horizon (refraction −34′, upper limb of the Sun and Moon)',
    );
  });
});

describe('the report’s method line', () => {
  const moonAsc = (horizon: string) => ({ planet: 'Moon', lineType: 'ASC', points: [], color: '#fff', linesOf: 'zodiacal', horizon });
  it.each([
    // only the options the lines show: no horizon line, no word on the horizon or the Moon
    [[{ planet: 'Sun', lineType: 'MC', points: [], color: '#fff' }], 'Lines drawn: In mundo lines (the bodies’ own positions)'],
    [[{ planet: 'Mars', lineType: 'DSC', points: [], color: '#fff', horizon: 'geometric' }], 'Lines drawn: In mundo lines (the bodies’ own positions); rising and setting on the geometric horizon'],
    [
      [moonAsc('apparent-topocentric')],
      'Lines drawn: Zodiacal lines (ecliptic latitude 0); the Moon topocentric; rising and setting on the apparent horizon (refraction −34′, upper limb of the Sun and Moon)',
    ],
    [[moonAsc('geometric')], 'Lines drawn: Zodiacal lines (ecliptic latitude 0); the Moon geocentric; rising and setting on the geometric horizon'],
  ])('%o → %s', (lines, text) => {
    const content = reportContent({ selectedLines: lines, zenithPoints: [], citiesPerLine: 3 }, [], new Date(0));
    expect(content.method).toBe(text);
    expect(lineOptionsSummary(lineOptionsOfLines(lines))).toBe(text.replace('Lines drawn: ', ''));
  });
});
