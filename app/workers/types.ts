// Interface records of the line engine's results, as the engine bridge hands them out.
// Engine records arrive with snake_case fields; the bridge copies them into these camelCase
// records (points become [lat, lng] pairs in degrees).

/** UTC instant and place of birth, handed to every calculation. */
export interface BirthData {
  /** approximate UTC moment of birth */
  date: Date;
  latitude: number;
  longitude: number;
  /** wall-clock date "YYYY-MM-DD" */
  localDate: string;
  /** wall-clock time "HH:MM" (24-hour) */
  localTime: string;
  lat: number;
  lng: number;
  tzId?: string;
  cityName?: string;
}

/** [latitude, longitude] in degrees. */
export type LatLng = [number, number];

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

export interface AstroLinesResult {
  birthData: BirthData;
  julianDate: number;
  /** radians */
  gmst: number;
  planetaryPositions: PlanetaryPosition[];
  planetaryLines: PlanetaryLine[];
  aspectLines: AspectLine[];
  paranLines: ParanLine[];
  zenithPoints: ZenithPoint[];
  calculationBackend: 'engine' | 'worker';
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
