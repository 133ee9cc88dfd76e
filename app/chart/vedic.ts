// The two square layouts of the sidereal chart: whole-sign placement, the planetary aspects
// (graha drishti) and sign aspects (rashi drishti), and the fixed places of both layouts.
import { norm360 } from './format';

export interface VedicBody {
  planet: string;
  /** tropical longitude, degrees */
  longitude: number;
}

/** Sign of a body: of the longitude less the ayanamsa in sidereal mode (when one is given). */
export function vedicSign(longitude: number, zodiacType: string, ayanamsa: number | null | undefined): number {
  const L = zodiacType === 'sidereal' && ayanamsa != null ? longitude - ayanamsa : longitude;
  return Math.floor(norm360(L) / 30) % 12;
}

export const ascendantSign = (ascendant: number): number => Math.floor(norm360(ascendant) / 30) % 12;

/** Whole-sign house of sign s with the ascendant in sign A. */
export const houseOfSign = (s: number, A: number): number => ((s - A + 12) % 12) + 1;
/** Sign in house k (1 … 12). */
export const signOfHouse = (k: number, A: number): number => (A + k - 1) % 12;

export const GRAHA_RULES = [
  { label: '7th', gap: 7, by: null, light: '#F59E0B', dark: '#FBBF24' },
  { label: '4th', gap: 4, by: 'Mars', light: '#EF4444', dark: '#F87171' },
  { label: '8th', gap: 8, by: 'Mars', light: '#EF4444', dark: '#F87171' },
  { label: '5th', gap: 5, by: 'Jupiter', light: '#3B82F6', dark: '#60A5FA' },
  { label: '9th', gap: 9, by: 'Jupiter', light: '#3B82F6', dark: '#60A5FA' },
  { label: '3rd', gap: 3, by: 'Saturn', light: '#8B5CF6', dark: '#A78BFA' },
  { label: '10th', gap: 10, by: 'Saturn', light: '#8B5CF6', dark: '#A78BFA' },
] as const;

export interface GrahaDrishti {
  fromPlanet: string;
  toPlanet: string;
  drishtiType: (typeof GRAHA_RULES)[number]['label'];
  houseGap: number;
  color: { light: string; dark: string };
  strength: 'full';
}

export interface RashiDrishti {
  fromPlanet: string;
  toPlanet: string;
  fromSign: number;
  toSign: number;
  color: { light: string; dark: string };
}

export const RASHI_COLOR = { light: '#14B8A6', dark: '#2DD4BF' };

type Placed = { planet: string; sign: number };

export function grahaDrishti(placed: readonly Placed[]): GrahaDrishti[] {
  const out: GrahaDrishti[] = [];
  for (const p of placed)
    for (const rule of GRAHA_RULES) {
      if (rule.by !== null && rule.by !== p.planet) continue;
      const target = (p.sign + rule.gap - 1) % 12;
      for (const q of placed)
        if (q !== p && q.sign === target)
          out.push({ fromPlanet: p.planet, toPlanet: q.planet, drishtiType: rule.label, houseGap: rule.gap, color: { light: rule.light, dark: rule.dark }, strength: 'full' });
    }
  return out;
}

/** Signs a sign aspects: movable → the fixed signs but the next; fixed → the movable but the previous; dual → the other duals. */
export function rashiAspects(sign: number): number[] {
  const all = Array.from({ length: 12 }, (_, i) => i);
  switch (sign % 3) {
    case 0:
      return all.filter((s) => s % 3 === 1 && s !== (sign + 1) % 12);
    case 1:
      return all.filter((s) => s % 3 === 0 && s !== (sign + 11) % 12);
    default:
      return all.filter((s) => s % 3 === 2 && s !== sign);
  }
}

export function rashiDrishti(placed: readonly Placed[]): RashiDrishti[] {
  const out: RashiDrishti[] = [];
  for (const p of placed) {
    const targets = rashiAspects(p.sign);
    for (const q of placed)
      if (q !== p && targets.includes(q.sign)) out.push({ fromPlanet: p.planet, toPlanet: q.planet, fromSign: p.sign, toSign: q.sign, color: RASHI_COLOR });
  }
  return out;
}

export const SIGN_COLORS = { light: ['#E8871E', '#27AE60', '#3B82F6', '#8B5CF6'], dark: ['#F59E0B', '#34D399', '#60A5FA', '#A78BFA'] };
export const signColor = (sign: number, dark: boolean): string => (dark ? SIGN_COLORS.dark : SIGN_COLORS.light)[sign % 4]!;

