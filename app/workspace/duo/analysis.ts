// Duo mode's analysis: where one person's planetary lines meet the other's, grouped into
// places, scored for a purpose, themed, interpreted and ranked. Pure functions over line
// records; places are named after, and listed only near, a city of the shipped list.
import type { LatLng, PlanetaryLine } from '../../engine/records';
import { CAP_GROUP_SIZE, cappedPolyline, EARTH_RADIUS_KM, haversineKm, vectorAngle, vectorAngleTo, type CappedPolyline } from '../../shared/sphere';
import type { City } from '../../places/cities';
import { countryName } from '../../shared/countries';
import { nearestCityFinder } from '../../places/nearest';
import { planetDisplayName } from '../../shared/bodies';

export type DuoMode = 'honeymoon' | 'relocation' | 'travel' | 'business';

export interface DuoModeInfo {
  key: DuoMode;
  label: string;
  /** the menu's emoji */
  icon: string;
  /** the same drawn with the studio's symbol fonts (emoji fonts are not shipped) */
  glyph: string;
  description: string;
}

export const DUO_MODES: readonly DuoModeInfo[] = [
  {
    key: 'honeymoon',
    label: 'Honeymoon',
    icon: '💕',
    glyph: '♥',
    description: 'Find destinations where Venus and Moon energies support romantic connection, emotional bonding, and shared pleasure',
  },
  {
    key: 'relocation',
    label: 'Relocation',
    icon: '🏠',
    glyph: '⌂',
    description: 'Discover cities where Jupiter and Sun lines support building foundations, career success, and long-term stability together',
  },
  {
    key: 'travel',
    label: 'Travel',
    icon: '✈️',
    glyph: '✈',
    description: 'Plan adventures where Jupiter, Mercury, and Uranus energies bring expansion, discovery, and shared experiences',
  },
  {
    key: 'business',
    label: 'Business',
    icon: '💼',
    glyph: '◆',
    description: 'Find locations where Sun, Jupiter, and Saturn lines support professional success, recognition, and financial growth',
  },
];

export const DEFAULT_DUO_MODE: DuoMode = 'honeymoon';
export const isDuoMode = (v: unknown): v is DuoMode => DUO_MODES.some((m) => m.key === v);
export const modeInfo = (mode: DuoMode): DuoModeInfo => DUO_MODES.find((m) => m.key === mode)!;

type Weights = Record<DuoMode, number>;
const w = (honeymoon: number, relocation: number, travel: number, business: number): Weights => ({ honeymoon, relocation, travel, business });

/** Planet weights by mode; a planet not listed weighs 1. */
export const PLANET_WEIGHTS: Readonly<Record<string, Weights>> = {
  Sun: w(1, 1.3, 1.2, 1.5),
  Moon: w(1.5, 1.2, 1, 0.7),
  Mercury: w(0.8, 1, 1.3, 1.3),
  Venus: w(2, 1, 1.2, 0.8),
  Mars: w(0.7, 0.8, 1, 1.2),
  Jupiter: w(1.2, 1.5, 1.5, 1.5),
  Saturn: w(0.5, 1, 0.6, 1.3),
  Uranus: w(0.6, 0.7, 1.2, 1),
  Neptune: w(1.3, 0.8, 1.1, 0.5),
  Pluto: w(0.6, 0.9, 0.7, 1.2),
  Chiron: w(0.8, 1.1, 0.9, 0.6),
  NorthNode: w(1.4, 1.5, 1.1, 1.2),
  SouthNode: w(0.3, 0.4, 0.5, 0.3),
};

/** Angle weights by mode; an angle not listed weighs 1. */
export const ANGLE_WEIGHTS: Readonly<Record<string, Weights>> = {
  MC: w(0.8, 1.2, 0.9, 1.5),
  IC: w(1, 1.3, 0.8, 0.7),
  ASC: w(1.2, 1, 1.2, 1.2),
  DSC: w(1.5, 1, 1.1, 1),
};

