import { describe, expect, it } from 'vitest';
import type { LatLng, PlanetaryLine } from '../../engine/records';
import { PLANETS, LINE_TYPES } from '../../shared/bodies';
import type { CityAlongLine, ListedCity } from '../lineCard';
import {
  bounds,
  COLORS,
  darken,
  FOOTER_RULE_Y,
  hexToRgb,
  insightSentence,
  layoutReport,
  lighten,
  MARGIN,
  PAGE_HEIGHT,
  PAGE_WIDTH,
  PT,
  reportContent,
  reportFileName,
  REPORT_LEVELS,
  reportLevel,
  wrapText,
  type Element,
  type Measure,
  type Page,
  type ReportContent,
  type ReportLine,
  type TextElement,
} from './reportLayout';

/** A generous width per character (wider than Noto Sans's average), so fitting is exercised. */
const measure: Measure = (text, size, style) => [...text].length * size * PT * (style === 'bold' ? 0.66 : 0.6);

const LEVELS = ['zenith', 'gold', 'strong', 'moderate'] as const;
const LONG_NAME = 'Santiago de los Caballeros del Valle de la Santísima Trinidad';

/** n cities of all levels; with `long`, every third has a name too long for its column. */
function cities(n: number, long = true): CityAlongLine[] {
  return Array.from({ length: n }, (_, i) => ({
    city: { name: long && i % 3 === 0 ? LONG_NAME : `Łódź ${i}`, country: long && i % 2 ? 'United Arab Emirates' : 'Poland', lat: 0, lng: 0, population: 1e6 },
    distance: 10 * i + 1234,
    influenceScore: 90 - i,
    influenceLevel: LEVELS[i % 4]!,
  }));
}

/** n lines over distinct planets first (13 planets), each with `perLine` cities. */
function content(n: number, perLine: number, o: Partial<ReportContent> = {}, long = true): ReportContent {
  const lines: ReportLine[] = Array.from({ length: n }, (_, i) => ({ planet: PLANETS[i % PLANETS.length]!, lineType: LINE_TYPES[i % 4]!, cities: cities(perLine, long) }));
  return { birthDate: '1990-07-15', birthTime: '14:30', birthLocation: 'São Paulo, Brazil', lines, generated: new Date(Date.UTC(2026, 6, 15, 12)), ...o };
}

const texts = (p: Page) => p.elements.filter((e): e is TextElement => e.kind === 'text');
const textAt = (p: Page, s: string) => texts(p).find((t) => t.text === s);
const overlap = (a: Element, b: Element) => {
  const x = bounds(a);
  const y = bounds(b);
  return x.left < y.right - 0.01 && y.left < x.right - 0.01 && x.top < y.bottom - 0.01 && y.top < x.bottom - 0.01;
};