/** North Indian: house k's number, sign and planet places in units of the half-side from the centre. */
export const NORTH_HOUSES: readonly { number: [number, number]; sign: [number, number]; planets: [number, number] }[] = [
  { number: [0, -0.5], sign: [0, -0.35], planets: [0, -0.62] },
  { number: [-0.5, -0.83], sign: [-0.4, -0.72], planets: [-0.52, -0.88] },
  { number: [-0.83, -0.5], sign: [-0.72, -0.4], planets: [-0.88, -0.52] },
  { number: [-0.5, 0], sign: [-0.35, 0], planets: [-0.62, 0] },
  { number: [-0.83, 0.5], sign: [-0.72, 0.4], planets: [-0.88, 0.52] },
  { number: [-0.5, 0.83], sign: [-0.4, 0.72], planets: [-0.52, 0.88] },
  { number: [0, 0.5], sign: [0, 0.35], planets: [0, 0.62] },
  { number: [0.5, 0.83], sign: [0.4, 0.72], planets: [0.52, 0.88] },
  { number: [0.83, 0.5], sign: [0.72, 0.4], planets: [0.88, 0.52] },
  { number: [0.5, 0], sign: [0.35, 0], planets: [0.62, 0] },
  { number: [0.83, -0.5], sign: [0.72, -0.4], planets: [0.88, -0.52] },
  { number: [0.5, -0.83], sign: [0.4, -0.72], planets: [0.52, -0.88] },
];

/** Planets of one North Indian house in a row around its planet place; glyphs (font
 * max(14, 0.055 × size)) are set at least their size apart so that they never overlap. */
export function northRow(n: number, size: number): number[] {
  const s = Math.max(Math.min(0.05 * size, 14), Math.max(14, 0.055 * size));
  return Array.from({ length: n }, (_, i) => -s * (n - 1) / 2 + i * s);
}

/** South Indian: the fixed cell (row, column) of each sign, Pisces at the top left. */
export const SOUTH_CELLS: readonly [number, number][] = [
  [0, 1], [0, 2], [0, 3], [1, 3], [2, 3], [3, 3], [3, 2], [3, 1], [3, 0], [2, 0], [1, 0], [0, 0],
];

export interface SouthGrid {
  margin: number;
  side: number;
  cell: number;
  iconBase: number;
  numberFont: number;
  planetFont: number;
  hit: number;
}

export function southGrid(size: number): SouthGrid {
  const side = size - 12;
  return { margin: 6, side, cell: side / 4, iconBase: Math.max(10, 0.045 * size), numberFont: Math.max(8, 0.028 * size), planetFont: Math.max(14, 0.055 * size), hit: Math.max(20, 0.07 * size) };
}

/** Centres of n planets in a sign's cell: rows of three from below the icon. */
export function southPlanetPlaces(n: number, cellLeft: number, cellTop: number, g: SouthGrid): { x: number; y: number }[] {
  const out: { x: number; y: number }[] = [];
  let row = 0;
  for (let done = 0; done < n; row++) {
    const a = Math.min(3, n - done);
    const d = Math.min((g.cell - 10) / (a + 1), g.planetFont + 4);
    for (let j = 0; j < a; j++) out.push({ x: cellLeft + (g.cell - a * d) / 2 + j * d + d / 2, y: cellTop + g.iconBase + 8 + row * (g.planetFont + 2) });
    done += a;
  }
  return out;
}

/** The faint cross over the empty centre: corner to corner of the central 2×2 block. */
export function southCentreCross(g: SouthGrid): [number, number, number, number][] {
  const a = g.margin + g.cell;
  const b = g.margin + 3 * g.cell;
  return [
    [a, a, b, b],
    [b, a, a, b],
  ];
}

/** Graha arrowhead at the target: tip 3 px short, base 5 px further back, 2.5 px to each side; none under 10 px. */
export function arrowHead(x1: number, y1: number, x2: number, y2: number): [number, number][] | null {
  const len = Math.hypot(x2 - x1, y2 - y1);
  if (len < 10) return null;
  const ux = (x2 - x1) / len;
  const uy = (y2 - y1) / len;
  const tx = x2 - ux * 3;
  const ty = y2 - uy * 3;
  const bx = tx - ux * 5;
  const by = ty - uy * 5;
  return [
    [tx, ty],
    [bx - uy * 2.5, by + ux * 2.5],
    [bx + uy * 2.5, by - ux * 2.5],
  ];
}
