// Place analysis: which lines touch a place and how strongly, and which lines a drawn zone holds.
import type { AspectLine, LatLng, ParanLine, PlanetaryLine, ZenithPoint } from '../engine/records';
import { lineSegments } from '../lines/segments';
import { planetColor } from '../shared/bodies';
import { haversineKm, wrapLng } from '../shared/sphere';
import { aspectInfluenceText, influenceAt, MAX_INFLUENCE_KM, planetDisplayName, placeLineText, planetTheme, roundHalfUp, type InfluenceLevel } from './catalogue';
import { lineDistance } from './lineCard';

export interface LineInfluence {
  type: 'planetary' | 'aspect';
  planet: string;
  /** the angle of the line (of an aspect line: the angle it aspects) */
  lineType: string;
  aspectType?: string;
  isHarmonious?: boolean;
  /** km, rounded */
  distance: number;
  /** km from the planet's zenith point, rounded (MC lines) */
  distanceFromZenith?: number;
  /** rounded */
  influenceScore: number;
  influenceLevel: InfluenceLevel;
  color: string;
  interpretation: string;
}

export interface LocationAnalysis {
  latitude: number;
  longitude: number;
  /** the 20 strongest influences, strongest first */
  lines: LineInfluence[];
  aggregateScore: number;
  dominantPlanets: string[];
  overallInterpretation: string;
}

/** The visible lines an analysis reads (the globe's visible-line record fits). */
export interface AnalysisLines {
  planetary: readonly PlanetaryLine[];
  aspects?: readonly AspectLine[];
  zenith?: readonly ZenithPoint[];
}

export const MAX_INFLUENCES = 20;
export const DOMINANT_PLANETS = 3;
/** Challenging aspect lines count this much of a harmonious one. */
export const CHALLENGING_FACTOR = 0.85;

export const NO_INFLUENCE_TEXT =
  'This location has minimal astrological influence based on your birth chart. It is a neutral zone without strong planetary energies.';
export const NO_BIRTH_DATA_TEXT = 'Set birth data to analyze planetary influences at this location';

/** The analysis panel's title: latitude and longitude to two decimals. */
export const analysisTitle = (lat: number, lng: number): string => `${lat.toFixed(2)}°, ${lng.toFixed(2)}°`;

const unique = (xs: readonly string[]) => [...new Set(xs)];

export function overallInterpretation(lines: readonly LineInfluence[], dominantPlanets: readonly string[]): string {
  if (lines.length === 0) return NO_INFLUENCE_TEXT;
  const planetsAt = (level: InfluenceLevel) => unique(lines.filter((l) => l.influenceLevel === level).map((l) => planetDisplayName(l.planet)));
  const zenith = planetsAt('zenith');
  const gold = planetsAt('gold');
  let lead: string;
  if (zenith.length > 0) lead = `EXCEPTIONAL POWER ZONE: ${zenith.join(', ')} at zenith. This is one of the most powerful locations in your astrocartography map. `;
  else if (gold.length > 0) lead = `POWER ZONE: Strong ${gold.join(', ')} influence. This location is highly favorable for related activities. `;
  else if (lines.some((l) => l.influenceLevel === 'strong')) lead = 'NOTABLE INFLUENCE: Several planetary lines affect this area. ';
  else lead = 'MODERATE INFLUENCE: Some planetary energies present. ';
  const themes = dominantPlanets.map(planetTheme).filter((t): t is string => t !== undefined);
  return `${lead}Dominant themes: ${themes.join(', ')}.`;
}

/**
 * The lines that touch a place: each visible planetary and aspect line within 500 km, measured
 * to the line's segments, MC lines also to the planet's zenith point; challenging aspect lines
 * weigh 0.85. The 20 strongest are kept; the aggregate is their rounded mean score and the
 * dominant planets the three with the highest summed scores.
 */