describe('report layout', () => {
  it('keeps every element on the page, inside the margins and clear of the footer, for 1–13 lines and 1–20 cities', () => {
    const problems: string[] = [];
    for (let n = 1; n <= 13; n++) {
      for (const perLine of [1, 2, 3, 5, 7, 10, 13, 20]) {
        const pages = layoutReport(content(n, perLine), measure);
        for (const [i, page] of pages.entries()) {
          const where = `${n} lines, ${perLine} cities, page ${i + 1} (${page.kind})`;
          const fault = (e: Element, why: string) => problems.push(`${where}: ${why} ${JSON.stringify(e.kind === 'text' ? e.text : e)}`);
          for (const e of page.elements) {
            const b = bounds(e);
            if (!(b.left >= -1e-9 && b.right <= PAGE_WIDTH + 1e-9 && b.top >= -1e-9 && b.bottom <= PAGE_HEIGHT + 1e-9)) fault(e, 'off the page');
            if (e.zone === 'bleed') continue;
            if (!(b.left >= MARGIN - 1e-9 && b.right <= PAGE_WIDTH - MARGIN + 1e-9)) fault(e, 'outside the side margins');
            if (e.zone === 'content' && b.bottom > FOOTER_RULE_Y) fault(e, 'below the footer rule');
            if (e.zone === 'footer' && !(b.top >= FOOTER_RULE_Y - 1 && b.bottom <= PAGE_HEIGHT - 8)) fault(e, 'outside the footer band');
          }
          // no two lines of text collide
          const t = texts(page);
          for (let a = 0; a < t.length; a++) for (let b = a + 1; b < t.length; b++) if (overlap(t[a]!, t[b]!)) fault(t[a]!, `collides with "${t[b]!.text}":`);
        }
        // footers: the cover and each line's first page, numbered k of lines + 1; continuation pages none
        const numbered = pages.filter((p) => p.kind === 'cover' || p.kind === 'line');
        expect(numbered).toHaveLength(n + 1);
        numbered.forEach((p, k) => textAt(p, `${k + 1} of ${n + 1}`) || problems.push(`${n}/${perLine}: no "${k + 1} of ${n + 1}"`));
        for (const p of pages.filter((p) => p.kind === 'lineContinued' || p.kind === 'coverContinued')) {
          if (p.elements.some((e) => e.zone === 'footer')) problems.push(`${n}/${perLine}: a continuation page with a footer`);
          const s = p.elements[0]!;
          if (!(s.kind === 'rect' && s.x === 0 && s.y === 0 && s.w === 6 && s.h === PAGE_HEIGHT)) problems.push(`${n}/${perLine}: a continuation page without its stripe`);
        }
      }
    }
    expect(problems.slice(0, 20)).toEqual([]);
  }, 60_000);

  it('keeps the cover as laid out for up to three planets and continues the planet list on a second cover page', () => {
    const three = layoutReport(content(3, 1, {}, false), measure);
    expect(three.map((p) => p.kind)).toEqual(['cover', 'line', 'line', 'line']);
    const cover = three[0]!;
    expect(textAt(cover, 'Venus')).toBeUndefined(); // Sun, Moon, Mercury
    expect(['Sun', 'Moon', 'Mercury'].map((s) => [textAt(cover, s)!.x, textAt(cover, s)!.y])).toEqual([
      [34, 201],
      [34 + 170 / 3, 201],
      [34 + 340 / 3, 201],
    ]);
    expect(textAt(cover, 'MC')).toMatchObject({ y: 211, size: 9, color: COLORS.zinc500 });
    expect(cover.elements.find((e) => e.kind === 'rect' && e.h === 35)).toMatchObject({ y: 235, x: 20, w: 170, radius: 4 });

    // seven planets: the cover holds the first row, the second cover page rows of 3 and 1, 20 mm apart
    const seven = layoutReport(content(7, 1), measure);
    expect(seven.map((p) => p.kind).slice(0, 3)).toEqual(['cover', 'coverContinued', 'line']);
    expect(textAt(seven[0]!, 'Continued on the next page')).toBeDefined();
    const rows = ['Venus', 'Mars', 'Jupiter', 'Saturn'].map((s) => textAt(seven[1]!, s)!.y);
    expect(rows).toEqual([46, 46, 46, 66]);
    expect(seven[0]!.elements.find((e) => e.kind === 'rect' && e.h === 35)).toMatchObject({ y: 235 });
  });

  it('lists a planet once with its line types, in the order of first appearance', () => {
    const c = content(0, 0, {
      lines: [
        { planet: 'Venus', lineType: 'DSC', cities: [] },
        { planet: 'Sun', lineType: 'MC', cities: [] },
        { planet: 'Venus', lineType: 'MC', cities: [] },
      ],
    });
    const cover = layoutReport(c, measure)[0]!;
    expect(textAt(cover, 'Venus')!.x).toBe(34);
    expect(textAt(cover, 'DSC, MC')).toBeDefined();
    expect(textAt(cover, '3 LINES ANALYZED')).toBeDefined();
  });

  it('continues insight boxes on a continuation page and keeps counting only cover and line pages', () => {
    const pages = layoutReport(content(2, 10, {}, false), measure);
    const second = pages.findIndex((p, i) => i > 1 && p.kind === 'line');
    expect(pages.slice(0, 3).map((p) => p.kind)).toEqual(['cover', 'line', 'lineContinued']);
    const boxes = (p: Page) => p.elements.filter((e) => e.kind === 'rect' && e.h === 28 && e.w === 170) as { y: number }[];
    const firstLine = pages.slice(1, second);
    expect(firstLine.flatMap(boxes)).toHaveLength(10);
    for (const p of firstLine) for (const b of boxes(p)) expect(b.y).toBeLessThanOrEqual(250);
    expect(boxes(pages[second - 1]!)[0]!.y).toBe(30);
    expect(textAt(pages[second]!, '3 of 3')).toBeDefined();
  });

  it('prints the no-cities sentence, the fallback meaning, and Unknown for missing birth details', () => {
    const c = reportContent({ selectedLines: [{ planet: 'Eris', lineType: 'MC', points: [], color: '#zz' }], zenithPoints: [], citiesPerLine: 3 }, [], new Date(0));
    expect([c.birthDate, c.birthTime, c.birthLocation]).toEqual(['Unknown', 'Unknown', 'Unknown']);
    const [cover, page] = layoutReport(c, measure);
    expect(textAt(cover!, 'Unknown')).toBeDefined();
    expect(textAt(cover!, 'at Unknown')).toBeDefined();
    expect(textAt(page!, 'No major cities found within influence distance of this line.')).toMatchObject({ x: 20, y: 105, size: 11 });
    expect(texts(page!).map((t) => t.text).join(' ')).toContain('Eris energy meets MC themes at these locations.');
    // an unknown planet's colour is black: header band and table accents
    expect(page!.elements[0]).toMatchObject({ kind: 'rect', fill: [0, 0, 0] });
  });

  it('prints a typed place with controls and direction overrides as one plain line', () => {
    const c = reportContent({ selectedLines: [], zenithPoints: [], citiesPerLine: 3, birthLocation: 'Lima\n\u202E<b>Peru</b>\u0007', birthDate: ' \u200B ' }, [], new Date(0));
    expect([c.birthLocation, c.birthDate]).toEqual(['Lima <b>Peru</b>', 'Unknown']);
  });

  it('cuts what would not fit with an ellipsis', () => {
    const c = content(1, 1, { birthLocation: 'A very long birth place name '.repeat(8) });
    const cover = layoutReport(c, measure)[0]!;
    const place = texts(cover).find((t) => t.y === 148)!;
    expect(place.text.endsWith('…')).toBe(true);
    expect(place.width).toBeLessThanOrEqual(150);
    expect(wrapText('one two three four five six', 10 * 0.6 * 10 * PT, 10, 'normal', measure, 2)).toEqual(['one two', 'three fou…']);
  });
});

