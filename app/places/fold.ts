// Folding for place search: what people type ("Sao Paulo", "ZURICH", "Koln") compared with the
// names as shipped ("São Paulo", "Zürich", "Köln"). Lower case, decomposed, marks stripped;
// dashes and runs of spaces read as one space.

// Letters that NFD leaves whole (they are letters of their own, not a base letter and a mark),
// spelled the way English text usually writes them.
const LETTERS: Readonly<Record<string, string>> = {
  ß: 'ss',
  æ: 'ae',
  œ: 'oe',
  ø: 'o',
  ł: 'l',
  đ: 'd',
  ð: 'd',
  þ: 'th',
  ı: 'i',
  ħ: 'h',
  ŧ: 't',
  ŋ: 'n',
  ĸ: 'k',
};
const LETTER_RE = new RegExp(`[${Object.keys(LETTERS).join('')}]`, 'g');
const MARKS = /\p{M}+/gu;
const SPACES = /[\s\-‐‑‒–—]+/g;

export function foldText(s: string): string {
  return s
    .toLowerCase()
    .normalize('NFD')
    .replace(MARKS, '')
    .replace(LETTER_RE, (ch) => LETTERS[ch]!)
    .replace(SPACES, ' ')
    .trim();
}

const WORD_CHAR = /[\p{L}\p{N}]/u;

/** Whether `q` occurs in `text` at the start of a word (after a space, apostrophe, bracket…). */
export function startsAWord(text: string, q: string, from = 0): boolean {
  for (let i = text.indexOf(q, from); i >= 0; i = text.indexOf(q, i + 1)) {
    if (i === 0 || !WORD_CHAR.test(text[i - 1]!)) return true;
  }
  return false;
}
