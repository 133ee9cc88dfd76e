// The interface's engine calls besides the birth chart's lines: the birth instant, charts,
// local space, transits and zones. They run in the engine worker (the one engine of the page
// that holds the ephemeris), so the interface thread never starts an engine of its own. Each
// yields nothing instead of throwing; callers show their own message.
import type { Birth } from '../birth/birth';
import { offsetResolvedBirth, type ResolvedBirth } from '../birth/instant';
import { toTransitLines } from './convert';
import { timedPhase } from './phases';
import { TRANSIT_STEP_DEG, type EngineOpArgs, type EngineOpName, type EngineOpResult } from './engineOps';
import { DEFAULT_LINE_OPTIONS, type LineOptionSettings } from '../lines/lineOptions';
import { engineWorkerCall } from './workerChannel';
import type { LocalSpaceResult, NatalChart, RelocationChart, StarEntry, StarLines, TransitLines, UncertaintyBands } from './records';

export type EngineCall = (op: string, args: unknown[]) => Promise<unknown>;
let call: EngineCall = (op, args) => engineWorkerCall(op, args);
let ready = false;
let failed = false;

/** Tests hand in their own channel to the engine. */
export function setEngineCall(next: EngineCall): void {
  call = next;
  ready = false;
  failed = false;
}

// One operation in the engine worker; nothing when the engine is unavailable or the call fails.
async function remote<K extends EngineOpName>(op: K, ...args: EngineOpArgs<K>): Promise<EngineOpResult<K> | undefined> {
  try {
    const value = (await call(op, args)) as EngineOpResult<K>;
    ready = true;
    return value ?? undefined;
  } catch {
    return undefined;
  }
}

/** Starts the engine in the engine worker; true once it runs. */
export const loadEngine = async (): Promise<boolean> => {
  const started = (await remote('start')) === true;
  if (!started) failed = true;
  return started;
};
export const isEngineReady = (): boolean => ready;
export const isEngineSupported = (): boolean => !failed && typeof Worker === 'function' && typeof WebAssembly === 'object';

/**
 * The birth with its UTC instant, converted once by the engine's zone database (the
 * place's zone, else the zone found at the place). Without an engine the offset rule gives an
 * approximate instant, marked as such. Nothing for an unreadable birth. (The globe's lines
 * need no call of this: the line controller sends the birth, and the engine worker resolves
 * its instant with the same conversion.)
 */
export async function resolveBirth(birth: Birth | null | undefined): Promise<ResolvedBirth | null> {
  if (!birth || !Number.isFinite(birth.place?.latitude) || !Number.isFinite(birth.place?.longitude)) return null;
  return (await remote('birthInstant', birth)) ?? offsetResolvedBirth(birth);
}

export const calculateNatalChart = (
  resolved: ResolvedBirth,
  houseSystem = 'placidus',
  sidereal = false,
  ayanamsa = 'lahiri',
): Promise<NatalChart | undefined> => remote('natalChart', resolved, houseSystem, sidereal, ayanamsa);

export const calculateRelocationChart = (
  resolved: ResolvedBirth,
  relocationLat: number,
  relocationLng: number,
  houseSystem = 'placidus',
  sidereal = false,
  ayanamsa = 'lahiri',
): Promise<RelocationChart | undefined> =>
  remote('relocationChart', resolved, relocationLat, relocationLng, houseSystem, sidereal, ayanamsa);

/** Local space lines of the birth instant seen from `from` (the birth place unless given); the
 *  Moon seen from that place unless `moonParallax` is false. */
export const calculateLocalSpace = (
  resolved: ResolvedBirth,
  maxDistanceKm = 15000,
  stepKm = 200,
  from: { lat: number; lng: number } = { lat: resolved.birth.place.latitude, lng: resolved.birth.place.longitude },
  moonParallax = DEFAULT_LINE_OPTIONS.moon_parallax,
): Promise<LocalSpaceResult | undefined> => remote('localSpace', resolved, maxDistanceKm, stepKm, from, moonParallax);

