import { describe, expect, it } from 'vitest';
import type { AspectLine, LatLng, ParanLine, PlanetaryLine, ZenithPoint } from '../engine/records';
import { EARTH_RADIUS_KM } from '../shared/sphere';
import { analyzeLocation, analyzeZone, NO_INFLUENCE_TEXT, zoneBounds, zoneContains, zoneNotice } from './analysis';

const KM_PER_DEG = (EARTH_RADIUS_KM * Math.PI) / 180;
/** A meridian line whose distance from (0, 0) is `km` (west of it), sampled every 2° of latitude. */
const meridianAt = (lng: number): LatLng[] => Array.from({ length: 61 }, (_, i): LatLng => [-60 + 2 * i, lng]);
const kmWest = (km: number) => -km / KM_PER_DEG;
const planetary = (planet: string, lineType: string, km: number): PlanetaryLine => ({ planet, lineType, points: meridianAt(kmWest(km)), color: '#123456' });
const aspect = (planet: string, aspectType: string, isHarmonious: boolean, km: number): AspectLine => ({
  planet, angle: 'MC', aspectType, direction: '+', isHarmonious, points: meridianAt(kmWest(km)), color: '#654321',
});
/** A zenith point `km` north of (0, 0). */
const zenithAt = (planet: string, km: number): ZenithPoint => ({ planet, latitude: km / KM_PER_DEG, longitude: 0, declination: 0, maxAltitude: 90 });

describe('analyzeLocation', () => {
  it.each<[string, { planetary?: PlanetaryLine[]; aspects?: AspectLine[]; zenith?: ZenithPoint[] }, object[]]>([
    ['199 km from a Jupiter MC line, 150 km from its zenith', { planetary: [planetary('Jupiter', 'MC', 199)], zenith: [zenithAt('Jupiter', 150)] },
      [{ influenceScore: 93, influenceLevel: 'zenith', distance: 199, distanceFromZenith: 150 }]],
    ['300 km from a line', { planetary: [planetary('Jupiter', 'MC', 300)] }, [{ influenceScore: 47, influenceLevel: 'strong', distance: 300 }]],
    ['501 km from a line: ignored', { planetary: [planetary('Jupiter', 'MC', 501)] }, []],
    ['only MC lines look at the zenith', { planetary: [planetary('Jupiter', 'IC', 300)], zenith: [zenithAt('Jupiter', 0)] }, [{ influenceScore: 47, influenceLevel: 'strong' }]],
    ['another planet\'s zenith does not count', { planetary: [planetary('Jupiter', 'MC', 100)], zenith: [zenithAt('Saturn', 0)] }, [{ influenceScore: 80, influenceLevel: 'gold' }]],
    ['harmonious aspect', { aspects: [aspect('Venus', 'trine', true, 100)] },
      [{ type: 'aspect', influenceScore: 80, interpretation: 'Venus trine: Easy flow of energy. Natural talents and opportunities manifest effortlessly.' }]],
    ['challenging aspect weighs 0.85', { aspects: [aspect('Mars', 'square', false, 100)] }, [{ influenceScore: 68, influenceLevel: 'gold' }]],
  ])('%s', (_, lines, want) => {
    const a = analyzeLocation(0, 0, { planetary: lines.planetary ?? [], aspects: lines.aspects ?? [], zenith: lines.zenith ?? [] });
    expect(a.lines).toMatchObject(want);
    if (want.length === 0) expect(a).toMatchObject({ aggregateScore: 0, dominantPlanets: [], overallInterpretation: NO_INFLUENCE_TEXT });
  });

  it('refuses a place that is not one', () => {
    for (const [lat, lng] of [[Number.NaN, 0], [0, Infinity], [91, 0]] as const) {
      expect(() => analyzeLocation(lat, lng, { planetary: [] })).toThrow(RangeError);
    }
  });

  it('keeps the 20 strongest and sums up the place', () => {
    const weak = Array.from({ length: 20 }, (_, i) => planetary('Pluto', 'DSC', 420 + i));
    const a = analyzeLocation(0, 0, {
      planetary: [planetary('Sun', 'MC', 50), planetary('Sun', 'ASC', 100), planetary('Moon', 'DSC', 250), ...weak],
      aspects: [aspect('Venus', 'square', false, 100)],
    });
    expect(a.lines).toHaveLength(20);
    expect(a.lines.slice(0, 4).map((l) => [l.planet, l.influenceScore])).toEqual([['Sun', 85], ['Sun', 80], ['Venus', 68], ['Moon', 58]]);
    expect(a.lines[0]).toMatchObject({ color: '#123456', interpretation: 'Strong career recognition and public visibility. Leadership opportunities flourish here.' });
    // the four weakest Pluto lines (436 to 439 km) are dropped
    expect(Math.min(...a.lines.map((l) => l.influenceScore))).toBe(15);
    const mean = a.lines.reduce((s, l) => s + l.influenceScore, 0) / 20;
    expect(a.aggregateScore).toBe(Math.round(mean));
    expect(a.dominantPlanets).toEqual(['Pluto', 'Sun', 'Venus']);
    expect(a.overallInterpretation).toBe(
      'POWER ZONE: Strong Sun, Venus influence. This location is highly favorable for related activities. Dominant themes: transformation and power, identity and recognition, love and beauty.',
    );
  });

  it.each<[string, PlanetaryLine[], ZenithPoint[], string]>([
    ['zenith', [planetary('SouthNode', 'MC', 10)], [zenithAt('SouthNode', 20)],
      'EXCEPTIONAL POWER ZONE: South Node at zenith. This is one of the most powerful locations in your astrocartography map. Dominant themes: release and the familiar past.'],
    ['strong', [planetary('Saturn', 'IC', 300)], [], 'NOTABLE INFLUENCE: Several planetary lines affect this area. Dominant themes: discipline and structure.'],
    ['moderate', [planetary('Mercury', 'ASC', 400)], [], 'MODERATE INFLUENCE: Some planetary energies present. Dominant themes: communication and learning.'],
  ])('overall text: %s', (_, planetaryLines, zenith, text) => {
    expect(analyzeLocation(0, 0, { planetary: planetaryLines, zenith }).overallInterpretation).toBe(text);
  });
});