export function analyzeLocation(lat: number, lng: number, lines: AnalysisLines): LocationAnalysis {
  // A place that is not one would read as "minimal influence": say what is wrong instead.
  if (!Number.isFinite(lat) || !Number.isFinite(lng) || Math.abs(lat) > 90) throw new RangeError(`Not a place on the globe: ${lat}, ${lng}`);
  const place: LatLng = [lat, lng];
  const found: LineInfluence[] = [];
  for (const l of lines.planetary) {
    if (l.points.length < 2) continue;
    const d = lineDistance(l.points, l.lineType, MAX_INFLUENCE_KM)(place);
    const z = l.lineType === 'MC' ? lines.zenith?.find((p) => p.planet === l.planet) : undefined;
    const dz = z ? haversineKm(lat, lng, z.latitude, z.longitude) : null;
    const inf = influenceAt(d, dz);
    if (!inf) continue;
    found.push({
      type: 'planetary',
      planet: l.planet,
      lineType: l.lineType,
      distance: roundHalfUp(d),
      ...(dz != null ? { distanceFromZenith: roundHalfUp(dz) } : {}),
      influenceScore: roundHalfUp(inf.score),
      influenceLevel: inf.level,
      color: l.color || planetColor(l.planet),
      interpretation: placeLineText(l.planet, l.lineType),
    });
  }
  for (const l of lines.aspects ?? []) {
    if (l.points.length < 2) continue;
    const d = lineDistance(l.points, l.angle, MAX_INFLUENCE_KM)(place);
    const inf = influenceAt(d);
    if (!inf) continue;
    found.push({
      type: 'aspect',
      planet: l.planet,
      lineType: l.angle,
      aspectType: l.aspectType,
      isHarmonious: l.isHarmonious,
      distance: roundHalfUp(d),
      influenceScore: roundHalfUp(inf.score * (l.isHarmonious ? 1 : CHALLENGING_FACTOR)),
      influenceLevel: inf.level,
      color: l.color || planetColor(l.planet),
      interpretation: `${l.planet} ${l.aspectType}: ${aspectInfluenceText(l.aspectType, l.isHarmonious)}`,
    });
  }
  const kept = [...found].sort((a, b) => b.influenceScore - a.influenceScore).slice(0, MAX_INFLUENCES);
  const sums = new Map<string, number>();
  for (const l of kept) sums.set(l.planet, (sums.get(l.planet) ?? 0) + l.influenceScore);
  const dominantPlanets = [...sums.entries()].sort((a, b) => b[1] - a[1]).slice(0, DOMINANT_PLANETS).map(([p]) => p);
  const aggregateScore = kept.length ? Math.round(kept.reduce((s, l) => s + l.influenceScore, 0) / kept.length) : 0;
  return { latitude: lat, longitude: lng, lines: kept, aggregateScore, dominantPlanets, overallInterpretation: overallInterpretation(kept, dominantPlanets) };
}

// ---- Zones -------------------------------------------------------------------------------------

export interface ZoneBounds {
  north: number;
  south: number;
  /** western edge; greater than `east` when the zone crosses ±180° */
  west: number;
  east: number;
}

export interface ZoneLine {
  type: 'planetary' | 'aspect' | 'paran';
  planet: string;
  lineType: string;
  aspectType?: string;
  planet2?: string;
  angle2?: string;
  /** "Sun MC", "Venus trine to ASC", "Sun MC/Moon ASC Paran" */
  label: string;
}

export interface ZoneAnalysis {
  bounds: ZoneBounds;
  center: { lat: number; lng: number };
  /** the corners, [lat, lng] */
  points: LatLng[];
  linesInZone: ZoneLine[];
  summary: string;
}

export interface ZoneLines {
  planetary: readonly PlanetaryLine[];
  aspects?: readonly AspectLine[];
  parans?: readonly ParanLine[];
}

export const ZONE_MIN_POINTS = 3;
export const ZONE_TOO_FEW_POINTS = 'Draw at least 3 points to define a zone';

/** The hint while drawing, and the caption of a finished zone. */
export const zoneHint = (count: number, finished: boolean): string =>
  finished ? `Zone Active - ${count} points` : `Click to add zone points (${count}/min ${ZONE_MIN_POINTS})`;

export const zoneNotice = (a: ZoneAnalysis): string => `Zone analyzed: ${a.linesInZone.length} lines found`;

/** A zone's outline in one unbroken longitude range: each corner is taken the short way from the
 *  one before, so a zone drawn across ±180° runs on past 180 (or below −180) instead of wrapping. */
interface Ring {
  /** [lng, lat] in the unbroken range */
  pts: [number, number][];
}

function unwrapRing(corners: readonly LatLng[]): Ring {
  const pts: [number, number][] = [];
  for (const [lat, lng] of corners) {
    const prev = pts[pts.length - 1];
    pts.push([prev ? prev[0] + wrapLng(lng - prev[0]) : wrapLng(lng), lat]);
  }
  return { pts };
}

