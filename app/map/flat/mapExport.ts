// "Save map": the flat map as SVG, as PNG at a chosen width, or as a one-page PDF (A4 or A3,
// landscape) with a title block and the legend. The whole world in the chosen projection,
// whatever part the view is zoomed to.
import type { jsPDF as JsPdf } from 'jspdf';
import type { Legend } from '../layers/legend';
import { embedPdfFonts, loadPdfFonts, PDF_FONT_FAMILY } from '../../shared/pdfFonts';
import { PROJECTION_TITLES } from './projection';
import { colorParts, type FlatMap } from './mapPaths';
import { writeMapSvg, type MapView } from './mapSvg';
import { clipText, displayName, downloadName } from '../../shared/safeText';

export type MapFormat = 'svg' | 'png' | 'pdf';
export type Paper = 'a4' | 'a3';

export const MIN_PNG_WIDTH = 400;
export const MAX_PNG_WIDTH = 8000;
export const DEFAULT_PNG_WIDTH = 3000;
/** The frame an exported map is drawn in (its pixels are scaled to the output). */
export const EXPORT_FRAME = { width: 1600, height: 900 } as const;

export interface MapSheetInfo {
  /** the person's name (the title) */
  name: string;
  /** "12 March 1985, 14:30, Paris" */
  birth: string;
  legend: Legend;
}

/** The PNG width asked for, or the error to show. */
export function pngWidthOf(text: string): { width: number } | { error: string } {
  const v = Number(text.trim());
  if (!/^\d+$/.test(text.trim()) || !Number.isFinite(v)) return { error: 'Enter the width in pixels as a whole number.' };
  if (v < MIN_PNG_WIDTH || v > MAX_PNG_WIDTH) return { error: `The width must be between ${MIN_PNG_WIDTH} and ${MAX_PNG_WIDTH.toLocaleString('en-US')} pixels.` };
  return { width: v };
}

/** What the title block lists as shown: the angle lines, then the other layers. */
export function shownLayers(legend: Legend): string {
  const parts: string[] = [];
  if (legend.lines.length) parts.push(`${legend.lines.map((l) => l.label).join(', ')} lines`);
  for (const l of legend.layers) parts.push(l.label);
  return parts.length ? parts.join(' · ') : 'No lines';
}

export function mapFileName(name: string, format: MapFormat): string {
  const base = name.normalize('NFKD').replace(/[^\w-]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 60) || 'lineatlas';
  return downloadName(`${base}-map`, `.${format}`);
}

export const subtitleOf = (map: FlatMap, info: MapSheetInfo) => [info.birth, `Projection: ${PROJECTION_TITLES[map.projection.name]}`].filter(Boolean);

/** The map drawn into a PNG of `width` pixels (height in proportion). */
export async function renderMapPng(map: FlatMap, width: number, info?: MapSheetInfo, view?: MapView): Promise<Blob> {
  const svg = writeMapSvg(map, { width, ...(info ? { title: info.name, subtitle: subtitleOf(map, info), legend: info.legend } : {}), ...(view ? { view } : {}) });
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  try {
    const img = new Image();
    img.decoding = 'async';
    img.src = url;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(width);
    canvas.height = Math.round((img.naturalHeight / img.naturalWidth) * width);
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('This system could not make a picture of that size.');
    ctx.drawImage(img, 0, 0, canvas.width, canvas.height);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) throw new Error('This system could not make a picture of that size.');
    return blob;
  } finally {
    URL.revokeObjectURL(url);
  }
}

const PAPER_MM: Record<Paper, [number, number]> = { a4: [297, 210], a3: [420, 297] };

const rgb = (color: string): [number, number, number] => {
  const { hex } = colorParts(color);
  return [parseInt(hex.slice(1, 3), 16), parseInt(hex.slice(3, 5), 16), parseInt(hex.slice(5, 7), 16)];
};

/** The one-page sheet: the title block (name, birth, shown layers, projection), the map and its legend. */
export async function buildMapPdf(map: FlatMap, info: MapSheetInfo, paper: Paper): Promise<Uint8Array> {
  const [{ jsPDF }, fonts] = await Promise.all([import('jspdf'), loadPdfFonts()]);
  const [pw, ph] = PAPER_MM[paper];
  const doc: JsPdf = new jsPDF({ orientation: 'landscape', unit: 'mm', format: paper });
  embedPdfFonts(doc, fonts, ['normal', 'bold']);
  const margin = 12;
  const k = pw / 297; // type sizes grow with the sheet
  doc.setFont(PDF_FONT_FAMILY, 'bold');
  doc.setFontSize(18 * k);
  // one line across the sheet: a long name is cut with an ellipsis
  doc.text(clipText(displayName(info.name, 'Birth map'), 90), margin, margin + 6 * k);
  doc.setFont(PDF_FONT_FAMILY, 'normal');
  doc.setFontSize(10 * k);
  doc.setTextColor(60, 60, 60);
  const lines = [info.birth, `Layers: ${shownLayers(info.legend)}`, `Projection: ${PROJECTION_TITLES[map.projection.name]}`].filter(Boolean);
  lines.forEach((l, i) => doc.text(l, margin, margin + (13 + 5 * i) * k));
  const top = margin + (16 + 5 * lines.length) * k;
  await drawMapSheet(doc, map, info.legend, { x: margin, y: top, w: pw - 2 * margin, h: ph - top - margin }, k);
  return new Uint8Array(doc.output('arraybuffer'));
}

