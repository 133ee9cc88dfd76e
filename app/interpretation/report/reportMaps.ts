// The report's maps: the chart's visible lines on the whole world in the projection of the map
// view, and around each best place a regional map of the lines near it, the place marked and
// named. Pure: built from the flat map's own builders, drawn into the PDF by the map sheet's.
import type { LatLng } from '../../engine/records';
import type { VisibleLines } from '../../lines/visibleLines';
import type { BaseMapLayers } from '../../map/globe/baseMap';
import { buildLegend, type Legend } from '../../map/layers/legend';
import { paranMarkerPoints, zenithRings } from '../../map/layers/overlays';
import { viewBasePaths } from '../../map/layers/viewPaths';
import { markerKeys, type GlobeMarker } from '../../map/markers/markers';
import { EXPORT_FRAME } from '../../map/flat/mapExport';
import { buildFlatMap, type FlatMap, type FlatMapInputs, type FlatMarker, type FlatPath } from '../../map/flat/mapPaths';
import type { MapView } from '../../map/flat/mapSvg';
import { makeProjection, PROJECTION_TITLES, wrapLongitude, type ProjectionName } from '../../map/flat/projection';
import { isPlanet, PLANET_COLORS, planetGlyph } from '../../shared/bodies';
import type { ReportPlace } from './reportTimeline';

/** The projection of a report whose project never chose one on the map view. */
export const REPORT_DEFAULT_PROJECTION: ProjectionName = 'robinson';
/** How far around a best place its regional map reaches (north and south of it). */
export const REGION_RADIUS_KM = 3000;
/** A regional map's height over its width (the box of its page). */
export const REGION_ASPECT = 0.7;
/** A regional map's height in map pixels: markers and labels keep the size they have on the world map. */
const REGION_VIEW_HEIGHT = 420;
const KM_PER_DEGREE = 111.195;

/** What the report's maps are drawn from: the chart's visible lines and the map view's projection. */
export interface ReportMapSource {
  visible: VisibleLines;
  projection?: ProjectionName | null;
}

export interface ReportMap {
  map: FlatMap;
  legend: Legend;
  /** the part of the map shown (a regional map); the whole map when absent */
  view?: MapView;
}

export interface ReportMaps {
  projection: ProjectionName;
  world: ReportMap;
  regional: { place: ReportPlace; map: ReportMap }[];
}

export const projectionTitle = (p: ProjectionName) => PROJECTION_TITLES[p];

/** The drawn layers of the chart's visible lines, as the map view draws them (no highlight, no overlays of the moment). */
export function reportMapInputs(visible: VisibleLines): FlatMapInputs & { legend: Legend } {
  const paths = viewBasePaths({ visible, smallScreen: false });
  const parans = paranMarkerPoints(visible.parans);
  const markers: GlobeMarker[] = parans.map((x) => ({
    key: markerKeys.paran(x.latitude, x.longitude!, x.planet1, x.planet2),
    type: 'paran',
    lat: x.latitude,
    lng: x.longitude!,
    planet1: x.planet1,
    planet2: x.planet2,
    angle1: x.angle1,
    angle2: x.angle2,
  }));
  return {
    paths,
    rings: zenithRings(visible.zenith, (b) => (isPlanet(b) ? PLANET_COLORS[b] : undefined)),
    markers,
    legend: buildLegend({ paths, paranMarkers: parans }),
  };
}

/** The whole world with every drawn layer and the legend. */
export function worldReportMap(inputs: FlatMapInputs & { legend: Legend }, projection: ProjectionName, base: BaseMapLayers | null): ReportMap {
  return { map: buildFlatMap({ ...inputs, base }, makeProjection(projection, EXPORT_FRAME)), legend: inputs.legend };
}

/** The inputs with every longitude moved by −lng0: a map of them is centred on lng0, its
 *  antimeridian (where lines are cut) on the far side of the world. */
export function shiftedInputs(inputs: FlatMapInputs, lng0: number): FlatMapInputs {
  const shift = (lng: number) => wrapLongitude(lng - lng0);
  return {
    paths: inputs.paths.map((p) => ({ ...p, coords: p.coords.map(([lat, lng]): LatLng => [lat, shift(lng)]) })),
    rings: (inputs.rings ?? []).map((r) => ({ ...r, lng: shift(r.lng) })),
    markers: (inputs.markers ?? []).map((m) => ({ ...m, lng: shift(m.lng) })),
    ...(inputs.bands ? { bands: inputs.bands.map((b) => ({ ...b, ring: b.ring.map(([lng, lat]): [number, number] => [shift(lng), lat]) })) } : {}),
    ...(inputs.base !== undefined ? { base: inputs.base } : {}),
  };
}

const inside = (v: MapView, x: number, y: number) => x >= v.x && x <= v.x + v.width && y >= v.y && y <= v.y + v.height;

