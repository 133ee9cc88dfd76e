import { instantDate } from '../birth/instant';
import { describe, expect, it } from 'vitest';
import { Ecliptic } from 'astronomia/coord';
import * as nutation from 'astronomia/nutation';
import fixture from './backend.fixture.json';
import {
  calculateFallbackLines,
  horizonLines,
  julianDateUtc,
  meanSiderealTime,
  meridianLongitude,
  nodePosition,
  trueNodeLongitude,
} from './backend';
import { PLANET_COLORS, type PlanetName } from '../shared/bodies';

const DEG = Math.PI / 180;
const ARCSEC = DEG / 3600;
const TWO_PI = 2 * Math.PI;
/** Signed difference of two angles in radians, in (−π, π]. */
const angleDiff = (a: number, b: number) => {
  const d = (((a - b) % TWO_PI) + TWO_PI) % TWO_PI;
  return d > Math.PI ? d - TWO_PI : d;
};

describe('time', () => {
  // Meeus, Astronomical Algorithms (2nd ed.): examples 7.a, 12.a, 12.b; J2000.0.
  it.each([
    ['2000-01-01T12:00:00Z', 2451545.0, 280.46061837],
    ['1957-10-04T19:26:24Z', 2436116.31, undefined],
    ['1987-04-10T00:00:00Z', 2446895.5, 197.693195],
    ['1987-04-10T19:21:00Z', 2446896.30625, 128.7378734],
  ])('%s is JD %d with mean sidereal time %d°', (iso, jd, gmstDeg) => {
    const got = julianDateUtc(new Date(iso));
    expect(got).toBeCloseTo(jd, 8);
    if (gmstDeg !== undefined) expect(meanSiderealTime(got) / DEG).toBeCloseTo(gmstDeg, 5);
  });
});

describe('positions against the native engine', () => {
  // The engine's kernels are built from the same VSOP87B series, so the planets check the
  // apparent-place pipeline (light time, aberration, precession, nutation) to a fraction of an
  // arcsecond; measured: ≤ 0.2″ for Sun to Pluto, ≤ 5″ for the Moon (Meeus's truncated lunar
  // series against ELP/MPP02), ≤ 0.44° for the node series against the osculating node.
  const tolerance = (planet: string) =>
    planet === 'Moon' ? 10 * ARCSEC : planet.endsWith('Node') ? 0.5 * DEG : 1 * ARCSEC;

  it.each(fixture.dates)('$date', ({ date, julianDateUtc: jd, positions }) => {
    const result = calculateFallbackLines({ date: new Date(date), latitude: 0, longitude: 0 });
    expect(result.julianDate).toBeCloseTo(jd, 8);
    const expected = positions as Record<string, number[]>;
    expect(result.planetaryPositions.map((p) => p.planet)).toEqual(Object.keys(expected));
    // The Moon's longitude is geometric: the engine's apparent one is larger by the nutation in longitude.
    const dpsi = (nutation.nutation(jd) as [number, number])[0];
    for (const p of result.planetaryPositions) {
      const [ra = NaN, dec = NaN, lon = NaN] = expected[p.planet] ?? [];
      const tol = tolerance(p.planet);
      expect(p.rightAscension).toBeGreaterThanOrEqual(0);
      expect(p.rightAscension).toBeLessThan(TWO_PI);
      expect(Math.abs(angleDiff(p.rightAscension, ra)) * Math.cos(dec), `${p.planet} α`).toBeLessThan(tol);
      expect(Math.abs(p.declination - dec), `${p.planet} δ`).toBeLessThan(tol);
      const lonRad = p.eclipticLongitude * DEG + (p.planet === 'Moon' ? dpsi : 0);
      expect(Math.abs(angleDiff(lonRad, lon * DEG)), `${p.planet} λ`).toBeLessThan(tol);
    }
  });
});

