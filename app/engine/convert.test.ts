import { describe, expect, it } from 'vitest';
import { birthAt } from '../birth/birth';
import { resolvedBirth, type ResolvedBirth } from '../birth/instant';
import { splitAspectType, toAstroLinesResult, type EngineLineResult } from './convert';

const birth: ResolvedBirth = resolvedBirth(birthAt('1990-04-12', '08:45', { latitude: 51.5, longitude: -0.12 }), 2447993.8229167, 'engine');

const engineResult: EngineLineResult = {
  julian_date: 2447993.82,
  gmst: 5.1,
  planetary_positions: [{ planet: 'Sun', right_ascension: 0.37, declination: 0.15, ecliptic_longitude: 22.1 }],
  planetary_lines: [
    { planet: 'Sun', line_type: 'MC', points: [{ lat: -89, lng: 12.5 }], color: '#E8871E', longitude: 12.5 },
    { planet: 'Sun', line_type: 'ASC', points: [{ lat: 10, lng: -180 }, { lat: 11, lng: -179 }], color: '#E8871E', longitude: undefined },
  ],
  aspect_lines: [
    { planet: 'Mars', angle: 'MC', aspect_type: 'trine+', is_harmonious: true, points: [], color: '#C0392B80' },
    { planet: 'Mars', angle: 'IC', aspect_type: 'square-', is_harmonious: false, points: [{ lat: 1, lng: 2 }], color: '#C0392B50' },
  ],
  paran_lines: [
    { planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', latitude: 40.2, longitude: 33.3, is_latitude_circle: true },
  ],
  zenith_points: [{ planet: 'Sun', latitude: 8.6, longitude: 12.5, declination: 8.6, max_altitude: 90 }],
  calculation_time: 12.5,
  backend: 'engine-parallel',
};

describe('engine result to interface result', () => {
  it.each([
    ['trine+', 'trine', '+'],
    ['sesquisquare-', 'sesquisquare', '-'],
    ['opposition', 'opposition', '-'],
    ['quincunx++', 'quincunx+', '+'],
  ])('aspect type %s → %s with direction %s', (input, type, direction) => {
    expect(splitAspectType(input)).toEqual({ aspectType: type, direction });
  });

  it('copies every record into camelCase with [lat, lng] points', () => {
    const r = toAstroLinesResult(engineResult, birth, 'engine');
    expect(r.resolvedBirth).toBe(birth);
    expect(r.calculationBackend).toBe('engine');
    expect(r.calculationTime).toBe(12.5);
    expect(r.planetaryPositions).toEqual([{ planet: 'Sun', rightAscension: 0.37, declination: 0.15, eclipticLongitude: 22.1 }]);
    expect(r.planetaryLines[0]).toEqual({ planet: 'Sun', lineType: 'MC', points: [[-89, 12.5]], color: '#E8871E', longitude: 12.5 });
    expect(r.planetaryLines[1]?.points).toEqual([[10, -180], [11, -179]]);
    expect(r.aspectLines.map((a) => [a.aspectType, a.direction, a.isHarmonious])).toEqual([['trine', '+', true], ['square', '-', false]]);
    expect(r.paranLines[0]).toEqual({ planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', latitude: 40.2, longitude: 33.3, isLatitudeCircle: true });
    expect(r.zenithPoints[0]?.maxAltitude).toBe(90);
  });

  it('an absent longitude stays absent', () => {
    const r = toAstroLinesResult(engineResult, birth, 'engine');
    expect('longitude' in (r.planetaryLines[1] ?? {})).toBe(false);
  });

  it('missing aspect, paran and zenith arrays read as empty', () => {
    const { aspect_lines: _a, paran_lines: _p, zenith_points: _z, ...bare } = engineResult;
    const r = toAstroLinesResult(bare, birth, 'worker');
    expect([r.aspectLines, r.paranLines, r.zenithPoints]).toEqual([[], [], []]);
    expect(r.calculationBackend).toBe('worker');
  });
});
