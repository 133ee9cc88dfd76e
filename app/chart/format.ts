// Signs and the texts of positions: one sign table, degrees as the chart shows them.
import { planetGlyph } from '../shared/bodies';

export const SIGNS = [
  { name: 'Aries', element: 'fire', abbr: 'Ari', glyph: '♈' },
  { name: 'Taurus', element: 'earth', abbr: 'Tau', glyph: '♉' },
  { name: 'Gemini', element: 'air', abbr: 'Gem', glyph: '♊' },
  { name: 'Cancer', element: 'water', abbr: 'Can', glyph: '♋' },
  { name: 'Leo', element: 'fire', abbr: 'Leo', glyph: '♌' },
  { name: 'Virgo', element: 'earth', abbr: 'Vir', glyph: '♍' },
  { name: 'Libra', element: 'air', abbr: 'Lib', glyph: '♎' },
  { name: 'Scorpio', element: 'water', abbr: 'Sco', glyph: '♏' },
  { name: 'Sagittarius', element: 'fire', abbr: 'Sag', glyph: '♐' },
  { name: 'Capricorn', element: 'earth', abbr: 'Cap', glyph: '♑' },
  { name: 'Aquarius', element: 'air', abbr: 'Aqu', glyph: '♒' },
  { name: 'Pisces', element: 'water', abbr: 'Pis', glyph: '♓' },
] as const;
export type Element = (typeof SIGNS)[number]['element'];

export function norm360(x: number): number {
  const r = x % 360;
  const n = r < 0 ? r + 360 : r;
  return n >= 360 ? 0 : n + 0; // a tiny negative rounds up to 360; no negative zero
}

export const signName = (i: number): string => SIGNS[i]?.name ?? 'Unknown';
export const signAbbr = (i: number): string => SIGNS[i]?.abbr ?? '?';
export const signOf = (longitude: number): number => Math.floor(norm360(longitude) / 30);

/** Whole degrees and whole minutes, both truncated: 15.99° is 15°59'. */
export function degreeText(degreeInSign: number): string {
  const total = Math.floor(Math.max(0, degreeInSign) * 60 + 1e-9);
  return `${Math.floor(total / 60)}°${String(total % 60).padStart(2, '0')}'`;
}

/** An angle as sign and whole degree; the degree is truncated so that 29.6° Aries reads Aries 29°, never 30°. */
export function signDegree(angle: number): { sign: number; name: string; degree: number } {
  const a = norm360(angle);
  const sign = Math.floor(a / 30);
  return { sign, name: signName(sign), degree: Math.floor(a - sign * 30) };
}

/** English ordinals: 1st, 2nd, 3rd, 4th … 11th, 12th, 13th, 21st. */
export function ordinal(n: number): string {
  const t = n % 100;
  if (t >= 11 && t <= 13) return `${n}th`;
  return `${n}${['th', 'st', 'nd', 'rd'][n % 10] ?? 'th'}`;
}

/** A signed shift to one decimal: "+0.0", "+12.3", "-4.5". */
export function shiftText(deg: number): string {
  const r = Math.round(deg * 10) / 10;
  return `${r >= 0 ? '+' : ''}${r.toFixed(1)}`;
}

export { planetGlyph };