/** Two lines meet when they come this close; an approach under EXACT_KM is exact. */
export const MEET_KM = 300;
export const EXACT_KM = 50;
/** An intersection joins a group when within this distance of the group's first. */
export const GROUP_KM = 200;
/** Equator crossings of the two North Node lines closer than this (degrees) are aligned. */
export const NODE_ALIGN_DEG = 5;
export const NODE_BAND_DEG = 15;
export const MAX_LOCATIONS = 20;
/** A place is listed only with a shipped city this near (km), and named after the nearest: lines
 *  meet far out at sea and, all meridians converging, near the poles, where no one can go. */
export const SPOT_CITY_KM = 300;
/** How an analysis that could not read the city list fails. */
export const CITIES_FAILED = 'The city list could not be loaded';
export const BONUS_CAP = 20;

export interface LineRef {
  planet: string;
  lineType: string;
}

export interface Intersection {
  lat: number;
  lng: number;
  person1Line: LineRef;
  person2Line: LineRef;
  /** km, the closest approach of the two lines */
  distance: number;
  isExact: boolean;
}

export interface SpotLine extends LineRef {
  distance: number;
}

export interface CompatibleLocation {
  lat: number;
  lng: number;
  person1Score: number;
  person2Score: number;
  combinedScore: number;
  overlapBonus: number;
  person1Lines: SpotLine[];
  person2Lines: SpotLine[];
  interpretation: string;
  themes: string[];
  /** the smallest approach among the place's intersections (orders ties) */
  closestKm: number;
  cityName?: string;
  country?: string;
  /** ISO code of `country`, for its flag */
  countryCode?: string;
}

export interface CompatibilityAnalysis {
  mode: DuoMode;
  topLocations: CompatibleLocation[];
  totalIntersections: number;
  bestForRomance: CompatibleLocation | null;
  bestForGrowth: CompatibleLocation | null;
  bestForSuccess: CompatibleLocation | null;
  person1Name: string;
  person2Name: string;
}

// ---------------------------------------------------------------------------------------------
// Closest approach of two polylines on the sphere.

const DEG = 180 / Math.PI;

/** A polyline prepared for many comparisons: the shared capped polyline (unit vectors, caps over
 *  runs of CAP_GROUP_SIZE segments), and a bounding cap per segment. */
export interface PreparedLine extends CappedPolyline {
  /** per segment: its middle direction x, y, z and the angle from there to its ends */
  segCaps: Float64Array;
}

export function prepareLine(points: readonly LatLng[]): PreparedLine {
  // rounded as this analysis always has: radians by the factor π/180, radii by atan2
  const { v, segments, caps } = cappedPolyline(points, { radians: 'factor', angle: 'atan2' });
  const segCaps = new Float64Array(4 * segments);
  for (let i = 0; i < segments; i++) {
    const mx = v[3 * i]! + v[3 * i + 3]!;
    const my = v[3 * i + 1]! + v[3 * i + 4]!;
    const mz = v[3 * i + 2]! + v[3 * i + 5]!;
    const len = Math.hypot(mx, my, mz);
    // antipodal ends have no middle: such a segment is never skipped
    if (len < 1e-9) segCaps.set([1, 0, 0, Infinity], 4 * i);
    else segCaps.set([mx / len, my / len, mz / len, vectorAngleTo(v, i, mx / len, my / len, mz / len)], 4 * i);
  }
  return { v, segments, caps, segCaps };
}

// Scratch result of the segment routines: angle and the meeting point (unnormalised).
const hit = { angle: Infinity, x: 0, y: 0, z: 0 };

/**
 * Nearest approach of point p to the minor arc a–b: writes the angle and the midpoint between p
 * and its nearest arc point into `hit` when closer than `hit.angle`.
 */
