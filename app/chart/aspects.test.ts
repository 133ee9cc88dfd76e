import { describe, expect, it } from 'vitest';
import { aspectOf, findAspects, isApplying, separation } from './aspects';

describe('aspect finding', () => {
  it.each([
    [4, 'conjunction', 4],
    [26, null, 0],
    [28, 'semi-sextile', 2],
    [171, null, 0],
    [173, 'opposition', 7],
    [95.5, 'square', 5.5],
    [144.5, 'bi-quintile', 0.5],
  ])('separation %s° → %s', (sep, type, orb) => {
    const hit = aspectOf(sep);
    expect(hit?.def.key ?? null).toBe(type);
    if (hit) expect(hit.orb).toBeCloseTo(orb, 9);
  });

  it('folds separations across 0° and finds each pair once', () => {
    expect(separation(355, 5)).toBe(10);
    expect(separation(10, 250)).toBe(120);
    const a = findAspects([
      { planet: 'Sun', longitude: 355 },
      { planet: 'Moon', longitude: 2 },
      { planet: 'Mars', longitude: 88 },
    ]);
    expect(a.map((x) => [x.planet1, x.planet2, x.type])).toEqual([
      ['Sun', 'Moon', 'conjunction'],
      ['Sun', 'Mars', 'square'],
      ['Moon', 'Mars', 'square'],
    ]);
  });

  it('is applying when the orb shrinks with the bodies’ motion, whichever longitude is greater', () => {
    // Moon at 10° closing on a Sun at 20°: applying, though the second longitude is the greater one either way
    expect(isApplying({ planet: 'Moon', longitude: 10, speed: 13 }, { planet: 'Sun', longitude: 20, speed: 1 }, 0)).toBe(true);
    expect(isApplying({ planet: 'Sun', longitude: 20, speed: 1 }, { planet: 'Moon', longitude: 10, speed: 13 }, 0)).toBe(true);
    // past exact: separating
    expect(isApplying({ planet: 'Moon', longitude: 25, speed: 13 }, { planet: 'Sun', longitude: 20, speed: 1 }, 0)).toBe(false);
    // a retrograde Mercury backing towards a square with Saturn: applying
    expect(isApplying({ planet: 'Mercury', longitude: 93, speed: -0.8 }, { planet: 'Saturn', longitude: 0, speed: 0.03 }, 90)).toBe(true);
    // a trine across 0°: Venus at 358° and Jupiter at 117° (119° apart), Venus moving on widens it; backing up closes it
    expect(isApplying({ planet: 'Venus', longitude: 358, speed: 1.2 }, { planet: 'Jupiter', longitude: 117, speed: 0.1 }, 120)).toBe(false);
    expect(isApplying({ planet: 'Venus', longitude: 358, speed: -1.2 }, { planet: 'Jupiter', longitude: 117, speed: 0.1 }, 120)).toBe(true);
    // without motion nothing is claimed
    expect(isApplying({ planet: 'A', longitude: 10 }, { planet: 'B', longitude: 20, speed: 1 }, 0)).toBe(false);
  });
});
