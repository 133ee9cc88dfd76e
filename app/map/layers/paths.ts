// Drawn paths of the globe: every path style, built from the visible lines (cut into pieces by lines/segments).
import type { AspectLine, LatLng, LocalSpaceLine, ParanLine, PlanetaryLine, TransitLines } from '../../engine/records';
import { localSpaceColor, planetColor, planetGlyph, withAlpha } from '../../shared/bodies';
import { destination, distanceKm, EARTH_RADIUS_KM } from '../../shared/sphere';
import { cleanPoints, lineSegments } from '../../lines/segments';
import type { VisibleLines } from '../../lines/visibleLines';

export type Dash = [length: number, gap: number] | null;
export type PathType = 'planetary' | 'star' | 'localSpace' | 'aspect' | 'paran' | 'origin' | 'zone' | 'nakshatra';

export interface GlobePath {
  /** stable identity across rebuilds */
  id: string;
  coords: LatLng[];
  color: string;
  stroke: number;
  dash: Dash;
  type: PathType;
  planet?: string;
  lineType?: string;
  aspectType?: string;
  isHarmonious?: boolean;
  planet1?: string;
  planet2?: string;
  angle1?: string;
  angle2?: string;
  latitude?: number;
  /** a paran's crossing longitude, when known */
  longitude?: number;
  isLocalSpace?: boolean;
  azimuth?: number;
  direction?: string;
  isTransit?: boolean;
  /** the technique of a line through time ("progressed", "directed", …); absent for the birth's own */
  technique?: string;
  /** how an angle line was drawn, as the engine names it ("mundo" or "zodiacal"; the horizon's name) */
  linesOf?: string;
  horizon?: string;
  /** a lunar mansion's boundary: the mansion and the quarter (pada, 1–4) that begins there */
  mansion?: string;
  quarter?: number;
}

/** Paths float this far above the surface, in globe radii. */
export const PATH_ALTITUDE = 0.002;
export const PATH_TRANSITION_MS = 500;
export const LOCAL_SPACE_DISTANCE_KM = 240;
export const LOCAL_SPACE_STEP_KM = 20;

interface Style {
  width: number;
  dash: Dash;
}
export const ANGLE_STYLES: Record<string, Style> = {
  MC: { width: 2, dash: null },
  IC: { width: 1.5, dash: [4, 2] },
  ASC: { width: 2, dash: null },
  DSC: { width: 1.5, dash: [2, 2] },
};
export const LOCAL_SPACE_DASH: Dash = [8, 4];
/** Fixed stars' lines: thinner than any body's line, yet drawn as ribbons (a plain 1 px line is hard to click); each angle's dash kept. */
export const STAR_LINE_WIDTH = 1.25;
export const ASPECT_STYLE: Style = { width: 1, dash: [3, 3] };
export const PARAN_FIRST_STYLE: Style = { width: 2.5, dash: [6, 3] };
export const PARAN_SECOND_STYLE: Style = { width: 2, dash: [3, 6] };
export const ORIGIN_CIRCLE_STYLE = { width: 2, dash: [8, 4] as Dash, color: '#8b5cf6' };
export const ZONE_DRAWING_STYLE = { width: 2.5, dash: [4, 4] as Dash, color: '#22d3ee' };
export const ZONE_DRAWN_STYLE = { width: 2.5, dash: null as Dash, color: '#06b6d4' };
export const TRANSIT_OPACITY = { line: 0.5, aspect: 0.35, paran: 0.5 };
export const TRANSIT_PARAN_STYLE: Style = { width: 1, dash: [4, 4] };
/** Every visible paran's latitude at once: thin, solid and faint, under the lines. */
export const PARAN_LATITUDE_STYLE = { width: 1, dash: null as Dash, opacity: 0.3 };

const angleStyle = (lineType: string): Style => ANGLE_STYLES[lineType] ?? ANGLE_STYLES.MC!;

/** 73 points around a latitude, −180° to 180° in 5° steps. */
export function latitudeCircle(lat: number): LatLng[] {
  return Array.from({ length: 73 }, (_, i): LatLng => [lat, -180 + 5 * i]);
}

/** The small circle of radiusKm around a place, 73 points at bearings 0° to 360°. */
export function smallCircle(lat: number, lng: number, radiusKm = LOCAL_SPACE_DISTANCE_KM): LatLng[] {
  return Array.from({ length: 73 }, (_, i) => destination(lat, lng, 5 * i, radiusKm));
}

