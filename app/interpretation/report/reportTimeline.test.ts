import { describe, expect, it, vi } from 'vitest';
import type { CityAlongLine } from '../lineCard';
import { dateToJulianDate as dateToJd } from '../../birth/instant';
import { bounds, FOOTER_RULE_Y, layoutReport, MARGIN, PAGE_HEIGHT, PAGE_WIDTH, PT, type Measure, type Page, type ReportContent, type TextElement } from './reportLayout';
import { bestReportPlaces, reportTimelines, timelineRows, type ReportPlace, type ReportTimeline } from './reportTimeline';
import type { PlaceTimelineInterval } from '../../engine/operations';

const jd = (y: number, m: number, d: number) => dateToJd(new Date(Date.UTC(y, m - 1, d)));
const interval = (technique: string, planet: string, lineType: string, start: number, exact: number, end: number, closestKm: number): PlaceTimelineInterval => ({
  technique,
  planet,
  lineType,
  startJd: start,
  endJd: end,
  exactJd: exact,
  exactUtc: '',
  closestKm,
});
const along = (name: string, score: number, distance: number, country = 'Peru'): CityAlongLine => ({
  city: { name, country, lat: -12 + score / 100, lng: -77, population: 1e6 },
  distance,
  influenceScore: score,
  influenceLevel: 'strong',
});

describe('best places of the report', () => {
  it('ranks the lines’ cities by score (nearer first on a tie), each once, up to the limit', () => {
    const lines = [
      { planet: 'Sun', lineType: 'MC', cities: [along('Lima', 80, 40), along('Callao', 60, 90)] },
      { planet: 'Venus', lineType: 'IC', cities: [along('Lima', 80, 40), along('Cusco', 95, 10), along('Arequipa', 60, 30)] },
    ];
    expect(bestReportPlaces(lines).map((p) => p.name)).toEqual(['Cusco', 'Lima', 'Arequipa']);
    expect(bestReportPlaces(lines, 10).map((p) => p.name)).toEqual(['Cusco', 'Lima', 'Arequipa', 'Callao']);
    expect(bestReportPlaces([{ planet: 'Sun', lineType: 'MC', cities: [] }])).toEqual([]);
  });
});

describe('timeline rows', () => {
  const from = jd(2027, 1, 1);
  const to = jd(2032, 1, 1);
  it('lists the intervals touching the period in the order of their exact crossings, with their facts', () => {
    const rows = timelineRows(
      [
        interval('progressed', 'Venus', 'ASC', jd(2029, 3, 1), jd(2029, 9, 14), jd(2030, 2, 1), 3.4),
        interval('transits-on-natal', 'Jupiter', 'MC', jd(2026, 11, 20), jd(2027, 1, 20), jd(2027, 3, 3), 12.6),
        interval('directed', 'NorthNode', 'IC', jd(2031, 12, 1), jd(2032, 2, 1), jd(2032, 4, 1), 250),
        // wholly before and after the period
        interval('transits-on-natal', 'Saturn', 'DSC', jd(2025, 1, 1), jd(2025, 6, 1), jd(2026, 1, 1), 1),
        interval('transits-on-natal', 'Pluto', 'ASC', jd(2032, 2, 1), jd(2032, 6, 1), jd(2033, 1, 1), 1),
      ],
      from,
      to,
    );
    expect(rows).toEqual([
      { technique: 'Transit', body: 'Jupiter', angle: 'MC', period: 'Nov 20, 2026 – Mar 3, 2027', exact: 'Jan 20, 2027', closest: '13 km' },
      { technique: 'Progressed', body: 'Venus', angle: 'ASC', period: 'Mar 1, 2029 – Feb 1, 2030', exact: 'Sep 14, 2029', closest: '3 km' },
      { technique: 'Solar arc', body: 'North Node', angle: 'IC', period: 'Dec 1, 2031 – Apr 1, 2032', exact: 'Feb 1, 2032', closest: '250 km' },
    ]);
    expect(timelineRows([], from, to)).toEqual([]);
  });
});