function pointToArc(p: Float64Array, pi: number, a: Float64Array, ai: number): void {
  const px = p[pi]!, py = p[pi + 1]!, pz = p[pi + 2]!;
  const ax = a[ai]!, ay = a[ai + 1]!, az = a[ai + 2]!;
  const bx = a[ai + 3]!, by = a[ai + 4]!, bz = a[ai + 5]!;
  let nx = ay * bz - az * by;
  let ny = az * bx - ax * bz;
  let nz = ax * by - ay * bx;
  const nl = Math.hypot(nx, ny, nz);
  let fx: number, fy: number, fz: number;
  let angle: number;
  let inside = false;
  if (nl > 1e-12) {
    nx /= nl;
    ny /= nl;
    nz /= nl;
    const s = px * nx + py * ny + pz * nz;
    fx = px - s * nx;
    fy = py - s * ny;
    fz = pz - s * nz;
    // the foot lies on the arc when it is on a's side of b and b's side of a
    const sideA = (ay * fz - az * fy) * nx + (az * fx - ax * fz) * ny + (ax * fy - ay * fx) * nz;
    const sideB = (fy * bz - fz * by) * nx + (fz * bx - fx * bz) * ny + (fx * by - fy * bx) * nz;
    inside = sideA >= 0 && sideB >= 0 && Math.hypot(fx, fy, fz) > 1e-12;
    angle = inside ? Math.asin(Math.min(1, Math.abs(s))) : Infinity;
  } else {
    fx = ax;
    fy = ay;
    fz = az;
    angle = Infinity;
  }
  if (!inside) {
    const da = vectorAngle(px, py, pz, ax, ay, az);
    const db = vectorAngle(px, py, pz, bx, by, bz);
    if (da <= db) {
      angle = da;
      fx = ax;
      fy = ay;
      fz = az;
    } else {
      angle = db;
      fx = bx;
      fy = by;
      fz = bz;
    }
  } else {
    const fl = Math.hypot(fx, fy, fz);
    fx /= fl;
    fy /= fl;
    fz /= fl;
  }
  if (angle < hit.angle) {
    hit.angle = angle;
    hit.x = px + fx;
    hit.y = py + fy;
    hit.z = pz + fz;
  }
}

/** Whether segment i of line a crosses segment j of line b; a crossing is written to `hit` at 0. */
function segmentsCross(a: Float64Array, i: number, b: Float64Array, j: number): boolean {
  const ai = 3 * i;
  const bj = 3 * j;
  const ax = a[ai]!, ay = a[ai + 1]!, az = a[ai + 2]!, bx = a[ai + 3]!, by = a[ai + 4]!, bz = a[ai + 5]!;
  const cx = b[bj]!, cy = b[bj + 1]!, cz = b[bj + 2]!, dx = b[bj + 3]!, dy = b[bj + 4]!, dz = b[bj + 5]!;
  // plane normals of the two arcs
  const n1x = ay * bz - az * by, n1y = az * bx - ax * bz, n1z = ax * by - ay * bx;
  const sc = n1x * cx + n1y * cy + n1z * cz;
  const sd = n1x * dx + n1y * dy + n1z * dz;
  if (!(sc * sd < 0)) return false;
  const n2x = cy * dz - cz * dy, n2y = cz * dx - cx * dz, n2z = cx * dy - cy * dx;
  const sa = n2x * ax + n2y * ay + n2z * az;
  const sb = n2x * bx + n2y * by + n2z * bz;
  // Each arc's ends on opposite sides of the other's plane, and both arcs in one hemisphere
  // (they are short): the arcs cross, where the two planes meet.
  if (!(sa * sb < 0) || (ax + bx) * (cx + dx) + (ay + by) * (cy + dy) + (az + bz) * (cz + dz) <= 0) return false;
  let x = n1y * n2z - n1z * n2y;
  let y = n1z * n2x - n1x * n2z;
  let z = n1x * n2y - n1y * n2x;
  if (x * (ax + bx) + y * (ay + by) + z * (az + bz) < 0) {
    x = -x;
    y = -y;
    z = -z;
  }
  hit.angle = 0;
  hit.x = x;
  hit.y = y;
  hit.z = z;
  return true;
}

/** Segments that do not cross: the nearest approach of an end of one to the other. */
function segmentsApproach(a: Float64Array, i: number, b: Float64Array, j: number): void {
  pointToArc(a, 3 * i, b, 3 * j);
  pointToArc(a, 3 * i + 3, b, 3 * j);
  pointToArc(b, 3 * j, a, 3 * i);
  pointToArc(b, 3 * j + 3, a, 3 * i);
}