export interface PathOptions {
  smallScreen?: boolean;
}

const widthOf = (w: number, o: PathOptions) => (o.smallScreen ? w * 3 : w);

export function planetaryPaths(lines: readonly PlanetaryLine[], o: PathOptions = {}, idPrefix = 'line'): GlobePath[] {
  const out: GlobePath[] = [];
  for (const l of lines) {
    const style = angleStyle(l.lineType);
    lineSegments(l.lineType, l.points).forEach((coords, i) =>
      out.push({
        id: `${idPrefix}-${l.planet}-${l.lineType}-${i}`,
        coords,
        color: l.color,
        stroke: widthOf(style.width, o),
        dash: style.dash,
        type: 'planetary',
        planet: l.planet,
        lineType: l.lineType,
        ...(l.technique && l.technique !== 'natal' ? { technique: l.technique } : {}),
        ...(l.linesOf ? { linesOf: l.linesOf } : {}),
        ...(l.horizon ? { horizon: l.horizon } : {}),
      }),
    );
  }
  return out;
}

/** Fixed stars' lines, thin, in the angle's dash; the star's name is the path's `planet`. */
export function starPaths(lines: readonly PlanetaryLine[], o: PathOptions = {}): GlobePath[] {
  return planetaryPaths(lines, o, 'star').map((p) => ({ ...p, type: 'star' as const, stroke: widthOf(STAR_LINE_WIDTH, o) }));
}

export function aspectPaths(lines: readonly AspectLine[], o: PathOptions = {}): GlobePath[] {
  const out: GlobePath[] = [];
  for (const l of lines) {
    lineSegments(l.angle, l.points).forEach((coords, i) =>
      out.push({
        id: `aspect-${l.planet}-${l.angle}-${l.aspectType}${l.direction}-${i}`,
        coords,
        color: l.color,
        stroke: widthOf(ASPECT_STYLE.width, o),
        dash: ASPECT_STYLE.dash,
        type: 'aspect',
        planet: l.planet,
        lineType: l.angle,
        aspectType: l.aspectType,
        isHarmonious: l.isHarmonious,
        direction: l.direction,
      }),
    );
  }
  return out;
}

/** Local space lines: drawn as MC-styled paths, dashed, in the local space colours. */
export function localSpacePaths(lines: readonly LocalSpaceLine[], o: PathOptions = {}): GlobePath[] {
  const out: GlobePath[] = [];
  for (const l of lines) {
    lineSegments('MC', l.points).forEach((coords, i) =>
      out.push({
        id: `local-${l.planet}-${i}`,
        coords,
        color: localSpaceColor(l.planet),
        stroke: widthOf(angleStyle('MC').width, o),
        dash: LOCAL_SPACE_DASH,
        type: 'localSpace',
        planet: l.planet,
        lineType: 'MC',
        isLocalSpace: true,
        azimuth: l.azimuth,
        direction: l.direction,
      }),
    );
  }
  return out;
}

const paranFields = (p: ParanLine) => ({
  type: 'paran' as const,
  planet1: p.planet1,
  planet2: p.planet2,
  angle1: p.angle1,
  angle2: p.angle2,
  latitude: p.latitude,
  ...(p.longitude !== undefined && Number.isFinite(p.longitude) ? { longitude: p.longitude } : {}),
});

/** A selected paran: its latitude circle twice, in the two planets' colours and dashes. */
export function selectedParanPaths(p: ParanLine, o: PathOptions = {}): GlobePath[] {
  if (!Number.isFinite(p.latitude)) return [];
  const base = { coords: latitudeCircle(p.latitude), ...paranFields(p) };
  return [
    { ...base, id: 'paran-selected-1', color: planetColor(p.planet1), stroke: widthOf(PARAN_FIRST_STYLE.width, o), dash: PARAN_FIRST_STYLE.dash },
    { ...base, id: 'paran-selected-2', color: planetColor(p.planet2), stroke: widthOf(PARAN_SECOND_STYLE.width, o), dash: PARAN_SECOND_STYLE.dash },
  ];
}

/** The latitude circles of all the given parans, faint, in the first planet's colour; a paran
 *  listed twice (the same planets, angles and latitude) is drawn once. */
