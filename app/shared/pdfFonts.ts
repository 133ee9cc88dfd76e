// The text fonts of the PDFs the studio writes (the line report, the map sheet): Noto Sans
// regular, bold and italic, which print every city name the studio can show. Fetched once from
// the shipped files and embedded with jsPDF under one family name.
import type { jsPDF as JsPdf } from 'jspdf';

export type PdfFontStyle = 'normal' | 'bold' | 'italic';
export type PdfFonts = Record<PdfFontStyle, Uint8Array>;

export const PDF_FONT_FAMILY = 'NotoSans';
const FONT_FILES: Record<PdfFontStyle, string> = { normal: 'NotoSans-Regular.ttf', bold: 'NotoSans-Bold.ttf', italic: 'NotoSans-Italic.ttf' };
const FONT_URLS: Record<PdfFontStyle, string> = {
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

/** Puts the given styles of the fonts into the document under `PDF_FONT_FAMILY`. */
export function embedPdfFonts(doc: JsPdf, fonts: PdfFonts, styles: readonly PdfFontStyle[] = ['normal', 'bold', 'italic']) {
  for (const style of styles) {
    doc.addFileToVFS(FONT_FILES[style], toBase64(fonts[style]));
    doc.addFont(FONT_FILES[style], PDF_FONT_FAMILY, style, undefined, 'Identity-H');
  }
}

let fontLoad: Promise<PdfFonts> | null = null;

/** The shipped fonts, fetched once (a failed fetch is tried again next time). */
export function loadPdfFonts(): Promise<PdfFonts> {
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
