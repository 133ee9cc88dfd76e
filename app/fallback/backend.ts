// The analytic line backend of the fallback worker: when the engine cannot start, planetary
// positions come from astronomia (Meeus's algorithms with the full VSOP87 series) and the
// MC, IC, ASC and DSC lines are swept directly from right ascension, declination and the
// mean sidereal time. Aspect lines, parans and zenith points are not computed here.
import * as deltat from 'astronomia/deltat';
import * as elliptic from 'astronomia/elliptic';
import * as julian from 'astronomia/julian';
import * as moonposition from 'astronomia/moonposition';
import * as nutation from 'astronomia/nutation';
import * as pluto from 'astronomia/pluto';
import * as solar from 'astronomia/solar';
import * as apparent from 'astronomia/apparent';
import { Ecliptic, Equatorial } from 'astronomia/coord';
import { Planet, type PlanetSeries } from 'astronomia/planetposition';
import vsop87Bearth from 'astronomia/data/vsop87Bearth';
import vsop87Bmercury from 'astronomia/data/vsop87Bmercury';
import vsop87Bvenus from 'astronomia/data/vsop87Bvenus';
import vsop87Bmars from 'astronomia/data/vsop87Bmars';
import vsop87Bjupiter from 'astronomia/data/vsop87Bjupiter';
import vsop87Bsaturn from 'astronomia/data/vsop87Bsaturn';
import vsop87Buranus from 'astronomia/data/vsop87Buranus';
import vsop87Bneptune from 'astronomia/data/vsop87Bneptune';
import type { AstroLinesResult, LatLng, PlanetaryLine, PlanetaryPosition } from '../engine/records';
import { birthAt } from '../birth/birth';
import { resolvedBirth } from '../birth/instant';
import { LINE_TYPES, PLANETS, PLANET_COLORS, type PlanetName } from '../shared/bodies';

const DEG = Math.PI / 180;
const TWO_PI = 2 * Math.PI;
const J2000 = 2451545.0;

/** The birth moment and place the fallback worker receives. */
/** The fallback's input: the UTC moment and the place. */
export interface FallbackBirthData {
  date: Date;
  latitude: number;
  longitude: number;
}

/** The request options the fallback path reads (a subset of the controller's options). */
export interface FallbackOptions {
  planets?: readonly string[];
  lineTypes?: readonly string[];
  longitudeStep?: number;
}

export type ProgressCallback = (percent: number, stage: string) => void;

/** Apparent place of one body: right ascension in [0, 2π) and declination in radians, ecliptic longitude in degrees [0, 360). */
export interface BodyPosition {
  rightAscension: number;
  declination: number;
  eclipticLongitude: number;
}

const wrap = (x: number, period: number): number => ((x % period) + period) % period;

/** Julian date of a UTC instant (Meeus, Astronomical Algorithms, 7.1, Gregorian calendar). */
export function julianDateUtc(date: Date): number {
  const day =
    date.getUTCDate() +
    (date.getUTCHours() + (date.getUTCMinutes() + (date.getUTCSeconds() + date.getUTCMilliseconds() / 1000) / 60) / 60) / 24;
  return julian.CalendarGregorianToJD(date.getUTCFullYear(), date.getUTCMonth() + 1, day);
}

/** Greenwich mean sidereal time in radians, [0, 2π), from a UT Julian date (Meeus 12.4). */
export function meanSiderealTime(jd: number): number {
  const t = (jd - J2000) / 36525;
  const deg = 280.46061837 + 360.98564736629 * (jd - J2000) + 0.000387933 * t * t - (t * t * t) / 38710000;
  return wrap(deg, 360) * DEG;
}

/** Terrestrial time as a Julian ephemeris day: the UT Julian date plus ΔT. */
function ephemerisDay(jd: number): number {
  const year = 2000 + (jd - J2000) / 365.25;
  return jd + deltat.deltaT(year) / 86400;
}

/**
 * Longitude of the Moon's true ascending node in degrees, [0, 360), by the five-term series
 * about the mean node; t in Julian centuries from J2000.
 */
export function trueNodeLongitude(t: number): number {
  const t2 = t * t;
  const t3 = t2 * t;
  const omega = 125.0445479 - 1934.1362891 * t + 0.0020754 * t2 + t3 / 467441;
  const d = (297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868) * DEG;
  const mp = (134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699) * DEG;
  const f = (93.272095 + 483202.0175233 * t - 0.0036539 * t2 - t3 / 3526000) * DEG;
  const lambda =
    omega -
    1.4979 * Math.sin(2 * (d - f)) -
    0.15 * Math.sin(mp) -
    0.1226 * Math.sin(2 * d) +
    0.1176 * Math.sin(2 * f) -
    0.0801 * Math.sin(2 * (mp - f));
  return wrap(lambda, 360);
}

