// Interface records of the line engine's results, as the engine bridge hands them out.
// Engine records arrive with snake_case fields; the bridge copies them into these camelCase
// records (points become [lat, lng] pairs in degrees). A record or field that is the engine's
// under a camelCase name takes its type from the generated camelCase form; only the fields the
// bridge changes are written here.

import type { ResolvedBirth } from '../birth/instant';
import type { LatLng } from '../shared/sphere';
import type {
  CamelAspectLineResult,
  CamelAstroResult,
  CamelLocalSpaceLineResult,
  CamelLocalSpaceResultData,
  CamelNatalChartResult,
  CamelNatalPlanetPosition,
  CamelParanLineResult,
  CamelPlanetaryLineResult,
  CamelPlanetaryPositionResult,
  CamelRelocationChartResult,
  CamelRelocationPlanetPosition,
  CamelStarCatalogueEntry,
  CamelStarLinesResult,
  CamelStarPositionResult,
  CamelUncertaintyBandResult,
  CamelUncertaintyBandsResult,
  CamelZenithPointResult,
} from './generated/engineRecordsCamel';

export type { LatLng } from '../shared/sphere';

/** rightAscension and declination in radians (0 to 2π), eclipticLongitude in degrees (0 to 360) */
export type PlanetaryPosition = CamelPlanetaryPositionResult;

export type PlanetaryLine = Omit<CamelPlanetaryLineResult, 'points' | 'longitude'> & {
  points: LatLng[];
  /** meridian longitude of MC and IC lines; absent for ASC and DSC */
  longitude?: number;
};

export type AspectLine = Omit<CamelAspectLineResult, 'points'> & {
  /** aspect name without its side sign: "trine", "sextile", "square", "quincunx", "sesquisquare" */
  aspectType: string;
  direction: '+' | '-';
  points: LatLng[];
};

export type ParanLine = Omit<CamelParanLineResult, 'longitude'> & { longitude?: number };

export type ZenithPoint = CamelZenithPointResult;

/** The sky's lines at one moment (the transit overlay). */
export interface TransitLines {
  planetaryLines: PlanetaryLine[];
  aspectLines: AspectLine[];
  paranLines: ParanLine[];
  julianDate: number;
}

/** One angular line's band of places over the birth-time interval. */
export type UncertaintyBand = Omit<CamelUncertaintyBandResult, 'rows' | 'rings'> & {
  /** latitude ascending: [lat, west, east], continuous longitudes (west ≤ east, may leave ±180) */
  rows: [number, number, number][];
  /** the outline split at ±180: closed rings of [lng, lat], clockwise as the globe's polygons take them */
  rings: [number, number][][];
};

/** Every angular line's band for a birth moment known to ± `minutes`. */
export type UncertaintyBands = Omit<CamelUncertaintyBandsResult, 'uncertaintyMinutes' | 'bands'> & {
  minutes: number;
  bands: UncertaintyBand[];
};

/** Which path computed a result: the engine worker or the analytic fallback worker. */
export type CalculationBackend = 'engine' | 'worker';

/** gmst in radians, calculationTime in milliseconds */
export type AstroLinesResult = Omit<CamelAstroResult, 'backend' | 'planetaryLines' | 'aspectLines' | 'paranLines'> & {
  /** the birth the lines are of, with the instant they were computed for */
  resolvedBirth: ResolvedBirth;
  planetaryLines: PlanetaryLine[];
  aspectLines: AspectLine[];
  paranLines: ParanLine[];
  calculationBackend: CalculationBackend;
};

/** A fixed star's apparent place at the moment: rightAscension and declination in radians,
 *  eclipticLongitude in degrees. */
export type StarPosition = CamelStarPositionResult;

/** One catalogue star: J2000 place in radians, visual magnitude. */
export type StarEntry = CamelStarCatalogueEntry;

/** The chosen stars' places, their angular lines (the star's name in `planet`) and their parans
 *  with the bodies, at one moment. */
export type StarLines = Omit<CamelStarLinesResult, 'starLines' | 'starParans'> & {
  starLines: PlanetaryLine[];
  starParans: ParanLine[];
};

/** azimuth in degrees from north through east; direction an eight-point compass name */
export type LocalSpaceLine = Omit<CamelLocalSpaceLineResult, 'points'> & { points: LatLng[] };

export type LocalSpaceResult = Omit<CamelLocalSpaceResultData, 'birthLatitude' | 'birthLongitude' | 'lines'> & {
  birthLocation: { lat: number; lng: number };
  lines: LocalSpaceLine[];
};

/** A natal chart in interface form; angles and longitudes in degrees (longitudeSidereal only in a sidereal chart). */
export type NatalChartPlanet = CamelNatalPlanetPosition;
export type NatalChart = CamelNatalChartResult;

export type RelocationChartPlanet = CamelRelocationPlanetPosition;
export type RelocationChart = CamelRelocationChartResult;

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