describe('the best places’ timelines', () => {
  const places: ReportPlace[] = [
    { name: 'Cusco', country: 'Peru', lat: -13.5, lng: -72 },
    { name: 'Lima', country: 'Peru', lat: -12, lng: -77 },
  ];
  const NOW = new Date(Date.UTC(2027, 0, 1, 15, 30));

  it('asks for the next five years of each place in turn, telling its progress', async () => {
    const source = vi.fn(async (p: ReportPlace, fromJd: number, _toJd: number) => (p.name === 'Lima' ? [interval('transits-on-natal', 'Jupiter', 'MC', fromJd + 10, fromJd + 20, fromJd + 30, 5)] : []));
    const progress = vi.fn();
    const out = await reportTimelines(places, source, NOW, progress);
    expect(source.mock.calls.map((c) => [c[0].name, c[1], c[2]])).toEqual([
      ['Cusco', jd(2027, 1, 1), jd(2032, 1, 1)],
      ['Lima', jd(2027, 1, 1), jd(2032, 1, 1)],
    ]);
    expect(progress.mock.calls.map((c) => [c[0], c[1], c[2].name])).toEqual([
      [0, 2, 'Cusco'],
      [1, 2, 'Lima'],
    ]);
    expect(out.map((t) => [t.place.name, t.period, t.rows.length])).toEqual([
      ['Cusco', 'Jan 1, 2027 – Jan 1, 2032', 0],
      ['Lima', 'Jan 1, 2027 – Jan 1, 2032', 1],
    ]);
  });

  it('fails the report when a place’s timeline cannot be computed, rather than print it empty', async () => {
    await expect(reportTimelines(places, async (p) => (p.name === 'Lima' ? undefined : []), NOW)).rejects.toThrow('The timeline could not be computed. (Lima)');
  });
});

describe('timeline pages', () => {
  const measure: Measure = (text, size, style) => [...text].length * size * PT * (style === 'bold' ? 0.66 : 0.6);
  const texts = (p: Page) => p.elements.filter((e): e is TextElement => e.kind === 'text');
  const row = (i: number) => ({ technique: 'Solar arc', body: 'North Node', angle: 'DSC', period: 'Sep 30, 2027 – Dec 31, 2028', exact: `Nov ${i}, 2027`, closest: `${i} km` });
  const timeline = (name: string, n: number): ReportTimeline => ({
    place: { name, country: 'United Arab Emirates', lat: 0, lng: 0 },
    period: 'Jan 1, 2027 – Jan 1, 2032',
    rows: Array.from({ length: n }, (_, i) => row(i + 1)),
  });
  const content = (timelines: ReportTimeline[]): ReportContent => ({
    birthDate: '1990-07-15',
    birthTime: '14:30',
    birthLocation: 'Lima',
    lines: [{ planet: 'Sun', lineType: 'MC', cities: [] }],
    generated: new Date(Date.UTC(2027, 0, 1)),
    timelines,
  });

  it('follow the line pages, numbered with them, continued when long, everything on the page', () => {
    const pages = layoutReport(content([timeline('Abu Dhabi', 0), timeline('Dubai', 45)]), measure);
    expect(pages.slice(0, 5).map((p) => p.kind)).toEqual(['cover', 'line', 'timeline', 'timeline', 'timelineContinued']);
    expect(pages.slice(5).every((p) => p.kind === 'timelineContinued')).toBe(true);
    const numbered = pages.filter((p) => p.kind !== 'timelineContinued');
    numbered.forEach((p, k) => expect(texts(p).some((t) => t.text === `${k + 1} of 4`), `${k + 1} of 4`).toBe(true));
    expect(texts(pages[2]!).map((t) => t.text)).toContain('No moving line comes within reach of this place in these years.');
    expect(texts(pages[3]!).map((t) => t.text)).toContain('Dubai, United Arab Emirates');
    // every row once, in order, over the page and its continuation
    const exact = pages.slice(3).flatMap((p) => texts(p).map((t) => t.text).filter((t) => /^Nov \d+, 2027$/.test(t)));
    expect(exact).toEqual(Array.from({ length: 45 }, (_, i) => `Nov ${i + 1}, 2027`));
    for (const p of pages.slice(2)) {
      for (const e of p.elements) {
        const b = bounds(e);
        expect(b.left >= -1e-9 && b.right <= PAGE_WIDTH + 1e-9 && b.top >= -1e-9 && b.bottom <= PAGE_HEIGHT + 1e-9).toBe(true);
        if (e.zone === 'bleed') continue;
        expect(b.left >= MARGIN - 1e-9 && b.right <= PAGE_WIDTH - MARGIN + 1e-9, JSON.stringify(e)).toBe(true);
        if (e.zone === 'content') expect(b.bottom <= FOOTER_RULE_Y, JSON.stringify(e)).toBe(true);
      }
    }
  });

  it('leave the report as it was without timelines', () => {
    const without = { ...content([]) };
    delete without.timelines;
    expect(layoutReport(content([]), measure)).toEqual(layoutReport(without, measure));
    expect(layoutReport(without, measure).map((p) => p.kind)).toEqual(['cover', 'line']);
  });
});
