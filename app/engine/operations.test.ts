import { beforeEach, describe, expect, it, vi } from 'vitest';
import { birthAt } from '../birth/birth';
import { instantDate, resolvedBirth, type ResolvedBirth } from '../birth/instant';
import type { Engine } from './engineTypes';

const engine = {
  calculate_natal_chart_utc: vi.fn(),
  calculate_relocation_chart_utc: vi.fn(),
  calculate_local_space_lines_utc: vi.fn(),
  calculate_local_space_lines_utc_with_options: vi.fn(),
  local_wallclock_to_julian_date_utc: vi.fn(),
  get_timezone_from_coords: vi.fn(),
  calculate_transit_lines: vi.fn(),
  calculate_transit_lines_with_options: vi.fn(),
  get_timezone_offset_hours: vi.fn(),
};
// The engine worker, stood in by running the named operations on the stand-in engine here
// (through a structured clone, as a message would carry them).
let engineAvailable: boolean | Error = true;
const bridge = await import('./operations');
const { runEngineOp } = await import('./engineOps');
const sent: string[] = [];
const engineCall = async (op: string, args: unknown[]) => {
  sent.push(op);
  if (engineAvailable instanceof Error) throw engineAvailable;
  if (!engineAvailable) throw new Error('Engine failed to initialize');
  return structuredClone(runEngineOp(engine as unknown as Engine, op, structuredClone(args)));
};
bridge.setEngineCall(engineCall);

const JD = 2447993.5 + 6.5 / 24;
const record = birthAt('1990-04-12', '08:30', { name: 'Paris', latitude: 48.85, longitude: 2.35, zone: 'Europe/Paris' });
const birth: ResolvedBirth = resolvedBirth(record, JD, 'engine');

const natal = {
  ascendant: 120.5,
  midheaven: 30.25,
  descendant: 300.5,
  imum_coeli: 210.25,
  house_cusps: [120.5, 150, 180, 210.25, 240, 270, 300.5, 330, 0, 30.25, 60, 90],
  house_system: 'placidus',
  planets: [{ planet: 'Sun', longitude: 22.1, longitude_sidereal: undefined, sign_index: 0, sign_name: 'Aries', degree_in_sign: 22.1, retrograde: false, house: 10 }],
  zodiac_type: 'tropical',
  ayanamsa: undefined,
  julian_date: 2447993.77,
  local_sidereal_time: 32.1,
  obliquity: 23.44,
  calculation_time: 0.4,
};

beforeEach(() => {
  engineAvailable = true;
  for (const f of Object.values(engine)) if (typeof f === 'function') f.mockReset();
});

