// The flat map's drawing, built from what the globe draws: the globe's path list (cut at the
// antimeridian, the poles and the map's latitude limit, then projected), its zenith rings and
// translucent bands, its markers as projected points, and the base map (outline, graticule,
// land and country borders). Pure: the view, the SVG writer, the PNG and the PDF all draw this.
import { geoArea, geoGraticule, geoPath } from 'd3-geo';
import type { Feature, Geometry, MultiLineString, Polygon } from 'geojson';
import type { LatLng } from '../../engine/records';
import type { BaseMapLayers } from '../globe/baseMap';
import type { NakshatraBand } from '../layers/nakshatras';
import type { ZenithRing } from '../layers/overlays';
import { smallCircle, type GlobePath } from '../layers/paths';
import { ZENITH_RING_RADIUS_KM } from '../layers/overlays';
import type { GlobeMarker } from '../markers/markers';
import { MARKER_COLORS } from '../markers/markers';
import { planetColor, planetGlyph } from '../../shared/bodies';
import { projectedPieces } from './cut';
import type { FlatProjection, Xy } from './projection';

/** A colour as SVG 1.1 and PDF take it: "#rrggbb" and an opacity (from "#rrggbbaa" or rgba()). */
export function colorParts(color: string): { hex: string; opacity: number } {
  const hex = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(color);
  if (hex) return { hex: `#${hex[1]!.toLowerCase()}`, opacity: hex[2] ? Math.round((parseInt(hex[2], 16) / 255) * 1000) / 1000 : 1 };
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(color);
  if (short) return { hex: `#${short.slice(1).map((c) => c + c).join('').toLowerCase()}`, opacity: 1 };
  const rgba = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\)$/i.exec(color);
  if (rgba) {
    const h = [rgba[1], rgba[2], rgba[3]].map((v) => Math.min(255, Number(v)).toString(16).padStart(2, '0')).join('');
    return { hex: `#${h}`, opacity: rgba[4] !== undefined ? Math.max(0, Math.min(1, Number(rgba[4]))) : 1 };
  }
  return { hex: '#888888', opacity: 1 };
}

const f1 = (v: number) => (Math.round(v * 10) / 10).toString();

/** "M x y L x y …" of pieces; closed pieces end in Z. */
export function piecesToD(pieces: readonly (readonly Xy[])[], close = false): string {
  let d = '';
  for (const piece of pieces) {
    piece.forEach(([x, y], i) => {
      d += `${i === 0 ? 'M' : 'L'}${f1(x)} ${f1(y)}`;
    });
    if (close) d += 'Z';
  }
  return d;
}

export interface FlatPath {
  id: string;
  /** the globe path it draws (the same record the tooltip and line card read) */
  source: GlobePath;
  pieces: Xy[][];
  d: string;
  color: string;
  opacity: number;
  width: number;
  /** dash and gap in pixels, or null for a solid line */
  dash: [number, number] | null;
}

export interface FlatArea {
  id: string;
  d: string;
  color: string;
  opacity: number;
}

export interface FlatRing extends FlatArea {
  planet: string;
  pieces: Xy[][];
  width: number;
}

export interface FlatMarker {
  key: string;
  marker: GlobeMarker;
  x: number;
  y: number;
  color: string;
  /** a second colour (a paran crossing's second body) */
  second?: string;
  radius: number;
  label?: string;
}

export interface FlatBase {
  /** the world's outline (the frame the map fills) */
  outline: string;
  graticule: string;
  land: string;
  borders: string;
  coast: string;
}

export interface FlatMap {
  width: number;
  height: number;
  projection: FlatProjection;
  base: FlatBase;
  bands: FlatArea[];
  paths: FlatPath[];
  rings: FlatRing[];
  markers: FlatMarker[];
}

export interface FlatMapInputs {
  /** the globe's paths, in drawing order */
  paths: readonly GlobePath[];
  rings?: readonly ZenithRing[];
  bands?: readonly NakshatraBand[];
  markers?: readonly GlobeMarker[];
  base?: BaseMapLayers | null;
}

export const GRATICULE_STEP_DEG = 15;
/** The globe's zenith ring is 15 % of its radius wide; on the map a stroke of this many pixels. */
export const RING_WIDTH_PX = 2;

/** Pixels per degree of arc at the equator: globe dash lengths are degrees, the map's pixels. */
export const pxPerDegree = (p: FlatProjection) => (p.scale * Math.PI) / 180;

/** One globe path on the map (no pieces when nothing of it falls on the map). */
export function flatPath(path: GlobePath, projection: FlatProjection): FlatPath {
  const pieces = projectedPieces(path.lineType ?? '', path.coords, projection);
  const { hex, opacity } = colorParts(path.color);
  const k = pxPerDegree(projection);
  return {
    id: path.id,
    source: path,
    pieces,
    d: piecesToD(pieces),
    color: hex,
    opacity,
    width: path.stroke,
    dash: path.dash ? [path.dash[0] * k, path.dash[1] * k] : null,
  };
}

