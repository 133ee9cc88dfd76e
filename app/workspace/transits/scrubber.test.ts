import { describe, expect, it } from 'vitest';
import { LINE_TYPES, PLANETS } from '../../shared/bodies';
import { aspect, line, paran } from '../../lines/testLines';
import {
  clampMoment,
  DAY_MS,
  DEFAULT_TRANSIT_FILTER,
  filterIsActive,
  filterTransitLines,
  julianDateOf,
  MAX_MOMENT,
  MIN_MOMENT,
  momentAt,
  parseMomentInput,
  playbackTick,
  RANGE_DAYS,
  setAllPlanets,
  sliderRange,
  sliderStep,
  stepMoment,
  today,
  yearAt,
  type ScrubberState,
} from './scrubber';

const at = (y: number, m: number, d: number, h = 12, mi = 0) => new Date(y, m - 1, d, h, mi);

describe('the moment and its range', () => {
  it('the bounds are 69,761 days apart and a moment outside becomes the nearer bound', () => {
    expect(Math.round((MAX_MOMENT().getTime() - MIN_MOMENT().getTime()) / DAY_MS)).toBe(RANGE_DAYS);
    expect(clampMoment(at(1700, 5, 5))).toEqual(MIN_MOMENT());
    expect(clampMoment(at(2050, 12, 31, 18))).toEqual(MAX_MOMENT());
    expect(clampMoment(at(2000, 1, 1))).toEqual(at(2000, 1, 1));
  });

  it.each([
    ['1y forward from 30 June 2050 stops at the upper bound', at(2050, 6, 30), '1y', 1, MAX_MOMENT()],
    ['1d back from the lower bound stays there', MIN_MOMENT(), '1d', -1, MIN_MOMENT()],
    ['1h forward moves an hour', at(2000, 3, 1, 10), '1h', 1, at(2000, 3, 1, 11)],
    ['1w back moves seven days', at(2000, 3, 15), '1w', -1, at(2000, 3, 8)],
  ] as const)('steps: %s', (_name, from, step, dir, expected) => {
    expect(stepMoment(from, step, dir as 1 | -1)).toEqual(expected);
  });

  it('today is noon for whole-day steps and now for an hourly step', () => {
    const now = new Date(2024, 4, 6, 8, 37);
    expect(today('1d', now)).toEqual(new Date(2024, 4, 6, 12, 0));
    expect(today('1h', now)).toEqual(now);
  });

  it('the Julian date counts from 1970-01-01 UTC', () => {
    expect(julianDateOf(new Date(Date.UTC(2000, 0, 1, 12)))).toBe(2451545);
  });

  it('playback steps forward and ends by itself at the upper bound', () => {
    let s: ScrubberState = { moment: at(2049, 3, 1), step: '1y', window: '5y', playing: true };
    const seen: Date[] = [];
    for (let i = 0; i < 5 && s.playing; i++) {
      s = playbackTick(s);
      seen.push(s.moment);
    }
    expect(seen).toEqual([at(2050, 3, 1), MAX_MOMENT()]);
    expect(s.playing).toBe(false);
  });
});

describe('the slider', () => {
  it('a window keeps its length at either bound and centres on the moment between', () => {
    const early = sliderRange(at(1861, 3, 1), '10y');
    expect(early).toEqual({ start: 0, end: 3650 });
    expect(yearAt(early.start)).toBe(1860);
    const late = sliderRange(at(2050, 6, 1), '10y');
    expect(late.end).toBe(RANGE_DAYS);
    expect(late.end - late.start).toBe(3650);
    // 3650 days (two leap days among them) before 31 Dec 2050
    expect(momentAt(late.start)).toEqual(at(2041, 1, 2));
    const mid = sliderRange(at(2000, 1, 1), '1y');
    expect(mid.end - mid.start).toBe(365);
    expect((at(2000, 1, 1).getTime() - MIN_MOMENT().getTime()) / DAY_MS - mid.start).toBeCloseTo(182, 0);
    expect(sliderRange(at(2000, 1, 1), 'all')).toEqual({ start: 0, end: RANGE_DAYS });
  });

  it('moves in hours under a daily step, else in days, from the lower bound', () => {
    expect(sliderStep('1h')).toBeCloseTo(1 / 24);
    expect(sliderStep('1d')).toBe(1);
    expect(sliderStep('1y')).toBe(1);
    expect(momentAt(1 + 3 / 24)).toEqual(new Date(MIN_MOMENT().getTime() + 27 * 3_600_000));
    expect(momentAt(RANGE_DAYS + 10)).toEqual(MAX_MOMENT());
  });
});

