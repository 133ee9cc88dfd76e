// The engine operations the interface asks of the engine worker besides the birth chart's
// lines: each a pure function of the started engine and plain arguments, returning plain data
// (it crosses to the page as one message). The worker runs only these, by name.
import { isReadableBirth, wallClockFields, type Birth } from '../birth/birth';
import { resolvedBirth, type ResolvedBirth } from '../birth/instant';
import { toLocalSpaceResult, toNatalChart, toRelocationChart, toStarLines, toUncertaintyBands, withPackedPoints } from './convert';
import { camelStarCatalogueEntry } from './generated/engineRecordsCamel';
import type { AstroResult, AstroResultLocal, Engine } from './engineTypes';
import type { LocalSpaceResult, NatalChart, RelocationChart, StarEntry, StarLines, UncertaintyBands } from './records';
import { DEFAULT_LINE_OPTIONS, isClassical, lineOptionArgs, lineOptionsOf, type LineOptionSettings } from '../lines/lineOptions';

/** Longitude step (degrees) of the transit overlay's horizon curves at rest. */
export const TRANSIT_STEP_DEG = 1;

const hasInstant = (r: ResolvedBirth | null | undefined): r is ResolvedBirth =>
  !!r && Number.isFinite(r.instant?.julianDate) && Number.isFinite(r.birth?.place?.latitude) && Number.isFinite(r.birth?.place?.longitude);

/** The combined view's bodies: transits of the slow ones, progressions of the inner ones. */
export const COMBINED_SLOW_BODIES: readonly string[] = ['Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto', 'Chiron'];
export const COMBINED_INNER_BODIES: readonly string[] = ['Sun', 'Moon', 'Mercury', 'Venus', 'Mars'];
const COMBINED_SLOW = new Set(COMBINED_SLOW_BODIES);
const COMBINED_INNER = new Set(COMBINED_INNER_BODIES);

