// Draws the laid-out report pages with jsPDF. The text fonts (Noto Sans regular, bold and
// italic: every city name the report can print) are embedded; in the studio they and the PDF
// writer are loaded only when a report is made.
import type { jsPDF as JsPdf } from 'jspdf';
import { layoutReport, PAGE_HEIGHT, PAGE_WIDTH, reportFileName, type FontStyle, type Measure, type Page, type ReportContent } from './reportLayout';

export interface ReportFonts {
  normal: Uint8Array;
  bold: Uint8Array;
  italic: Uint8Array;
}

const FAMILY = 'NotoSans';
const FONT_FILES: Record<FontStyle, string> = { normal: 'NotoSans-Regular.ttf', bold: 'NotoSans-Bold.ttf', italic: 'NotoSans-Italic.ttf' };
export const FONT_URLS: Record<FontStyle, string> = {
  normal: `/fonts/${FONT_FILES.normal}`,
  bold: `/fonts/${FONT_FILES.bold}`,
  italic: `/fonts/${FONT_FILES.italic}`,
};

export function toBase64(bytes: Uint8Array): string {
  let s = '';
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) s += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  return btoa(s);
}

function embedFonts(doc: JsPdf, fonts: ReportFonts) {
  for (const style of ['normal', 'bold', 'italic'] as const) {
    doc.addFileToVFS(FONT_FILES[style], toBase64(fonts[style]));
    doc.addFont(FONT_FILES[style], FAMILY, style, undefined, 'Identity-H');
  }
}

function measurer(doc: JsPdf): Measure {
  return (text, size, style) => {
    doc.setFont(FAMILY, style);
    return (doc.getStringUnitWidth(text) * size) / doc.internal.scaleFactor;
  };
}

function draw(doc: JsPdf, pages: readonly Page[]) {
  pages.forEach((page, i) => {
    if (i > 0) doc.addPage('a4', 'portrait');
    for (const e of page.elements) {
      switch (e.kind) {
        case 'rect':
          doc.setFillColor(...e.fill);
          if (e.radius) doc.roundedRect(e.x, e.y, e.w, e.h, e.radius, e.radius, 'F');
          else doc.rect(e.x, e.y, e.w, e.h, 'F');
          break;
        case 'circle':
          doc.setFillColor(...e.fill);
          doc.circle(e.cx, e.cy, e.r, 'F');
          break;
        case 'rule':
          doc.setDrawColor(...e.color);
          doc.setLineWidth(e.width);
          doc.line(e.x1, e.y1, e.x2, e.y2);
          break;
        case 'text':
          doc.setFont(FAMILY, e.style);
          doc.setFontSize(e.size);
          doc.setTextColor(...e.color);
          doc.text(e.text, e.x, e.y, { align: e.align });
          break;
      }
    }
  });
}

export interface BuiltReport {
  bytes: Uint8Array;
  filename: string;
  pages: number;
}

/** The report as PDF bytes, with its file name. */
export async function buildReportPdf(content: ReportContent, fonts: ReportFonts): Promise<BuiltReport> {
  const { jsPDF } = await import('jspdf');
  const doc = new jsPDF({ unit: 'mm', format: [PAGE_WIDTH, PAGE_HEIGHT], orientation: 'portrait', compress: true });
  embedFonts(doc, fonts);
  doc.setProperties({ title: 'Astrocartography Report', subject: 'Personal Location Report', creator: 'Lineatlas' });
  const pages = layoutReport(content, measurer(doc));
  draw(doc, pages);
  return { bytes: new Uint8Array(doc.output('arraybuffer')), filename: reportFileName(content.generated), pages: pages.length };
}

let fontLoad: Promise<ReportFonts> | null = null;

/** The shipped text fonts, fetched once (a failed fetch is tried again next time). */
export function loadReportFonts(): Promise<ReportFonts> {
  const get = async (url: string) => {
    const res = await fetch(url);
    if (!res.ok) throw new Error(`Failed to load ${url}: ${res.status}`);
    return new Uint8Array(await res.arrayBuffer());
  };
  fontLoad ??= Promise.all([get(FONT_URLS.normal), get(FONT_URLS.bold), get(FONT_URLS.italic)]).then(
    ([normal, bold, italic]) => ({ normal, bold, italic }),
    (e: unknown) => {
      fontLoad = null;
      throw e;
    },
  );
  return fontLoad;
}