describe('lunar nodes', () => {
  // The five-term series against the engine's osculating node (from the kernel Moon's state),
  // 1950–2040 every 1217.75 days; the engine's longitude is apparent, so Δψ is added here.
  // Measured: at most 0.44° (0.17° if the 0.15° term took the Sun's mean anomaly instead of the
  // Moon's); the mean node alone would be off by up to 1.8°.
  it('follows the osculating node within 0.5° over 1950–2040', () => {
    for (const [jd, engineLon] of fixture.northNode as [number, number][]) {
      const t = (jd - 2451545.0) / 36525;
      const dpsi = (nutation.nutation(jd) as [number, number])[0] / DEG;
      expect(Math.abs(angleDiff((trueNodeLongitude(t) + dpsi) * DEG, engineLon * DEG)) / DEG, `JD ${jd}`).toBeLessThan(0.5);
    }
  });

  it.each([0, 45, 90, 123.8, 180, 270, 359.9])('a node at λ %d° is the ecliptic point there, and the south node its antipode', (lambda) => {
    const t = 0.2;
    const eps = ((84381.406 - 46.836769 * t) / 3600) * DEG;
    const north = nodePosition(lambda, t);
    const reference = new Ecliptic(lambda * DEG, 0).toEquatorial(eps);
    expect(Math.abs(angleDiff(north.rightAscension, reference.ra))).toBeLessThan(1e-12);
    expect(north.declination).toBeCloseTo(reference.dec, 12);
    const south = nodePosition((lambda + 180) % 360, t);
    expect(Math.abs(angleDiff(south.rightAscension, north.rightAscension + Math.PI))).toBeLessThan(1e-12);
    expect(south.declination).toBeCloseTo(-north.declination, 12);
  });
});

