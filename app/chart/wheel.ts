// Geometry of the Western wheel: where a longitude is drawn, the rings, the house lines and
// angle marks, and the placement of planet discs that keeps them apart and off the cusp lines.
import { norm360 } from './format';

export interface WheelPlanet {
  planet: string;
  /** the longitude shown (sidereal in a sidereal chart) */
  longitude: number;
  signIndex: number;
  degreeInSign: number;
  house?: number | undefined;
  retrograde: boolean;
  /** degrees per day; negative when retrograde; unknown without a second chart */
  speed?: number | undefined;
}

export interface Radii {
  R: number;
  signInner: number;
  planet: number;
  houseNumber: number;
  inner: number;
}

export function radii(size: number): Radii {
  const R = size / 2 - 5;
  return { R, signInner: 0.85 * R, planet: 0.7 * R, houseNumber: 0.45 * R, inner: 0.35 * R };
}

/** Chart angle of a longitude: the first house (H) at nine o'clock, the zodiac counter-clockwise. */
export const chartAngle = (longitude: number, H: number): number => norm360(180 + longitude - H);

/** Screen point of chart angle a (degrees) at radius r. */
export function point(size: number, a: number, r: number): { x: number; y: number } {
  const c = size / 2;
  const t = (a * Math.PI) / 180;
  return { x: c + r * Math.cos(t), y: c - r * Math.sin(t) };
}

/** The twelve cusps: the given ones, else equal from H, whole-sign from the start of H's sign. */
export function wheelCusps(H: number, houseSystem: string, given?: readonly number[] | null): number[] {
  if (given && given.length === 12) return given.map(norm360);
  const base = houseSystem === 'whole_sign' ? 30 * Math.floor(norm360(H) / 30) : H;
  return Array.from({ length: 12 }, (_, i) => norm360(base + 30 * i));
}

/** Where the four angles are labelled: at the ascendant and midheaven themselves (not at cusps
 * 1 and 10, which in whole-sign, equal or Morinus houses are other points). */
export function angleMarks(ascendant: number, midheaven: number | undefined, cusps: readonly number[]): { label: 'ASC' | 'MC' | 'DSC' | 'IC'; longitude: number }[] {
  const mc = midheaven ?? cusps[9]!;
  return [
    { label: 'ASC', longitude: norm360(ascendant) },
    { label: 'MC', longitude: norm360(mc) },
    { label: 'DSC', longitude: norm360(ascendant + 180) },
    { label: 'IC', longitude: norm360(mc + 180) },
  ];
}

/** Middle of house i's arc (cusp i to cusp i + 1, forward). */
export function houseMiddle(cusps: readonly number[], i: number): number {
  const a = cusps[i]!;
  const b = cusps[(i + 1) % 12]!;
  return norm360(a + norm360(b - a) / 2);
}

export interface Placement {
  planet: string;
  /** the planet's true chart angle */
  angle: number;
  /** the angle its disc is drawn at (moved only to keep discs apart) */
  drawAngle: number;
  radius: number;
  scale: number;
  /** disc radius in pixels */
  disc: number;
}

const CLUSTER_DEG = 8;
const OFFSETS = [-12, 0, 12, -6, 6];

/** Planets grouped where each is less than 8° beyond the previous; the last and first groups join across 0°. */
export function clusters<T extends { angle: number }>(sorted: T[]): T[][] {
  const out: T[][] = [];
  for (const p of sorted) {
    const last = out[out.length - 1];
    if (last && p.angle - last[last.length - 1]!.angle < CLUSTER_DEG) last.push(p);
    else out.push([p]);
  }
  if (out.length >= 2) {
    const first = out[0]!;
    const last = out[out.length - 1]!;
    if (first[0]!.angle + 360 - last[last.length - 1]!.angle < CLUSTER_DEG) {
      out[0] = [...last, ...first];
      out.pop();
    }
  }
  return out;
}

