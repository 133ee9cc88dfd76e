// The line report as pages of drawing elements: every rectangle, circle, rule and line of text
// with its place on an A4 page in millimetres. Pure: text widths come from a measuring function
// (the PDF writer's font metrics), so tests can check that everything stays on the page.
import type { ResolvedBirth } from '../../birth/instant';
import type { LatLng, PlanetaryLine, ZenithPoint } from '../../engine/records';
import { lineOptionsOfLines, lineOptionsSummary } from '../lineMethod';
import { planetColor } from '../../shared/bodies';
import { lineMeaning, planetDisplayName, type InfluenceLevel } from '../catalogue';
import { citiesAlongLine, type CityAlongLine, type ListedCity } from '../lineCard';
import { REPORT_TIMELINE_ORB_KM, REPORT_TIMELINE_YEARS, type ReportTimeline } from './reportTimeline';
import { projectionTitle, REGION_RADIUS_KM, type ReportMap, type ReportMapSource, type ReportMaps } from './reportMaps';
import { displayName } from '../../shared/safeText';

export type Rgb = readonly [number, number, number];
export type FontStyle = 'normal' | 'bold' | 'italic';
/** Where an element may lie: across the whole page (bands, stripes), inside the margins above
 *  the footer rule (content), or in the footer band. */
export type Zone = 'bleed' | 'content' | 'footer';

export interface RectElement {
  kind: 'rect';
  x: number;
  y: number;
  w: number;
  h: number;
  fill: Rgb;
  /** corner radius of a rounded rectangle */
  radius?: number;
  zone: Zone;
}
export interface CircleElement {
  kind: 'circle';
  cx: number;
  cy: number;
  r: number;
  fill: Rgb;
  zone: Zone;
}
export interface RuleElement {
  kind: 'rule';
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  width: number;
  color: Rgb;
  zone: Zone;
}
export interface TextElement {
  kind: 'text';
  text: string;
  /** the anchor: left end, centre or right end of the baseline, by `align` */
  x: number;
  /** baseline */
  y: number;
  size: number;
  style: FontStyle;
  color: Rgb;
  align: 'left' | 'center' | 'right';
  /** measured width in mm */
  width: number;
  zone: Zone;
}
/** A map and its legend, drawn into the box by the map sheet's drawing. */
export interface MapElement {
  kind: 'map';
  x: number;
  y: number;
  w: number;
  h: number;
  map: ReportMap;
  zone: Zone;
}
export type Element = RectElement | CircleElement | RuleElement | TextElement | MapElement;

export type PageKind = 'cover' | 'coverContinued' | 'worldMap' | 'line' | 'lineContinued' | 'regionalMap' | 'timeline' | 'timelineContinued';
export interface Page {
  kind: PageKind;
  elements: Element[];
}

/** Width in mm of a text at a size in points and a style. */
export type Measure = (text: string, size: number, style: FontStyle) => number;

// ---- Geometry and colours ----------------------------------------------------------------------

export const PAGE_WIDTH = 210;
export const PAGE_HEIGHT = 297;
export const MARGIN = 20;
export const CONTENT_WIDTH = PAGE_WIDTH - 2 * MARGIN;
/** The footer rule; content stays above it. */
export const FOOTER_RULE_Y = 280;
/** Lowest edge of a table row: a little above the footer rule. */
export const TABLE_BOTTOM = 275;
/** An insight box whose top would lie below this starts a continuation page. */
export const INSIGHT_TOP_LIMIT = 250;
/** Where boxes (and lists) continue on a continuation page. */
export const CONTINUATION_TOP = 30;
export const STRIPE_WIDTH = 6;

/** mm per typographic point */
export const PT = 25.4 / 72;
/** Line advance of wrapped text, as a factor of the size. */
export const LINE_HEIGHT = 1.15;
/** Glyph extent above and below the baseline, as a factor of the size (Noto Sans). */
export const ASCENT = 0.8;
export const DESCENT = 0.25;

export const COLORS = {
  deepSpace: [5, 5, 5],
  white: [255, 255, 255],
  zinc400: [161, 161, 170],
  zinc500: [113, 113, 122],
  purple: [147, 112, 219],
  blue: [100, 149, 237],
  pink: [255, 182, 193],
  gold: [251, 191, 36],
  dark: [30, 30, 40],
  slate: [60, 60, 70],
  body: [50, 50, 60],
  boxFill: [250, 250, 252],
  noteFill: [248, 250, 252],
} as const satisfies Record<string, Rgb>;