/** The sky's lines at a moment; `stepDeg` is the horizon curves' longitude step (the engine's default when omitted);
 *  `lineOptions` how they are drawn (the engine's defaults when omitted). */
export async function calculateTransitLines(julianDate: number, stepDeg?: number, lineOptions?: LineOptionSettings): Promise<TransitLines | undefined> {
  const raw = await remote('transitLines', julianDate, stepDeg ?? TRANSIT_STEP_DEG, lineOptions ?? DEFAULT_LINE_OPTIONS);
  return raw ? timedPhase('transitLines:convert', () => toTransitLines(raw)) : undefined;
}

/** The birth map's lines at a moment by a technique (see `engineOps.techniqueLines`). */
export async function calculateTechniqueLines(
  technique: string,
  resolved: ResolvedBirth,
  julianDate: number,
  year: number,
  month: number,
  stepDeg?: number,
): Promise<TransitLines | undefined> {
  const raw = await (stepDeg === undefined
    ? remote('techniqueLines', technique, resolved, julianDate, year, month)
    : remote('techniqueLines', technique, resolved, julianDate, year, month, stepDeg));
  return raw ? toTransitLines(raw) : undefined;
}

/** One moving line's stay within the orb of a place (UTC Julian dates; the exact crossing's ISO text). */
export interface PlaceTimelineInterval {
  technique: string;
  planet: string;
  lineType: string;
  startJd: number;
  endJd: number;
  exactJd: number;
  exactUtc: string;
  closestKm: number;
}

export interface PlaceTimeline {
  latitude: number;
  longitude: number;
  fromJd: number;
  toJd: number;
  orbKm: number;
  intervals: PlaceTimelineInterval[];
  calculationTime: number;
}

/** A place's timeline over a period, computed in the engine worker; nothing when it fails. */
export async function calculatePlaceTimeline(
  resolved: ResolvedBirth,
  lat: number,
  lng: number,
  fromJd: number,
  toJd: number,
  orbKm: number,
): Promise<PlaceTimeline | undefined> {
  const r = await remote('placeTimeline', resolved, lat, lng, fromJd, toJd, orbKm);
  if (!r) return undefined;
  return {
    latitude: r.latitude,
    longitude: r.longitude,
    fromJd: r.from_jd,
    toJd: r.to_jd,
    orbKm: r.orb_km,
    intervals: (r.intervals ?? []).map((i) => ({
      technique: i.technique,
      planet: i.planet,
      lineType: i.line_type,
      startJd: i.start_jd,
      endJd: i.end_jd,
      exactJd: i.exact_jd,
      exactUtc: i.exact_utc,
      closestKm: i.closest_km,
    })),
    calculationTime: r.calculation_time,
  };
}

/** Every angular line's band for the moment ± `minutes`; nothing when the engine cannot give it. */
export const calculateUncertaintyBands = (julianDate: number, minutes: number): Promise<UncertaintyBands | undefined> =>
  remote('uncertaintyBands', julianDate, minutes);

export const starCatalogue = (maxMagnitude = 99): Promise<StarEntry[] | undefined> => remote('starCatalogue', maxMagnitude);

export const calculateStarLines = (julianDateUtc: number, names: readonly string[]): Promise<StarLines | undefined> =>
  remote('starLines', julianDateUtc, names);

export const getTimezoneFromCoords = (lat: number, lng: number): Promise<string | undefined> => remote('timezoneAt', lat, lng);

export const getTimezoneOffsetHours = (
  lat: number,
  lng: number,
  year: number,
  month: number,
  day: number,
  hour: number,
  minute: number,
  second: number,
): Promise<number | undefined> => remote('timezoneOffsetHours', lat, lng, year, month, day, hour, minute, second);

/** Per body, where its position comes from at a UTC Julian date. */
export const ephemerisSources = (jdUtc: number) => remote('ephemerisSources', jdUtc);
/** Where the engine's own kernels come from and their sizes. */
export const kernelsInfo = () => remote('kernelsInfo');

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
