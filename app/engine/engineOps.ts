// The engine operations the interface asks of the engine worker besides the birth chart's
// lines: each a pure function of the started engine and plain arguments, returning plain data
// (it crosses to the page as one message). The worker runs only these, by name.
import { isReadableBirth, wallClockFields, type Birth } from '../birth/birth';
import { resolvedBirth, type ResolvedBirth } from '../birth/instant';
import { toLocalSpaceResult, toNatalChart, toRelocationChart, toUncertaintyBands, withPackedPoints } from './convert';
import type { AstroResult, Engine } from './engineTypes';
import type { LocalSpaceResult, NatalChart, RelocationChart, UncertaintyBands } from './records';

/** Longitude step (degrees) of the transit overlay's horizon curves at rest. */
export const TRANSIT_STEP_DEG = 1;

const hasInstant = (r: ResolvedBirth | null | undefined): r is ResolvedBirth =>
  !!r && Number.isFinite(r.instant?.julianDate) && Number.isFinite(r.birth?.place?.latitude) && Number.isFinite(r.birth?.place?.longitude);

export const engineOps = {
  /** Whether the engine started (the worker starts it before any operation). */
  start: (_e: Engine): boolean => true,

  /** The birth's UTC instant by the engine's zone database (the place's zone, else the zone found at the place). */
  birthInstant(e: Engine, birth: Birth): ResolvedBirth | null {
    if (!isReadableBirth(birth)) return null;
    const f = wallClockFields(birth.localDate, birth.localTime)!;
    const { latitude, longitude, zone } = birth.place;
    const jd = e.local_wallclock_to_julian_date_utc(latitude, longitude, ...f, 0, zone ?? '');
    return Number.isFinite(jd) ? resolvedBirth(birth, jd, 'engine') : null;
  },

  natalChart(e: Engine, r: ResolvedBirth, houseSystem: string, sidereal: boolean, ayanamsa: string): NatalChart | undefined {
    if (!hasInstant(r)) return undefined;
    const { latitude, longitude } = r.birth.place;
    return toNatalChart(e.calculate_natal_chart_utc(latitude, longitude, r.instant.julianDate, houseSystem, sidereal, ayanamsa));
  },

  relocationChart(
    e: Engine,
    r: ResolvedBirth,
    lat: number,
    lng: number,
    houseSystem: string,
    sidereal: boolean,
    ayanamsa: string,
  ): RelocationChart | undefined {
    if (!hasInstant(r)) return undefined;
    const { latitude, longitude } = r.birth.place;
    return toRelocationChart(e.calculate_relocation_chart_utc(latitude, longitude, lat, lng, r.instant.julianDate, houseSystem, sidereal, ayanamsa));
  },

  localSpace(e: Engine, r: ResolvedBirth, maxDistanceKm: number, stepKm: number, from: { lat: number; lng: number }): LocalSpaceResult | undefined {
    if (!hasInstant(r)) return undefined;
    return toLocalSpaceResult(e.calculate_local_space_lines_utc(from.lat, from.lng, r.instant.julianDate, maxDistanceKm, stepKm));
  },

  /** The engine's transit result with its points packed; the page converts it (`toTransitLines`).
   *  `stepDeg`: longitude step of the horizon curves (coarser while the scrubber is dragged). */
  transitLines: (e: Engine, julianDate: number, stepDeg: number = TRANSIT_STEP_DEG): AstroResult =>
    withPackedPoints(e, () => e.calculate_transit_lines(julianDate, stepDeg)),

  /** The birth-time uncertainty bands of every angular line (0 < minutes ≤ 720). */
  uncertaintyBands: (e: Engine, julianDate: number, minutes: number): UncertaintyBands =>
    toUncertaintyBands(withPackedPoints(e, () => e.calculate_uncertainty_bands(julianDate, minutes))),

  timezoneAt(e: Engine, lat: number, lng: number): string | undefined {
    const zone = e.get_timezone_from_coords(lat, lng);
    return typeof zone === 'string' && zone ? zone : undefined;
  },

  timezoneOffsetHours: (e: Engine, lat: number, lng: number, y: number, mo: number, d: number, h: number, mi: number, s: number): number =>
    e.get_timezone_offset_hours(lat, lng, y, mo, d, h, mi, s),

  /** Per body, where its position comes from at a UTC Julian date. */
  ephemerisSources: (e: Engine, jdUtc: number): { planet: string; source: string }[] => e.ephemeris_sources(jdUtc),

  /** Where the engine's own kernels come from and their sizes. */
  kernelsInfo: (e: Engine) => e.ephemeris_kernels_info(),
};

export type EngineOps = typeof engineOps;
export type EngineOpName = keyof EngineOps;
/** The arguments of an operation after the engine. */
export type EngineOpArgs<K extends EngineOpName> = Parameters<EngineOps[K]> extends [Engine, ...infer A] ? A : never;
export type EngineOpResult<K extends EngineOpName> = ReturnType<EngineOps[K]>;

export const isEngineOp = (name: unknown): name is EngineOpName =>
  typeof name === 'string' && Object.prototype.hasOwnProperty.call(engineOps, name);

/** Runs one operation by name; throws for an unknown name. */
export function runEngineOp(e: Engine, name: unknown, args: unknown): unknown {
  if (!isEngineOp(name)) throw new Error(`Unknown engine operation: ${String(name)}`);
  const fn = engineOps[name] as (e: Engine, ...a: unknown[]) => unknown;
  return fn(e, ...(Array.isArray(args) ? args : []));
}