/** The product's web address printed on the cover and in the footers. */
export const REPORT_WEB_ADDRESS = 'lineatlas.app';

/** "#RRGGBB" (or "#RRGGBBAA", alpha ignored) as RGB; anything else is black. */
export function hexToRgb(hex: string): Rgb {
  const m = /^#([0-9a-f]{6})(?:[0-9a-f]{2})?$/i.exec(hex.trim());
  if (!m) return [0, 0, 0];
  const n = parseInt(m[1]!, 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}
const shift = (c: Rgb, by: number): Rgb => c.map((v) => Math.min(255, Math.max(0, v + by))) as unknown as Rgb;
export const lighten = (c: Rgb, by = 50): Rgb => shift(c, by);
export const darken = (c: Rgb, by = 30): Rgb => shift(c, -by);

export const reportPlanetColor = (planet: string): Rgb => hexToRgb(planetColor(planet, ''));

// ---- City grading ------------------------------------------------------------------------------

export type ReportLevel = Exclude<InfluenceLevel, 'weak'>;

export const REPORT_LEVELS: Record<ReportLevel, { label: string; accent: Rgb }> = {
  zenith: { label: 'ZENITH - Maximum Power', accent: COLORS.gold },
  gold: { label: 'POWER ZONE', accent: COLORS.purple },
  strong: { label: 'Strong Influence', accent: COLORS.blue },
  moderate: { label: 'Moderate', accent: COLORS.zinc400 },
};
/** The report's grade of a finder level; anything below strong reads as moderate. */
export const reportLevel = (level: string): ReportLevel => (level === 'zenith' || level === 'gold' || level === 'strong' ? level : 'moderate');

const ANGLE_WORDS: Record<'zenith' | 'gold', Record<string, string>> = {
  zenith: { MC: 'career & recognition', ASC: 'identity & vitality', DSC: 'partnerships', other: 'home & roots' },
  gold: { MC: 'professional success', ASC: 'self-expression', DSC: 'relationship attraction', other: 'domestic harmony' },
};
const angleWords = (level: 'zenith' | 'gold', lineType: string) => ANGLE_WORDS[level][lineType] ?? ANGLE_WORDS[level].other!;

/** The sentence under a city of the report. */
export function insightSentence(level: string, planet: string, lineType: string): string {
  const name = planetDisplayName(planet);
  switch (reportLevel(level)) {
    case 'zenith':
      return `Peak ${name} energy. Exceptional for ${angleWords('zenith', lineType)}.`;
    case 'gold':
      return `Power zone. Strong ${name} influence amplifies ${angleWords('gold', lineType)}.`;
    case 'strong':
      return `Notable ${name} presence. Good for ${lineType}-related pursuits.`;
    default:
      return `Moderate influence. Subtle ${name} energy supports ${lineType} themes.`;
  }
}

// ---- Request, names and dates ------------------------------------------------------------------

export const CITY_COUNTS = [3, 5, 10] as const;

/** What the panel hands to the document builder. */
export interface ReportRequest {
  birthDate?: string | null | undefined;
  birthTime?: string | null | undefined;
  birthLocation?: string | null | undefined;
  /** the selected lines, in the order of the lines on offer */
  selectedLines: readonly PlanetaryLine[];
  zenithPoints: readonly ZenithPoint[];
  citiesPerLine: number;
  /** the birth whose best places get a timeline of the next years; none, no timeline */
  timelineBirth?: ResolvedBirth | null | undefined;
  /** the chart's visible lines and the map view's projection, for the report's maps; none, no maps */
  maps?: ReportMapSource | null | undefined;
}

export interface ReportLine {
  planet: string;
  lineType: string;
  cities: CityAlongLine[];
}

/** Everything the pages show, with the cities of every line found. */
export interface ReportContent {
  birthDate: string;
  birthTime: string;
  birthLocation: string;
  lines: ReportLine[];
  generated: Date;
  /** the best places' timelines, after the line pages (none unless asked for) */
  timelines?: ReportTimeline[];
  /** the world map after the cover, and a regional map of each best place after the line pages */
  maps?: ReportMaps;
  /** how the lines were drawn (their line options), under the birth details */
  method?: string;
}

// a typed place may hold line breaks, controls or direction overrides: printed as one plain line
const shown = (s: string | null | undefined) => displayName(s, 'Unknown');
const pad2 = (n: number) => String(n).padStart(2, '0');

/** "astrocartography-report-YYYY-MM-DD.pdf", the UTC date of `now`. */
export const reportFileName = (now: Date): string =>
  `astrocartography-report-${now.getUTCFullYear()}-${pad2(now.getUTCMonth() + 1)}-${pad2(now.getUTCDate())}.pdf`;

/** "July 15, 2026" */
export const longDate = (d: Date, timeZone?: string): string =>
  d.toLocaleDateString('en-US', { year: 'numeric', month: 'long', day: 'numeric', ...(timeZone ? { timeZone } : {}) });

/** The cities of every selected line (an MC line graded against its planet's zenith point),
 *  found before anything is drawn. An empty city list gives lines without cities. */
export function reportContent(req: ReportRequest, cities: readonly ListedCity[], generated: Date): ReportContent {
  return {
    birthDate: shown(req.birthDate),
    birthTime: shown(req.birthTime),
    birthLocation: shown(req.birthLocation),
    generated,
    method: `Lines drawn: ${lineOptionsSummary(lineOptionsOfLines(req.selectedLines))}`,
    lines: req.selectedLines.map((l) => {
      const z = l.lineType === 'MC' ? req.zenithPoints.find((p) => p.planet === l.planet) : undefined;
      return {
        planet: l.planet,
        lineType: l.lineType,
        cities: citiesAlongLine(l.points as readonly LatLng[], cities, {
          zenith: z ? { lat: z.latitude, lng: z.longitude } : null,
          limit: req.citiesPerLine,
          lineType: l.lineType,
        }),
      };
    }),
  };
}

// ---- Text fitting ------------------------------------------------------------------------------

const ELLIPSIS = '…';

/** The text, cut and ended with an ellipsis when it is wider than maxW. */
export function fitText(text: string, maxW: number, size: number, style: FontStyle, measure: Measure): string {
  if (measure(text, size, style) <= maxW) return text;
  const chars = [...text];
  let lo = 0;
  let hi = chars.length;
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (measure(chars.slice(0, mid).join('').trimEnd() + ELLIPSIS, size, style) <= maxW) lo = mid;
    else hi = mid - 1;
  }
  return chars.slice(0, lo).join('').trimEnd() + ELLIPSIS;
}