/**
 * Equatorial place of a lunar node at ecliptic longitude λ (degrees). A node lies on the
 * ecliptic (β = 0); it is turned with the mean obliquity 84381.406″ − 46.836769″ T.
 */
export function nodePosition(lambdaDeg: number, t: number): BodyPosition {
  const lambda = lambdaDeg * DEG;
  const eps = ((84381.406 - 46.836769 * t) / 3600) * DEG;
  const ra = Math.atan2(Math.sin(lambda) * Math.cos(eps), Math.cos(lambda));
  const dec = Math.asin(Math.sin(eps) * Math.sin(lambda));
  return { rightAscension: wrap(ra, TWO_PI), declination: dec, eclipticLongitude: lambdaDeg };
}

let earth: Planet | undefined;
let vsopPlanets: Partial<Record<PlanetName, Planet>> | undefined;

// The series are large; build the planet objects on first use.
function theories(): { earth: Planet; planets: Partial<Record<PlanetName, Planet>> } {
  if (!earth || !vsopPlanets) {
    const planet = (series: unknown) => new Planet(series as PlanetSeries);
    earth = planet(vsop87Bearth);
    vsopPlanets = {
      Mercury: planet(vsop87Bmercury),
      Venus: planet(vsop87Bvenus),
      Mars: planet(vsop87Bmars),
      Jupiter: planet(vsop87Bjupiter),
      Saturn: planet(vsop87Bsaturn),
      Uranus: planet(vsop87Buranus),
      Neptune: planet(vsop87Bneptune),
    };
  }
  return { earth, planets: vsopPlanets };
}

function fromEquatorial(ra: number, dec: number, trueObliquity: number, eclipticLongitude?: number): BodyPosition {
  const lon = eclipticLongitude ?? new Equatorial(ra, dec).toEcliptic(trueObliquity).lon;
  return { rightAscension: wrap(ra, TWO_PI), declination: dec, eclipticLongitude: wrap(lon / DEG, 360) };
}

/**
 * Apparent geocentric place of a body at the ephemeris day jde (the Moon's ecliptic longitude is
 * geometric, without nutation), or nothing for a body this backend does not compute (Chiron).
 */
export function bodyPosition(body: PlanetName, jde: number): BodyPosition | undefined {
  const t = (jde - J2000) / 36525;
  const [dpsi, deps] = nutation.nutation(jde) as [number, number];
  const eps = nutation.meanObliquity(jde) + deps;
  const { earth: e, planets } = theories();
  switch (body) {
    case 'Sun': {
      const eq = solar.apparentEquatorialVSOP87(e, jde);
      return fromEquatorial(eq.ra, eq.dec, eps, solar.apparentVSOP87(e, jde).lon);
    }
    case 'Moon': {
      const { lon, lat } = moonposition.position(jde);
      const eq = new Ecliptic(lon + dpsi, lat).toEquatorial(eps);
      return fromEquatorial(eq.ra, eq.dec, eps, lon);
    }
    case 'Pluto': {
      // Astrometric J2000 place, then precession, nutation and aberration to the date.
      const astrometric = pluto.astrometric(jde, e);
      const year = 2000 + (jde - J2000) / 365.25;
      const eq = apparent.position(new Equatorial(astrometric.ra, astrometric.dec), 2000, year, 0, 0);
      return fromEquatorial(eq.ra, eq.dec, eps);
    }
    case 'NorthNode':
      return nodePosition(trueNodeLongitude(t), t);
    case 'SouthNode':
      return nodePosition(wrap(trueNodeLongitude(t) + 180, 360), t);
    case 'Chiron':
      return undefined;
    default: {
      const planet = planets[body];
      if (!planet) return undefined;
      const eq = elliptic.position(planet, e, jde);
      return fromEquatorial(eq.ra, eq.dec, eps);
    }
  }
}

/** Meridian longitude in degrees, (−180, 180], where a body of right ascension ra culminates. */
export function meridianLongitude(ra: number, gmst: number): number {
  const lon = wrap((ra - gmst) / DEG, 360);
  return lon > 180 ? lon - 360 : lon;
}

function meridian(longitude: number): LatLng[] {
  const points: LatLng[] = [];
  for (let lat = -89; lat <= 89; lat += 2) points.push([lat, longitude]);
  return points;
}

