// The chart's lines as the scout engine reads them: a rating per line (planetary lines from the
// table, aspect lines one step up or down from their angle's rating) and [lat, lng] points.
import type { AstroLinesResult } from '../engine/records';
import type { AspectName, ScoutChart, ScoutLine, ZenithData } from './types';

const RATINGS: Record<string, [number, number, number, number]> = {
  Sun: [5, 4, 5, 4],
  Moon: [3, 5, 4, 4],
  Mercury: [4, 3, 3, 3],
  Venus: [4, 5, 5, 5],
  Mars: [4, 2, 3, 2],
  Jupiter: [5, 5, 5, 5],
  Saturn: [3, 2, 2, 2],
  Uranus: [2, 1, 2, 2],
  Neptune: [2, 2, 3, 3],
  Pluto: [3, 1, 2, 2],
  NorthNode: [4, 4, 4, 4],
  SouthNode: [2, 2, 2, 2],
  Chiron: [3, 3, 3, 3],
};
const ANGLES = ['MC', 'IC', 'ASC', 'DSC'];

export function lineRating(planet: string, angle: string): number {
  const row = RATINGS[planet];
  const i = ANGLES.indexOf(angle);
  return row && i >= 0 ? row[i]! : 3;
}

export function aspectRating(planet: string, angle: string, harmonious: boolean): number {
  const r = lineRating(planet, angle);
  return harmonious ? Math.min(5, r + 1) : Math.max(1, r - 1);
}

const ASPECTS: Record<string, AspectName> = {
  conjunction: 'Conjunction',
  trine: 'Trine',
  sextile: 'Sextile',
  square: 'Square',
  quincunx: 'Quincunx',
  opposition: 'Opposition',
  sesquisquare: 'Sesquisquare',
};

export const aspectName = (type: string): AspectName => ASPECTS[type.toLowerCase()] ?? 'Conjunction';

const finitePoints = (pts: readonly [number, number][]): [number, number][] =>
  pts.filter(([a, b]) => Number.isFinite(a) && Number.isFinite(b)).map(([a, b]) => [a, b]);

/** The lines a scout run scores; a sidereal chart is scored without its aspect lines. */
export function scoutLinesOf(result: Pick<AstroLinesResult, 'planetaryLines' | 'aspectLines' | 'zenithPoints'>, sidereal = false): {
  planetaryLines: ScoutLine[];
  aspectLines: ScoutLine[];
  zenithPoints: ZenithData[];
} {
  return {
    planetaryLines: result.planetaryLines.map((l) => ({
      planet: l.planet,
      angle: l.lineType,
      rating: lineRating(l.planet, l.lineType),
      aspect: null,
      points: finitePoints(l.points),
    })),
    aspectLines: (sidereal ? [] : result.aspectLines).map((l) => ({
      planet: l.planet,
      angle: l.angle,
      rating: aspectRating(l.planet, l.angle, l.isHarmonious),
      aspect: aspectName(l.aspectType),
      points: finitePoints(l.points),
    })),
    zenithPoints: result.zenithPoints.map((z) => ({ planet: z.planet, declination: z.declination, longitude: z.longitude })),
  };
}

/**
 * The chart the chart modules read: the paran latitude circles of the chart's lines, the bodies
 * and ascendant of the natal chart (sidereal longitudes in a sidereal chart), and the planetary
 * lines of the sky at the moment of interest. Parts without their source are left out.
 */
export function scoutChartOf(
  result: Pick<AstroLinesResult, 'paranLines'>,
  natal?: {
    ascendant: number;
    zodiacType?: string;
    ayanamsa?: number | undefined;
    planets: { planet: string; longitude: number; longitudeSidereal?: number | undefined; retrograde: boolean }[];
  } | null,
  transit?: { planetaryLines: { planet: string; lineType: string; points: readonly [number, number][] }[] } | null,
): ScoutChart {
  const chart: ScoutChart = {
    parans: (result.paranLines ?? [])
      .filter((p) => p.isLatitudeCircle && Number.isFinite(p.latitude))
      .map((p) => ({ planet1: p.planet1, angle1: p.angle1, planet2: p.planet2, angle2: p.angle2, latitude: p.latitude })),
  };
  if (natal) {
    const sidereal = natal.zodiacType === 'sidereal';
    const shift = sidereal ? (natal.ayanamsa ?? 0) : 0;
    const norm = (x: number) => ((x % 360) + 360) % 360;
    chart.bodies = natal.planets
      .map((p) => ({ planet: p.planet, longitude: norm(sidereal ? (p.longitudeSidereal ?? p.longitude - shift) : p.longitude), retrograde: p.retrograde }))
      .filter((b) => Number.isFinite(b.longitude));
    // the chart's ascendant is in its own zodiac already
    if (Number.isFinite(natal.ascendant)) chart.ascendant = norm(natal.ascendant);
  }
  if (transit) chart.transit_lines = transit.planetaryLines.map((l) => ({ planet: l.planet, angle: l.lineType, points: finitePoints(l.points) }));
  return chart;
}
