// The bridge's copy of an engine line result into the interface's records: camelCase keys,
// points as [lat, lng] pairs, aspect types split into name and direction. This is the only
// place where engine records become interface records.
import type { AstroResult, GlobePointRecord } from './engineTypes';

export interface BirthData {
  date: Date;
  latitude: number;
  longitude: number;
  localDate: string;
  localTime: string;
  lat: number;
  lng: number;
  tzId?: string;
  cityName?: string;
}

export type LatLng = [number, number];
export type CalculationBackend = 'engine' | 'worker';

export interface PlanetaryPosition {
  planet: string;
  rightAscension: number;
  declination: number;
  eclipticLongitude: number;
}
export interface PlanetaryLine {
  planet: string;
  lineType: string;
  points: LatLng[];
  color: string;
  longitude?: number;
}
export interface AspectLine {
  planet: string;
  angle: string;
  aspectType: string;
  direction: '+' | '-';
  isHarmonious: boolean;
  points: LatLng[];
  color: string;
}
export interface ParanLine {
  planet1: string;
  angle1: string;
  planet2: string;
  angle2: string;
  latitude: number;
  longitude?: number;
  isLatitudeCircle: boolean;
}
export interface ZenithPoint {
  planet: string;
  latitude: number;
  longitude: number;
  declination: number;
  maxAltitude: number;
}
export interface AstroLinesResult {
  birthData: BirthData;
  julianDate: number;
  gmst: number;
  planetaryPositions: PlanetaryPosition[];
  planetaryLines: PlanetaryLine[];
  aspectLines: AspectLine[];
  paranLines: ParanLine[];
  zenithPoints: ZenithPoint[];
  calculationBackend: CalculationBackend;
  calculationTime: number;
}

// "trine+" → trine, "+"; "square-" → square, "-"; a type without a sign keeps its text, "-".
export function splitAspectType(aspectType: string): { aspectType: string; direction: '+' | '-' } {
  if (aspectType.endsWith('+')) return { aspectType: aspectType.slice(0, -1), direction: '+' };
  if (aspectType.endsWith('-')) return { aspectType: aspectType.slice(0, -1), direction: '-' };
  return { aspectType, direction: '-' };
}

const pairs = (points: readonly GlobePointRecord[] | undefined): LatLng[] => (points ?? []).map((p) => [p.lat, p.lng]);

// An optional number is copied only when the engine gave one.
function withLongitude<T extends object>(record: T, longitude: number | undefined | null): T & { longitude?: number } {
  return typeof longitude === 'number' ? { ...record, longitude } : record;
}

// Missing aspect, paran or zenith arrays are read as empty.
export type EngineLineResult = Omit<AstroResult, 'aspect_lines' | 'paran_lines' | 'zenith_points'> &
  Partial<Pick<AstroResult, 'aspect_lines' | 'paran_lines' | 'zenith_points'>>;

export function toAstroLinesResult(r: EngineLineResult, birthData: BirthData, backend: CalculationBackend): AstroLinesResult {
  return {
    birthData,
    julianDate: r.julian_date,
    gmst: r.gmst,
    planetaryPositions: (r.planetary_positions ?? []).map((p) => ({
      planet: p.planet,
      rightAscension: p.right_ascension,
      declination: p.declination,
      eclipticLongitude: p.ecliptic_longitude,
    })),
    planetaryLines: (r.planetary_lines ?? []).map((l) =>
      withLongitude({ planet: l.planet, lineType: l.line_type, points: pairs(l.points), color: l.color }, l.longitude),
    ),
    aspectLines: (r.aspect_lines ?? []).map((a) => {
      const { aspectType, direction } = splitAspectType(a.aspect_type);
      return {
        planet: a.planet,
        angle: a.angle,
        aspectType,
        direction,
        isHarmonious: a.is_harmonious,
        points: pairs(a.points),
        color: a.color,
      };
    }),
    paranLines: (r.paran_lines ?? []).map((p) => {
      const base = { planet1: p.planet1, angle1: p.angle1, planet2: p.planet2, angle2: p.angle2, latitude: p.latitude };
      return { ...withLongitude(base, p.longitude), isLatitudeCircle: p.is_latitude_circle };
    }),
    zenithPoints: (r.zenith_points ?? []).map((z) => ({
      planet: z.planet,
      latitude: z.latitude,
      longitude: z.longitude,
      declination: z.declination,
      maxAltitude: z.max_altitude,
    })),
    calculationBackend: backend,
    calculationTime: r.calculation_time,
  };
}