/** Lines of at most maxW, broken at spaces (a word too long for a line is cut); beyond
 *  maxLines the last kept line ends with an ellipsis. */
export function wrapText(text: string, maxW: number, size: number, style: FontStyle, measure: Measure, maxLines = Infinity): string[] {
  const lines: string[] = [];
  let current = '';
  for (const word of text.split(/\s+/).filter(Boolean)) {
    const next = current ? `${current} ${word}` : word;
    if (measure(next, size, style) <= maxW) {
      current = next;
      continue;
    }
    if (current) lines.push(current);
    current = measure(word, size, style) <= maxW ? word : fitText(word, maxW, size, style, measure);
  }
  if (current) lines.push(current);
  if (lines.length <= maxLines) return lines;
  const kept = lines.slice(0, maxLines);
  kept[maxLines - 1] = fitText(`${kept[maxLines - 1]} ${lines[maxLines]}`, maxW, size, style, measure);
  if (!kept[maxLines - 1]!.endsWith(ELLIPSIS)) kept[maxLines - 1] = fitText(`${kept[maxLines - 1]}${ELLIPSIS}`, maxW, size, style, measure);
  return kept;
}

// ---- Element bounds (for tests and checks) -----------------------------------------------------

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export function bounds(e: Element): Box {
  switch (e.kind) {
    case 'rect':
    case 'map':
      return { left: e.x, top: e.y, right: e.x + e.w, bottom: e.y + e.h };
    case 'circle':
      return { left: e.cx - e.r, top: e.cy - e.r, right: e.cx + e.r, bottom: e.cy + e.r };
    case 'rule':
      return { left: Math.min(e.x1, e.x2), top: Math.min(e.y1, e.y2) - e.width / 2, right: Math.max(e.x1, e.x2), bottom: Math.max(e.y1, e.y2) + e.width / 2 };
    case 'text': {
      const left = e.align === 'left' ? e.x : e.align === 'center' ? e.x - e.width / 2 : e.x - e.width;
      return { left, top: e.y - e.size * PT * ASCENT, right: left + e.width, bottom: e.y + e.size * PT * DESCENT };
    }
  }
}

// ---- Drawing helpers ---------------------------------------------------------------------------

