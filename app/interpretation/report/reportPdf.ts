// Draws the laid-out report pages with jsPDF. The text fonts (Noto Sans regular, bold and
// italic: every city name the report can print) are embedded; in the studio they and the PDF
// writer are loaded only when a report is made.
import type { jsPDF as JsPdf } from 'jspdf';
import { embedPdfFonts, loadPdfFonts, PDF_FONT_FAMILY as FAMILY, type PdfFonts } from '../../shared/pdfFonts';
import type { MapRasterizer } from '../../map/flat/mapExport';
import { layoutReport, PAGE_HEIGHT, PAGE_WIDTH, reportFileName, type Measure, type Page, type ReportContent } from './reportLayout';

export type ReportFonts = PdfFonts;

function measurer(doc: JsPdf): Measure {
  return (text, size, style) => {
    doc.setFont(FAMILY, style);
    return (doc.getStringUnitWidth(text) * size) / doc.internal.scaleFactor;
  };
}

async function draw(doc: JsPdf, pages: readonly Page[], render?: MapRasterizer) {
  for (const [i, page] of pages.entries()) {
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
        case 'map': {
          // the map sheet's own drawing: the map's picture and its legend
          const { drawMapSheet } = await import('../../map/flat/mapExport');
          await drawMapSheet(doc, e.map.map, e.map.legend, { x: e.x, y: e.y, w: e.w, h: e.h }, 1, e.map.view, render);
          break;
        }
      }
    }
  }
}

export interface BuiltReport {
  bytes: Uint8Array;
  filename: string;
  pages: number;
}

/** The report as PDF bytes, with its file name. */
export async function buildReportPdf(content: ReportContent, fonts: ReportFonts, o: { renderMap?: MapRasterizer } = {}): Promise<BuiltReport> {
  const { jsPDF } = await import('jspdf');
  const doc = new jsPDF({ unit: 'mm', format: [PAGE_WIDTH, PAGE_HEIGHT], orientation: 'portrait', compress: true });
  embedPdfFonts(doc, fonts);
  doc.setProperties({ title: 'Astrocartography Report', subject: 'Personal Location Report', creator: 'Lineatlas' });
  const pages = layoutReport(content, measurer(doc));
  await draw(doc, pages, o.renderMap);
  return { bytes: new Uint8Array(doc.output('arraybuffer')), filename: reportFileName(content.generated), pages: pages.length };
}

/** The shipped text fonts, fetched once. */
export const loadReportFonts = loadPdfFonts;
