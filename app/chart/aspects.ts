// The Western aspect table and aspect finding between shown planets.
import { norm360 } from './format';

export const ASPECTS = [
  { key: 'conjunction', angle: 0, orb: 8, light: '#8B5CF6', dark: '#A78BFA', symbol: '☌', harmony: 'neutral', major: true },
  { key: 'semi-sextile', angle: 30, orb: 2, light: '#6EE7B7', dark: '#A7F3D0', symbol: '⚺', harmony: 'soft', major: false },
  { key: 'semi-square', angle: 45, orb: 2, light: '#FB923C', dark: '#FDBA74', symbol: '∠', harmony: 'hard', major: false },
  { key: 'sextile', angle: 60, orb: 4, light: '#10B981', dark: '#34D399', symbol: '⚹', harmony: 'soft', major: true },
  { key: 'quintile', angle: 72, orb: 2, light: '#EC4899', dark: '#F472B6', symbol: 'Q', harmony: 'creative', major: false },
  { key: 'square', angle: 90, orb: 6, light: '#EF4444', dark: '#F87171', symbol: '□', harmony: 'hard', major: true },
  { key: 'trine', angle: 120, orb: 6, light: '#3B82F6', dark: '#60A5FA', symbol: '△', harmony: 'soft', major: true },
  { key: 'sesquiquadrate', angle: 135, orb: 2, light: '#F97316', dark: '#FB923C', symbol: '⚼', harmony: 'hard', major: false },
  { key: 'bi-quintile', angle: 144, orb: 2, light: '#D946EF', dark: '#E879F9', symbol: 'bQ', harmony: 'creative', major: false },
  { key: 'quincunx', angle: 150, orb: 3, light: '#14B8A6', dark: '#2DD4BF', symbol: '⚻', harmony: 'hard', major: false },
  { key: 'opposition', angle: 180, orb: 8, light: '#F59E0B', dark: '#FBBF24', symbol: '☍', harmony: 'hard', major: true },
] as const;
export type AspectKey = (typeof ASPECTS)[number]['key'];
export type AspectDef = (typeof ASPECTS)[number];

export interface Aspect {
  planet1: string;
  planet2: string;
  type: AspectKey;
  orb: number;
  /** the orb is shrinking (needs both bodies' daily motion; false when unknown) */
  applying: boolean;
}

export const aspectDef = (key: AspectKey): AspectDef => ASPECTS.find((a) => a.key === key)!;

/** |a − b| folded into [0, 180]. */
export function separation(a: number, b: number): number {
  const d = Math.abs(norm360(a) - norm360(b));
  return d > 180 ? 360 - d : d;
}

/** The first aspect of the table within its orb of this separation, with the deviation. */
export function aspectOf(sep: number): { def: AspectDef; orb: number } | null {
  for (const def of ASPECTS) {
    const orb = Math.abs(sep - def.angle);
    if (orb <= def.orb) return { def, orb };
  }
  return null;
}

export interface AspectBody {
  planet: string;
  longitude: number;
  /** degrees per day */
  speed?: number | undefined;
}

/** Applying: the deviation from exact shrinks as both bodies move on (an hour on, both speeds known). */
export function isApplying(a: AspectBody, b: AspectBody, exact: number): boolean {
  if (a.speed === undefined || b.speed === undefined || !Number.isFinite(a.speed) || !Number.isFinite(b.speed)) return false;
  const dt = 1 / 24;
  const now = Math.abs(separation(a.longitude, b.longitude) - exact);
  const later = Math.abs(separation(a.longitude + a.speed * dt, b.longitude + b.speed * dt) - exact);
  return later < now;
}

/** Aspects between every pair, each pair once, in the order the bodies are given. */
export function findAspects(bodies: readonly AspectBody[]): Aspect[] {
  const out: Aspect[] = [];
  for (let i = 0; i < bodies.length; i++)
    for (let j = i + 1; j < bodies.length; j++) {
      const a = bodies[i]!;
      const b = bodies[j]!;
      const hit = aspectOf(separation(a.longitude, b.longitude));
      if (hit) out.push({ planet1: a.planet, planet2: b.planet, type: hit.def.key, orb: hit.orb, applying: isApplying(a, b, hit.def.angle) });
    }
  return out;
}

/** Dash of an aspect line by harmony. */
export function aspectDash(harmony: AspectDef['harmony']): string | undefined {
  return harmony === 'hard' ? '4 3' : harmony === 'creative' ? '6 2 2 2' : harmony === 'neutral' ? '2 2' : undefined;
}

export function aspectWidth(def: AspectDef, orb: number): number {
  return def.major ? (orb < 2 ? 2.5 : 1.8) : 1.2;
}