describe('zones', () => {
  const acrossSeam: LatLng[] = [[10, 170], [10, -170], [-10, -170], [-10, 170]];
  const triangle: LatLng[] = [[0, 0], [0, 10], [10, 0]];

  it.each<[string, LatLng[], LatLng, boolean]>([
    ['triangle, inside', triangle, [2, 2], true],
    ['triangle, outside the hypotenuse', triangle, [8, 8], false],
    ['across ±180°, east of the seam', acrossSeam, [0, 179], true],
    ['across ±180°, west of the seam', acrossSeam, [0, -179], true],
    ['across ±180°, drawn the other way round', [...acrossSeam].reverse(), [5, -175], true],
    ['across ±180°, far side of the globe', acrossSeam, [0, 0], false],
    ['across ±180°, beside it', acrossSeam, [0, 165], false],
    ['two corners make no zone', [[0, 0], [10, 10]], [5, 5], false],
  ])('contains: %s', (_, corners, p, inside) => {
    expect(zoneContains(corners, p)).toBe(inside);
  });

  it('boxes a zone across ±180° on the short side', () => {
    const { bounds, center } = zoneBounds(acrossSeam);
    expect(bounds).toEqual({ north: 10, south: -10, west: 170, east: -170 });
    expect(center.lat).toBe(0);
    expect(Math.abs(center.lng)).toBe(180);
  });

  it('lists the lines in a zone across ±180°', () => {
    const paran = (planet1: string, latitude: number, longitude?: number): ParanLine => ({
      planet1, angle1: 'MC', planet2: 'Moon', angle2: 'ASC', latitude, ...(longitude !== undefined ? { longitude } : {}), isLatitudeCircle: longitude === undefined,
    });
    const result = analyzeZone(acrossSeam, {
      planetary: [
        { planet: 'Sun', lineType: 'MC', points: meridianAt(175), color: '#000000' },
        { planet: 'Moon', lineType: 'MC', points: meridianAt(0), color: '#000000' },
      ],
      aspects: [{ ...aspect('Venus', 'trine', true, 0), points: meridianAt(-175) }],
      parans: [paran('Sun', 5), paran('Mars', 15), paran('Jupiter', 0, 179), paran('Saturn', 0, 0)],
    });
    if (!result.ok) throw new Error(result.error);
    expect(result.analysis.linesInZone.map((l) => l.label)).toEqual(['Sun MC', 'Venus trine to MC', 'Sun MC/Moon ASC Paran', 'Jupiter MC/Moon ASC Paran']);
    expect(result.analysis.summary).toBe('Zone contains 1 planetary line, 1 aspect line, and 2 parans.');
    expect(zoneNotice(result.analysis)).toBe('Zone analyzed: 4 lines found');
  });

  it('counts a line that crosses a small zone between two of its points', () => {
    const small: LatLng[] = [[0.5, 0.5], [0.5, 1.5], [1.5, 1.5], [1.5, 0.5]];
    const slanted: PlanetaryLine = { planet: 'Mars', lineType: 'ASC', points: [[-1, -1], [3, 3]], color: '#000000' };
    const result = analyzeZone(small, { planetary: [slanted] });
    expect(result.ok && result.analysis.linesInZone.map((l) => l.label)).toEqual(['Mars ASC']);
  });

  it('needs three corners', () => {
    expect(analyzeZone([[0, 0], [10, 10]], { planetary: [] })).toEqual({ ok: false, error: 'Draw at least 3 points to define a zone' });
  });
});