export function paranLatitudePaths(parans: readonly ParanLine[], o: PathOptions = {}): GlobePath[] {
  const out: GlobePath[] = [];
  const seen = new Set<string>();
  for (const p of parans) {
    if (!Number.isFinite(p.latitude)) continue;
    const id = `paran-latitude-${p.planet1}-${p.angle1}-${p.planet2}-${p.angle2}-${p.latitude.toFixed(2)}`;
    if (seen.has(id)) continue;
    seen.add(id);
    out.push({
      id,
      coords: latitudeCircle(p.latitude),
      color: withAlpha(planetColor(p.planet1), PARAN_LATITUDE_STYLE.opacity),
      stroke: widthOf(PARAN_LATITUDE_STYLE.width, o),
      dash: PARAN_LATITUDE_STYLE.dash,
      ...paranFields(p),
    });
  }
  return out;
}

/** What a selected line is as a paran to draw: a chart paran picked from its marker, its circle,
 *  its card or a list (a transit paran is a circle already); nothing for any other line. */
export function selectedParanOf(
  l: { type?: string; isTransit?: boolean; planet1?: string; planet2?: string; angle1?: string; angle2?: string; latitude?: number; longitude?: number; coords?: readonly LatLng[] } | null | undefined,
): ParanLine | null {
  if (!l || l.type !== 'paran' || l.isTransit) return null;
  const latitude = l.latitude ?? (l.coords?.length === 1 ? l.coords[0]![0] : undefined);
  if (latitude === undefined || !Number.isFinite(latitude) || Math.abs(latitude) > 90) return null;
  const longitude = l.longitude ?? (l.coords?.length === 1 ? l.coords[0]![1] : undefined);
  return {
    planet1: l.planet1 ?? '',
    angle1: l.angle1 ?? '',
    planet2: l.planet2 ?? '',
    angle2: l.angle2 ?? '',
    latitude,
    ...(longitude !== undefined && Number.isFinite(longitude) ? { longitude } : {}),
    isLatitudeCircle: true,
  };
}

/** The label of a selected paran's circle: beside its crossing, or where the view looks when
 *  the paran has no crossing longitude. */
export function paranCircleLabel(p: ParanLine, viewLng = 0): { lat: number; lng: number; glyphs: string; text: string; color: string } {
  const lat = p.latitude;
  const ns = lat >= 0 ? 'N' : 'S';
  return {
    lat,
    lng: p.longitude !== undefined && Number.isFinite(p.longitude) ? p.longitude : Number.isFinite(viewLng) ? viewLng : 0,
    glyphs: `${planetGlyph(p.planet1)}${planetGlyph(p.planet2)}`,
    text: `${p.angle1} / ${p.angle2} Paran ${Math.abs(lat).toFixed(1)}°${ns}`,
    color: planetColor(p.planet1),
  };
}

export function originCirclePath(origin: { lat: number; lng: number }, o: PathOptions = {}): GlobePath {
  return {
    id: 'local-space-origin',
    coords: smallCircle(origin.lat, origin.lng),
    color: ORIGIN_CIRCLE_STYLE.color,
    stroke: widthOf(ORIGIN_CIRCLE_STYLE.width, o),
    dash: ORIGIN_CIRCLE_STYLE.dash,
    type: 'origin',
  };
}

/** A zone being drawn (dashed) or a finished zone (solid); more than two points close the ring. */
export function zonePath(points: readonly LatLng[], finished: boolean, o: PathOptions = {}): GlobePath | null {
  const coords = cleanPoints(points);
  if (coords.length < 2) return null;
  if (coords.length > 2) coords.push(coords[0]!);
  const style = finished ? ZONE_DRAWN_STYLE : ZONE_DRAWING_STYLE;
  return { id: finished ? 'zone' : 'zone-drawing', coords, color: style.color, stroke: widthOf(style.width, o), dash: style.dash, type: 'zone' };
}

