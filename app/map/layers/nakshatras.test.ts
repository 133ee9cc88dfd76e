import { describe, expect, it } from 'vitest';
import { MANSION_NAMES } from '../../shared/mansions';
import { ayanamsaDegrees } from '../../shared/ayanamsas';
import { MANSION_SPAN, meridianOf, nakshatraOverlay } from './nakshatras';

describe('the lunar-mansion overlay', () => {
  it('draws four boundaries a mansion, each naming its mansion and the quarter that begins there', () => {
    const { lines } = nakshatraOverlay(2451545, 1.2);
    expect(lines).toHaveLength(27 * 4);
    expect(lines.map((l) => `${l.mansion} ${l.quarter}`).slice(0, 5)).toEqual(['Ashwini 1', 'Ashwini 2', 'Ashwini 3', 'Ashwini 4', 'Bharani 1']);
    expect(lines.filter((l) => l.quarter === 1).map((l) => l.mansion)).toEqual([...MANSION_NAMES]);
    // a mansion's start is drawn solid and stronger than its quarters
    expect(lines[0]!.dash).toBeNull();
    expect(lines[1]!.dash).not.toBeNull();
  });
});

describe('the overlay’s ayanamsa is the chosen one', () => {
  const JD = 2448077.1666666665;
  const GMST = 2.1;
  const starts = (system?: string) => nakshatraOverlay(JD, GMST, system).lines.filter((l) => l.quarter === 1).map((l) => l.coords[0]![1]);
  const wrapDiff = (a: number, b: number) => ((((a - b + 180) % 360) + 360) % 360) - 180;

  it.each(['raman', 'fagan_bradley', 'krishnamurti', 'yukteswar'])('%s moves every mansion by its offset from Lahiri', (system) => {
    const shift = ayanamsaDegrees(JD, system) - ayanamsaDegrees(JD, 'lahiri');
    expect(Math.abs(shift)).toBeGreaterThan(0.05);
    const chosen = starts(system);
    chosen.forEach((lng, m) => expect(wrapDiff(lng, meridianOf(m * MANSION_SPAN + shift, JD, GMST, 'lahiri'))).toBeCloseTo(0, 9));
    // and the drawn boundaries are not Lahiri's
    expect(chosen.some((lng, m) => Math.abs(wrapDiff(lng, starts('lahiri')[m]!)) > 0.05)).toBe(true);
  });

  it.each([
    ['the engine’s alias "kp"', 'kp', 'krishnamurti'],
    ['an unknown name (the engine reads it as Lahiri)', 'no-such-system', 'lahiri'],
    ['no choice', undefined, 'lahiri'],
  ])('%s', (_n, given, meant) => {
    expect(starts(given)).toEqual(starts(meant));
  });
});
