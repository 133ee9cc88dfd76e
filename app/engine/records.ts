// Interface records of the line engine's results, as the engine bridge hands them out.
// Engine records arrive with snake_case fields; the bridge copies them into these camelCase
// records (points become [lat, lng] pairs in degrees).

import type { ResolvedBirth } from '../birth/instant';
import type { LatLng } from '../shared/sphere';

export type { LatLng } from '../shared/sphere';

export interface PlanetaryPosition {
  planet: string;
  /** radians, 0 to 2π */
  rightAscension: number;
  /** radians */
  declination: number;
  /** degrees, 0 to 360 */
  eclipticLongitude: number;
}

export interface PlanetaryLine {
  planet: string;
  lineType: string;
  points: LatLng[];
  color: string;
  /** meridian longitude of MC and IC lines; absent for ASC and DSC */
  longitude?: number;
}

export interface AspectLine {
  planet: string;
  angle: string;
  /** aspect name without its side sign: "trine", "sextile", "square", "quincunx", "sesquisquare" */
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

/** The sky's lines at one moment (the transit overlay). */
export interface TransitLines {
  planetaryLines: PlanetaryLine[];
  aspectLines: AspectLine[];
  paranLines: ParanLine[];
  julianDate: number;
}

/** One angular line's band of places over the birth-time interval. */
export interface UncertaintyBand {
  planet: string;
  lineType: string;
  color: string;
  /** latitude ascending: [lat, west, east], continuous longitudes (west ≤ east, may leave ±180) */
  rows: [number, number, number][];
  /** the outline split at ±180: closed rings of [lng, lat], clockwise as the globe's polygons take them */
  rings: [number, number][][];
}

/** Every angular line's band for a birth moment known to ± `minutes`. */
export interface UncertaintyBands {
  julianDate: number;
  minutes: number;
  bands: UncertaintyBand[];
}

/** Which path computed a result: the engine worker or the analytic fallback worker. */
export type CalculationBackend = 'engine' | 'worker';

export interface AstroLinesResult {
  /** the birth the lines are of, with the instant they were computed for */
  resolvedBirth: ResolvedBirth;
  julianDate: number;
  /** radians */
  gmst: number;
  planetaryPositions: PlanetaryPosition[];
  planetaryLines: PlanetaryLine[];
  aspectLines: AspectLine[];
  paranLines: ParanLine[];
  zenithPoints: ZenithPoint[];
  calculationBackend: CalculationBackend;
  /** milliseconds */
  calculationTime: number;
}

export interface LocalSpaceLine {
  planet: string;
  /** degrees from north through east */
  azimuth: number;
  altitude: number;
  points: LatLng[];
  /** eight-point compass name */
  direction: string;
  color: string;
}

export interface LocalSpaceResult {
  birthLocation: { lat: number; lng: number };
  lines: LocalSpaceLine[];
  julianDate: number;
  calculationTime: number;
}

/** A natal chart in interface form; angles and longitudes in degrees. */
export interface NatalChartPlanet {
  planet: string;
  longitude: number;
  /** only in a sidereal chart */
  longitudeSidereal: number | undefined;
  signIndex: number;
  signName: string;
  degreeInSign: number;
  retrograde: boolean;
  house: number;
}

export interface NatalChart {
  ascendant: number;
  midheaven: number;
  descendant: number;
  imumCoeli: number;
  houseCusps: number[];
  houseSystem: string;
  planets: NatalChartPlanet[];
  zodiacType: string;
  ayanamsa: number | undefined;
  julianDate: number;
  localSiderealTime: number;
  obliquity: number;
  calculationTime: number;
}

export interface RelocationChartPlanet {
  planet: string;
  longitude: number;
  signName: string;
  degreeInSign: number;
  originalHouse: number;
  relocatedHouse: number;
  houseChanged: boolean;
}

export interface RelocationChart {
  originalLat: number;
  originalLng: number;
  relocatedLat: number;
  relocatedLng: number;
  originalAscendant: number;
  originalMidheaven: number;
  originalDescendant: number;
  originalIc: number;
  originalHouseCusps: number[];
  relocatedAscendant: number;
  relocatedMidheaven: number;
  relocatedDescendant: number;
  relocatedIc: number;
  relocatedHouseCusps: number[];
  ascendantShift: number;
  midheavenShift: number;
  planets: RelocationChartPlanet[];
  houseSystem: string;
  zodiacType: string;
  ayanamsa: number | undefined;
  julianDate: number;
  calculationTime: number;
}

/** Options of a line calculation (the engine path reads only `longitudeStep`). */
export interface CalcOptions {
  planets: string[];
  lineTypes: string[];
  includeAspects: boolean;
  aspectTypes: string[];
  includeParans: boolean;
  longitudeStep: number;
}

export interface CalcProgress {
  percent: number;
  stage: string;
}
