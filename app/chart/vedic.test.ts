import { describe, expect, it } from 'vitest';
import { arrowHead, ascendantSign, grahaDrishti, houseOfSign, rashiAspects, rashiDrishti, SOUTH_CELLS, southCentreCross, southGrid, southPlanetPlaces, vedicSign } from './vedic';

const ARIES = 0, TAURUS = 1, GEMINI = 2, CANCER = 3, LEO = 4, VIRGO = 5, LIBRA = 6, SCORPIO = 7, SAGITTARIUS = 8, CAPRICORN = 9, AQUARIUS = 10, PISCES = 11;

describe('graha drishti', () => {
  it('Mars in Aries casts its 4th on Venus in Cancer, its 8th on the Moon in Scorpio and the 7th on the Sun in Libra', () => {
    const d = grahaDrishti([
      { planet: 'Mars', sign: ARIES },
      { planet: 'Venus', sign: CANCER },
      { planet: 'Moon', sign: SCORPIO },
      { planet: 'Sun', sign: LIBRA },
    ]).filter((x) => x.fromPlanet === 'Mars');
    expect(d.map((x) => [x.toPlanet, x.drishtiType, x.houseGap])).toEqual([
      ['Sun', '7th', 7],
      ['Venus', '4th', 4],
      ['Moon', '8th', 8],
    ]);
    expect(d.every((x) => x.strength === 'full')).toBe(true);
  });

  it('gives Jupiter and Saturn their own aspects, others only the 7th; a sign with several planets receives one line each', () => {
    const d = grahaDrishti([
      { planet: 'Jupiter', sign: ARIES },
      { planet: 'Saturn', sign: LEO },
      { planet: 'Venus', sign: LEO },
      { planet: 'Mercury', sign: SAGITTARIUS },
      { planet: 'Moon', sign: LIBRA },
    ]);
    const of = (p: string) => d.filter((x) => x.fromPlanet === p).map((x) => `${x.drishtiType}→${x.toPlanet}`);
    expect(of('Jupiter')).toEqual(['7th→Moon', '5th→Saturn', '5th→Venus', '9th→Mercury']);
    expect(of('Saturn')).toEqual(['3rd→Moon']);
    expect(of('Venus')).toEqual([]);
    // two planets in one sign never aspect each other
    expect(d.some((x) => x.fromPlanet === 'Saturn' && x.toPlanet === 'Venus')).toBe(false);
  });
});

describe('rashi drishti', () => {
  it.each([
    [ARIES, [LEO, SCORPIO, AQUARIUS]],
    [TAURUS, [CANCER, LIBRA, CAPRICORN]],
    [GEMINI, [VIRGO, SAGITTARIUS, PISCES]],
    [PISCES, [GEMINI, VIRGO, SAGITTARIUS]],
    [CAPRICORN, [TAURUS, LEO, SCORPIO]],
  ])('sign %i aspects %j', (s, signs) => expect(rashiAspects(s)).toEqual(signs));

  it('joins planets only through other signs', () => {
    const r = rashiDrishti([
      { planet: 'Sun', sign: ARIES },
      { planet: 'Moon', sign: ARIES },
      { planet: 'Mars', sign: LEO },
      { planet: 'Venus', sign: TAURUS },
    ]);
    expect(r.map((x) => `${x.fromPlanet}→${x.toPlanet}`)).toEqual(['Sun→Mars', 'Moon→Mars', 'Mars→Sun', 'Mars→Moon']);
  });
});

describe('placement', () => {
  it('reads signs from the longitude less the ayanamsa, houses by whole sign from the given ascendant', () => {
    expect(vedicSign(25, 'sidereal', 23.85)).toBe(ARIES);
    expect(vedicSign(20, 'sidereal', 23.85)).toBe(PISCES);
    expect(vedicSign(20, 'sidereal', null)).toBe(ARIES); // no ayanamsa: unchanged
    expect(vedicSign(20, 'tropical', 23.85)).toBe(ARIES);
    const A = ascendantSign(95); // Cancer
    expect(houseOfSign(CANCER, A)).toBe(1);
    expect(houseOfSign(GEMINI, A)).toBe(12);
    expect(houseOfSign(ARIES, A)).toBe(10);
  });

  it('puts the signs round the South Indian grid with Pisces top left and the centre empty', () => {
    expect(SOUTH_CELLS[PISCES]).toEqual([0, 0]);
    expect(SOUTH_CELLS[ARIES]).toEqual([0, 1]);
    expect(SOUTH_CELLS[VIRGO]).toEqual([3, 3]);
    const cells = new Set(SOUTH_CELLS.map(([r, c]) => `${r},${c}`));
    expect(cells.size).toBe(12);
    for (const centre of ['1,1', '1,2', '2,1', '2,2']) expect(cells.has(centre)).toBe(false);
  });

  it('sets four planets of a sign as three and one, the one centred', () => {
    const g = southGrid(300);
    const p = southPlanetPlaces(4, 0, 0, g);
    expect(new Set(p.slice(0, 3).map((q) => q.y)).size).toBe(1);
    expect(p[3]!.y).toBeCloseTo(p[0]!.y + g.planetFont + 2, 9);
    expect(p[3]!.x).toBeCloseTo(g.cell / 2, 9);
    expect(p[1]!.x).toBeCloseTo(g.cell / 2, 9);
  });

  it('draws the faint cross over the whole central block, corner to corner', () => {
    const g = southGrid(300);
    const lo = g.margin + g.cell;
    const hi = g.margin + 3 * g.cell;
    expect(southCentreCross(g)).toEqual([
      [lo, lo, hi, hi],
      [hi, lo, lo, hi],
    ]);
  });

  it('puts the arrowhead 3 px short of the target, none under 10 px', () => {
    const h = arrowHead(0, 0, 100, 0)!;
    expect(h[0]).toEqual([97, 0]);
    expect(h[1]![0]).toBeCloseTo(92, 9);
    expect(Math.abs(h[1]![1])).toBeCloseTo(2.5, 9);
    expect(arrowHead(0, 0, 6, 6)).toBeNull();
  });
});