/** The transit overlay: the chart's styles at reduced opacity; parans as latitude circles. */
export function transitPaths(t: Pick<TransitLines, 'planetaryLines' | 'aspectLines' | 'paranLines'>, o: PathOptions = {}): GlobePath[] {
  const mark = (p: GlobePath, opacity: number): GlobePath => ({ ...p, id: `transit-${p.technique ? `${p.technique}-` : ''}${p.id}`, color: withAlpha(p.color, opacity), isTransit: true });
  return [
    ...planetaryPaths(t.planetaryLines, o).map((p) => mark(p, TRANSIT_OPACITY.line)),
    ...aspectPaths(t.aspectLines, o).map((p) => mark(p, TRANSIT_OPACITY.aspect)),
    ...t.paranLines.map(
      (p, i): GlobePath => ({
        id: `transit-paran-${i}`,
        coords: latitudeCircle(p.latitude),
        color: withAlpha(planetColor(p.planet1), TRANSIT_OPACITY.paran),
        stroke: widthOf(TRANSIT_PARAN_STYLE.width, o),
        dash: TRANSIT_PARAN_STYLE.dash,
        type: 'paran',
        planet1: p.planet1,
        planet2: p.planet2,
        angle1: p.angle1,
        angle2: p.angle2,
        latitude: p.latitude,
        isTransit: true,
      }),
    ),
  ];
}

export interface ChartPathInputs extends PathOptions {
  visible: VisibleLines;
  selectedParan?: ParanLine | null;
  /** every visible paran's latitude circle, faintly */
  paranLatitudes?: boolean;
  localSpaceOrigin?: { lat: number; lng: number } | null;
  zoneDrawing?: readonly LatLng[] | null;
  zone?: readonly LatLng[] | null;
  transit?: TransitLines | null;
}

/** Every path of the globe, in drawing order: planetary, local space, partner, aspects, overlays. */
export function buildGlobePaths(i: ChartPathInputs): GlobePath[] {
  const o: PathOptions = { smallScreen: i.smallScreen ?? false };
  const out = [
    ...planetaryPaths(i.visible.planetary, o),
    ...starPaths(i.visible.stars ?? [], o),
    ...localSpacePaths(i.visible.localSpace, o),
    ...planetaryPaths(i.visible.partner, o, 'partner'),
    ...aspectPaths(i.visible.aspects, o),
  ];
  if (i.paranLatitudes) out.push(...paranLatitudePaths(i.visible.parans, o));
  if (i.selectedParan) out.push(...selectedParanPaths(i.selectedParan, o));
  if (i.localSpaceOrigin) out.push(originCirclePath(i.localSpaceOrigin, o));
  if (i.transit) out.push(...transitPaths(i.transit, o));
  for (const [points, finished] of [[i.zoneDrawing, false], [i.zone, true]] as const) {
    const z = points ? zonePath(points, finished, o) : null;
    if (z) out.push(z);
  }
  return out;
}

export interface Highlight {
  planet: string;
  /** set for a highlighted aspect line */
  aspectType?: string;
  /** the angle of a highlighted non-aspect line */
  lineType?: string;
}

/** While a line is highlighted, its kin triple their width and the rest fade to alpha 0.15 at half width. */
export function applyHighlight(paths: readonly GlobePath[], h: Highlight | null): GlobePath[] {
  if (!h) return paths as GlobePath[];
  return paths.map((p) => {
    const kin = p.planet === h.planet && (h.aspectType !== undefined ? p.aspectType === h.aspectType : p.aspectType === undefined && p.lineType === h.lineType);
    return kin ? { ...p, stroke: p.stroke * 3 } : { ...p, color: withAlpha(p.color, 0.15), stroke: p.stroke / 2 };
  });
}

/** Arc length of a path in degrees (the unit of dash lengths along it). */
export function pathLengthDeg(coords: readonly LatLng[]): number {
  let km = 0;
  for (let i = 1; i < coords.length; i++) km += distanceKm(coords[i - 1]!, coords[i]!);
  return (km / EARTH_RADIUS_KM) * (180 / Math.PI);
}

/** The renderer measures dashes as fractions of the whole path; ours are degrees of arc. */
export function dashFractions(p: GlobePath): { length: number; gap: number } {
  if (!p.dash) return { length: 1, gap: 0 };
  const total = Math.max(pathLengthDeg(p.coords), 1e-6);
  return { length: p.dash[0] / total, gap: p.dash[1] / total };
}

/** "#rrggbb" or "#rrggbbaa" as rgba(): the form both line kinds of the renderer read with its alpha. */
export function rendererColor(color: string): string {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})?$/i.exec(color);
  if (!m) return color;
  const [r, g, b] = [m[1]!, m[2]!, m[3]!].map((h) => parseInt(h, 16));
  const a = m[4] ? Math.round((parseInt(m[4], 16) / 255) * 1000) / 1000 : 1;
  return `rgba(${r},${g},${b},${a})`;
}