describe('lines', () => {
  const date = new Date('2000-01-01T12:00:00Z');
  const result = calculateFallbackLines({ date, latitude: 48.85, longitude: 2.35 });
  const position = (planet: string) => result.planetaryPositions.find((p) => p.planet === planet)!;

  it('puts the meridian longitude into (−180, 180]', () => {
    const gmst = 100 * DEG;
    expect.soft(meridianLongitude(110 * DEG, gmst)).toBeCloseTo(10, 10);
    expect.soft(meridianLongitude(90 * DEG, gmst)).toBeCloseTo(-10, 10);
    expect.soft(meridianLongitude(280 * DEG, gmst)).toBeCloseTo(180, 10);
    expect.soft(meridianLongitude(281 * DEG, gmst)).toBeCloseTo(-179, 10);
  });

  it('draws every MC and IC as a 90-point meridian at the culmination longitude, the IC 180° away', () => {
    const meridianLines = result.planetaryLines.filter((l) => l.lineType === 'MC' || l.lineType === 'IC');
    expect(meridianLines).toHaveLength(24);
    for (const line of meridianLines) {
      const { rightAscension } = position(line.planet);
      const ra = line.lineType === 'MC' ? rightAscension : rightAscension + Math.PI;
      expect(line.longitude).toBeCloseTo(meridianLongitude(ra, result.gmst), 12);
      expect(line.points.map(([lat]) => lat)).toEqual(Array.from({ length: 90 }, (_, i) => -89 + 2 * i));
      expect(line.points.every(([, lng]) => lng === line.longitude)).toBe(true);
      // The body's hour angle at the line is 0 (MC) or 180° (IC).
      const h = angleDiff(result.gmst + line.longitude! * DEG - rightAscension, 0);
      expect(Math.abs(h - (line.lineType === 'MC' ? 0 : Math.sign(h) * Math.PI))).toBeLessThan(1e-9);
    }
  });

  it('puts every ASC and DSC point on the horizon, rising east and setting west', () => {
    const horizon = result.planetaryLines.filter((l) => l.lineType === 'ASC' || l.lineType === 'DSC');
    expect(horizon).toHaveLength(24);
    for (const line of horizon) {
      const { rightAscension: ra, declination: dec } = position(line.planet);
      expect(line.longitude).toBeUndefined();
      for (const [lat, lng] of line.points) {
        const h = result.gmst + lng * DEG - ra;
        const sinAlt = Math.sin(lat * DEG) * Math.sin(dec) + Math.cos(lat * DEG) * Math.cos(dec) * Math.cos(h);
        expect(Math.abs(sinAlt)).toBeLessThan(1e-9);
        expect(Math.sign(Math.sin(h))).toBe(line.lineType === 'ASC' ? -1 : 1);
      }
    }
  });

  it('sweeps bodies within 10° of the equator at 0.5°, the others at the requested step', () => {
    // absent, zero, negative, infinite or tiny steps mean 1°, as in the engine
    for (const step of [undefined, 0, -1, Number.POSITIVE_INFINITY, 1e-6, 1, 2]) {
      const r = calculateFallbackLines({ date, latitude: 0, longitude: 0 }, step === undefined ? {} : { longitudeStep: step });
      const counts = new Map<string, number>();
      for (const l of r.planetaryLines) if (l.lineType === 'ASC' || l.lineType === 'DSC') counts.set(l.planet, (counts.get(l.planet) ?? 0) + l.points.length);
      const low = r.planetaryPositions.filter((p) => Math.abs(p.declination) < 10 * DEG).map((p) => p.planet);
      expect(low.length).toBeGreaterThan(0); // Jupiter at +8.6° on this date
      for (const p of r.planetaryPositions) {
        expect(counts.get(p.planet), `${p.planet} step ${step}`).toBe(low.includes(p.planet) ? 721 : 360 / (step === 2 ? 2 : 1) + 1);
      }
    }
  });

  it('on the equator draws only the vertical runs six hours from the meridian', () => {
    // δ = 0, α = 0, GMST = 0: the hour angle is the longitude itself.
    const { asc, dsc } = horizonLines(0, 0, 0, 1);
    expect(asc).toHaveLength(90);
    expect(asc.every(([, lng]) => lng === -90)).toBe(true);
    expect(dsc).toHaveLength(90);
    expect(dsc.every(([, lng]) => lng === 90)).toBe(true);
    expect(dsc.map(([lat]) => lat)).toEqual(Array.from({ length: 90 }, (_, i) => -89 + 2 * i));
  });

  it('returns the worker backend record: planet colours, no aspects, parans or zenith points', () => {
    expect(result).toMatchObject({ calculationBackend: 'worker', aspectLines: [], paranLines: [], zenithPoints: [] });
    expect(instantDate(result.resolvedBirth)).toEqual(date);
    expect(result.resolvedBirth.birth.place).toMatchObject({ latitude: 48.85, longitude: 2.35 });
    expect(result.planetaryPositions.map((p) => p.planet)).not.toContain('Chiron');
    for (const l of result.planetaryLines) expect(l.color).toBe(PLANET_COLORS[l.planet as PlanetName]);
  });

  it.each([
    [{}, 12, ['MC', 'IC', 'ASC', 'DSC']],
    [{ planets: ['Moon', 'Chiron', 'SouthNode'], lineTypes: ['DSC', 'MC'] }, 2, ['MC', 'DSC']],
    [{ planets: [], lineTypes: ['MC'] }, 0, []],
    [{ lineTypes: [] }, 12, []],
  ])('filters bodies and line types by the options %o', (options, bodies, types) => {
    const progress: unknown[] = [];
    const r = calculateFallbackLines({ date, latitude: 0, longitude: 0 }, options, (...p) => progress.push(p));
    expect(r.planetaryPositions).toHaveLength(bodies);
    expect(r.planetaryLines.map((l) => `${l.planet} ${l.lineType}`)).toEqual(
      r.planetaryPositions.flatMap((p) => types.map((t) => `${p.planet} ${t}`)),
    );
    expect(progress).toEqual([[0, 'Starting calculation...'], [50, 'Calculating planetary positions...']]);
  });

  it.each([
    [{ date: new Date(NaN), latitude: 0, longitude: 0 }, {}, 'Invalid birth date'],
    [{ date, latitude: NaN, longitude: 0 }, {}, 'Invalid birth coordinates'],
  ])('rejects bad input with a clear error (%#)', (birth, options, message) => {
    expect(() => calculateFallbackLines(birth, options)).toThrow(message);
  });
});