/**
 * Rising (ASC) and setting (DSC) curves: for each swept longitude, the latitude where the body is
 * on the horizon, tan φ = −cos δ cos H / sin δ. A body near the equator is swept at 0.5°.
 */
export function horizonLines(ra: number, dec: number, gmst: number, longitudeStep: number): { asc: LatLng[]; dsc: LatLng[] } {
  const step = Math.abs(dec) < 10 * DEG ? 0.5 : longitudeStep;
  const asc: LatLng[] = [];
  const dsc: LatLng[] = [];
  const sinDec = Math.sin(dec);
  const cosDec = Math.cos(dec);
  for (let i = 0; ; i++) {
    const lng = -180 + i * step;
    if (lng > 180 + 1e-9) break;
    let h = wrap(gmst + lng * DEG - ra, TWO_PI);
    if (h > Math.PI) h -= TWO_PI;
    const sinH = Math.sin(h);
    const target = sinH < 0 ? asc : sinH > 0 ? dsc : undefined;
    if (!target) continue;
    const cosH = Math.cos(h);
    if (Math.abs(sinDec) < 1e-9) {
      // On the equator the horizon crosses only where the body is six hours from the meridian,
      // and there along the whole meridian.
      if (Math.abs(cosH) < 1e-9) for (let lat = -89; lat <= 89; lat += 2) target.push([lat, lng]);
      continue;
    }
    const lat = Math.atan((-cosDec * cosH) / sinDec) / DEG;
    target.push([Math.min(90, Math.max(-90, lat)), lng]);
  }
  return { asc, dsc };
}

// The engine's rule: a step that is absent, not finite, zero, negative or below 1e-4° (which
// would sweep for ever) means 1°.
function resolveStep(step: number | undefined): number {
  return step !== undefined && Number.isFinite(step) && step >= 1e-4 ? step : 1;
}

/**
 * Planetary lines of the bodies in options.planets (default all) and the line types in
 * options.lineTypes (default all four) for a UTC instant, with calculationBackend "worker".
 */
export function calculateFallbackLines(
  birthData: FallbackBirthData,
  options: FallbackOptions = {},
  onProgress: ProgressCallback = () => {},
): AstroLinesResult {
  const started = performance.now();
  const { date, latitude, longitude } = birthData;
  if (!(date instanceof Date) || Number.isNaN(date.getTime())) throw new Error('Invalid birth date');
  if (!Number.isFinite(latitude) || !Number.isFinite(longitude)) throw new Error('Invalid birth coordinates');
  const longitudeStep = resolveStep(options.longitudeStep);
  const wanted = new Set(options.planets ?? PLANETS);
  const lineTypes = new Set(options.lineTypes ?? LINE_TYPES);

  onProgress(0, 'Starting calculation...');
  const julianDate = julianDateUtc(date);
  const gmst = meanSiderealTime(julianDate);
  const jde = ephemerisDay(julianDate);

  onProgress(50, 'Calculating planetary positions...');
  const planetaryPositions: PlanetaryPosition[] = [];
  const planetaryLines: PlanetaryLine[] = [];
  for (const planet of PLANETS) {
    if (!wanted.has(planet)) continue;
    const pos = bodyPosition(planet, jde);
    if (!pos) continue;
    planetaryPositions.push({ planet, ...pos });
    const color = PLANET_COLORS[planet];
    const { rightAscension: ra, declination: dec } = pos;
    if (lineTypes.has('MC')) {
      const lng = meridianLongitude(ra, gmst);
      planetaryLines.push({ planet, lineType: 'MC', points: meridian(lng), color, longitude: lng });
    }
    if (lineTypes.has('IC')) {
      const lng = meridianLongitude(ra + Math.PI, gmst);
      planetaryLines.push({ planet, lineType: 'IC', points: meridian(lng), color, longitude: lng });
    }
    if (lineTypes.has('ASC') || lineTypes.has('DSC')) {
      const { asc, dsc } = horizonLines(ra, dec, gmst, longitudeStep);
      if (lineTypes.has('ASC')) planetaryLines.push({ planet, lineType: 'ASC', points: asc, color });
      if (lineTypes.has('DSC')) planetaryLines.push({ planet, lineType: 'DSC', points: dsc, color });
    }
  }

  return {
    // the wall clock is not known here: the line controller puts the birth it asked for in its place
    resolvedBirth: resolvedBirth(birthAt('', '', { latitude, longitude }), julianDate, 'offset'),
    julianDate,
    gmst,
    planetaryPositions,
    planetaryLines,
    aspectLines: [],
    paranLines: [],
    zenithPoints: [],
    calculationBackend: 'worker',
    calculationTime: performance.now() - started,
  };
}