class PageBuilder {
  readonly elements: Element[] = [];
  constructor(
    readonly kind: PageKind,
    private readonly measure: Measure,
  ) {}
  rect(x: number, y: number, w: number, h: number, fill: Rgb, zone: Zone = 'content', radius?: number) {
    this.elements.push({ kind: 'rect', x, y, w, h, fill, zone, ...(radius ? { radius } : {}) });
  }
  /** A planet dot: the disc and its highlight, lighter, up and to the left. */
  dot(cx: number, cy: number, r: number, color: Rgb, zone: Zone = 'content') {
    this.elements.push({ kind: 'circle', cx, cy, r, fill: color, zone });
    this.elements.push({ kind: 'circle', cx: cx - 0.2 * r, cy: cy - 0.2 * r, r: 0.4 * r, fill: lighten(color), zone });
  }
  map(x: number, y: number, w: number, h: number, map: ReportMap) {
    this.elements.push({ kind: 'map', x, y, w, h, map, zone: 'content' });
  }
  rule(x1: number, y1: number, x2: number, y2: number, width: number, color: Rgb, zone: Zone) {
    this.elements.push({ kind: 'rule', x1, y1, x2, y2, width, color, zone });
  }
  /** A line of text; cut with an ellipsis to maxW when given. Returns its width. */
  text(text: string, x: number, y: number, size: number, style: FontStyle, color: Rgb, o: { align?: TextElement['align']; maxW?: number; zone?: Zone } = {}): number {
    const t = o.maxW != null ? fitText(text, o.maxW, size, style, this.measure) : text;
    const width = this.measure(t, size, style);
    this.elements.push({ kind: 'text', text: t, x, y, size, style, color, align: o.align ?? 'left', width, zone: o.zone ?? 'content' });
    return width;
  }
  page(): Page {
    return { kind: this.kind, elements: this.elements };
  }
}

const lineAdvance = (size: number) => size * LINE_HEIGHT * PT;

function footer(p: PageBuilder, page: number, total: number) {
  p.rule(MARGIN, FOOTER_RULE_Y, PAGE_WIDTH - MARGIN, FOOTER_RULE_Y, 0.5, COLORS.purple, 'footer');
  p.text(REPORT_WEB_ADDRESS, MARGIN, 285, 9, 'bold', COLORS.purple, { zone: 'footer', maxW: 80 });
  p.text(`${page} of ${total}`, PAGE_WIDTH - MARGIN, 285, 9, 'normal', COLORS.zinc500, { align: 'right', zone: 'footer' });
}

/** A continuation page: a stripe down the left edge, no footer. */
function continuation(kind: PageKind, color: Rgb, measure: Measure): PageBuilder {
  const p = new PageBuilder(kind, measure);
  p.rect(0, 0, STRIPE_WIDTH, PAGE_HEIGHT, color, 'bleed');
  return p;
}

// ---- Cover -------------------------------------------------------------------------------------

export const PLANET_GRID = { top: 201, rowStep: 20, columns: 3, columnWidth: CONTENT_WIDTH / 3 } as const;
/** Planet rows the cover holds; the rest continue on a second cover page. */
export const COVER_PLANET_ROWS = 1;
const NOTE_BOX = { minTop: 235, h: 35 } as const;
export const GENERATED_Y = FOOTER_RULE_Y - 5;

interface PlanetEntry {
  planet: string;
  types: string[];
}

/** Planets in the order they first appear in the selection, each with its selected line types. */
export function planetEntries(lines: readonly { planet: string; lineType: string }[]): PlanetEntry[] {
  const out: PlanetEntry[] = [];
  for (const l of lines) {
    let e = out.find((x) => x.planet === l.planet);
    if (!e) out.push((e = { planet: l.planet, types: [] }));
    if (!e.types.includes(l.lineType)) e.types.push(l.lineType);
  }
  return out;
}

function planetGrid(p: PageBuilder, entries: readonly PlanetEntry[], top: number): number {
  let lastRow = top;
  entries.forEach((e, i) => {
    const col = MARGIN + (i % PLANET_GRID.columns) * PLANET_GRID.columnWidth;
    const row = top + Math.floor(i / PLANET_GRID.columns) * PLANET_GRID.rowStep;
    lastRow = row;
    const maxW = PLANET_GRID.columnWidth - 16;
    p.dot(col + 5, row - 2, 4, reportPlanetColor(e.planet));
    p.text(planetDisplayName(e.planet), col + 14, row, 10, 'bold', COLORS.dark, { maxW });
    p.text(e.types.join(', '), col + 14, row + 10, 9, 'normal', COLORS.zinc500, { maxW });
  });
  return lastRow;
}