export interface Approach {
  /** km */
  distance: number;
  /** the meeting point: the crossing, or the middle of the two nearest points */
  lat: number;
  lng: number;
}

/**
 * The closest approach of two polylines (consecutive points joined by minor arcs, so a step
 * across the ±180° meridian is the short way over it), when it is at most `maxKm`; null when
 * farther or when a line has fewer than two points. Two lines that cross are 0 km apart.
 */
export function closestApproach(first: PreparedLine | readonly LatLng[], second: PreparedLine | readonly LatLng[], maxKm = MEET_KM): Approach | null {
  const a = 'v' in first ? first : prepareLine(first);
  const b = 'v' in second ? second : prepareLine(second);
  if (a.segments < 1 || b.segments < 1) return null;
  const limit = maxKm / EARTH_RADIUS_KM;
  hit.angle = Infinity;
  const ga = a.caps.length / 4;
  const gb = b.caps.length / 4;
  const ac = a.caps, bc = b.caps, as = a.segCaps, bs = b.segCaps;
  // Two caps are close enough when the angle between their centres is at most the reach plus
  // both radii: compared as cosines, no trigonometry per pair.
  const near = (ax: number, ay: number, az: number, bx: number, by: number, bz: number, reach: number) =>
    reach >= Math.PI || ax * bx + ay * by + az * bz >= Math.cos(reach);
  // Segment pairs whose caps lie within the reach; first looking only for a crossing (cheap sign
  // tests), then, without one, for the nearest approach.
  const pairs: number[] = [];
  for (let g = 0; g < ga; g++) {
    const ca = 4 * g;
    for (let h = 0; h < gb; h++) {
      const cb = 4 * h;
      if (!near(ac[ca]!, ac[ca + 1]!, ac[ca + 2]!, bc[cb]!, bc[cb + 1]!, bc[cb + 2]!, limit + ac[ca + 3]! + bc[cb + 3]!)) continue;
      const iTo = Math.min((g + 1) * CAP_GROUP_SIZE, a.segments);
      const jTo = Math.min((h + 1) * CAP_GROUP_SIZE, b.segments);
      for (let i = g * CAP_GROUP_SIZE; i < iTo; i++) {
        const si = 4 * i;
        for (let j = h * CAP_GROUP_SIZE; j < jTo; j++) {
          const sj = 4 * j;
          if (!near(as[si]!, as[si + 1]!, as[si + 2]!, bs[sj]!, bs[sj + 1]!, bs[sj + 2]!, limit + as[si + 3]! + bs[sj + 3]!)) continue;
          if (segmentsCross(a.v, i, b.v, j)) return approachOf(hit);
          pairs.push(i, j);
        }
      }
    }
  }
  for (let k = 0; k < pairs.length; k += 2) {
    const i = pairs[k]!;
    const j = pairs[k + 1]!;
    if (!near(as[4 * i]!, as[4 * i + 1]!, as[4 * i + 2]!, bs[4 * j]!, bs[4 * j + 1]!, bs[4 * j + 2]!, Math.min(limit, hit.angle) + as[4 * i + 3]! + bs[4 * j + 3]!)) continue;
    segmentsApproach(a.v, i, b.v, j);
  }
  return hit.angle <= limit ? approachOf(hit) : null;
}

function approachOf(h: typeof hit): Approach {
  const len = Math.hypot(h.x, h.y, h.z);
  const lat = len > 0 ? Math.asin(Math.max(-1, Math.min(1, h.z / len))) * DEG : 0;
  const lng = len > 0 ? Math.atan2(h.y, h.x) * DEG : 0;
  return { distance: h.angle * EARTH_RADIUS_KM, lat, lng };
}

// ---------------------------------------------------------------------------------------------
// Intersections and grouping.