/** Makes the map's picture (the studio's: through the browser's SVG renderer). */
export type MapRasterizer = (map: FlatMap, width: number, info?: MapSheetInfo, view?: MapView) => Promise<Blob>;

/** A box on a PDF page, in mm. */
export interface SheetBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Where the map and its legend lie in a box: on a wide box the legend is a column on the map's
 *  right; on a tall one (a portrait page) the map takes the full width and the legend's rows run
 *  in columns under it. `k` scales the legend's type. */
export function sheetLayout(aspect: number, box: SheetBox, k = 1): { map: SheetBox; legend: { x: number; y: number; columns: number; columnW: number; bottom: number } } {
  const legendW = 48 * k;
  if (box.h > box.w) {
    const columns = Math.max(1, Math.floor(box.w / (legendW + 6)));
    const mw = Math.min(box.w, (box.h * 0.6) / aspect);
    const mh = mw * aspect;
    return { map: { x: box.x, y: box.y, w: mw, h: mh }, legend: { x: box.x, y: box.y + mh + 8 * k, columns, columnW: box.w / columns, bottom: box.y + box.h } };
  }
  const mw = Math.min(box.w - legendW - 6, box.h / aspect);
  return { map: { x: box.x, y: box.y, w: mw, h: mw * aspect }, legend: { x: box.x + mw + 6, y: box.y + 4 * k, columns: 1, columnW: legendW, bottom: box.y + box.h } };
}

/** The map and its legend drawn into a box of a PDF page: the map as a 200 dpi picture (only
 *  `view`'s rectangle of it when given), the legend as text beside or under it. The map sheet
 *  and the line report's map pages both draw with this. Returns where the map went. */
export async function drawMapSheet(doc: JsPdf, map: FlatMap, legend: Legend, box: SheetBox, k = 1, view?: MapView, render: MapRasterizer = renderMapPng): Promise<SheetBox> {
  const aspect = view ? view.height / view.width : map.height / map.width;
  const at = sheetLayout(aspect, box, k);
  const png = await render(map, Math.round(Math.min(MAX_PNG_WIDTH, (at.map.w / 25.4) * 200)), undefined, view);
  doc.addImage(new Uint8Array(await png.arrayBuffer()), 'PNG', at.map.x, at.map.y, at.map.w, at.map.h);
  drawLegend(doc, legend, at.legend, k);
  return at.map;
}

/** The legend's heading and rows (a swatch and a name each), down from (x, y) in `columns`
 *  columns of `columnW` mm; rows that would pass `bottom` are left out. */
export function drawLegend(doc: JsPdf, legend: Legend, at: { x: number; y: number; columns?: number; columnW?: number; bottom?: number }, k = 1) {
  doc.setFont(PDF_FONT_FAMILY, 'bold');
  doc.setFontSize(11 * k);
  doc.setTextColor(20, 20, 20);
  doc.text('Legend', at.x, at.y);
  doc.setFont(PDF_FONT_FAMILY, 'normal');
  doc.setFontSize(8.5 * k);
  const row = 4.6 * k;
  const columns = at.columns ?? 1;
  const entries = [...legend.bodies.map((b) => ({ body: b, label: b.name })), ...[...legend.lines, ...legend.layers].map((s) => ({ sample: s.sample, label: s.label }))];
  const perColumn = Math.ceil(entries.length / columns);
  entries.forEach((e, i) => {
    const lx = at.x + Math.floor(i / perColumn) * (at.columnW ?? 0);
    const y = at.y + ((i % perColumn) + 1) * row;
    if (at.bottom !== undefined && y > at.bottom) return;
    if ('body' in e && e.body) {
      // on a dark swatch, as on the map (a white or pale line shows)
      doc.setFillColor(14, 15, 18);
      doc.rect(lx - 0.6, y - 2.6, 9.2, 2.8, 'F');
      doc.setDrawColor(...rgb(e.body.color));
      doc.setLineWidth(0.9);
      doc.line(lx, y - 1.2, lx + 8, y - 1.2);
    } else if ('sample' in e && e.sample) {
      const sample = e.sample;
      doc.setDrawColor(40, 40, 40);
      doc.setLineWidth(sample.kind === 'band' ? 0.3 : Math.max(0.2, sample.width * 0.3));
      if (sample.kind !== 'band' && sample.dash) doc.setLineDashPattern(sample.dash.map((d) => d * 0.4), 0);
      if (sample.kind === 'band') doc.rect(lx, y - 2.6, 8, 2.8);
      else doc.line(lx, y - 1.2, lx + 8, y - 1.2);
      doc.setLineDashPattern([], 0);
    }
    doc.text(e.label, lx + 10, y);
  });
}