/** A polygon ring as d3 takes it: the smaller of the two areas it bounds (either winding). */
function smallPolygon(ring: [number, number][]): Feature<Polygon> {
  const f: Feature<Polygon> = { type: 'Feature', properties: {}, geometry: { type: 'Polygon', coordinates: [ring] } };
  if (geoArea(f) > 2 * Math.PI) f.geometry.coordinates = [[...ring].reverse()];
  return f;
}

const MARKER_STYLE: Partial<Record<GlobeMarker['type'], { color: string; radius: number }>> = {
  person: { color: MARKER_COLORS.person, radius: 7 },
  analysis: { color: MARKER_COLORS.analysis, radius: 6 },
  city: { color: MARKER_COLORS.city, radius: 6 },
  relocation: { color: MARKER_COLORS.relocation, radius: 6 },
  'pending-birth': { color: MARKER_COLORS.pendingBirth, radius: 6 },
  partner: { color: MARKER_COLORS.partnerFrom, radius: 6 },
  favorite: { color: MARKER_COLORS.favorite, radius: 5 },
  'scout-beneficial': { color: MARKER_COLORS.scoutBeneficial, radius: 5 },
  'scout-challenging': { color: MARKER_COLORS.scoutChallenging, radius: 5 },
  'scout-cluster-beneficial': { color: MARKER_COLORS.scoutBeneficial, radius: 9 },
  'scout-cluster-challenging': { color: MARKER_COLORS.scoutChallenging, radius: 9 },
  'scout-cluster-mixed': { color: MARKER_COLORS.clusterMixed, radius: 9 },
  'scout-highlight': { color: MARKER_COLORS.scoutHighlight, radius: 8 },
};

/** A globe marker as a point on the map (line labels are placed by the view); null off the map. */
export function flatMarker(m: GlobeMarker, projection: FlatProjection): FlatMarker | null {
  const xy = projection.project(m.lng, m.lat);
  if (!xy) return null;
  const base = { key: m.key, marker: m, x: xy[0], y: xy[1] };
  if (m.type === 'paran') return { ...base, color: planetColor(m.planet1 ?? ''), second: planetColor(m.planet2 ?? ''), radius: 4 };
  if (m.type === 'line-label') return { ...base, color: colorParts(m.color ?? '#ffffff').hex, radius: 0, label: `${planetGlyph(m.planet ?? '')} ${m.lineType ?? ''}`.trim() };
  if (m.type === 'star-label') return { ...base, color: colorParts(m.color ?? '#ffffff').hex, radius: 0, label: `★ ${m.planet ?? ''} ${m.lineType ?? ''}`.trim() };
  if (m.type === 'paran-label') return { ...base, color: colorParts(m.color ?? '#ffffff').hex, radius: 0, ...(m.label ? { label: m.label } : {}) };
  const style = MARKER_STYLE[m.type] ?? { color: '#ffffff', radius: 5 };
  const label = m.type.startsWith('scout-cluster') ? String(m.count ?? m.members ?? '') : m.label;
  return { ...base, color: style.color, radius: style.radius, ...(label ? { label } : {}) };
}

/** The base map for a projection: outline, 15° graticule and, with the shipped map, land, borders and coast. */
export function flatBase(projection: FlatProjection, layers: BaseMapLayers | null | undefined): FlatBase {
  const path = geoPath(projection.geo);
  const d = (g: Geometry | { type: 'Sphere' } | null) => (g ? (path(g as never) ?? '') : '');
  const graticule = geoGraticule().step([GRATICULE_STEP_DEG, GRATICULE_STEP_DEG]).extentMinor([[-180, -90 + 1e-6], [180, 90 - 1e-6]])();
  return {
    outline: d({ type: 'Sphere' }),
    graticule: d(graticule as MultiLineString),
    land: layers ? layers.land.map((g) => d(g)).join('') : '',
    borders: layers ? d(layers.borders) : '',
    coast: layers ? d(layers.coast) : '',
  };
}

/** Everything the globe draws, on the flat map of this projection. Paths keep the globe's order
 *  and count (one drawn path each, of one or more pieces). */
export function buildFlatMap(inputs: FlatMapInputs, projection: FlatProjection, base?: FlatBase): FlatMap {
  const paths = inputs.paths.map((p) => flatPath(p, projection));
  const area = geoPath(projection.geo);
  const bands = (inputs.bands ?? []).map((b, i): FlatArea => {
    const { hex } = colorParts(b.color);
    return { id: `band-${i}`, d: area(smallPolygon(b.ring)) ?? '', color: hex, opacity: b.opacity };
  });
  const rings = (inputs.rings ?? []).map((r): FlatRing => {
    const circle: LatLng[] = smallCircle(r.lat, r.lng, ZENITH_RING_RADIUS_KM);
    const pieces = projectedPieces('', circle, projection);
    const { hex } = colorParts(r.color);
    return { id: r.id, planet: r.planet, pieces, d: piecesToD(pieces), color: hex, opacity: r.opacity, width: RING_WIDTH_PX };
  });
  const markers: FlatMarker[] = [];
  for (const m of inputs.markers ?? []) {
    const f = flatMarker(m, projection);
    if (f) markers.push(f);
  }
  return {
    width: projection.centre[0] * 2,
    height: projection.centre[1] * 2,
    projection,
    base: base ?? flatBase(projection, inputs.base),
    bands,
    paths,
    rings,
    markers,
  };
}