/** Every meeting of a line of the first person with a line of the second. */
export function findIntersections(person1: readonly PlanetaryLine[], person2: readonly PlanetaryLine[]): Intersection[] {
  const second = person2.filter((l) => l.points.length >= 2).map((l) => ({ line: l, prepared: prepareLine(l.points) }));
  const out: Intersection[] = [];
  for (const l1 of person1) {
    if (l1.points.length < 2) continue;
    const p1 = prepareLine(l1.points);
    for (const { line: l2, prepared: p2 } of second) {
      const a = closestApproach(p1, p2);
      if (!a) continue;
      out.push({
        lat: a.lat,
        lng: a.lng,
        person1Line: { planet: l1.planet, lineType: l1.lineType },
        person2Line: { planet: l2.planet, lineType: l2.lineType },
        distance: a.distance,
        isExact: a.distance < EXACT_KM,
      });
    }
  }
  return out;
}

/** Groups in order: an ungrouped intersection takes every later ungrouped one within GROUP_KM of it. */
export function groupIntersections(list: readonly Intersection[]): Intersection[][] {
  const taken = new Array<boolean>(list.length).fill(false);
  const groups: Intersection[][] = [];
  for (let i = 0; i < list.length; i++) {
    if (taken[i]) continue;
    taken[i] = true;
    const first = list[i]!;
    const group = [first];
    for (let j = i + 1; j < list.length; j++) {
      if (taken[j]) continue;
      const o = list[j]!;
      if (haversineKm(first.lat, first.lng, o.lat, o.lng) <= GROUP_KM) {
        taken[j] = true;
        group.push(o);
      }
    }
    groups.push(group);
  }
  return groups;
}

const isNode = (planet: string) => planet === 'NorthNode' || planet === 'SouthNode';

/** Where the first North Node line of a list crosses the equator (degrees), else its middle point's longitude; null without one. */
export function nodeEquatorLongitude(lines: readonly PlanetaryLine[]): number | null {
  const node = lines.find((l) => l.planet === 'NorthNode');
  if (!node || node.points.length === 0) return null;
  const p = node.points;
  for (let i = 0; i + 1 < p.length; i++) {
    const [lat1, lng1] = p[i]!;
    const [lat2, lng2] = p[i + 1]!;
    if (Math.abs(lng2 - lng1) > 180) continue;
    if ((lat1 <= 0 && lat2 >= 0) || (lat1 >= 0 && lat2 <= 0)) {
      const k = Math.abs(lat1) / (Math.abs(lat1) + Math.abs(lat2) + 1e-9);
      return lng1 + k * (lng2 - lng1);
    }
  }
  return p[Math.floor(p.length / 2)]![1];
}

export function nodesAligned(person1: readonly PlanetaryLine[], person2: readonly PlanetaryLine[]): boolean {
  const a = nodeEquatorLongitude(person1);
  const b = nodeEquatorLongitude(person2);
  if (a === null || b === null) return false;
  let d = Math.abs(a - b) % 360;
  if (d > 180) d = 360 - d;
  return d < NODE_ALIGN_DEG;
}

// ---------------------------------------------------------------------------------------------
// Scores, themes, interpretation.

export function baseValue(distanceKm: number): number {
  if (distanceKm < 50) return 100;
  if (distanceKm < 100) return 90;
  if (distanceKm < 200) return 75;
  if (distanceKm < 300) return 60;
  return 40;
}

const weightOf = (table: Readonly<Record<string, Weights>>, key: string, mode: DuoMode) => (Object.hasOwn(table, key) ? table[key]![mode] : 1);

/** A person's score over its distinct lines at a place: the mean weighted value, at most 100. */
export function personScore(lines: readonly SpotLine[], mode: DuoMode): number {
  let sum = 0;
  for (const l of lines) sum += baseValue(l.distance) * weightOf(PLANET_WEIGHTS, l.planet, mode) * weightOf(ANGLE_WEIGHTS, l.lineType, mode);
  return Math.min(100, sum / Math.max(1, lines.length));
}