function cover(c: ReportContent, measure: Measure, total: number): Page[] {
  const W = PAGE_WIDTH;
  const p = new PageBuilder('cover', measure);
  p.rect(0, 0, W, 85, COLORS.deepSpace, 'bleed');
  p.rect(0, 84, W, 1, COLORS.purple, 'bleed');
  p.dot(30, 25, 6, COLORS.purple);
  p.dot(W - 35, 30, 4, COLORS.blue);
  p.dot(50, 70, 3, COLORS.pink);
  p.dot(W - 50, 65, 5, COLORS.gold);
  p.text('Astrocartography', W / 2, 42, 32, 'bold', COLORS.white, { align: 'center' });
  p.text('Personal Location Report', W / 2, 55, 13, 'normal', COLORS.zinc400, { align: 'center' });
  p.text(REPORT_WEB_ADDRESS, W / 2, 72, 10, 'normal', COLORS.purple, { align: 'center', maxW: CONTENT_WIDTH });

  // Birth details: the date, then "at <time>" 6 mm after it, inside the box's inner width.
  p.rect(20, 100, 170, 70, COLORS.boxFill, 'content', 6);
  p.rect(20, 100, 5, 70, COLORS.purple);
  const inner = 190 - 4 - 36;
  p.text('BIRTH DETAILS', 36, 116, 9, 'bold', COLORS.purple);
  const dateW = p.text(c.birthDate, 36, 132, 14, 'bold', COLORS.dark, { maxW: inner * 0.6 });
  p.text(`at ${c.birthTime}`, 36 + dateW + 6, 132, 12, 'normal', COLORS.zinc500, { maxW: inner - dateW - 6 });
  p.text(c.birthLocation, 36, 148, 11, 'normal', COLORS.slate, { maxW: inner });
  p.text(`${c.lines.length} LINES ANALYZED`, 36, 162, 10, 'bold', COLORS.purple);
  if (c.method) p.text(c.method, 20, 177, 7, 'italic', COLORS.zinc500, { maxW: 170 });

  p.text('PLANETARY LINES INCLUDED', 20, 185, 10, 'bold', COLORS.purple);
  const entries = planetEntries(c.lines);
  const onCover = entries.slice(0, COVER_PLANET_ROWS * PLANET_GRID.columns);
  const rest = entries.slice(onCover.length);
  const lastRow = planetGrid(p, onCover, PLANET_GRID.top);
  if (rest.length) p.text('Continued on the next page', 20, lastRow + 19, 8, 'italic', COLORS.zinc400);

  const noteTop = Math.max(lastRow + 30, NOTE_BOX.minTop);
  p.rect(20, noteTop, 170, NOTE_BOX.h, COLORS.noteFill, 'content', 4);
  p.text('This report analyzes your planetary lines to identify optimal locations for', W / 2, noteTop + 14, 9, 'italic', COLORS.zinc500, { align: 'center', maxW: 160 });
  p.text('career, relationships, home, and personal growth based on your unique birth chart.', W / 2, noteTop + 25, 9, 'italic', COLORS.zinc500, {
    align: 'center',
    maxW: 160,
  });
  // 5 mm above the footer rule: 15 mm above the page's edge the rule would strike through it
  p.text(`Generated ${longDate(c.generated)}`, W / 2, GENERATED_Y, 8, 'normal', COLORS.zinc400, { align: 'center' });
  footer(p, 1, total);
  const pages = [p.page()];

  if (rest.length) {
    const q = continuation('coverContinued', COLORS.purple, measure);
    q.text('PLANETARY LINES INCLUDED', 20, CONTINUATION_TOP, 10, 'bold', COLORS.purple);
    planetGrid(q, rest, CONTINUATION_TOP + 16);
    pages.push(q.page());
  }
  return pages;
}

// ---- Line pages --------------------------------------------------------------------------------

export const TABLE = {
  top: 108,
  /** above and below the text; beside it 3 mm, so that the 12 mm "#" column holds two digits
   *  and the influence labels fit their column in two lines */
  padding: 6,
  sidePadding: 3,
  headSize: 9,
  bodySize: 10,
  /** #, City, Country, Distance, Influence: the last column is 40 so the table is the content width */
  widths: [12, 50, 40, 28, 40],
  heads: ['#', 'City', 'Country', 'Distance', 'Influence'],
  align: ['center', 'left', 'left', 'right', 'left'] as const,
  maxCellLines: 3,
} as const;
const INSIGHT = { gapAfterTable: 18, firstBoxGap: 12, step: 34, h: 28, accent: 4, textX: 32, nameW: 154, sentenceW: 146 } as const;
const LEAD = { x: 30, y: 70, w: 150, boxTop: 58, boxH: 30, size: 10 } as const;

