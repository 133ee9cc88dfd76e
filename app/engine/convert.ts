// The bridge's copy of an engine line result into the interface's records: camelCase keys,
// points as [lat, lng] pairs, aspect types split into name and direction. This is the only
// place where engine records become interface records (lines, local space, charts).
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

// An optional number is copied only when the engine gave one.
function withLongitude<T extends object>(record: T, longitude: number | undefined | null): T & { longitude?: number } {
  return typeof longitude === 'number' ? { ...record, longitude } : record;
}

// Missing aspect, paran or zenith arrays are read as empty.
export type EngineLineResult = Omit<AstroResult, 'aspect_lines' | 'paran_lines' | 'zenith_points'> &
  Partial<Pick<AstroResult, 'aspect_lines' | 'paran_lines' | 'zenith_points'>>;

export const toPlanetaryLines = (lines: readonly EnginePlanetaryLine[] | undefined): PlanetaryLine[] =>
  (lines ?? []).map((l) =>
    withLongitude({ planet: l.planet, lineType: l.line_type, points: pairs(l.points), color: l.color }, l.longitude),
  );

export const toAspectLines = (lines: readonly EngineAspectLine[] | undefined): AspectLine[] =>
  (lines ?? []).map((a) => {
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
  });

export const toParanLines = (lines: readonly EngineParanLine[] | undefined): ParanLine[] =>
  (lines ?? []).map((p) => {
    const base = { planet1: p.planet1, angle1: p.angle1, planet2: p.planet2, angle2: p.angle2, latitude: p.latitude };
    return { ...withLongitude(base, p.longitude), isLatitudeCircle: p.is_latitude_circle };
  });

export function toAstroLinesResult(r: EngineLineResult, resolvedBirth: ResolvedBirth, backend: CalculationBackend): AstroLinesResult {
  return {
    resolvedBirth,
    julianDate: r.julian_date,
    gmst: r.gmst,
    planetaryPositions: (r.planetary_positions ?? []).map((p) => ({
      planet: p.planet,
      rightAscension: p.right_ascension,
      declination: p.declination,
      eclipticLongitude: p.ecliptic_longitude,
    })),
    planetaryLines: toPlanetaryLines(r.planetary_lines),
    aspectLines: toAspectLines(r.aspect_lines),
    paranLines: toParanLines(r.paran_lines),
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

export const toTransitLines = (r: EngineLineResult): TransitLines => ({
  planetaryLines: toPlanetaryLines(r.planetary_lines),
  aspectLines: toAspectLines(r.aspect_lines),
  paranLines: toParanLines(r.paran_lines),
  julianDate: r.julian_date,
});

/** Band rows as triples and ring points as [lng, lat] (the order polygon layers take). */
export const toUncertaintyBands = (r: UncertaintyBandsResult): UncertaintyBands => ({
  julianDate: r.julian_date,
  minutes: r.uncertainty_minutes,
  bands: (r.bands ?? []).map((b) => ({
    planet: b.planet,
    lineType: b.line_type,
    color: b.color,
    rows: (b.rows ?? []).map((row): [number, number, number] => [row.lat, row.west, row.east]),
    rings: (b.rings ?? []).map((ring) => pairs(ring.points as readonly GlobePointRecord[] | Float64Array).map(([lat, lng]): [number, number] => [lng, lat])),
  })),
});

export const toLocalSpaceResult = (r: LocalSpaceResultData): LocalSpaceResult => ({
  birthLocation: { lat: r.birth_latitude, lng: r.birth_longitude },
  lines: (r.lines ?? []).map((l) => ({
    planet: l.planet,
    azimuth: l.azimuth,
    altitude: l.altitude,
    points: pairs(l.points),
    direction: l.direction,
    color: l.color,
  })),
  julianDate: r.julian_date,
  calculationTime: r.calculation_time,
});

export const toNatalChart = (c: NatalChartResult): NatalChart => ({
  ascendant: c.ascendant,
  midheaven: c.midheaven,
  descendant: c.descendant,
  imumCoeli: c.imum_coeli,
  houseCusps: [...c.house_cusps],
  houseSystem: c.house_system,
  planets: (c.planets ?? []).map((p) => ({
    planet: p.planet,
    longitude: p.longitude,
    longitudeSidereal: p.longitude_sidereal,
    signIndex: p.sign_index,
    signName: p.sign_name,
    degreeInSign: p.degree_in_sign,
    retrograde: p.retrograde,
    house: p.house,
  })),
  zodiacType: c.zodiac_type,
  ayanamsa: c.ayanamsa,
  julianDate: c.julian_date,
  localSiderealTime: c.local_sidereal_time,
  obliquity: c.obliquity,
  calculationTime: c.calculation_time,
});

export const toRelocationChart = (c: RelocationChartResult): RelocationChart => ({
  originalLat: c.original_lat,
  originalLng: c.original_lng,
  relocatedLat: c.relocated_lat,
  relocatedLng: c.relocated_lng,
  originalAscendant: c.original_ascendant,
  originalMidheaven: c.original_midheaven,
  originalDescendant: c.original_descendant,
  originalIc: c.original_ic,
  originalHouseCusps: [...c.original_house_cusps],
  relocatedAscendant: c.relocated_ascendant,
  relocatedMidheaven: c.relocated_midheaven,
  relocatedDescendant: c.relocated_descendant,
  relocatedIc: c.relocated_ic,
  relocatedHouseCusps: [...c.relocated_house_cusps],
  ascendantShift: c.ascendant_shift,
  midheavenShift: c.midheaven_shift,
  planets: (c.planets ?? []).map((p) => ({
    planet: p.planet,
    longitude: p.longitude,
    signName: p.sign_name,
    degreeInSign: p.degree_in_sign,
    originalHouse: p.original_house,
    relocatedHouse: p.relocated_house,
    houseChanged: p.house_changed,
  })),
  houseSystem: c.house_system,
  zodiacType: c.zodiac_type,
  ayanamsa: c.ayanamsa,
  julianDate: c.julian_date,
  calculationTime: c.calculation_time,
});