describe('report grading and names', () => {
  it('labels, accents and sentences by level', () => {
    expect(LEVELS.map((l) => [REPORT_LEVELS[l].label, REPORT_LEVELS[l].accent])).toEqual([
      ['ZENITH - Maximum Power', COLORS.gold],
      ['POWER ZONE', COLORS.purple],
      ['Strong Influence', COLORS.blue],
      ['Moderate', COLORS.zinc400],
    ]);
    expect(reportLevel('weak')).toBe('moderate');
    const cases: [string, string, string, string][] = [
      ['zenith', 'Sun', 'MC', 'Peak Sun energy. Exceptional for career & recognition.'],
      ['zenith', 'Sun', 'IC', 'Peak Sun energy. Exceptional for home & roots.'],
      ['gold', 'Venus', 'DSC', 'Power zone. Strong Venus influence amplifies relationship attraction.'],
      ['gold', 'NorthNode', 'ASC', 'Power zone. Strong North Node influence amplifies self-expression.'],
      ['strong', 'Mars', 'IC', 'Notable Mars presence. Good for IC-related pursuits.'],
      ['moderate', 'Moon', 'ASC', 'Moderate influence. Subtle Moon energy supports ASC themes.'],
    ];
    for (const [level, planet, angle, sentence] of cases) expect(insightSentence(level, planet, angle)).toBe(sentence);
  });

  it('converts colours, lightens and darkens within 0–255', () => {
    expect(hexToRgb('#E8871E')).toEqual([232, 135, 30]);
    expect(hexToRgb('#E8871E80')).toEqual([232, 135, 30]);
    expect(hexToRgb('red')).toEqual([0, 0, 0]);
    expect(lighten([230, 10, 255])).toEqual([255, 60, 255]);
    expect(darken([20, 100, 255])).toEqual([0, 70, 225]);
  });

  it('grades an MC line against its zenith point and never an IC line', () => {
    const meridian = (lng: number): LatLng[] => Array.from({ length: 81 }, (_, i): LatLng => [-80 + 2 * i, lng]);
    const list: ListedCity[] = [{ name: 'Łódź', countryCode: 'PL', lat: 51.75, lng: 19.46667, population: 768755 }];
    const lines: PlanetaryLine[] = [
      { planet: 'Venus', lineType: 'MC', points: meridian(19.5), color: '' },
      { planet: 'Venus', lineType: 'IC', points: meridian(19.5), color: '' },
    ];
    const c = reportContent(
      { selectedLines: lines, zenithPoints: [{ planet: 'Venus', latitude: 51, longitude: 19.5, declination: 51, maxAltitude: 90 }], citiesPerLine: 3 },
      list,
      new Date(0),
    );
    expect(c.lines.map((l) => l.cities[0]?.influenceLevel)).toEqual(['zenith', 'gold']);
    expect(c.lines[0]!.cities[0]!.city.country).toBe('Poland');
  });

  it('names the file by the UTC date', () => {
    expect(reportFileName(new Date('2026-07-15T23:30:00-05:00'))).toBe('astrocartography-report-2026-07-16.pdf');
    expect(reportFileName(new Date('2026-01-01T00:30:00+02:00'))).toBe('astrocartography-report-2025-12-31.pdf');
  });
});