/** Lines of a table cell, each fitted to the column. */
function cellLines(text: string, width: number, size: number, style: FontStyle, measure: Measure): string[] {
  return wrapText(text, width - 2 * TABLE.sidePadding, size, style, measure, TABLE.maxCellLines);
}

function rowHeight(cells: string[][], size: number): number {
  const lines = Math.max(1, ...cells.map((c) => c.length));
  return lines * lineAdvance(size) + 2 * TABLE.padding;
}

interface Columns {
  widths: readonly number[];
  align: readonly ('left' | 'center' | 'right')[];
}

function drawRow(p: PageBuilder, top: number, cells: string[][], h: number, o: { size: number; fill: Rgb | null; styles: FontStyle[]; colors: Rgb[] }, columns: Columns = TABLE) {
  if (o.fill) p.rect(MARGIN, top, CONTENT_WIDTH, h, o.fill);
  let x = MARGIN;
  cells.forEach((lines, i) => {
    const w = columns.widths[i]!;
    const align = columns.align[i]!;
    const anchor = align === 'left' ? x + TABLE.sidePadding : align === 'center' ? x + w / 2 : x + w - TABLE.sidePadding;
    lines.forEach((line, j) => {
      const baseline = top + TABLE.padding + o.size * PT * ASCENT + j * lineAdvance(o.size);
      p.text(line, anchor, baseline, o.size, o.styles[i]!, o.colors[i]!, { align });
    });
    x += w;
  });
}

function linePages(line: ReportLine, pageNumber: number, total: number, measure: Measure): Page[] {
  const W = PAGE_WIDTH;
  const color = reportPlanetColor(line.planet);
  const name = planetDisplayName(line.planet);
  const pages: Page[] = [];
  let p = new PageBuilder('line', measure);
  const first = p;

  p.rect(0, 0, W, 50, color, 'bleed');
  p.rect(0, 40, W, 10, darken(color), 'bleed');
  p.dot(32, 25, 10, COLORS.white);
  const nameW = p.text(name, 50, 28, 22, 'bold', COLORS.white, { maxW: 100 });
  p.text(`${line.lineType} Line`, 50 + nameW + 8, 28, 14, 'normal', COLORS.white, { maxW: PAGE_WIDTH - MARGIN - (50 + nameW + 8) });

  p.rect(20, LEAD.boxTop, 170, LEAD.boxH, COLORS.boxFill, 'content', 4);
  const maxLeadLines = Math.floor((LEAD.boxTop + LEAD.boxH - 2 - LEAD.y) / lineAdvance(LEAD.size)) + 1;
  wrapText(lineMeaning(line.planet, line.lineType), LEAD.w, LEAD.size, 'italic', measure, maxLeadLines).forEach((l, i) =>
    p.text(l, LEAD.x, LEAD.y + i * lineAdvance(LEAD.size), LEAD.size, 'italic', COLORS.slate),
  );

  const finish = () => pages.push(p.page());
  const newContinuation = () => {
    finish();
    p = continuation('lineContinued', color, measure);
  };

  if (line.cities.length === 0) {
    p.text('No major cities found within influence distance of this line.', 20, 105, 11, 'normal', COLORS.zinc500);
    footer(first, pageNumber, total);
    finish();
    return pages;
  }

  p.text('TOP LOCATIONS', 20, 102, 10, 'bold', color);
  const heads = TABLE.heads.map((h, i) => cellLines(h, TABLE.widths[i]!, TABLE.headSize, 'bold', measure));
  const headH = rowHeight(heads, TABLE.headSize);
  const head = (top: number) => {
    p.rect(MARGIN, top, CONTENT_WIDTH, headH, color);
    drawRow(p, top, heads, headH, { size: TABLE.headSize, fill: null, styles: Array(5).fill('bold'), colors: Array(5).fill(COLORS.white) });
    return top + headH;
  };
  let y = head(TABLE.top);
  line.cities.forEach((c, i) => {
    const texts = [String(i + 1), c.city.name, c.city.country, `${c.distance} km`, REPORT_LEVELS[reportLevel(c.influenceLevel)].label];
    const styles: FontStyle[] = ['bold', 'bold', 'normal', 'normal', 'normal'];
    const cells = texts.map((t, k) => cellLines(t, TABLE.widths[k]!, TABLE.bodySize, styles[k]!, measure));
    const h = rowHeight(cells, TABLE.bodySize);
    if (y + h > TABLE_BOTTOM) {
      newContinuation();
      y = head(CONTINUATION_TOP);
    }
    drawRow(p, y, cells, h, {
      size: TABLE.bodySize,
      fill: i % 2 === 1 ? COLORS.boxFill : null,
      styles,
      colors: [color, COLORS.body, COLORS.body, COLORS.body, COLORS.body],
    });
    y += h;
  });

  // Location insights: a heading 18 mm under the table, boxes 12 mm under the heading; a box
  // whose top would lie below 250 mm (and a heading with no room for a box) moves on.
  let heading = y + INSIGHT.gapAfterTable;
  if (heading + INSIGHT.firstBoxGap > INSIGHT_TOP_LIMIT) {
    newContinuation();
    heading = CONTINUATION_TOP;
  }
  p.text('LOCATION INSIGHTS', 20, heading, 10, 'bold', color);
  let top = heading + INSIGHT.firstBoxGap;
  for (const c of line.cities) {
    if (top > INSIGHT_TOP_LIMIT) {
      newContinuation();
      top = CONTINUATION_TOP;
    }
    const level = reportLevel(c.influenceLevel);
    p.rect(20, top, 170, INSIGHT.h, COLORS.noteFill, 'content', 4);
    p.rect(20, top, INSIGHT.accent, INSIGHT.h, REPORT_LEVELS[level].accent);
    p.text(`${c.city.name}, ${c.city.country}`, INSIGHT.textX, top + 11, 11, 'bold', COLORS.dark, { maxW: INSIGHT.nameW });
    wrapText(insightSentence(level, line.planet, line.lineType), INSIGHT.sentenceW, 9, 'normal', measure, 2).forEach((l, i) =>
      p.text(l, INSIGHT.textX, top + 22 + i * lineAdvance(9), 9, 'normal', COLORS.zinc500),
    );
    top += INSIGHT.step;
  }
  footer(first, pageNumber, total);
  finish();
  return pages;
}