describe('the date inputs', () => {
  it.each([
    ['a date becomes that day at noon', '1999-08-11', false, at(1999, 8, 11)],
    ['a date-time is taken as entered', '1999-08-11T06:45', true, at(1999, 8, 11, 6, 45)],
    ['a date-time after the end is clamped to 31 Dec 2050 12:00', '2050-12-31T23:59', true, MAX_MOMENT()],
    ['a date before the start is clamped', '1800-01-01', false, MIN_MOMENT()],
    ['empty text is ignored', '', false, null],
    ['a date without its time in the date-time input is ignored', '1999-08-11', true, null],
    ['31 February is ignored', '2001-02-31', false, null],
    ['hour 24 is ignored', '2001-02-01T24:00', true, null],
  ] as const)('%s', (_name, text, withTime, expected) => {
    expect(parseMomentInput(text, withTime)).toEqual(expected);
  });
});

describe('the transit filter', () => {
  const t = {
    julianDate: 2460000,
    planetaryLines: [line('Sun', 'MC'), line('Moon', 'ASC'), line('Mars', 'IC')],
    aspectLines: [aspect('Sun', 'MC', 'trine')],
    paranLines: [paran('Sun', 'MC', 'Moon', 'ASC', 10), paran('Sun', 'MC', 'Mars', 'IC', 20)],
  };

  it('passes planets and angles that are on; aspects only when on; parans with both planets on', () => {
    expect(filterTransitLines(t, DEFAULT_TRANSIT_FILTER)).toMatchObject({ planetaryLines: t.planetaryLines, aspectLines: [], paranLines: t.paranLines });
    const f = { ...DEFAULT_TRANSIT_FILTER, planets: { ...DEFAULT_TRANSIT_FILTER.planets, Mars: false }, lineTypes: { ...DEFAULT_TRANSIT_FILTER.lineTypes, ASC: false }, showAspects: true };
    const r = filterTransitLines(t, f);
    expect(r.planetaryLines.map((l) => l.planet)).toEqual(['Sun']);
    expect(r.aspectLines).toHaveLength(1);
    expect(r.paranLines.map((p) => p.planet2)).toEqual(['Moon']);
    expect(filterTransitLines(t, { ...DEFAULT_TRANSIT_FILTER, showParans: false }).paranLines).toEqual([]);
  });

  it('the marker shows whenever the filter differs from everything', () => {
    expect(filterIsActive(DEFAULT_TRANSIT_FILTER)).toBe(false);
    expect(filterIsActive(setAllPlanets(DEFAULT_TRANSIT_FILTER, true))).toBe(false);
    for (const p of PLANETS) expect(filterIsActive({ ...DEFAULT_TRANSIT_FILTER, planets: { ...DEFAULT_TRANSIT_FILTER.planets, [p]: false } })).toBe(true);
    for (const l of LINE_TYPES) expect(filterIsActive({ ...DEFAULT_TRANSIT_FILTER, lineTypes: { ...DEFAULT_TRANSIT_FILTER.lineTypes, [l]: false } })).toBe(true);
    expect(filterIsActive({ ...DEFAULT_TRANSIT_FILTER, showAspects: true })).toBe(true);
    expect(filterIsActive({ ...DEFAULT_TRANSIT_FILTER, showParans: false })).toBe(true);
  });
});