/** The distinct lines of one person in a group, in first-seen order, each with its smallest distance. */
function distinctLines(group: readonly Intersection[], which: 'person1Line' | 'person2Line'): SpotLine[] {
  const byKey = new Map<string, SpotLine>();
  for (const x of group) {
    const l = x[which];
    const key = `${l.planet}|${l.lineType}`;
    const old = byKey.get(key);
    if (!old) byKey.set(key, { planet: l.planet, lineType: l.lineType, distance: x.distance });
    else if (x.distance < old.distance) old.distance = x.distance;
  }
  return [...byKey.values()];
}

/** 5 per exact and 2 per intersection, at most 20; with aligned nodes, node intersections count nothing. */
export function overlapBonus(group: readonly Intersection[], aligned: boolean): number {
  const counted = aligned ? group.filter((x) => !isNode(x.person1Line.planet) && !isNode(x.person2Line.planet)) : group;
  const exact = counted.filter((x) => x.isExact).length;
  return Math.min(BONUS_CAP, 5 * exact + 2 * counted.length);
}

const THEMES: readonly [planet: string, theme: string][] = [
  ['Venus', 'Romance'],
  ['Jupiter', 'Growth'],
  ['Sun', 'Success'],
  ['Moon', 'Comfort'],
  ['Saturn', 'Stability'],
  ['NorthNode', 'Destiny'],
  ['Chiron', 'Healing'],
];

export function themesOf(planets: ReadonlySet<string>): string[] {
  return THEMES.filter(([p]) => planets.has(p)).map(([, t]) => t);
}

const ROMANCE_PHRASE: Record<DuoMode, string> = {
  honeymoon: 'romantic connection',
  relocation: 'building a life together',
  travel: 'shared adventures',
  business: 'professional partnership',
};
const DESTINY: Record<DuoMode, string> = {
  honeymoon: 'Fated romantic energy — this place pulls you both toward shared destiny.',
  relocation: "Soul-purpose convergence — a place to grow into who you're meant to become together.",
  travel: 'A growth-oriented adventure aligned with both your life paths.',
  business: 'Career destiny zone — professional goals align with deeper purpose here.',
};
const HEALING: Record<DuoMode, string> = {
  honeymoon: 'Deep healing through love — emotional wounds find resolution together here.',
  relocation: 'A place of profound mutual healing and long-term wellbeing.',
  travel: 'A healing journey — this destination brings restoration and renewal.',
  business: 'Transformative professional energy — past wounds become strengths here.',
};
export const NO_SENTENCE = 'A place where your energies align.';

const firstTwoPlanets = (lines: readonly SpotLine[]) => [...new Set(lines.map((l) => planetDisplayName(l.planet)))].slice(0, 2).join(' & ');

export function interpretationOf(person1: readonly SpotLine[], person2: readonly SpotLine[], themes: readonly string[], mode: DuoMode): string {
  const sentences: string[] = [];
  if (person1.length > 0 && person2.length > 0) sentences.push(`Your ${firstTwoPlanets(person1)} lines meet their ${firstTwoPlanets(person2)} lines here.`);
  const planets = new Set([...person1, ...person2].map((l) => l.planet));
  const has = (p: string) => planets.has(p);
  if (has('Venus') && has('Moon')) sentences.push(`Strong emotional and romantic resonance for ${ROMANCE_PHRASE[mode]}.`);
  else if (has('Jupiter') && has('Sun')) sentences.push('Excellent for growth and shared success.');
  else if (has('NorthNode') && has('Chiron')) sentences.push('A place of fated healing — soul-purpose aligned with deep transformation.');
  else if (has('NorthNode')) sentences.push(DESTINY[mode]);
  else if (has('Chiron')) sentences.push(HEALING[mode]);
  else if (themes.length > 0) sentences.push(`Themes: ${themes.join(', ')}.`);
  return sentences.length > 0 ? sentences.join(' ') : NO_SENTENCE;
}

const round2 = (x: number) => Math.round(x * 100) / 100;

