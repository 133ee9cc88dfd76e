// Small line records for the unit tests of the layer builders.
import { birthAt } from '../birth/birth';
import { resolvedBirth } from '../birth/instant';
import type { AspectLine, AstroLinesResult, ParanLine, PlanetaryLine } from '../engine/records';
import { PLANET_COLORS, type PlanetName } from '../shared/bodies';

export const line = (planet: PlanetName, lineType: string, points: [number, number][] = [[0, 0], [10, 0]]): PlanetaryLine => ({
  planet,
  lineType,
  points,
  color: PLANET_COLORS[planet],
});

export const aspect = (planet: PlanetName, angle: string, aspectType: string, direction: '+' | '-' = '-'): AspectLine => ({
  planet,
  angle,
  aspectType,
  direction,
  isHarmonious: aspectType === 'trine' || aspectType === 'sextile',
  points: [[0, 1], [10, 1]],
  color: `${PLANET_COLORS[planet]}80`,
});

export const paran = (planet1: string, angle1: string, planet2: string, angle2: string, latitude: number, longitude?: number): ParanLine => ({
  planet1,
  angle1,
  planet2,
  angle2,
  latitude,
  ...(longitude !== undefined ? { longitude } : {}),
  isLatitudeCircle: true,
});

export function result(parts: Partial<AstroLinesResult>): AstroLinesResult {
  return {
    resolvedBirth: resolvedBirth(birthAt('1970-01-01', '00:00', { latitude: 0, longitude: 0 }), 2440587.5, 'engine'),
    julianDate: 2440587.5,
    gmst: 0,
    planetaryPositions: [],
    planetaryLines: [],
    aspectLines: [],
    paranLines: [],
    zenithPoints: [],
    calculationBackend: 'engine',
    calculationTime: 0,
    ...parts,
  };
}