// The combined view: the slow bodies' transit lines with the inner bodies' progressed lines
// (aspects and parans of each kept to its own bodies); the moment is the transits'.
function combinedLines(transits: AstroResultLocal, progressed: AstroResultLocal): AstroResultLocal {
  const parans = (r: AstroResultLocal, bodies: Set<string>) => r.paran_lines.filter((p) => bodies.has(p.planet1) && bodies.has(p.planet2));
  return {
    ...transits,
    planetary_positions: [...transits.planetary_positions.filter((p) => COMBINED_SLOW.has(p.planet)), ...progressed.planetary_positions.filter((p) => COMBINED_INNER.has(p.planet))],
    planetary_lines: [...transits.planetary_lines.filter((l) => COMBINED_SLOW.has(l.planet)), ...progressed.planetary_lines.filter((l) => COMBINED_INNER.has(l.planet))],
    aspect_lines: [...transits.aspect_lines.filter((l) => COMBINED_SLOW.has(l.planet)), ...progressed.aspect_lines.filter((l) => COMBINED_INNER.has(l.planet))],
    paran_lines: [...parans(transits, COMBINED_SLOW), ...parans(progressed, COMBINED_INNER)],
    zenith_points: [...transits.zenith_points.filter((z) => COMBINED_SLOW.has(z.planet)), ...progressed.zenith_points.filter((z) => COMBINED_INNER.has(z.planet))],
    calculation_time: transits.calculation_time + progressed.calculation_time,
  };
}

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

  /** Local space lines from `from`; the Moon seen from there unless `moonParallax` is false. */
  localSpace(
    e: Engine,
    r: ResolvedBirth,
    maxDistanceKm: number,
    stepKm: number,
    from: { lat: number; lng: number },
    moonParallax: boolean = DEFAULT_LINE_OPTIONS.moon_parallax,
  ): LocalSpaceResult | undefined {
    if (!hasInstant(r)) return undefined;
    const jd = r.instant.julianDate;
    return toLocalSpaceResult(
      moonParallax
        ? e.calculate_local_space_lines_utc_with_options(from.lat, from.lng, jd, maxDistanceKm, stepKm, true)
        : e.calculate_local_space_lines_utc(from.lat, from.lng, jd, maxDistanceKm, stepKm),
    );
  },

  /** The engine's transit result with its points packed; the page converts it (`toTransitLines`).
   *  `stepDeg`: longitude step of the horizon curves (coarser while the scrubber is dragged);
   *  `lineOptions`: how they are drawn (the classical set takes the plain operation). */
  transitLines(e: Engine, julianDate: number, stepDeg: number = TRANSIT_STEP_DEG, lineOptions: LineOptionSettings = DEFAULT_LINE_OPTIONS): AstroResult {
    const o = lineOptionsOf(lineOptions);
    return withPackedPoints(e, () =>
      isClassical(o) ? e.calculate_transit_lines(julianDate, stepDeg) : e.calculate_transit_lines_with_options(julianDate, stepDeg, ...lineOptionArgs(o)),
    );
  },

  /**
   * The birth map's lines at a moment by a technique, points packed (the page converts them,
   * `toTransitLines`): "transits-on-natal", "progressed", "directed", "solar-return" (of `year`),
   * "lunar-return" (of `year`-`month`), or "combined" (transits on the birth map of the slow
   * bodies with the progressions of the inner ones). Nothing without a birth instant.
   */
  techniqueLines(e: Engine, technique: string, r: ResolvedBirth, julianDate: number, year: number, month: number, stepDeg: number = TRANSIT_STEP_DEG): AstroResultLocal | undefined {
    if (!hasInstant(r)) return undefined;
    const { latitude: lat, longitude: lng } = r.birth.place;
    const birthJd = r.instant.julianDate;
    return withPackedPoints(e, () => {
      switch (technique) {
        case 'transits-on-natal':
          return e.calculate_transits_on_natal_lines(lat, lng, birthJd, julianDate, stepDeg);
        case 'progressed':
          return e.calculate_progressed_lines(lat, lng, birthJd, julianDate, stepDeg, '');
        case 'directed':
          return e.calculate_directed_lines(lat, lng, birthJd, julianDate, stepDeg);
        case 'solar-return':
          return e.calculate_solar_return_lines(lat, lng, birthJd, year, stepDeg);
        case 'lunar-return':
          return e.calculate_lunar_return_lines(lat, lng, birthJd, year, month, stepDeg);
        case 'combined':
          return combinedLines(
            e.calculate_transits_on_natal_lines(lat, lng, birthJd, julianDate, stepDeg),
            e.calculate_progressed_lines(lat, lng, birthJd, julianDate, stepDeg, ''),
          );
        default:
          throw new Error(`Unknown technique: ${technique}`);
      }
    });
  },

  /** A place's timeline: every interval in which a moving line of the birth map lies within `orbKm`
   *  of the place between two UTC Julian dates (the engine's default techniques and bodies). */
  placeTimeline(e: Engine, r: ResolvedBirth, lat: number, lng: number, fromJd: number, toJd: number, orbKm: number) {
    if (!hasInstant(r)) return undefined;
    return e.calculate_place_timeline(r.instant.julianDate, lat, lng, fromJd, toJd, orbKm, [], '');
  },

  /** The birth-time uncertainty bands of every angular line (0 < minutes ≤ 720). */
  uncertaintyBands: (e: Engine, julianDate: number, minutes: number): UncertaintyBands =>
    toUncertaintyBands(withPackedPoints(e, () => e.calculate_uncertainty_bands(julianDate, minutes))),

  /** The fixed-star catalogue, brightest first, down to `maxMagnitude`. */
  starCatalogue: (e: Engine, maxMagnitude: number): StarEntry[] => e.list_stars(maxMagnitude).map((s) => camelStarCatalogueEntry(s)),

  /** The named stars' lines and parans with the bodies at a UTC Julian date. Names the catalogue
   *  does not hold (a stale stored choice) are left out rather than failing the whole call;
   *  nothing when no name is left. `linesOf` "mundo" or "zodiacal"; `refraction` puts the horizon
   *  lines on the apparent horizon. */
  starLines(e: Engine, julianDateUtc: number, names: readonly string[], stepDeg: number = TRANSIT_STEP_DEG, linesOf = 'mundo', refraction = false): StarLines | undefined {
    const known = new Set(e.list_stars(99).map((s) => s.name));
    const chosen = [...new Set(names)].filter((n) => known.has(n));
    if (!Number.isFinite(julianDateUtc) || chosen.length === 0) return undefined;
    return toStarLines(withPackedPoints(e, () => e.calculate_star_lines(julianDateUtc, chosen.join(','), stepDeg, linesOf, refraction)));
  },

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
