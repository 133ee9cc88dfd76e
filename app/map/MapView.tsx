// The globe view of the workspace: turns the visible lines and the places it is given into
// paths, rings and markers, draws them on the globe and shows the layer panel. It takes
// everything as data (the visible-line model, the layer switches, the person's markers): it
// starts no worker and reads or writes no storage.
import { forwardRef, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { AstroLinesResult, ParanLine } from '../engine/records';
import { GlobeStage } from './globe/GlobeStage';
import type { GlobeHandle } from './globe/GlobeView';
import { camera, INITIAL_ALTITUDE, isSmallScreen, type PointOfView } from './globe/camera';
import { LayerPanel } from './LayerPanel';
import { Legend } from './Legend';
import { buildLegend } from './layers/legend';
import { paranMarkerPoints, zenithRings } from './layers/overlays';
import { useLineLabels } from './useLineLabels';
import { starLabelMarkers } from './layers/starLabels';
import { nakshatraOverlay } from './layers/nakshatras';
import { timedPhase } from '../engine/phases';
import { viewBasePaths } from './layers/viewPaths';
import { applyHighlight, paranCircleLabel, PATH_TRANSITION_MS, type GlobePath, type Highlight, } from './layers/paths';
import { resetViewMove, type HomePlace } from './homeView';
import type { TransitLines, UncertaintyBands } from '../engine/records';
import { bandPolygons } from './layers/uncertaintyBands';
import { withoutChartLines, type VisibleLines } from '../lines/visibleLines';
import { STANDARD_VIEW, type LineVisibility, type ViewMode } from '../lines/visibility';
import { markerKeys, type GlobeMarker } from './markers/markers';
import { cameraStartPosition, type PersonMarker } from './markers/people';
import { CLUSTER_ALTITUDE_DELAY_MS, CLUSTER_FLY_ALTITUDE, CLUSTER_FLY_MS, clusterCellSize, groupScoutMarkers, type ScoutPoint } from './markers/scout';
import { GLYPH_FONT, isPlanet, PLANET_COLORS, planetColor } from '../shared/bodies';
import { tooltipFor, type Tooltip } from './interaction/tooltip';
import { diagnosticsEnabled } from '../shared/diagnostics';
import { readableOn, TEXT_SURFACE, useTheme } from '../shared/theme';
import { Icon } from '../shared/icons';
import { Minus, Plus, RotateCcw } from 'lucide-react';
import './map.css';
import { clickMarker } from './markers/markerClick';

export interface Place {
  lat: number;
  lng: number;
  name?: string;
}

export interface MapFocus {
  lat: number;
  lng: number;
  label?: string;
  key: number;
  /** camera altitude and flight time; the focus defaults when omitted */
  altitude?: number;
  durationMs?: number;
  /** fly there without marking the place as the selected city */
  noMarker?: boolean;
}

const NO_PEOPLE: PersonMarker[] = [];

/** camera move for a focused place */
export const FOCUS_ALTITUDE = 1.5;
export const FOCUS_FLY_MS = 1000;

export interface MapViewProps {
  /** the line result (its moment places the lunar mansions) */
  result: AstroLinesResult | null;
  /** the lines to draw (chart, local space, partner): the workspace's one visible-line model */
  visible: VisibleLines;
  partnerLocation?: Place | null;
  transit?: TransitLines | null;
  /** the birth-time uncertainty bands of the chart's angular lines */
  uncertaintyBands?: UncertaintyBands | null;
  /** the person's markers (the globe worker builds them: `usePersonMarkers`) */
  personMarkers?: PersonMarker[];
  scoutPoints?: ScoutPoint[];
  highlightedScoutCity?: Place | null;
  favorites?: Place[];
  pendingBirth?: Place | null;
  analysisPoint?: Place | null;
  selectedCity?: Place | null;
  /** a place to fly to and mark as the selected city; a new key flies again to the same place */
  focus?: MapFocus | null;
  /** a paran to draw as its latitude circle, with its label */
  selectedParan?: ParanLine | null;
  /** where "Reset view" returns to (the birth, relocated or local space place); 0°, 0° without one */
  home?: HomePlace | null;
  zoneDrawing?: [number, number][] | null;
  zone?: [number, number][] | null;
  highlight?: Highlight | null;
  /** the master switch of the chart's lines (local space and the partner's stay) */
  showAstroLines: boolean;
  onShowAstroLines: (on: boolean) => void;
  view?: ViewMode;
  ayanamsa?: string;
  /** a path clicked, with the globe point under the pointer when known */
  onLineClick?: (path: GlobePath, at?: { lat: number; lng: number }) => void;
  onLineHover?: (path: GlobePath | null) => void;
  onSingleClick?: (lat: number, lng: number, x: number, y: number) => void;
  onContextMenu?: (lat: number, lng: number, x: number, y: number) => void;
  onPersonClick?: (marker: GlobeMarker) => void;
  onScoutMarkerClick?: (lat: number, lng: number, name: string) => void;
  onFavoriteClick?: (lat: number, lng: number, name: string) => void;
  onMessage?: (text: string) => void;
  /** the layer switches; the caller keeps and stores them */
  visibility: LineVisibility;
  onVisibilityChange: (v: LineVisibility) => void;
  /** the layer panel: always shown when omitted; a workspace opens and closes it from its toolbar */
  layerPanelOpen?: boolean;
  onLayerPanelClose?: () => void;
}

const placeMarker = (type: 'analysis' | 'city' | 'pending-birth' | 'partner' | 'relocation' | 'favorite', p: Place, extra: Partial<GlobeMarker> = {}): GlobeMarker => ({
  key: markerKeys.place(type === 'analysis' ? 'analysis-v2' : type, p.lat, p.lng),
  type,
  lat: p.lat,
  lng: p.lng,
  ...(p.name ? { label: p.name } : {}),
  ...extra,
});

export const MapView = forwardRef<GlobeHandle, MapViewProps>(function MapView(props, ref) {
  const globe = useRef<GlobeHandle | null>(null);
  const setRefs = useCallback(
    (h: GlobeHandle | null) => {
      globe.current = h;
      if (typeof ref === 'function') ref(h);
      else if (ref) ref.current = h;
    },
    [ref],
  );
  const { visibility, showAstroLines } = props;
  const view = props.view ?? STANDARD_VIEW;
  const small = isSmallScreen();
  const [altitude, setAltitude] = useState(INITIAL_ALTITUDE);
  const [clusterAltitude, setClusterAltitude] = useState(INITIAL_ALTITUDE);

  const visible = useMemo(() => (showAstroLines ? props.visible : withoutChartLines(props.visible)), [showAstroLines, props.visible]);

  const nakshatras = useMemo(
    () => (visibility.showNakshatras && props.result ? nakshatraOverlay(props.result.julianDate, props.result.gmst, props.ayanamsa) : null),
    [visibility.showNakshatras, props.result, props.ayanamsa],
  );

  // Bands of the natal lines that are drawn, under them (not in a relocated or local space view,
  // whose lines are of another moment or kind).
  const timeBands = useMemo(() => {
    const shown = new Set(visible.planetary.map((l) => `${l.planet}|${l.lineType}`));
    return bandPolygons(view.mode === 'standard' ? props.uncertaintyBands : null, visibility.showUncertaintyBands, {
      shows: (planet, lineType) => shown.has(`${planet}|${lineType}`),
    });
  }, [props.uncertaintyBands, visibility.showUncertaintyBands, visible.planetary, view.mode]);
  const polygons = useMemo(() => [...timeBands, ...(nakshatras?.bands ?? [])], [timeBands, nakshatras]);

  const basePaths = useMemo(
    () =>
      timedPhase('globe:build', () =>
        viewBasePaths({
          visible,
          smallScreen: small,
          view,
          selectedParan: props.selectedParan,
          paranLatitudes: visibility.showParanLatitudes,
          zoneDrawing: props.zoneDrawing,
          zone: props.zone,
          transit: props.transit,
          nakshatraLines: nakshatras?.lines,
        }),
      ),
    [visible, small, props.selectedParan, visibility.showParanLatitudes, view, props.zoneDrawing, props.zone, props.transit, nakshatras],
  );
  const paths = useMemo(() => applyHighlight(basePaths, props.highlight ?? null), [basePaths, props.highlight]);
  // the legend of what is drawn now, in the colours before a highlight fades them
  const legend = useMemo(() => buildLegend({ paths: basePaths, paranMarkers: paranMarkerPoints(visible.parans), bandCount: timeBands.length }), [basePaths, visible.parans, timeBands.length]);

  const rings = useMemo(() => zenithRings(visible.zenith, (p) => (isPlanet(p) ? PLANET_COLORS[p] : undefined)), [visible.zenith]);

  const personMarkers = props.personMarkers ?? NO_PEOPLE;
  const started = useRef(false);
  useEffect(() => {
    if (started.current || personMarkers.length === 0) return;
    const start = cameraStartPosition(personMarkers);
    if (!start) return;
    started.current = true;
    const m = camera.start(start.lat, start.lng, small);
    globe.current?.flyTo(m.pov.lat!, m.pov.lng!, m.pov.altitude, m.durationMs);
  }, [personMarkers, small]);

  // A focused place flies the camera there once per key, and wins over the first-arrival move.
  const focusKey = props.focus?.key;
  useEffect(() => {
    const f = props.focus;
    if (!f) return;
    started.current = true;
    globe.current?.flyTo(f.lat, f.lng, f.altitude ?? FOCUS_ALTITUDE, f.durationMs ?? FOCUS_FLY_MS);
  }, [focusKey]);
  const selectedCity = useMemo<Place | null>(() => {
    if (props.selectedCity) return props.selectedCity;
    const f = props.focus;
    return f && !f.noMarker ? { lat: f.lat, lng: f.lng, ...(f.label ? { name: f.label } : {}) } : null;
  }, [props.selectedCity, props.focus]);

  // The grouping altitude follows the camera 150 ms after zooming, when the cell size changes.
  useEffect(() => {
    if (clusterCellSize(altitude) === clusterCellSize(clusterAltitude)) return;
    const t = setTimeout(() => setClusterAltitude(altitude), CLUSTER_ALTITUDE_DELAY_MS);
    return () => clearTimeout(t);
  }, [altitude, clusterAltitude]);

  const pointMarkers = useMemo(() => {
    const out: GlobeMarker[] = [];
    const counts = new Map<string, number>();
    for (const m of personMarkers) {
      const k = `${m.lat.toFixed(4)},${m.lng.toFixed(4)}`;
      counts.set(k, (counts.get(k) ?? 0) + 1);
    }
    for (const m of personMarkers) {
      const count = counts.get(`${m.lat.toFixed(4)},${m.lng.toFixed(4)}`) ?? 1;
      out.push({ key: markerKeys.person(m.id, count, m.gender, m.avatarUrl), type: 'person', lat: m.lat, lng: m.lng, label: m.label, id: m.id, count, avatarUrl: m.avatarUrl, ...(m.gender ? { gender: m.gender } : {}) });
    }
    if (props.pendingBirth) out.push(placeMarker('pending-birth', props.pendingBirth));
    if (props.partnerLocation) out.push(placeMarker('partner', props.partnerLocation));
    if (props.analysisPoint) out.push(placeMarker('analysis', props.analysisPoint));
    if (selectedCity) out.push(placeMarker('city', selectedCity));
    if (view.mode === 'relocated' && view.relocationTarget) out.push(placeMarker('relocation', view.relocationTarget));
    for (const f of props.favorites ?? []) out.push(placeMarker('favorite', f));
    for (const p of paranMarkerPoints(visible.parans)) {
      out.push({ key: markerKeys.paran(p.latitude, p.longitude!, p.planet1, p.planet2), type: 'paran', lat: p.latitude, lng: p.longitude!, planet1: p.planet1, planet2: p.planet2, angle1: p.angle1, angle2: p.angle2 });
    }
    if (props.selectedParan) {
      const l = paranCircleLabel(props.selectedParan, globe.current?.getPointOfView()?.lng);
      out.push({ key: markerKeys.paranLabel(l.lat, l.lng, props.selectedParan.planet1, props.selectedParan.planet2), type: 'paran-label', lat: l.lat, lng: l.lng, label: l.text, color: l.color, planet1: props.selectedParan.planet1, planet2: props.selectedParan.planet2 });
    }
    out.push(...starLabelMarkers(visible.stars));
    out.push(...groupScoutMarkers(props.scoutPoints ?? [], clusterAltitude));
    if (props.highlightedScoutCity) {
      out.push({ key: `scout-highlight-${props.highlightedScoutCity.lat.toFixed(4)}-${props.highlightedScoutCity.lng.toFixed(4)}`, type: 'scout-highlight', lat: props.highlightedScoutCity.lat, lng: props.highlightedScoutCity.lng, ...(props.highlightedScoutCity.name ? { label: props.highlightedScoutCity.name } : {}) });
    }
    return out;
  }, [personMarkers, props.pendingBirth, props.partnerLocation, props.analysisPoint, selectedCity, view, props.favorites, visible, props.scoutPoints, clusterAltitude, props.highlightedScoutCity, props.selectedParan]);

  // Line labels: each on its own line where the camera sees it, clear of the other labels, the
  // markers and the panels over the map; placed again as the camera turns and comes to rest.
  const viewRef = useRef<HTMLDivElement>(null);
  const lineLabels = useLineLabels(visible.planetary, visibility.showLineLabels, viewRef, pointMarkers);
  const markers = useMemo(() => {
    if (lineLabels.labels.length === 0) return pointMarkers;
    const labels = lineLabels.labels.map((l): GlobeMarker => ({ key: markerKeys.lineLabel(l.planet, l.lineType), type: 'line-label', lat: l.lat, lng: l.lng, planet: l.planet, lineType: l.lineType, color: l.color }));
    return [...pointMarkers, ...labels];
  }, [pointMarkers, lineLabels.labels]);

  const onMarkerClick = useCallback(
    (m: GlobeMarker) =>
      clickMarker(m, props, (c) => globe.current?.flyTo(c.lat, c.lng, CLUSTER_FLY_ALTITUDE, CLUSTER_FLY_MS)),
    [props.onPersonClick, props.onLineClick, props.onScoutMarkerClick, props.onFavoriteClick],
  );

  const onZoom = useCallback((pov: PointOfView) => setAltitude(pov.altitude), []);

  // With the diagnostics switch, browser tests read the drawn paths and project globe points to
  // the screen (a line has no element of its own to find).
  const pathsRef = useRef(paths);
  pathsRef.current = paths;
  const labelsRef = useRef(lineLabels.labels);
  labelsRef.current = lineLabels.labels;
  useEffect(() => {
    if (!diagnosticsEnabled()) return;
    const probe = {
      paths: () => pathsRef.current.map((p) => ({ id: p.id, type: p.type, planet: p.planet, lineType: p.lineType, aspectType: p.aspectType, direction: p.direction, latitude: p.latitude, color: p.color, stroke: p.stroke, mansion: p.mansion, quarter: p.quarter, coords: p.coords })),
      screen: (lat: number, lng: number) => globe.current?.getScreenCoords(lat, lng) ?? null,
      globe: (x: number, y: number) => globe.current?.getGlobeCoords?.(x, y) ?? null,
      pointOfView: () => globe.current?.getPointOfView() ?? null,
      /** the placed line labels: key and globe point */
      labels: () => labelsRef.current.map((l) => ({ key: l.key, lat: l.lat, lng: l.lng })),
    };
    (window as unknown as { lineatlasGlobeProbe?: typeof probe }).lineatlasGlobeProbe = probe;
    return () => {
      delete (window as unknown as { lineatlasGlobeProbe?: typeof probe }).lineatlasGlobeProbe;
    };
  }, []);

  // Hover: the tooltip sits 14 px right of and above the pointer.
  const pointer = useRef({ x: 0, y: 0 });
  const [hovered, setHovered] = useState<{ tip: Tooltip; x: number; y: number } | null>(null);
  const { theme } = useTheme();
  const onLineHover = useCallback(
    (path: GlobePath | null) => {
      const tip = path ? tooltipFor(path) : null;
      setHovered(tip ? { tip, ...pointer.current } : null);
      props.onLineHover?.(path);
    },
    [props.onLineHover],
  );

  return (
    <div
      ref={viewRef}
      className="map-view"
      data-view="globe"
      data-path-count={paths.length}
      data-partner-count={visible.partner.length}
      data-transit-count={props.transit ? paths.filter((p) => p.isTransit).length : 0}
      data-transit-jd={props.transit?.julianDate ?? ''}
      data-ring-count={rings.length}
      data-band-count={timeBands.length}
      data-marker-count={markers.length}
      data-altitude={altitude.toFixed(3)}
      onMouseMove={(e) => {
        const box = e.currentTarget.getBoundingClientRect();
        pointer.current = { x: e.clientX - box.left, y: e.clientY - box.top };
        // over a panel or button above the globe the globe sees no move: its tooltip goes here
        if (hovered && !(e.target instanceof HTMLCanvasElement)) setHovered(null);
      }}
      onMouseLeave={() => setHovered(null)}
    >
      <GlobeStage
        ref={setRefs}
        paths={paths}
        rings={rings}
        markers={markers}
        bands={polygons}
        transitionMs={view.mode === 'localSpace' ? 0 : PATH_TRANSITION_MS}
        onZoom={onZoom}
        onCameraChange={lineLabels.onCameraChange}
        onMarkerClick={onMarkerClick}
        {...(props.onLineClick ? { onLineClick: props.onLineClick } : {})}
        onLineHover={onLineHover}
        {...(props.onSingleClick ? { onSingleClick: props.onSingleClick } : {})}
        {...(props.onContextMenu ? { onContextMenu: props.onContextMenu } : {})}
        {...(props.onMessage ? { onMessage: props.onMessage } : {})}
      />
      {hovered && (
        <div className="line-tooltip" role="tooltip" style={{ left: hovered.x + 14, top: hovered.y - 14 }}>
          <span className="pill">
            <span className="glyph" style={{ color: readableOn(hovered.tip.color, TEXT_SURFACE[theme]), fontFamily: GLYPH_FONT }}>{hovered.tip.glyph}</span> {hovered.tip.text}
          </span>
          {hovered.tip.pairedNode && <span className="pill paired">= {hovered.tip.pairedNode}</span>}
        </div>
      )}
      <div className="map-camera-controls">
        <button type="button" aria-label="Zoom in" onClick={() => globe.current?.zoomIn()}><Icon icon={Plus} /></button>
        <button type="button" aria-label="Zoom out" onClick={() => globe.current?.zoomOut()}><Icon icon={Minus} /></button>
        <button type="button" aria-label="Reset view" onClick={() => {
            const m = resetViewMove(props.home, small);
            globe.current?.flyTo(m.pov.lat!, m.pov.lng!, m.pov.altitude, m.durationMs);
          }}><Icon icon={RotateCcw} /></button>
      </div>
      <Legend legend={legend} collapsed={visibility.legendCollapsed} onCollapsedChange={(legendCollapsed) => props.onVisibilityChange({ ...visibility, legendCollapsed })} />
      {props.layerPanelOpen !== false && (
      <LayerPanel
        visibility={visibility}
        onChange={props.onVisibilityChange}
        showAstroLines={showAstroLines}
        onShowAstroLines={props.onShowAstroLines}
        {...(props.onLayerPanelClose ? { onClose: props.onLayerPanelClose } : {})}
      />
      )}
    </div>
  );
});