// ---- Timeline pages ----------------------------------------------------------------------------

export const TIMELINE_TABLE = {
  top: 92,
  /** Technique, Body, Angle, Start – End, Exact, Closest: the content width */
  widths: [24, 26, 18, 50, 30, 22],
  heads: ['Technique', 'Body', 'Angle', 'Start – End', 'Exact', 'Closest'],
  align: ['left', 'left', 'left', 'left', 'left', 'right'] as const,
} as const;

/** A best place's timeline: its page with the intervals as a table, continued as it needs. */
function timelinePages(t: ReportTimeline, pageNumber: number, total: number, measure: Measure): Page[] {
  const color = COLORS.purple;
  const pages: Page[] = [];
  let p = new PageBuilder('timeline', measure);
  const first = p;
  p.rect(0, 0, PAGE_WIDTH, 50, color, 'bleed');
  p.rect(0, 40, PAGE_WIDTH, 10, darken(color), 'bleed');
  const titleW = p.text('Timeline', MARGIN, 28, 22, 'bold', COLORS.white);
  p.text(`Next ${REPORT_TIMELINE_YEARS} years`, MARGIN + titleW + 8, 28, 14, 'normal', COLORS.white);
  p.text(`${t.place.name}, ${t.place.country}`, MARGIN, 66, 14, 'bold', COLORS.dark, { maxW: CONTENT_WIDTH });
  p.text(`${t.period} · moving lines within ${REPORT_TIMELINE_ORB_KM} km`, MARGIN, 76, 9, 'normal', COLORS.zinc500, { maxW: CONTENT_WIDTH });
  if (t.rows.length === 0) {
    p.text('No moving line comes within reach of this place in these years.', MARGIN, TIMELINE_TABLE.top + 5, 11, 'normal', COLORS.zinc500, { maxW: CONTENT_WIDTH });
    footer(first, pageNumber, total);
    return [p.page()];
  }
  const cols = TIMELINE_TABLE;
  const cell = (text: string, i: number, size: number, style: FontStyle) => wrapText(text, cols.widths[i]! - 2 * TABLE.sidePadding, size, style, measure, TABLE.maxCellLines);
  const heads = cols.heads.map((h, i) => cell(h, i, TABLE.headSize, 'bold'));
  const headH = rowHeight(heads, TABLE.headSize);
  const head = (top: number) => {
    p.rect(MARGIN, top, CONTENT_WIDTH, headH, color);
    drawRow(p, top, heads, headH, { size: TABLE.headSize, fill: null, styles: Array(6).fill('bold'), colors: Array(6).fill(COLORS.white) }, cols);
    return top + headH;
  };
  let y = head(cols.top);
  t.rows.forEach((r, i) => {
    const texts = [r.technique, r.body, r.angle, r.period, r.exact, r.closest];
    const styles: FontStyle[] = ['normal', 'bold', 'normal', 'normal', 'normal', 'normal'];
    const cells = texts.map((x, k) => cell(x, k, TABLE.headSize, styles[k]!));
    const h = rowHeight(cells, TABLE.headSize);
    if (y + h > TABLE_BOTTOM) {
      pages.push(p.page());
      p = continuation('timelineContinued', color, measure);
      y = head(CONTINUATION_TOP);
    }
    drawRow(p, y, cells, h, { size: TABLE.headSize, fill: i % 2 === 1 ? COLORS.boxFill : null, styles, colors: Array(6).fill(COLORS.body) }, cols);
    y += h;
  });
  footer(first, pageNumber, total);
  pages.push(p.page());
  return pages;
}