/** Even-odd ray test in the plane of longitude and latitude (no shift). */
function insidePlane(ring: Ring, x: number, y: number): boolean {
  let inside = false;
  const n = ring.pts.length;
  for (let i = 0, j = n - 1; i < n; j = i++) {
    const [xi, yi] = ring.pts[i]!;
    const [xj, yj] = ring.pts[j]!;
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

const SHIFTS = [0, 360, -360];

function insideRing(ring: Ring, [lat, lng]: LatLng): boolean {
  return SHIFTS.some((s) => insidePlane(ring, lng + s, lat));
}

/** Whether the plane segments p1–p2 and q1–q2 ([x, y]) meet. */
function segmentsMeet(p1: [number, number], p2: [number, number], q1: [number, number], q2: [number, number]): boolean {
  const orient = (a: [number, number], b: [number, number], c: [number, number]) => Math.sign((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
  const o1 = orient(p1, p2, q1), o2 = orient(p1, p2, q2), o3 = orient(q1, q2, p1), o4 = orient(q1, q2, p2);
  return o1 !== o2 && o3 !== o4 && o1 * o2 <= 0 && o3 * o4 <= 0;
}

/** Whether a line's segment a–b (taken the short way in longitude) crosses the zone's outline. */
function crossesRing(ring: Ring, a: LatLng, b: LatLng): boolean {
  const bx = a[1] + wrapLng(b[1] - a[1]);
  const n = ring.pts.length;
  for (const s of SHIFTS) {
    const p1: [number, number] = [a[1] + s, a[0]];
    const p2: [number, number] = [bx + s, b[0]];
    for (let i = 0, j = n - 1; i < n; j = i++) if (segmentsMeet(p1, p2, ring.pts[j]!, ring.pts[i]!)) return true;
  }
  return false;
}

/** A zone's bounding box and centre; west > east when it crosses ±180°. */
export function zoneBounds(corners: readonly LatLng[]): { bounds: ZoneBounds; center: { lat: number; lng: number } } {
  const ring = unwrapRing(corners);
  const xs = ring.pts.map((p) => p[0]);
  const ys = ring.pts.map((p) => p[1]);
  const [w, e] = [Math.min(...xs), Math.max(...xs)];
  const [s, n] = [Math.min(...ys), Math.max(...ys)];
  // An edge that spans the whole globe in longitude has no meaningful box: keep the plain extremes.
  const wrapped = e - w >= 360 ? { west: -180, east: 180 } : { west: w === 180 ? 180 : wrapLng(w), east: e === 180 ? 180 : wrapLng(e) };
  return { bounds: { north: n, south: s, ...wrapped }, center: { lat: (n + s) / 2, lng: wrapLng((w + e) / 2) } };
}

/** Whether a point lies inside the polygon of the corners (even-odd rule), across ±180° too. */
export function zoneContains(corners: readonly LatLng[], point: LatLng): boolean {
  return corners.length >= ZONE_MIN_POINTS && insideRing(unwrapRing(corners), point);
}

/** A line is in a zone when one of its points lies inside or one of its drawn segments crosses the outline. */
function lineInZone(ring: Ring, lineType: string, points: readonly unknown[]): boolean {
  for (const piece of lineSegments(lineType, points)) {
    for (let i = 0; i < piece.length; i++) {
      if (insideRing(ring, piece[i]!)) return true;
      if (i > 0 && crossesRing(ring, piece[i - 1]!, piece[i]!)) return true;
    }
  }
  return false;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function zoneSummary(lines: readonly ZoneLine[]): string {
  const count = (t: ZoneLine['type']) => lines.filter((l) => l.type === t).length;
  return `Zone contains ${plural(count('planetary'), 'planetary line')}, ${plural(count('aspect'), 'aspect line')}, and ${plural(count('paran'), 'paran')}.`;
}

export type ZoneResult = { ok: true; analysis: ZoneAnalysis } | { ok: false; error: string };

/**
 * The lines in a drawn zone. Planetary and aspect lines count when they enter the polygon; a
 * paran counts when its latitude lies within the zone's latitude span and, when it has a
 * longitude, its crossing lies inside. Fewer than three corners is an error.
 */
export function analyzeZone(corners: readonly LatLng[], lines: ZoneLines): ZoneResult {
  const points = corners.filter(([lat, lng]) => Number.isFinite(lat) && Number.isFinite(lng)).map(([lat, lng]): LatLng => [lat, lng]);
  if (points.length < ZONE_MIN_POINTS) return { ok: false, error: ZONE_TOO_FEW_POINTS };
  const ring = unwrapRing(points);
  const { bounds, center } = zoneBounds(points);
  const linesInZone: ZoneLine[] = [];
  for (const l of lines.planetary) {
    if (lineInZone(ring, l.lineType, l.points)) linesInZone.push({ type: 'planetary', planet: l.planet, lineType: l.lineType, label: `${l.planet} ${l.lineType}` });
  }
  for (const l of lines.aspects ?? []) {
    if (lineInZone(ring, l.angle, l.points))
      linesInZone.push({ type: 'aspect', planet: l.planet, lineType: l.angle, aspectType: l.aspectType, label: `${l.planet} ${l.aspectType} to ${l.angle}` });
  }
  for (const p of lines.parans ?? []) {
    if (p.latitude < bounds.south || p.latitude > bounds.north) continue;
    if (p.longitude != null && Number.isFinite(p.longitude) && !insideRing(ring, [p.latitude, p.longitude])) continue;
    linesInZone.push({
      type: 'paran',
      planet: p.planet1,
      lineType: p.angle1,
      planet2: p.planet2,
      angle2: p.angle2,
      label: `${p.planet1} ${p.angle1}/${p.planet2} ${p.angle2} Paran`,
    });
  }
  return { ok: true, analysis: { bounds, center, points, linesInZone, summary: zoneSummary(linesInZone) } };
}
