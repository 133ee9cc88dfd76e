// Names the user types or imports (charts, partners, favourites, places) end up in HTML, SVG,
// PDF, CSV and file names. These rules keep them plain text in each: escaped for XML, never a
// spreadsheet formula, never a path, and readable when they hold control or direction marks.

// C0 and C1 controls and the XML 1.0 non-characters; lone surrogates (u flag: \p{Cs}) too
const XML_ILLEGAL = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|\p{Cs}/gu;
const XML_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };

/** Text for an XML/SVG element or attribute: the five markup characters escaped, and the
 *  characters XML cannot hold at all dropped (one would make the whole document unreadable). */
export function xmlText(text: string): string {
  return text.replace(XML_ILLEGAL, '').replace(/[&<>"']/g, (c) => XML_ESCAPES[c]!);
}

// Embedding, override and isolate controls turn the text after them around; zero-width spaces,
// word joiners and byte-order marks are invisible. Joiners (U+200C, U+200D) stay: scripts and
// emoji need them.
const BIDI_CONTROLS = /[\u202A-\u202E\u2066-\u2069\u200B\u2060\uFEFF]/g;
// eslint-disable-next-line no-control-regex
const CONTROLS = /[\u0000-\u001F\u007F-\u009F]+/g;

/** A name as plain text for a drawn sink (PDF, canvas, SVG title, tooltip): controls become a
 *  space, direction overrides and invisible spaces are dropped, runs of space collapse. A name
 *  with nothing visible left is `fallback`. */
export function displayName(name: string | null | undefined, fallback = 'Unnamed'): string {
  const text = (name ?? '').replace(CONTROLS, ' ').replace(BIDI_CONTROLS, '').replace(/\s+/g, ' ').trim();
  return text || fallback;
}

let segmenter: Intl.Segmenter | null | undefined;
/** The first `max` letters of `text` (a letter with its marks, an emoji sequence: one each). */
function graphemes(text: string, max: number): string[] {
  segmenter ??= typeof Intl !== 'undefined' && 'Segmenter' in Intl ? new Intl.Segmenter(undefined, { granularity: 'grapheme' }) : null;
  // no letter is longer than 32 code units in practice: a 5,000-character name is not segmented whole
  const head = text.slice(0, max * 32);
  // printable ASCII: every character is a letter of its own
  if (/^[\x20-\x7E]*$/.test(head)) return Array.from(head.slice(0, max));
  const all = segmenter ? Array.from(segmenter.segment(head), (s) => s.segment) : Array.from(head);
  return all.slice(0, max);
}

/** `text` cut to at most `max` characters (whole letters and emoji), the cut marked "…". */
export function clipText(text: string, max: number): string {
  if (text.length <= max) return text;
  const g = graphemes(text, max + 1);
  if (g.length <= max) return text;
  return `${g.slice(0, Math.max(1, max - 1)).join('').trimEnd()}…`;
}

// a cell a spreadsheet would run as a formula (or as DDE): = + - @, tab or CR first
const FORMULA = /^'*[=+\-@\t\r]/;
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/** A value as one CSV cell: a text that starts like a formula gets a leading apostrophe (the
 *  spreadsheet then shows it as text); numbers such as -12.5 stay numbers. Quoted when it holds
 *  a comma, a quote or a line break. Texts already starting with apostrophes before a formula
 *  character get one more, so `csvCellText` gives back exactly what was written. */
export function csvCell(value: string | number | null | undefined): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'number') return Number.isFinite(value) ? String(value) : '';
  const text = FORMULA.test(value) && !NUMBER.test(value) ? `'${value}` : value;
  return /[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** The text of a CSV field as `csvCell` wrote it (after unquoting): the added apostrophe removed. */
export function csvCellText(field: string): string {
  return /^'+[=+\-@\t\r]/.test(field) ? field.slice(1) : field;
}

// Windows reserves these names whatever the extension
const RESERVED = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])$/i;
const MAX_BASE = 80;

/** A download's file name from a user's text: no path separators, controls, direction marks or
 *  characters the common file systems refuse; no leading dot; not a reserved device name; at
 *  most 80 characters before `extension` (".csv", ".lineatlas.json"). Letters of any script stay. */
export function downloadName(base: string, extension: string, fallback = 'lineatlas'): string {
  let name = displayName(base, '')
    .normalize('NFC')
    .replace(/[\\/:*?"<>|]+/g, '-')
    .replace(/\s+/g, '-')
    .replace(/-{2,}/g, '-')
    .replace(/^[-.\s]+|[-.\s]+$/g, '');
  name = graphemes(name, MAX_BASE).join('').replace(/[-.\s]+$/, '');
  if (!name) name = fallback;
  if (RESERVED.test(name.split('.')[0]!)) name = `_${name}`;
  const ext = extension.toLowerCase().replace(/[^a-z0-9.]/g, '');
  return ext && !ext.startsWith('.') ? `${name}.${ext}` : `${name}${ext}`;
}
