// The interface thread's own engine calls: the birth instant, charts, local space, transits and
// zones. Each yields nothing instead of throwing; callers show their own message.
import { approximateJulianDate, toBirthData, wallClockFields, type BirthRecord } from './birth';
import { toLocalSpaceResult, toNatalChart, toRelocationChart, toTransitLines } from './convert';
import type { Engine } from './engineTypes';
import * as threadEngine from './loader';
import type { BirthData, LocalSpaceResult, NatalChart, RelocationChart, TransitLines } from './records';

export const loadEngine = (onFraction?: (fraction: number) => void): Promise<Engine | undefined> =>
  threadEngine.loadEngine(onFraction);
export const isEngineReady = (): boolean => threadEngine.isEngineReady();
export const isEngineSupported = (): boolean => threadEngine.isEngineSupported();

// Runs `call` on the started engine; nothing when the engine is unavailable or the call throws.
async function withEngine<T>(call: (engine: Engine) => T, load: () => Promise<Engine | undefined> = loadEngine): Promise<T | undefined> {
  try {
    const engine = await load();
    return engine ? call(engine) : undefined;
  } catch {
    return undefined;
  }
}

/**
 * The birth record with its UTC instant, converted once by the engine's zone database (the
 * record's zone, else the zone found at the place). Without an engine the offset rule gives an
 * approximate instant, marked as such. Nothing for an unreadable record.
 */
export async function resolveBirthData(
  record: BirthRecord | null | undefined,
  load: () => Promise<Engine | undefined> = loadEngine,
): Promise<BirthData | null> {
  if (!record || !Number.isFinite(record.lat) || !Number.isFinite(record.lng)) return null;
  const f = wallClockFields(record.localDate, record.localTime);
  if (!f) return null;
  const jd = await withEngine((e) => e.local_wallclock_to_julian_date_utc(record.lat, record.lng, ...f, 0, record.tzId ?? ''), load);
  if (jd !== undefined && Number.isFinite(jd)) return toBirthData(record, jd, 'engine');
  const approx = approximateJulianDate(record);
  return approx === undefined ? null : toBirthData(record, approx, 'offset');
}

const hasInstant = (b: BirthData | null | undefined): b is BirthData =>
  !!b && Number.isFinite(b.julianDate) && Number.isFinite(b.lat) && Number.isFinite(b.lng);

export async function calculateNatalChart(
  birthData: BirthData,
  houseSystem = 'placidus',
  sidereal = false,
  ayanamsa = 'lahiri',
): Promise<NatalChart | undefined> {
  if (!hasInstant(birthData)) return undefined;
  return withEngine((e) => toNatalChart(e.calculate_natal_chart_utc(birthData.lat, birthData.lng, birthData.julianDate, houseSystem, sidereal, ayanamsa)));
}

export async function calculateRelocationChart(
  birthData: BirthData,
  relocationLat: number,
  relocationLng: number,
  houseSystem = 'placidus',
  sidereal = false,
  ayanamsa = 'lahiri',
): Promise<RelocationChart | undefined> {
  if (!hasInstant(birthData)) return undefined;
  return withEngine((e) =>
    toRelocationChart(
      e.calculate_relocation_chart_utc(birthData.lat, birthData.lng, relocationLat, relocationLng, birthData.julianDate, houseSystem, sidereal, ayanamsa),
    ),
  );
}

/** Local space lines of the birth instant seen from `from` (the birth place unless given). */
export async function calculateLocalSpace(
  birthData: BirthData,
  maxDistanceKm = 15000,
  stepKm = 200,
  from: { lat: number; lng: number } = birthData,
): Promise<LocalSpaceResult | undefined> {
  if (!hasInstant(birthData)) return undefined;
  return withEngine((e) => toLocalSpaceResult(e.calculate_local_space_lines_utc(from.lat, from.lng, birthData.julianDate, maxDistanceKm, stepKm)));
}

export const calculateTransitLines = (julianDate: number): Promise<TransitLines | undefined> =>
  withEngine((e) => toTransitLines(e.calculate_transit_lines(julianDate, 1)));

export const getTimezoneFromCoords = async (lat: number, lng: number): Promise<string | undefined> => {
  const zone = await withEngine((e) => e.get_timezone_from_coords(lat, lng));
  return typeof zone === 'string' && zone ? zone : undefined;
};

export const getTimezoneOffsetHours = (
  lat: number,
  lng: number,
  year: number,
  month: number,
  day: number,
  hour: number,
  minute: number,
  second: number,
): Promise<number | undefined> =>
  withEngine((e) => e.get_timezone_offset_hours(lat, lng, year, month, day, hour, minute, second));

// ---------------------------------------------------------------------------------------------
// Pre-warming: tasks started once side by side; the caller says what to warm.

export interface PrewarmOutcome {
  engine: boolean;
  cities: boolean;
  worker: boolean;
}

export interface PrewarmTasks {
  engine(): Promise<unknown>;
  cities(): Promise<unknown>;
  worker(): Promise<boolean>;
}

const settledTrue = (task: () => Promise<unknown>): Promise<boolean> =>
  Promise.resolve()
    .then(task)
    .then(
      (v) => v !== undefined && v !== null && v !== false,
      () => false,
    );

/** One pre-warming for the life of the window: later calls get the same outcome. */
export function createPrewarm(tasks: PrewarmTasks): () => Promise<PrewarmOutcome> {
  let outcome: Promise<PrewarmOutcome> | undefined;
  return () =>
    (outcome ??= Promise.all([settledTrue(tasks.engine), settledTrue(tasks.cities), settledTrue(tasks.worker)]).then(
      ([engine, cities, worker]) => ({ engine, cities, worker }),
    ));
}
