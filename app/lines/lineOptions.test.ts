import { describe, expect, it } from 'vitest';
import { CLASSICAL_LINE_OPTIONS, DEFAULT_LINE_OPTIONS, isClassical, lineOptionArgs, lineOptionsOf } from './lineOptions';
import { defaultVisibility, mergeVisibility, setLinesOf, toggleFlag } from './visibility';

describe('line options', () => {
  it('default to in mundo with the Moon topocentric on the geometric horizon; malformed values read as the defaults', () => {
    expect(DEFAULT_LINE_OPTIONS).toEqual({ lines_of: 'mundo', moon_parallax: true, refraction: false });
    expect(lineOptionsOf(undefined)).toEqual(DEFAULT_LINE_OPTIONS);
    expect(lineOptionsOf({ lines_of: 'Zodiacal', moon_parallax: 'off', refraction: 1 })).toEqual(DEFAULT_LINE_OPTIONS);
    expect(lineOptionsOf({ lines_of: 'zodiacal', moon_parallax: false, refraction: true })).toEqual({ lines_of: 'zodiacal', moon_parallax: false, refraction: true });
  });

  it('give the engine its arguments in order; only the classical set is classical', () => {
    expect(lineOptionArgs({ lines_of: 'zodiacal', moon_parallax: false, refraction: true })).toEqual(['zodiacal', false, true]);
    expect(isClassical(CLASSICAL_LINE_OPTIONS)).toBe(true);
    expect(isClassical(DEFAULT_LINE_OPTIONS)).toBe(false);
    expect(isClassical({ ...CLASSICAL_LINE_OPTIONS, lines_of: 'zodiacal' })).toBe(false);
  });

  it('are kept with the layer switches: a value stored before them takes the defaults, a bad one is ignored', () => {
    const { lines_of: _l, moon_parallax: _m, refraction: _r, ...older } = defaultVisibility();
    expect(lineOptionsOf(mergeVisibility({ ...older, showParans: true }))).toEqual(DEFAULT_LINE_OPTIONS);
    const stored = mergeVisibility({ ...older, lines_of: 'zodiacal', moon_parallax: false, refraction: true });
    expect(lineOptionsOf(stored)).toEqual({ lines_of: 'zodiacal', moon_parallax: false, refraction: true });
    const bad = mergeVisibility({ ...older, lines_of: 'ecliptic', moon_parallax: 'yes', refraction: null });
    expect(lineOptionsOf(bad)).toEqual(DEFAULT_LINE_OPTIONS);
  });

  it('change by the panel actions', () => {
    const v = defaultVisibility();
    expect(setLinesOf(v, 'zodiacal').lines_of).toBe('zodiacal');
    expect(toggleFlag(v, 'moon_parallax').moon_parallax).toBe(false);
    expect(toggleFlag(v, 'refraction').refraction).toBe(true);
  });
});
