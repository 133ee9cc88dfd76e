// @vitest-environment node
// The report as a real PDF: built with the shipped fonts, read back with poppler (pdfinfo,
// pdftotext), and the fonts checked against every city name the report can print.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { LatLng, PlanetaryLine, ZenithPoint } from '../../engine/records';
import type { ListedCity } from '../lineCard';
import { ALONG_LINE_MIN_POPULATION } from '../lineCard';
import { reportContent } from './reportLayout';
import { buildReportPdf, type ReportFonts } from './reportPdf';
import { bestReportPlaces, reportTimelines } from './reportTimeline';
import { reportMaps } from './reportMaps';
import type { MapRasterizer } from '../../map/flat/mapExport';

const ONE_PIXEL_PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
import type { PlaceTimelineInterval } from '../../engine/operations';

const DATA_DIR = process.env.LINEATLAS_DATA_DIR ?? new URL('../../../build/data/', import.meta.url).pathname;
const fontPath = (name: string) => join(DATA_DIR, 'fonts', name);
const FONT_NAMES = { normal: 'NotoSans-Regular.ttf', bold: 'NotoSans-Bold.ttf', italic: 'NotoSans-Italic.ttf' } as const;
const haveFonts = Object.values(FONT_NAMES).every((n) => existsSync(fontPath(n)));
const havePoppler = (() => {
  try {
    execFileSync('pdftotext', ['-v'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();
if (!havePoppler) console.warn('pdftotext (poppler-utils) is not installed: the PDF content test is skipped');
if (!haveFonts) console.warn(`the report fonts are not built under ${DATA_DIR}/fonts: the PDF tests are skipped`);

const fonts = (): ReportFonts => ({
  normal: readFileSync(fontPath(FONT_NAMES.normal)),
  bold: readFileSync(fontPath(FONT_NAMES.bold)),
  italic: readFileSync(fontPath(FONT_NAMES.italic)),
});

/** A meridian line (MC/IC) through a longitude, 2° apart from −80° to 80°. */
const meridian = (lng: number): LatLng[] => Array.from({ length: 81 }, (_, i): LatLng => [-80 + 2 * i, lng]);
const line = (planet: string, lineType: string, points: LatLng[]): PlanetaryLine => ({ planet, lineType, points, color: '#000000' });
const city = (name: string, countryCode: string, lat: number, lng: number, population: number): ListedCity => ({ name, countryCode, lat, lng, population });

const CITIES: ListedCity[] = [
  city('Łódź', 'PL', 51.75, 19.46667, 768755),
  city('Kraków', 'PL', 50.06143, 19.93658, 755050),
  city('Zürich', 'CH', 47.36667, 8.55, 341730),
  city('São Paulo', 'BR', -23.5475, -46.63611, 10021295),
  city('Ōsaka-shi', 'JP', 34.69374, 135.50218, 2592413),
  city('Reykjavík', 'IS', 64.13548, -21.89541, 113906),
];
const LINES = [
  line('Venus', 'MC', meridian(19.5)),
  line('Jupiter', 'IC', meridian(8.5)),
  line('Moon', 'DSC', meridian(-46.6)),
  line('NorthNode', 'ASC', meridian(135.5)),
  line('Saturn', 'MC', meridian(-150)),
];
const ZENITH: ZenithPoint[] = [{ planet: 'Venus', latitude: 51.0, longitude: 19.5, declination: 51, maxAltitude: 90 }];
const GENERATED = new Date(Date.UTC(2026, 6, 15, 12));

function pdftotext(file: string): string {
  return execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', file, '-'], { encoding: 'utf8' });
}

describe.skipIf(!haveFonts)('the report PDF', () => {
  it.skipIf(!havePoppler)('reads back with the birth details, every line title and the accented city names', async () => {
    const content = reportContent(
      { birthDate: '1990-07-15', birthTime: '14:30', birthLocation: 'Kraków, Poland', selectedLines: LINES, zenithPoints: ZENITH, citiesPerLine: 5 },
      CITIES,
      GENERATED,
    );
    const built = await buildReportPdf(content, fonts());
    expect(built.filename).toBe('astrocartography-report-2026-07-15.pdf');
    const dir = mkdtempSync(join(tmpdir(), 'lineatlas-report-'));
    const file = join(dir, built.filename);
    writeFileSync(file, built.bytes);

    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    // the cover, its second page for the five planets, five line pages
    expect(info).toMatch(/Pages:\s+7\b/);
    expect(info).toMatch(/Page size:\s+595\.\d+ x 841\.\d+ pts \(A4\)/);
    expect(info).toMatch(/Title:\s+Astrocartography Report/);

    const text = pdftotext(file);
    for (const s of [
      'Astrocartography',
      'Personal Location Report',
      'BIRTH DETAILS',
      '1990-07-15',
      'at 14:30',
      'Kraków, Poland',
      '5 LINES ANALYZED',
      'Generated July 15, 2026',
      'Venus',
      'MC Line',
      'Jupiter',
      'IC Line',
      'Moon',
      'DSC Line',
      'North Node',
      'ASC Line',
      'Saturn',
      'Łódź',
      'Zürich',
      'São Paulo',
      'Ōsaka-shi',
      'ZENITH - Maximum', // the label wraps in its column
      'No major cities found within influence distance of this line.',
      '1 of 6',
      '6 of 6',
    ])
      expect(text, s).toContain(s);
    // each line page names its own cities: the Venus MC page (the third) holds Łódź and Kraków, not Zürich
    const pages = text.split('\f');
    expect(pages[1]).toContain('North Node');
    expect(pages[2]).toContain('Łódź');
    expect(pages[2]).toContain('Kraków');
    expect(pages[2]).not.toContain('Zürich');
    expect(pages[2]).toContain('Peak Venus energy. Exceptional for career & recognition.');

    // one page as an image, for looking at: REPORT_PNG_DIR keeps it
    const keep = process.env.REPORT_PNG_DIR;
    if (keep) {
      writeFileSync(join(keep, built.filename), built.bytes);
      execFileSync('pdftoppm', ['-png', '-r', '60', file, join(keep, 'report-page')]);
    }
  }, 60_000);

  it.skipIf(!havePoppler)('holds each best place’s timeline after the line pages, with its intervals', async () => {
    const content = reportContent(
      { birthDate: '1990-07-15', birthTime: '14:30', birthLocation: 'Kraków, Poland', selectedLines: LINES.slice(0, 1), zenithPoints: ZENITH, citiesPerLine: 3 },
      CITIES,
      GENERATED,
    );
    const places = bestReportPlaces(content.lines);
    expect(places.map((p) => p.name)).toEqual(['Łódź', 'Kraków']);
    const from = Date.UTC(2026, 6, 15) / 86_400_000 + 2_440_587.5;
    const at = (days: number) => from + days;
    const intervals: Record<string, PlaceTimelineInterval[]> = {
      'Łódź': [
        { technique: 'progressed', planet: 'Venus', lineType: 'ASC', startJd: at(400), endJd: at(700), exactJd: at(550), exactUtc: '', closestKm: 2.2 },
        { technique: 'transits-on-natal', planet: 'Jupiter', lineType: 'MC', startJd: at(20), endJd: at(90), exactJd: at(50), exactUtc: '', closestKm: 41.4 },
      ],
      Kraków: [],
    };
    content.timelines = await reportTimelines(places, async (p) => intervals[p.name], GENERATED);
    const built = await buildReportPdf(content, fonts());
    const dir = mkdtempSync(join(tmpdir(), 'lineatlas-report-'));
    const file = join(dir, built.filename);
    writeFileSync(file, built.bytes);
    const pages = pdftotext(file).split('\f');
    // the cover, the Venus MC page, a timeline page for each place
    expect(pages[2]).toContain('Timeline');
    expect(pages[2]).toContain('Next 5 years');
    expect(pages[2]).toContain('Łódź, Poland');
    expect(pages[2]).toContain('Jul 15, 2026 – Jul 15, 2031');
    const rows = pages[2]!.split('\n').filter((l) => /^\s*(Transit|Progressed|Solar arc) .*\bkm\s*$/.test(l)).map((l) => l.trim().replace(/\s+/g, ' '));
    expect(rows).toEqual(['Transit Jupiter MC Aug 4, 2026 – Oct 13, 2026 Sep 3, 2026 41 km', 'Progressed Venus ASC Aug 19, 2027 – Jun 14, 2028 Jan 16, 2028 2 km']);
    expect(pages[2]).toContain('3 of 4');
    expect(pages[3]).toContain('Kraków, Poland');
    expect(pages[3]).toContain('No moving line comes within reach of this place in these years.');
    expect(pages[3]).toContain('4 of 4');
    const keep = process.env.REPORT_PNG_DIR;
    if (keep) execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '3', '-l', '3', file, join(keep, 'report-timeline')]);
  }, 60_000);

  it.skipIf(!havePoppler)('holds the world map after the cover and a regional map of each best place, with their legends', async () => {
    const content = reportContent(
      { birthDate: '1990-07-15', birthTime: '14:30', birthLocation: 'Kraków, Poland', selectedLines: LINES.slice(0, 1), zenithPoints: ZENITH, citiesPerLine: 3 },
      CITIES,
      GENERATED,
    );
    const visible = { planetary: LINES, aspects: [], parans: [], zenith: ZENITH, localSpace: [], partner: [] };
    content.maps = reportMaps({ visible, projection: null }, bestReportPlaces(content.lines), null);
    // the picture is the browser's to make; here a pixel stands in for it
    const pictures: number[] = [];
    const renderMap: MapRasterizer = async (_map, width) => {
      pictures.push(width);
      return new Blob([Buffer.from(ONE_PIXEL_PNG, 'base64')], { type: 'image/png' });
    };
    const built = await buildReportPdf(content, fonts(), { renderMap });
    expect(built.pages).toBe(5);
    expect(pictures).toHaveLength(3);
    expect(Math.min(...pictures)).toBeGreaterThan(1000); // 200 dpi across the content width
    const dir = mkdtempSync(join(tmpdir(), 'lineatlas-report-'));
    const file = join(dir, built.filename);
    writeFileSync(file, built.bytes);
    const pages = pdftotext(file).split('\f');
    expect(pages[1]).toContain('World Map');
    expect(pages[1]).toContain('Robinson projection');
    expect(pages[1]).toContain('Legend');
    for (const name of ['Venus', 'Jupiter', 'Moon', 'North Node', 'Saturn', 'MC', 'ASC']) expect(pages[1], name).toContain(name);
    expect(pages[1]).toContain('2 of 5');
    expect(pages[2]).toContain('MC Line');
    expect(pages[3]).toContain('Regional Map');
    expect(pages[3]).toContain('Łódź, Poland');
    // the regional legend lists only the lines near the place: Venus through Łódź, Jupiter 11° west
    expect(pages[3]).toContain('Venus');
    expect(pages[3]).not.toContain('Saturn');
    expect(pages[4]).toContain('Kraków, Poland');
    expect(pages[4]).toContain('5 of 5');
  }, 60_000);

  it('covers every character of every city name the report can print, in all three styles', () => {
    const list = JSON.parse(readFileSync(join(DATA_DIR, 'geonames-cities.json'), 'utf8')) as { n: string; p: number }[];
    for (const [style, name] of Object.entries(FONT_NAMES)) {
      const covered = cmapCodePoints(readFileSync(fontPath(name)));
      const missing = list.filter((c) => [...c.n].some((ch) => !covered.has(ch.codePointAt(0)!)));
      // only places below the finder's population floor may use another script (one Korean county)
      expect(missing.filter((c) => c.p >= ALONG_LINE_MIN_POPULATION).map((c) => c.n), style).toEqual([]);
      expect(missing.length, style).toBeLessThanOrEqual(1);
      for (const s of ['Łódź', 'Ōsaka-shi', 'São Paulo', 'Zürich', 'İstanbul', 'Reykjavík', '…']) expect([...s].every((ch) => covered.has(ch.codePointAt(0)!)), `${style} ${s}`).toBe(true);
    }
  });
});

/** The code points a TrueType font maps (cmap formats 4 and 12). */
function cmapCodePoints(font: Buffer): Set<number> {
  const tables = font.readUInt16BE(4);
  let cmap = -1;
  for (let i = 0; i < tables; i++) {
    const rec = 12 + 16 * i;
    if (font.toString('latin1', rec, rec + 4) === 'cmap') cmap = font.readUInt32BE(rec + 8);
  }
  if (cmap < 0) throw new Error('no cmap');
  const out = new Set<number>();
  const subtables = font.readUInt16BE(cmap + 2);
  for (let i = 0; i < subtables; i++) {
    const off = cmap + font.readUInt32BE(cmap + 4 + 8 * i + 4);
    const format = font.readUInt16BE(off);
    if (format === 4) {
      const segX2 = font.readUInt16BE(off + 6);
      const ends = off + 14;
      const starts = ends + segX2 + 2;
      const deltas = starts + segX2;
      const ranges = deltas + segX2;
      for (let s = 0; s < segX2 / 2; s++) {
        const end = font.readUInt16BE(ends + 2 * s);
        const start = font.readUInt16BE(starts + 2 * s);
        const delta = font.readUInt16BE(deltas + 2 * s);
        const rangeAt = ranges + 2 * s;
        const range = font.readUInt16BE(rangeAt);
        for (let c = start; c <= end && c !== 0xffff; c++) {
          const glyph = range === 0 ? (c + delta) & 0xffff : font.readUInt16BE(rangeAt + range + 2 * (c - start));
          if (glyph !== 0) out.add(c);
        }
      }
    } else if (format === 12) {
      const groups = font.readUInt32BE(off + 12);
      for (let g = 0; g < groups; g++) {
        const at = off + 16 + 12 * g;
        const start = font.readUInt32BE(at);
        const end = font.readUInt32BE(at + 4);
        if (font.readUInt32BE(at + 8) === 0 && start === end) continue;
        for (let c = start; c <= end; c++) out.add(c);
      }
    }
  }
  return out;
}
