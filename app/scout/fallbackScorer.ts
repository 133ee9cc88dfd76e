// City scoring without the engine, for a worker whose engine cannot start: the definition of
// the engine's category scout written out plainly (each line's buffered box, then the exact
// distance to its polyline; the category's ratings; the seven strongest contributions).
// The geometry is the engine's own, in shared/sphere: its haversine form and its track method.
import { trackPolylineDistanceKm } from '../shared/sphere';
import type { EngineCityRanking, ScoutCity, ScoutConfig, ScoutLine, ZenithData } from './types';

const KM_PER_DEG = 111.32;
/** The first segment of a line nearer than this ends the search for that line's distance. */
const EARLY_EXIT_KM = 10.0;
const RANK_WEIGHTS = [1.0, 0.6, 0.35, 0.2, 0.1, 0.08, 0.05];

const BODIES = ['Sun', 'Moon', 'Mercury', 'Venus', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto', 'Chiron', 'NorthNode', 'SouthNode'];
const ANGLES = ['MC', 'IC', 'ASC', 'DSC'];

// RATINGS[category][body][angle], bodies and angles in the orders above.
const RATINGS: number[][][] = [
  [[5, 0, 3, 1], [-1, 2, 1, 1], [4, 0, 2, 2], [3, 1, 2, 3], [4, -1, 3, 1], [5, 2, 4, 3], [3, -2, 1, -1], [1, -3, 0, -1], [-2, -2, -2, -1], [3, 0, 2, 1], [-1, 0, -1, -1], [4, 1, 3, 2], [-3, -1, -2, -2]],
  [[2, 2, 3, 4], [2, 3, 3, 4], [2, 1, 2, 3], [3, 3, 4, 5], [1, 0, 2, -2], [3, 2, 3, 4], [0, -1, -1, -3], [-1, -1, -1, -2], [-1, 1, 1, -2], [1, 0, 1, -2], [-1, -1, -2, -3], [2, 2, 3, 4], [-2, -1, -1, -2]],
  [[3, 4, 5, 2], [1, 4, 3, 3], [2, 1, 3, 2], [2, 3, 4, 3], [2, 3, 4, 1], [3, 2, 3, 2], [-2, -3, -3, -2], [-2, -2, -3, -1], [-3, -3, -4, -2], [-1, -1, -2, -2], [-2, -2, -3, -2], [2, 2, 3, 2], [-2, -2, -2, -1]],
  [[2, 3, 2, 2], [3, 5, 3, 3], [1, 2, 2, 2], [3, 5, 3, 3], [0, 1, 1, 0], [3, 4, 3, 3], [-1, -2, -2, -1], [-2, -2, -1, -1], [-1, 1, 0, 0], [0, 1, 0, -1], [-1, -2, -1, -1], [2, 3, 2, 2], [-2, -2, -1, -1]],
  [[3, 3, 4, 3], [3, 5, 4, 5], [3, 2, 3, 3], [4, 4, 5, 5], [1, 1, 2, 1], [4, 3, 4, 4], [-2, -2, -2, -3], [-1, -1, -1, -1], [2, 3, 2, 2], [-1, 0, -1, -2], [-2, -3, -3, -2], [2, 2, 3, 3], [-2, -1, -2, -2]],
  [[3, 2, 2, 1], [1, 3, 1, 2], [3, 1, 3, 2], [4, 4, 3, 3], [2, 1, 2, 1], [5, 5, 4, 4], [2, 1, 1, 0], [-1, -1, -1, -1], [-3, -2, -2, -2], [2, 2, 1, 1], [-1, 0, -1, -1], [3, 3, 2, 2], [-2, -2, -1, -1]],
];
// VEDIC_NODES[category][NorthNode, SouthNode][angle]
const VEDIC_NODES: number[][][] = [
  [[5, 2, 4, 3], [-3, -1, -2, -1]],
  [[1, 1, 2, 3], [-1, -1, -1, -3]],
  [[-1, -2, -3, -1], [-1, -2, -3, -1]],
  [[0, 2, 1, 1], [1, 3, 1, 1]],
  [[-1, 0, -2, -1], [2, 4, 3, 3]],
  [[5, 4, 3, 3], [-3, -3, -2, -2]],
];
// [benefit, intensity, volatility] multipliers; own lines take the first row.
const ASPECT_MULTIPLIERS: Record<string, [number, number, number]> = {
  Conjunction: [1.0, 1.0, 0.0],
  Trine: [0.7, 0.6, 0.0],
  Sextile: [0.7, 0.6, 0.0],
  Square: [0.35, 0.85, 0.8],
  Quincunx: [0.3, 0.4, 0.3],
  Opposition: [0.3, 0.8, 0.7],
  Sesquisquare: [0.25, 0.7, 0.5],
};

interface Settings {
  kernel: 'Linear' | 'Gaussian' | 'Exponential';
  p: number;
  maxKm: number;
  volatilityPenalty: number;
  aspectLines: boolean;
  eastWest: boolean;
  zenithBelt: boolean;
  zenithAmplification: boolean;
  vedic: boolean;
  excluded: Set<string>;
  adventure: number;
  material: number;
}

const BALANCED: Settings = {
  kernel: 'Gaussian', p: 180, maxKm: 500, volatilityPenalty: 0.3, aspectLines: true, eastWest: false, zenithBelt: false,
  zenithAmplification: false, vedic: false, excluded: new Set(), adventure: 1, material: 1,
};

const num = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

// An unreadable configuration scores as the balanced preset, as the engine does.
function readConfig(c: ScoutConfig | undefined): Settings {
  if (!c || typeof c !== 'object' || !['Linear', 'Gaussian', 'Exponential'].includes(c.kernel_type)) return BALANCED;
  if (!num(c.kernel_parameter) || !num(c.max_distance_km) || !num(c.volatility_penalty)) return BALANCED;
  const m = c.modules ?? {};
  return {
    kernel: c.kernel_type,
    p: c.kernel_parameter,
    maxKm: c.max_distance_km,
    volatilityPenalty: c.volatility_penalty,
    aspectLines: m.aspect_lines_enabled ?? true,
    eastWest: m.east_west_asymmetry ?? false,
    zenithBelt: m.zenith_belt ?? false,
    zenithAmplification: m.zenith_amplification ?? false,
    vedic: m.vedic_mode ?? false,
    excluded: new Set(m.excluded_planets ?? []),
    adventure: m.adventure_factor ?? 1,
    material: m.material_factor ?? 1,
  };
}

function kernel(d: number, s: Settings): number {
  if (s.kernel === 'Linear') return Math.max(1 - d / s.p, 0);
  if (s.kernel === 'Exponential') return Math.exp(-d / s.p);
  const x = d / s.p;
  return Math.exp(-0.5 * (x * x));
}

export function categoryRating(body: string, angle: string, category: number, vedic: boolean): number {
  const a = ANGLES.indexOf(angle);
  if (a < 0) return 0;
  if (vedic && (body === 'NorthNode' || body === 'SouthNode')) return VEDIC_NODES[category]![body === 'NorthNode' ? 0 : 1]![a]!;
  const b = BODIES.indexOf(body);
  return b < 0 ? 0 : RATINGS[category]![b]![a]!;
}

function preferenceScale(body: string, s: Settings): number {
  const m = Math.min(Math.max(s.material, 0.7), 1.3);
  const a = Math.min(Math.max(s.adventure, 0.7), 1.3);
  if (body === 'Sun' || body === 'Venus') return m;
  if (body === 'Jupiter' || body === 'SouthNode') return 2 - m;
  if (body === 'Neptune') return (2 - m) * a;
  if (body === 'Uranus' || body === 'Pluto') return a;
  return 1;
}

const clamp = (x: number, lo: number, hi: number) => Math.min(Math.max(x, lo), hi);

interface Prepared {
  line: ScoutLine;
  minLat: number;
  maxLat: number;
  minLon: number;
  maxLon: number;
  buffer: number;
}

function prepare(line: ScoutLine, maxKm: number): Prepared {
  if (line.points.length === 0) return { line, minLat: -90, maxLat: 90, minLon: -180, maxLon: 180, buffer: 0 };
  let minLat = Infinity, maxLat = -Infinity, minLon = Infinity, maxLon = -Infinity;
  for (const [a, o] of line.points) {
    minLat = Math.min(minLat, a);
    maxLat = Math.max(maxLat, a);
    minLon = Math.min(minLon, o);
    maxLon = Math.max(maxLon, o);
  }
  return { line, minLat, maxLat, minLon, maxLon, buffer: maxKm / KM_PER_DEG };
}

function inBox(p: Prepared, lat: number, lon: number): boolean {
  if (!(lat >= p.minLat - p.buffer && lat <= p.maxLat + p.buffer)) return false;
  if (p.minLon > p.maxLon) return lon >= p.minLon - p.buffer || lon <= p.maxLon + p.buffer;
  return lon >= p.minLon - p.buffer && lon <= p.maxLon + p.buffer;
}

interface Contribution {
  benefit: number;
  intensity: number;
  volatility: number;
}

function contribution(line: ScoutLine, weight: number, km: number, s: Settings, lat: number, lon: number, zenith: readonly ZenithData[]): Contribution {
  if (s.excluded.has(line.planet) || (line.aspect && !s.aspectLines)) return { benefit: 0, intensity: 0, volatility: 0 };
  const k = kernel(km, s);
  let ew = 1;
  if (s.eastWest && line.angle === 'ASC') ew = lon >= 0 ? 1.03 : 0.97;
  else if (s.eastWest && line.angle === 'DSC') ew = lon < 0 ? 1.03 : 0.97;
  const mod = clamp(ew, 0.4, 1.8);
  let zf = 1;
  if (s.zenithAmplification && !line.aspect && line.angle === 'MC') {
    const z = zenith.find((e) => e.planet === line.planet);
    if (z) {
      const diff = Math.abs(lat - z.declination);
      if (diff <= 2) {
        const x = diff / 0.7;
        zf = 1 + 0.5 * Math.exp(-(x * x) / 2);
      }
    }
  }
  const [bm, im, vm] = line.aspect ? (ASPECT_MULTIPLIERS[line.aspect] ?? ASPECT_MULTIPLIERS.Conjunction!) : [1, 1, 0];
  const out = { benefit: k * weight * bm * mod * zf, intensity: k * Math.abs(weight) * im * mod * zf, volatility: 0 };
  if (weight !== 0) {
    let v = vm > 0 ? k * Math.abs(weight) * vm : 0;
    const floor = line.planet === 'NorthNode' ? 0.3 : line.planet === 'Neptune' || line.planet === 'Pluto' ? 0.25 : 0;
    if (floor > 0) v = Math.max(v, floor * k * Math.abs(weight));
    out.volatility = v;
  }
  return out;
}

function zenithBelt(lat: number, zenith: readonly ZenithData[], category: number, s: Settings): number {
  let sum = 0;
  for (const z of zenith) {
    if (Math.abs(z.declination) > 85 || s.excluded.has(z.planet)) continue;
    const d = lat - z.declination;
    if (Math.abs(d) > 3) continue;
    const r = categoryRating(z.planet, 'MC', category, s.vedic);
    if (r === 0) continue;
    const w = ((2 * r) / 5) * preferenceScale(z.planet, s);
    const harsh = ['Saturn', 'Mars', 'Pluto', 'SouthNode'].includes(z.planet);
    sum += 0.6 * Math.exp(-(d * d) / 2) * w * (w < 0 && harsh ? 1.3 : 1);
  }
  return clamp(sum, -1.5, 1.5);
}

const sortKey = (x: number) => (Number.isNaN(x) ? -Infinity : x);

function nature(mixed: boolean, benefit: number): string {
  if (mixed) return 'mixed';
  if (benefit > 52) return 'beneficial';
  if (benefit < 48) return 'challenging';
  return 'mixed';
}

/**
 * The ranking of `cities` for one category (engine code 0 to 5), sorted by benefit minus the
 * volatility penalty times volatility; the same records as the engine's category scout.
 */
export function scoreCategory(
  cities: readonly ScoutCity[],
  lines: readonly ScoutLine[],
  category: number,
  config: ScoutConfig | undefined,
  zenith: readonly ZenithData[] = [],
): EngineCityRanking[] {
  const s = readConfig(config);
  const rated = lines
    .map((line) => ({ line, rating: categoryRating(line.planet, line.angle, category, s.vedic) }))
    .filter((x) => x.rating !== 0)
    .map((x) => ({ prep: prepare(x.line, s.maxKm), weight: preferenceScale(x.line.planet, s) * ((2 * x.rating) / 5) }));
  const out: { r: EngineCityRanking; key: number; pos: number }[] = [];
  for (const c of cities) {
    const kept: { line: ScoutLine; weight: number; km: number }[] = [];
    const at: [number, number] = [c.lat, c.lon];
    for (const { prep, weight } of rated) {
      if (!inBox(prep, c.lat, c.lon)) continue;
      const km = trackPolylineDistanceKm(at, prep.line.points, EARLY_EXIT_KM);
      if (km <= s.maxKm) kept.push({ line: prep.line, weight, km });
    }
    if (kept.length === 0) continue;
    kept.sort((a, b) => sortKey(a.km) - sortKey(b.km)); // stable
    const contrib = kept.map((k) => contribution(k.line, k.weight, k.km, s, c.lat, c.lon, zenith));
    const order = contrib.map((x, i) => ({ x, i })).sort((a, b) => sortKey(Math.abs(b.x.benefit)) - sortKey(Math.abs(a.x.benefit)) || a.i - b.i);
    let B = 0, I = 0, P = 0, N = 0, V = 0;
    for (let t = 0; t < order.length && t < 7; t++) {
      const w = RANK_WEIGHTS[t]!;
      const x = order[t]!.x;
      B += w * x.benefit;
      I += w * x.intensity;
      P += w * Math.max(x.benefit, 0);
      N += w * Math.max(-x.benefit, 0);
      V += w * x.volatility;
    }
    const zb = s.zenithBelt ? zenithBelt(c.lat, zenith, category, s) : 0;
    const benefit = clamp(50 + 10.5 * (B + zb), 0, 100);
    const intensity = clamp(21 * I, 0, 100);
    const volatility = clamp(42 * Math.max(Math.sqrt(P * N), V), 0, 100);
    const mixed = P > 0.5 && N > 0.5;
    const r: EngineCityRanking = {
      city_name: c.name,
      country: c.country,
      latitude: c.lat,
      longitude: c.lon,
      benefit_score: benefit,
      intensity_score: intensity,
      volatility_score: volatility,
      mixed_flag: mixed,
      top_influences: kept.slice(0, 3).map((k) => [k.line.planet, k.line.angle, k.km]),
      nature: nature(mixed, benefit),
      ...(c.admin1 != null ? { admin1: c.admin1 } : {}),
    };
    out.push({ r, key: sortKey(benefit - s.volatilityPenalty * volatility), pos: out.length });
  }
  out.sort((a, b) => b.key - a.key || a.pos - b.pos);
  return out.map((o) => o.r);
}