// ---- Map pages ---------------------------------------------------------------------------------

export const WORLD_MAP_TITLE = 'World Map';
export const REGIONAL_MAP_TITLE = 'Regional Map';
/** Where a map page's map and legend go. */
export const MAP_BOX = { top: 84, bottom: TABLE_BOTTOM } as const;

function mapPage(kind: 'worldMap' | 'regionalMap', title: string, sub: string, heading: string, note: string, map: ReportMap, pageNumber: number, total: number, measure: Measure): Page {
  const p = new PageBuilder(kind, measure);
  p.rect(0, 0, PAGE_WIDTH, 50, COLORS.deepSpace, 'bleed');
  p.rect(0, 49, PAGE_WIDTH, 1, COLORS.purple, 'bleed');
  const titleW = p.text(title, MARGIN, 28, 22, 'bold', COLORS.white);
  p.text(sub, MARGIN + titleW + 8, 28, 14, 'normal', COLORS.zinc400, { maxW: CONTENT_WIDTH - titleW - 8 });
  p.text(heading, MARGIN, 66, 14, 'bold', COLORS.dark, { maxW: CONTENT_WIDTH });
  p.text(note, MARGIN, 76, 9, 'normal', COLORS.zinc500, { maxW: CONTENT_WIDTH });
  p.map(MARGIN, MAP_BOX.top, CONTENT_WIDTH, MAP_BOX.bottom - MAP_BOX.top, map);
  footer(p, pageNumber, total);
  return p.page();
}

/** "Regional Map" page's heading of a place. */
export const regionalHeading = (place: { name: string; country: string }) => (place.country ? `${place.name}, ${place.country}` : place.name);

/** The whole document: the cover (and its continuation for more than three planets), the world
 *  map, each line's page and its continuation pages, each best place's regional map, then each
 *  best place's timeline. Page numbers count the cover, map, line and timeline pages. */
export function layoutReport(c: ReportContent, measure: Measure): Page[] {
  const timelines = c.timelines ?? [];
  const maps = c.maps;
  const world = maps ? 1 : 0;
  const regional = maps?.regional ?? [];
  const total = c.lines.length + 1 + world + regional.length + timelines.length;
  const firstLine = 2 + world;
  const firstRegional = firstLine + c.lines.length;
  const firstTimeline = firstRegional + regional.length;
  const proj = maps ? `${projectionTitle(maps.projection)} projection` : '';
  return [
    ...cover(c, measure, total),
    ...(maps
      ? [mapPage('worldMap', WORLD_MAP_TITLE, proj, 'Your lines across the world', `${c.birthDate} at ${c.birthTime} · ${c.birthLocation}`, maps.world, 2, total, measure)]
      : []),
    ...c.lines.flatMap((l, i) => linePages(l, firstLine + i, total, measure)),
    ...regional.map((r, i) =>
      mapPage('regionalMap', REGIONAL_MAP_TITLE, proj, regionalHeading(r.place), `The lines within about ${REGION_RADIUS_KM.toLocaleString('en-US')} km`, r.map, firstRegional + i, total, measure),
    ),
    ...timelines.flatMap((t, i) => timelinePages(t, firstTimeline + i, total, measure)),
  ];
}