/** Least distance in map pixels between two labels, and from a label to the place's marker. */
const LABEL_GAP = 44;
const LABEL_INSET = 18;

/** A label (glyph and angle) on each planetary line in the view: at its point nearest the place's
 *  height that clears the view's edges, the place and the labels placed before it. */
function regionalLineLabels(paths: readonly FlatPath[], view: MapView, at: { x: number; y: number }): FlatMarker[] {
  const placed: { x: number; y: number }[] = [];
  const out: FlatMarker[] = [];
  const seen = new Set<string>();
  const mid = at.y;
  const inner: MapView = { x: view.x + LABEL_INSET * 2, y: view.y + LABEL_INSET, width: view.width - LABEL_INSET * 4, height: view.height - LABEL_INSET * 2 };
  for (const fp of paths) {
    const src = fp.source;
    if (src.type !== 'planetary' || !src.planet || !src.lineType) continue;
    const key = `${src.planet}-${src.lineType}`;
    if (seen.has(key)) continue;
    const spots = fp.pieces.flat().filter(([x, y]) => inside(inner, x, y));
    spots.sort((a, b) => Math.abs(a[1] - mid) - Math.abs(b[1] - mid));
    const free = spots.find(([x, y]) => Math.hypot(x - at.x, y - at.y) >= LABEL_GAP / 2 && !placed.some((q) => Math.hypot(q.x - x, q.y - y) < LABEL_GAP));
    if (!free) continue;
    seen.add(key);
    placed.push({ x: free[0], y: free[1] });
    out.push({
      key: `label-${key}`,
      marker: { key: `label-${key}`, type: 'line-label', lat: 0, lng: 0, planet: src.planet, lineType: src.lineType, color: fp.color },
      x: free[0],
      y: free[1],
      color: fp.color,
      radius: 0,
      label: `${planetGlyph(src.planet)} ${src.lineType}`,
    });
  }
  return out;
}

/** The map around a place: the projection centred on its meridian, scaled so that
 *  REGION_RADIUS_KM north and south fill the view, the place marked with its name; the legend
 *  lists only the lines that pass through the view, each planetary line labelled in it. */
export function regionalReportMap(inputs: FlatMapInputs & { legend: Legend }, projection: ProjectionName, place: ReportPlace, base: BaseMapLayers | null): ReportMap {
  const reach = REGION_RADIUS_KM / KM_PER_DEGREE;
  const span = (p: ReturnType<typeof makeProjection>) => {
    const lat = Math.max(-p.maxLatitude + reach, Math.min(p.maxLatitude - reach, place.lat));
    const top = p.project(0, lat + reach)!;
    const bottom = p.project(0, lat - reach)!;
    return { top: top[1], bottom: bottom[1] };
  };
  const unit = span(makeProjection(projection, EXPORT_FRAME));
  const k = REGION_VIEW_HEIGHT / (unit.bottom - unit.top);
  const p = makeProjection(projection, { width: EXPORT_FRAME.width * k, height: EXPORT_FRAME.height * k });
  // the base map through d3, turned so that the place's meridian is the middle one
  p.geo.rotate([-place.lng, 0]);
  const marker: GlobeMarker = { key: markerKeys.place('city', place.lat, place.lng), type: 'city', lat: place.lat, lng: place.lng, label: place.name };
  const shifted = shiftedInputs({ ...inputs, markers: [...(inputs.markers ?? []), marker] }, place.lng);
  const map = buildFlatMap({ ...shifted, base }, p);
  const { top, bottom } = span(p);
  const height = bottom - top;
  const width = height / REGION_ASPECT;
  const view: MapView = { x: p.centre[0] - width / 2, y: top, width, height };
  const near = map.paths.filter((fp) => fp.pieces.some((piece) => piece.some(([x, y]) => inside(view, x, y))));
  const at = map.markers.find((m) => m.marker.key === marker.key) ?? { x: p.centre[0], y: top + height / 2 };
  map.markers.push(...regionalLineLabels(near, view, at));
  const nearParans = map.markers.filter((m) => m.marker.type === 'paran' && inside(view, m.x, m.y)).map((m) => ({ planet1: m.marker.planet1 ?? '', planet2: m.marker.planet2 ?? '' }));
  return { map, view, legend: buildLegend({ paths: near.map((fp) => fp.source), paranMarkers: nearParans }) };
}

/** The report's maps from the chart's lines: the world, then one map around each best place. */
export function reportMaps(source: ReportMapSource, places: readonly ReportPlace[], base: BaseMapLayers | null): ReportMaps {
  const projection = source.projection ?? REPORT_DEFAULT_PROJECTION;
  const inputs = reportMapInputs(source.visible);
  return {
    projection,
    world: worldReportMap(inputs, projection, base),
    regional: places.map((place) => ({ place, map: regionalReportMap(inputs, projection, place, base) })),
  };
}