describe('engine operations in the engine worker', () => {
  it('the natal chart passes the birth instant with the defaults and comes back in camelCase', async () => {
    engine.calculate_natal_chart_utc.mockReturnValue(natal);
    const chart = await bridge.calculateNatalChart(birth);
    expect(engine.calculate_natal_chart_utc).toHaveBeenCalledWith(48.85, 2.35, JD, 'placidus', false, 'lahiri');
    expect(chart).toMatchObject({
      imumCoeli: 210.25,
      houseCusps: natal.house_cusps,
      houseSystem: 'placidus',
      planets: [{ planet: 'Sun', signIndex: 0, signName: 'Aries', degreeInSign: 22.1, house: 10 }],
      localSiderealTime: 32.1,
    });
    expect(Object.keys(chart!)).not.toContain('imum_coeli');
  });

  it('the relocation chart and local space pass their own arguments and defaults', async () => {
    engine.calculate_relocation_chart_utc.mockReturnValue({ original_ic: 1, relocated_ic: 2, original_house_cusps: [], relocated_house_cusps: [], planets: [] });
    const localSpace = {
      birth_latitude: 48.85,
      birth_longitude: 2.35,
      lines: [{ planet: 'Sun', azimuth: 90, altitude: 10, points: [{ lat: 48.85, lng: 2.35 }], direction: 'E', color: '#E8871E' }],
      julian_date: 2447993.77,
      calculation_time: 1,
    };
    engine.calculate_local_space_lines_utc.mockReturnValue(localSpace);
    engine.calculate_local_space_lines_utc_with_options.mockReturnValue(localSpace);
    expect(await bridge.calculateRelocationChart(birth, 40.7, -74, 'koch', true)).toMatchObject({ originalIc: 1, relocatedIc: 2 });
    expect(engine.calculate_relocation_chart_utc).toHaveBeenCalledWith(48.85, 2.35, 40.7, -74, JD, 'koch', true, 'lahiri');
    expect(await bridge.calculateLocalSpace(birth)).toEqual({
      birthLocation: { lat: 48.85, lng: 2.35 },
      lines: [{ planet: 'Sun', azimuth: 90, altitude: 10, points: [[48.85, 2.35]], direction: 'E', color: '#E8871E' }],
      julianDate: 2447993.77,
      calculationTime: 1,
    });
    // by default the Moon is seen from the place; without its parallax the plain operation
    expect(engine.calculate_local_space_lines_utc_with_options).toHaveBeenCalledWith(48.85, 2.35, JD, 15000, 200, true);
    await bridge.calculateLocalSpace(birth, 240, 20, { lat: 35.68, lng: 139.69 }, false);
    expect(engine.calculate_local_space_lines_utc).toHaveBeenLastCalledWith(35.68, 139.69, JD, 240, 20);
  });

  it('transit lines use a longitude step of 1 and keep only the line lists', async () => {
    const sky = { julian_date: 2460000.5, gmst: 1, planetary_positions: [], planetary_lines: [], aspect_lines: [{ planet: 'Mars', angle: 'MC', aspect_type: 'square+', is_harmonious: false, points: [], color: '#C0392B' }], calculation_time: 1, backend: 'engine' };
    engine.calculate_transit_lines.mockReturnValue(sky);
    engine.calculate_transit_lines_with_options.mockReturnValue(sky);
    expect(await bridge.calculateTransitLines(2460000.5)).toEqual({
      planetaryLines: [],
      aspectLines: [{ planet: 'Mars', angle: 'MC', aspectType: 'square', direction: '+', isHarmonious: false, points: [], color: '#C0392B' }],
      paranLines: [],
      julianDate: 2460000.5,
    });
    // the defaults (the Moon topocentric) take the options operation, the classical lines the plain one
    expect(engine.calculate_transit_lines_with_options).toHaveBeenCalledWith(2460000.5, 1, 'mundo', true, false);
    await bridge.calculateTransitLines(2460000.5, 2, { lines_of: 'mundo', moon_parallax: false, refraction: false });
    expect(engine.calculate_transit_lines).toHaveBeenCalledWith(2460000.5, 2);
  });

  type Nothing = [string, () => Promise<unknown>];
  it.each<Nothing>([
    ['a natal chart without a birth instant', () => bridge.calculateNatalChart({ ...birth, instant: { ...birth.instant, julianDate: Number.NaN } })],
    ['local space without a place', () => bridge.calculateLocalSpace({ ...birth, birth: { ...record, place: { ...record.place, latitude: undefined as unknown as number } } })],
    ['an engine call that throws', () => {
      engine.get_timezone_offset_hours.mockImplementation(() => { throw new Error('bad'); });
      return bridge.getTimezoneOffsetHours(48.85, 2.35, 1990, 4, 12, 8, 30, 0);
    }],
    ['no engine', () => {
      engineAvailable = false;
      return bridge.calculateTransitLines(2460000.5);
    }],
    ['a start-up that throws', () => {
      engineAvailable = new Error('no wasm');
      return bridge.getTimezoneFromCoords(48.85, 2.35);
    }],
  ])('%s yields nothing', async (_n, call) => {
    await expect(call()).resolves.toBeUndefined();
  });
});

describe('the birth instant', () => {
  it('is converted once by the engine, through the record\'s zone', async () => {
    engine.local_wallclock_to_julian_date_utc.mockReturnValue(JD);
    const b = await bridge.resolveBirth(record);
    expect(engine.local_wallclock_to_julian_date_utc).toHaveBeenCalledWith(48.85, 2.35, 1990, 4, 12, 8, 30, 0, 'Europe/Paris');
    expect(b).toEqual({ birth: record, instant: { julianDate: JD, source: 'engine' } });
    expect(instantDate(b!).toISOString()).toBe('1990-04-12T06:30:00.000Z');
  });

  it('without an engine falls back to the offset rule and says so', async () => {
    engineAvailable = false;
    const b = await bridge.resolveBirth(record);
    expect(b).toMatchObject({ birth: record, instant: { source: 'offset' } });
    expect(instantDate(b!).toISOString()).toBe('1990-04-12T08:30:00.000Z'); // 2.35° E reads as UTC+0
  });

  it('gives nothing for an unreadable record', async () => {
    expect(await bridge.resolveBirth({ ...record, localTime: 'noon' })).toBeNull();
    expect(await bridge.resolveBirth(null)).toBeNull();
    expect(engine.local_wallclock_to_julian_date_utc).not.toHaveBeenCalled();
  });
});