/** One group of intersections as a scored place. */
export function scoreGroup(group: readonly Intersection[], mode: DuoMode, aligned: boolean): CompatibleLocation {
  const lat = group.reduce((s, x) => s + x.lat, 0) / group.length;
  const lng = group.reduce((s, x) => s + x.lng, 0) / group.length;
  const person1Lines = distinctLines(group, 'person1Line');
  const person2Lines = distinctLines(group, 'person2Line');
  const s1 = personScore(person1Lines, mode);
  const s2 = personScore(person2Lines, mode);
  const bonus = overlapBonus(group, aligned);
  const themes = themesOf(new Set([...person1Lines, ...person2Lines].map((l) => l.planet)));
  return {
    lat: round2(lat),
    lng: round2(lng),
    person1Score: Math.round(s1),
    person2Score: Math.round(s2),
    combinedScore: Math.round(0.4 * s1 + 0.4 * s2 + bonus),
    overlapBonus: Math.round(bonus),
    person1Lines,
    person2Lines,
    interpretation: interpretationOf(person1Lines, person2Lines, themes, mode),
    themes,
    closestKm: Math.min(...group.map((x) => x.distance)),
  };
}

/** Best first; ties by the closer approach, then latitude, then longitude. */
export function compareLocations(a: CompatibleLocation, b: CompatibleLocation): number {
  return b.combinedScore - a.combinedScore || a.closestKm - b.closestKm || a.lat - b.lat || a.lng - b.lng;
}

const nodeHeavy = (l: CompatibleLocation) => [...l.person1Lines, ...l.person2Lines].filter((x) => isNode(x.planet)).length >= 2;
export const nodeBand = (lng: number) => Math.floor((lng + 180) / NODE_BAND_DEG);

/** Of the places with two or more node lines, only the first in each 15° longitude band stays. */
export function thinNodes(sorted: readonly CompatibleLocation[]): CompatibleLocation[] {
  const bands = new Set<number>();
  const out: CompatibleLocation[] = [];
  for (const l of sorted) {
    if (nodeHeavy(l)) {
      const band = nodeBand(l.lng);
      if (bands.has(band)) continue;
      bands.add(band);
    }
    out.push(l);
  }
  return out;
}

/** Names a place after the shipped city nearest it within SPOT_CITY_KM; null when there is none. */
export type SpotNamer = (lat: number, lng: number) => Pick<CompatibleLocation, 'cityName' | 'country' | 'countryCode'> | null;

export function spotNamer(cities: readonly City[]): SpotNamer {
  const nearest = nearestCityFinder(cities);
  return (lat, lng) => {
    const c = nearest(lat, lng, SPOT_CITY_KM);
    return c && { cityName: c.name, country: countryName(c.countryCode), countryCode: c.countryCode };
  };
}

/**
 * The whole analysis of two persons' visible planetary lines. With a city list only the places
 * within SPOT_CITY_KM of a city are ranked, each named after its nearest; without one (the
 * scoring alone) every place is ranked, unnamed.
 */
export function analyzeCompatibility(
  person1: readonly PlanetaryLine[],
  person2: readonly PlanetaryLine[],
  mode: DuoMode,
  person1Name = 'You',
  person2Name = 'Partner',
  cities: readonly City[] | null = null,
): CompatibilityAnalysis {
  const intersections = findIntersections(person1, person2);
  const aligned = nodesAligned(person1, person2);
  let places = groupIntersections(intersections).map((g) => scoreGroup(g, mode, aligned)).sort(compareLocations);
  if (cities) {
    const name = spotNamer(cities);
    // named before thinning, so that a place nobody can reach never takes a node band's one seat
    places = places.flatMap((l) => {
      const n = name(l.lat, l.lng);
      return n ? [{ ...l, ...n }] : [];
    });
  }
  const kept = thinNodes(places);
  const withTheme = (t: string) => kept.find((l) => l.themes.includes(t)) ?? null;
  return {
    mode,
    topLocations: kept.slice(0, MAX_LOCATIONS),
    totalIntersections: intersections.length,
    bestForRomance: withTheme('Romance'),
    bestForGrowth: withTheme('Growth'),
    bestForSuccess: withTheme('Success'),
    person1Name,
    person2Name,
  };
}
