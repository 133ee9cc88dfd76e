import { describe, expect, it } from 'vitest';
import { axisTicks, buildTimeline, intervalCard, type PlaceTimelineInterval } from './timeline';
import { dateToJulianDate as dateToJd } from '../../birth/instant';

const jd = (iso: string) => dateToJd(new Date(iso));
const FROM = jd('2027-01-01T00:00:00Z');
const TO = jd('2037-01-01T00:00:00Z');

const interval = (technique: string, planet: string, lineType: string, start: string, end: string, exact: string, km = 120): PlaceTimelineInterval => ({
  technique,
  planet,
  lineType,
  startJd: jd(start),
  endJd: jd(end),
  exactJd: jd(exact),
  exactUtc: exact,
  closestKm: km,
});

describe('timeline bars', () => {
  it('one row per technique, body and angle, in technique then body then angle order; a loop of three passes is one row of three bars', () => {
    const view = buildTimeline(
      [
        interval('directed', 'Venus', 'ASC', '2030-01-01T00:00:00Z', '2031-01-01T00:00:00Z', '2030-07-01T00:00:00Z'),
        interval('transits-on-natal', 'Saturn', 'IC', '2029-03-01T00:00:00Z', '2029-05-01T00:00:00Z', '2029-04-01T00:00:00Z'),
        interval('transits-on-natal', 'Saturn', 'IC', '2028-01-01T00:00:00Z', '2028-03-01T00:00:00Z', '2028-02-01T00:00:00Z'),
        interval('transits-on-natal', 'Saturn', 'IC', '2028-08-01T00:00:00Z', '2028-10-01T00:00:00Z', '2028-09-01T00:00:00Z'),
        interval('progressed', 'Sun', 'MC', '2027-01-01T00:00:00Z', '2037-01-01T00:00:00Z', '2031-06-01T00:00:00Z'),
        interval('transits-on-natal', 'Jupiter', 'MC', '2029-10-01T00:00:00Z', '2029-12-01T00:00:00Z', '2029-11-01T00:00:00Z'),
        interval('transits-on-natal', 'Jupiter', 'IC', '2033-10-01T00:00:00Z', '2033-12-01T00:00:00Z', '2033-11-01T00:00:00Z'),
      ],
      FROM,
      TO,
    );
    expect(view.rows.map((r) => r.label)).toEqual([
      'Transit Jupiter MC',
      'Transit Jupiter IC',
      'Transit Saturn IC',
      'Progressed Sun MC',
      'Solar arc Venus ASC',
    ]);
    const saturn = view.rows[2]!;
    expect(saturn.bars.map((b) => b.interval.exactUtc)).toEqual(['2028-02-01T00:00:00Z', '2028-09-01T00:00:00Z', '2029-04-01T00:00:00Z']);
    // the whole period is the whole track
    expect(view.rows[3]!.bars[0]).toMatchObject({ left: 0, width: 1 });
    const venus = view.rows[4]!.bars[0]!;
    expect(venus.left).toBeCloseTo((jd('2030-01-01T00:00:00Z') - FROM) / (TO - FROM), 12);
    expect(venus.exact).toBeGreaterThan(venus.left);
    expect(venus.exact).toBeLessThan(venus.left + venus.width);
  });

  it('bars are clipped to the period and intervals outside it are left out; an empty period has no rows', () => {
    const view = buildTimeline(
      [
        interval('transits-on-natal', 'Pluto', 'DSC', '2025-01-01T00:00:00Z', '2027-06-01T00:00:00Z', '2026-03-01T00:00:00Z'),
        interval('transits-on-natal', 'Neptune', 'MC', '2020-01-01T00:00:00Z', '2021-01-01T00:00:00Z', '2020-06-01T00:00:00Z'),
      ],
      FROM,
      TO,
    );
    expect(view.rows).toHaveLength(1);
    const bar = view.rows[0]!.bars[0]!;
    expect(bar.left).toBe(0);
    expect(bar.width).toBeCloseTo((jd('2027-06-01T00:00:00Z') - FROM) / (TO - FROM), 12);
    // the exact crossing before the period shows at its start
    expect(bar.exact).toBe(0);
    expect(buildTimeline([interval('progressed', 'Sun', 'MC', '2027-01-01T00:00:00Z', '2028-01-01T00:00:00Z', '2027-06-01T00:00:00Z')], TO, FROM).rows).toEqual([]);
  });

  it.each([
    // period, unit, first labels, tick count
    ['2027-01-01T00:00:00Z', '2037-01-01T00:00:00Z', 'year', ['2027', '2028', '2029'], 11],
    ['2027-03-15T00:00:00Z', '2032-03-15T00:00:00Z', 'year', ['2028', '2029', '2030'], 5],
    ['2027-01-01T00:00:00Z', '2052-01-01T00:00:00Z', 'year', ['2028', '2030', '2032'], 13],
    ['2027-01-01T00:00:00Z', '2127-01-01T00:00:00Z', 'year', ['2030', '2040', '2050'], 10],
    ['2027-11-10T00:00:00Z', '2028-11-10T00:00:00Z', 'month', ['Dec', '2028', 'Feb'], 12],
  ] as const)('axis from %s to %s: ticks in %ss', (from, to, unit, first, count) => {
    const { ticks, unit: u } = axisTicks(jd(from), jd(to));
    expect(u).toBe(unit);
    expect(ticks.slice(0, 3).map((t) => t.label)).toEqual(first);
    expect(ticks).toHaveLength(count);
    for (const t of ticks) expect(t.at).toBeGreaterThanOrEqual(0);
    for (const t of ticks) expect(t.at).toBeLessThanOrEqual(1);
  });

  it("an interval's card: technique, body, angle, start, end, exact date and the closest distance", () => {
    const c = intervalCard(interval('directed', 'NorthNode', 'DSC', '2030-01-01T00:00:00Z', '2031-02-03T00:00:00Z', '2030-07-04T12:00:00Z', 42.6));
    expect(c.title).toBe('Solar arc North Node DSC');
    expect(Object.fromEntries(c.facts)).toEqual({
      Technique: 'Solar arc',
      Body: 'North Node',
      Angle: 'DSC',
      Start: 'Jan 1, 2030',
      End: 'Feb 3, 2031',
      Exact: 'Jul 4, 2030',
      Closest: '43 km',
    });
  });
});
