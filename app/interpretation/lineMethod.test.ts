import { describe, expect, it } from 'vitest';
import { lineMethodText, lineOptionsSummary } from './lineMethod';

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