function clusterLayout(n: number): { scale: number; offsets: number[] } {
  if (n === 1) return { scale: 1, offsets: [0] };
  if (n === 2) return { scale: 0.85, offsets: [-8, 8] };
  if (n === 3) return { scale: 0.75, offsets: [-12, 0, 12] };
  return { scale: Math.max(0.6, 1 - (n - 1) * 0.1), offsets: Array.from({ length: n }, (_, i) => OFFSETS[i % OFFSETS.length]!) };
}

const angDist = (a: number, b: number) => {
  const d = Math.abs(norm360(a) - norm360(b)) % 360;
  return d > 180 ? 360 - d : d;
};

/** Least distance allowed between two disc centres: both radii and a 2-pixel gap. */
export const minSeparation = (a: Placement, b: Placement): number => a.disc + b.disc + 2;

export function distance(size: number, a: Placement, b: Placement): number {
  const p = point(size, a.drawAngle, a.radius);
  const q = point(size, b.drawAngle, b.radius);
  return Math.hypot(p.x - q.x, p.y - q.y);
}

/**
 * Planet discs: clustered planets shrink and step in and out of the planet ring; a disc near a
 * cusp line moves outward (or shrinks); discs that still overlap are fanned apart along the
 * ring, in their zodiac order, by the least angle that separates them.
 */
export function placePlanets(planets: readonly { planet: string; angle: number }[], cuspAngles: readonly number[], size: number): Placement[] {
  const { R, planet: ring, signInner } = radii(size);
  const sorted = [...planets].sort((a, b) => a.angle - b.angle);
  const out: Placement[] = [];
  for (const cluster of clusters(sorted)) {
    const { scale, offsets } = clusterLayout(cluster.length);
    cluster.forEach((p, i) => {
      let s = scale;
      let m = 0.04 * size * s;
      const maxR = (mm: number) => signInner - mm - 6;
      let r = Math.min(ring + offsets[i]!, maxR(m));
      const half = (rr: number) => (Math.atan2(m, Math.max(1, rr)) * 180) / Math.PI;
      const V = cuspAngles.length ? Math.min(...cuspAngles.map((c) => angDist(c, p.angle))) : Infinity;
      let h = half(r);
      if (V < h + 1.2) {
        r = Math.min(r + Math.min(Math.max(6, 0.08 * R), (h + 1.2 - V) * 3), maxR(m));
        h = half(r);
        if (V < h + 1.2) {
          s *= Math.max(0.55, V / (h + 1.2));
          s = Math.max(0.55 * scale, s);
          m = 0.04 * size * s;
        }
      }
      out.push({ planet: p.planet, angle: p.angle, drawAngle: p.angle, radius: r, scale: s, disc: m });
    });
  }
  fanApart(out, size);
  return out;
}

/** Pushes overlapping discs apart along their rings (each pair by half the missing angle). */
function fanApart(ps: Placement[], size: number) {
  for (let pass = 0; pass < 2000; pass++) {
    let moved = false;
    for (let i = 0; i < ps.length; i++)
      for (let j = i + 1; j < ps.length; j++) {
        const a = ps[i]!;
        const b = ps[j]!;
        const need = minSeparation(a, b);
        const d = distance(size, a, b);
        if (d >= need - 1e-6) continue;
        moved = true;
        const r = Math.min(a.radius, b.radius);
        const step = Math.max(0.05, ((need - d) / Math.max(1, r)) * (180 / Math.PI));
        // the one drawn earlier in the zodiac moves back, the other forward (ties: by true angle)
        const ahead = norm360(b.drawAngle - a.drawAngle) < 180 || (b.drawAngle === a.drawAngle && b.angle >= a.angle);
        const [back, fwd] = ahead ? [a, b] : [b, a];
        back.drawAngle = norm360(back.drawAngle - step / 2);
        fwd.drawAngle = norm360(fwd.drawAngle + step / 2);
      }
    if (!moved) return;
  }
}
