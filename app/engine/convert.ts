// The bridge's copy of an engine line result into the interface's records: camelCase keys,
// points as [lat, lng] pairs, aspect types split into name and direction. This is the only
// place where engine records become interface records (lines, local space, charts). The plain
// renames are the generated converters'; the adapters below are what the interface changes.
import type { ResolvedBirth } from '../birth/instant';
import type {
  AspectLineResult as EngineAspectLine,
  AstroResult,
  GlobePointRecord,
  LocalSpaceResultData,
  NatalChartResult,
  ParanLineResult as EngineParanLine,
  PlanetaryLineResult as EnginePlanetaryLine,
  RelocationChartResult,
  UncertaintyBandsResult,
} from './engineTypes';
import type { StarLinesResult } from './generated/engineRecords';
import {
  camelAspectLineResult,
  camelAstroResult,
  camelLocalSpaceLineResult,
  camelLocalSpaceResultData,
  camelNatalChartResult,
  camelParanLineResult,
  camelPlanetaryLineResult,
  camelRelocationChartResult,
  camelStarLinesResult,
  camelUncertaintyBandResult,
  camelUncertaintyBandsResult,
} from './generated/engineRecordsCamel';
import type { BandRing, BandRow } from './generated/engineRecords';
import type {
  AspectLine,
  AstroLinesResult,
  CalculationBackend,
  LatLng,
  LocalSpaceResult,
  NatalChart,
  ParanLine,
  PlanetaryLine,
  RelocationChart,
  StarLines,
  TransitLines,
  UncertaintyBands,
} from './records';

export type { LatLng, CalculationBackend, AstroLinesResult } from './records';

// "trine+" → trine, "+"; "square-" → square, "-"; a type without a sign keeps its text, "-".
export function splitAspectType(aspectType: string): { aspectType: string; direction: '+' | '-' } {
  if (aspectType.endsWith('+')) return { aspectType: aspectType.slice(0, -1), direction: '+' };
  if (aspectType.endsWith('-')) return { aspectType: aspectType.slice(0, -1), direction: '-' };
  return { aspectType, direction: '-' };
}

// Points as the engine gives them: records, or packed lat, lng pairs (a Float64Array).
function pairs(points: readonly GlobePointRecord[] | Float64Array | undefined): LatLng[] {
  if (points instanceof Float64Array) {
    const out: LatLng[] = new Array(points.length >> 1);
    for (let i = 0; i < out.length; i++) out[i] = [points[2 * i]!, points[2 * i + 1]!];
    return out;
  }
  return (points ?? []).map((p) => [p.lat, p.lng]);
}

/** Runs `call` with the engine's point lists packed (see `pairs`); the flag is restored after. */
export function withPackedPoints<T>(engine: { __lineatlasPackPoints?: boolean }, call: () => T): T {
  const before = engine.__lineatlasPackPoints;
  engine.__lineatlasPackPoints = true;
  try {
    return call();
  } finally {
    engine.__lineatlasPackPoints = before ?? false;
  }
}

// An optional number is kept only when the engine gave one (the interface's records leave the key out).
function withoutAbsentLongitude<T extends { longitude: number | undefined }>(record: T): Omit<T, 'longitude'> & { longitude?: number } {
  if (typeof record.longitude === 'number') return record as Omit<T, 'longitude'> & { longitude: number };
  const { longitude: _absent, ...rest } = record;
  return rest;
}

// Missing aspect, paran or zenith arrays are read as empty.
export type EngineLineResult = Omit<AstroResult, 'aspect_lines' | 'paran_lines' | 'zenith_points'> &
  Partial<Pick<AstroResult, 'aspect_lines' | 'paran_lines' | 'zenith_points'>>;

// points: engine point records or packed pairs become [lat, lng] pairs.
const points = pairs;

export const toPlanetaryLines = (lines: readonly EnginePlanetaryLine[] | undefined): PlanetaryLine[] =>
  (lines ?? []).map((l) => withoutAbsentLongitude(camelPlanetaryLineResult(l, { points })));

export const toAspectLines = (lines: readonly EngineAspectLine[] | undefined): AspectLine[] =>
  (lines ?? []).map((a) => {
    const { aspectType, ...line } = camelAspectLineResult(a, { points });
    // aspect_type: "trine+" becomes the name and its side, in the name's place
    return { ...line, ...splitAspectType(aspectType) };
  });

export const toParanLines = (lines: readonly EngineParanLine[] | undefined): ParanLine[] =>
  (lines ?? []).map((p) => withoutAbsentLongitude(camelParanLineResult(p)));

export function toAstroLinesResult(r: EngineLineResult, resolvedBirth: ResolvedBirth, backend: CalculationBackend): AstroLinesResult {
  // the line lists are adapted as above (a missing list reads as empty); the engine's own backend
  // name gives way to the path that computed the result, named just before the calculation time
  const { backend: _engine, calculationTime, ...plain } = camelAstroResult(r as AstroResult, {
    planetary_lines: toPlanetaryLines,
    aspect_lines: toAspectLines,
    paran_lines: toParanLines,
  });
  return { resolvedBirth, ...plain, calculationBackend: backend, calculationTime };
}

// The transit overlay keeps only the lines and the moment.
export const toTransitLines = (r: EngineLineResult): TransitLines => ({
  planetaryLines: toPlanetaryLines(r.planetary_lines),
  aspectLines: toAspectLines(r.aspect_lines),
  paranLines: toParanLines(r.paran_lines),
  julianDate: r.julian_date,
});

// Star lines are line records (the star's name as the body) and star parans paran records.
export const toStarLines = (r: StarLinesResult): StarLines =>
  camelStarLinesResult(r, { star_lines: toPlanetaryLines, star_parans: toParanLines });

// rows: {lat, west, east} become triples; rings: points become [lng, lat] (the order polygon layers take).
const bandRows = (rows: readonly BandRow[] | undefined) => (rows ?? []).map((row): [number, number, number] => [row.lat, row.west, row.east]);
const bandRings = (rings: readonly BandRing[] | undefined) =>
  (rings ?? []).map((ring) => pairs(ring.points as readonly GlobePointRecord[] | Float64Array).map(([lat, lng]): [number, number] => [lng, lat]));

export function toUncertaintyBands(r: UncertaintyBandsResult): UncertaintyBands {
  // uncertainty_minutes is the interface's `minutes`, after the julian date
  const { julianDate, uncertaintyMinutes, ...rest } = camelUncertaintyBandsResult(r, {
    bands: (bands) => (bands ?? []).map((b) => camelUncertaintyBandResult(b, { rows: bandRows, rings: bandRings })),
  });
  return { julianDate, minutes: uncertaintyMinutes, ...rest };
}

export function toLocalSpaceResult(r: LocalSpaceResultData): LocalSpaceResult {
  // birth_latitude and birth_longitude become one birthLocation, first
  const { birthLatitude, birthLongitude, ...rest } = camelLocalSpaceResultData(r, {
    lines: (lines) => (lines ?? []).map((l) => camelLocalSpaceLineResult(l, { points })),
  });
  return { birthLocation: { lat: birthLatitude, lng: birthLongitude }, ...rest };
}

export const toNatalChart = (c: NatalChartResult): NatalChart => camelNatalChartResult(c);

export const toRelocationChart = (c: RelocationChartResult): RelocationChart => camelRelocationChartResult(c);
