// What the map view draws, from the props the globe view takes: the globe's own builders (the
// views' path list, highlight, zenith rings, time and lunar-mansion bands, legend, scout
// grouping) put together the way the globe puts them, so both views draw the same layers from
// one model.
import type { MapViewProps, Place } from '../MapView';
import { buildLegend, type Legend } from '../layers/legend';
import { nakshatraOverlay, type NakshatraBand } from '../layers/nakshatras';
import { paranMarkerPoints, zenithRings, type ZenithRing } from '../layers/overlays';
import { applyHighlight, paranCircleLabel, type GlobePath } from '../layers/paths';
import { viewBasePaths } from '../layers/viewPaths';
import { bandPolygons } from '../layers/uncertaintyBands';
import { markerKeys, type GlobeMarker } from '../markers/markers';
import { groupScoutMarkers } from '../markers/scout';
import { withoutChartLines, type VisibleLines } from '../../lines/visibleLines';
import { STANDARD_VIEW } from '../../lines/visibility';
import { isPlanet, PLANET_COLORS } from '../../shared/bodies';
import type { PlanetaryLine } from '../../engine/records';
import { labelCandidates } from '../layers/labelPlacement';
import { starLabelMarkers } from '../layers/starLabels';
import { colorParts } from './mapPaths';

export type LayerProps = Omit<MapViewProps, `on${string}`>;

export interface MapLayers {
  visible: VisibleLines;
  /** the globe's paths, before and after the highlight */
  basePaths: GlobePath[];
  paths: GlobePath[];
  rings: ZenithRing[];
  bands: NakshatraBand[];
  timeBandCount: number;
  legend: Legend;
}

export function mapLayers(p: LayerProps, smallScreen: boolean): MapLayers {
  const view = p.view ?? STANDARD_VIEW;
  const visible = p.showAstroLines ? p.visible : withoutChartLines(p.visible);
  const nakshatras = p.visibility.showNakshatras && p.result ? nakshatraOverlay(p.result.julianDate, p.result.gmst, p.ayanamsa) : null;
  const shown = new Set(visible.planetary.map((l) => `${l.planet}|${l.lineType}`));
  const timeBands = bandPolygons(view.mode === 'standard' ? p.uncertaintyBands : null, p.visibility.showUncertaintyBands, {
    shows: (planet, lineType) => shown.has(`${planet}|${lineType}`),
  });
  const basePaths = viewBasePaths({
    visible,
    smallScreen,
    view,
    selectedParan: p.selectedParan,
    paranLatitudes: p.visibility.showParanLatitudes,
    zoneDrawing: p.zoneDrawing,
    zone: p.zone,
    transit: p.transit,
    nakshatraLines: nakshatras?.lines,
  });
  return {
    visible,
    basePaths,
    paths: applyHighlight(basePaths, p.highlight ?? null),
    rings: zenithRings(visible.zenith, (b) => (isPlanet(b) ? PLANET_COLORS[b] : undefined)),
    bands: [...timeBands, ...(nakshatras?.bands ?? [])],
    timeBandCount: timeBands.length,
    legend: buildLegend({ paths: basePaths, paranMarkers: paranMarkerPoints(visible.parans), bandCount: timeBands.length }),
  };
}

const placeMarker = (type: 'analysis' | 'city' | 'pending-birth' | 'partner' | 'relocation' | 'favorite', p: Place): GlobeMarker => ({
  key: markerKeys.place(type === 'analysis' ? 'analysis-v2' : type, p.lat, p.lng),
  type,
  lat: p.lat,
  lng: p.lng,
  ...(p.name ? { label: p.name } : {}),
});

/** The point markers of the map: the person, the places, paran crossings and the scout's cities
 *  (grouped as the globe groups them at `scoutAltitude`). */
export function mapMarkers(p: LayerProps, visible: VisibleLines, scoutAltitude: number, viewLng = 0): GlobeMarker[] {
  const view = p.view ?? STANDARD_VIEW;
  const out: GlobeMarker[] = [];
  for (const m of p.personMarkers ?? []) {
    out.push({ key: markerKeys.person(m.id, 1, m.gender, m.avatarUrl), type: 'person', lat: m.lat, lng: m.lng, label: m.label, id: m.id, avatarUrl: m.avatarUrl });
  }
  if (p.pendingBirth) out.push(placeMarker('pending-birth', p.pendingBirth));
  if (p.partnerLocation) out.push(placeMarker('partner', p.partnerLocation));
  if (p.analysisPoint) out.push(placeMarker('analysis', p.analysisPoint));
  const f = p.focus;
  const city = p.selectedCity ?? (f && !f.noMarker ? { lat: f.lat, lng: f.lng, ...(f.label ? { name: f.label } : {}) } : null);
  if (city) out.push(placeMarker('city', city));
  if (view.mode === 'relocated' && view.relocationTarget) out.push(placeMarker('relocation', view.relocationTarget));
  for (const fav of p.favorites ?? []) out.push(placeMarker('favorite', fav));
  for (const x of paranMarkerPoints(visible.parans)) {
    out.push({ key: markerKeys.paran(x.latitude, x.longitude!, x.planet1, x.planet2), type: 'paran', lat: x.latitude, lng: x.longitude!, planet1: x.planet1, planet2: x.planet2, angle1: x.angle1, angle2: x.angle2 });
  }
  if (p.selectedParan) {
    const l = paranCircleLabel(p.selectedParan, viewLng);
    out.push({ key: markerKeys.paranLabel(l.lat, l.lng, p.selectedParan.planet1, p.selectedParan.planet2), type: 'paran-label', lat: l.lat, lng: l.lng, label: `${l.glyphs} ${l.text}`, color: l.color });
  }
  out.push(...starLabelMarkers(visible.stars));
  out.push(...groupScoutMarkers(p.scoutPoints ?? [], scoutAltitude));
  const h = p.highlightedScoutCity;
  if (h) out.push({ key: `scout-highlight-${h.lat.toFixed(4)}-${h.lng.toFixed(4)}`, type: 'scout-highlight', lat: h.lat, lng: h.lng, ...(h.name ? { label: h.name } : {}) });
  return out;
}

export interface MapLabel {
  key: string;
  planet: string;
  lineType: string;
  color: string;
  x: number;
  y: number;
}

/** A label for each planetary line on the map: its spot nearest the view's middle height that
 *  lies in view, clear of the labels placed before it and of the given points (markers). */
export function placeMapLabels(
  lines: readonly PlanetaryLine[],
  toScreen: (lat: number, lng: number) => { x: number; y: number } | null,
  view: { width: number; height: number },
  avoid: readonly { x: number; y: number }[] = [],
  gap = 48,
): MapLabel[] {
  const placed: MapLabel[] = [];
  const mid = view.height / 2;
  for (const line of lines) {
    const spots: { x: number; y: number }[] = [];
    for (const [lat, lng] of labelCandidates(line)) {
      const s = toScreen(lat, lng);
      if (s && s.x >= 40 && s.y >= 24 && s.x <= view.width - 40 && s.y <= view.height - 24) spots.push(s);
    }
    spots.sort((a, b) => Math.abs(a.y - mid) - Math.abs(b.y - mid));
    const free = spots.find((s) => !placed.some((p) => Math.hypot(p.x - s.x, p.y - s.y) < gap) && !avoid.some((p) => Math.hypot(p.x - s.x, p.y - s.y) < gap / 2));
    if (free) placed.push({ key: `${line.planet}-${line.lineType}`, planet: line.planet, lineType: line.lineType, color: colorParts(line.color).hex, x: free.x, y: free.y });
  }
  return placed;
}
