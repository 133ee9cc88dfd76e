// The flat world map of the workspace: the globe's layers (from the same visible-line model and
// the same builders) on a d3 projection, drawn as SVG. Pan and zoom with the wheel, a drag, the
// buttons or a pinch; hover, click, right click and double click reach the owner as the globe's
// do (a point of the map inverted through the projection), so the workspace's gesture code
// serves both views. It takes the globe view's props and offers the globe's handle.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import { Download, Minus, Plus, RotateCcw } from 'lucide-react';
import type { MapViewProps } from '../MapView';
import type { GlobeHandle } from '../globe/GlobeView';
import { baseMapLayers, BASE_MAP_URL, SURFACE_COLORS, type BaseMapLayers } from '../globe/baseMap';
import type { WorldTopology } from '../globe/topology';
import { INITIAL_ALTITUDE, isSmallScreen } from '../globe/camera';
import { LayerPanel } from '../LayerPanel';
import { Legend } from '../Legend';
import type { GlobePath } from '../layers/paths';
import type { GlobeMarker } from '../markers/markers';
import { CLUSTER_FLY_ALTITUDE } from '../markers/scout';
import { tooltipFor, type Tooltip } from '../interaction/tooltip';
import { GLYPH_FONT, planetColor, planetGlyph } from '../../shared/bodies';
import { diagnosticsEnabled } from '../../shared/diagnostics';
import { Icon } from '../../shared/icons';
import { readableOn, TEXT_SURFACE, useTheme } from '../../shared/theme';
import { mapLayers, mapMarkers, placeMapLabels } from './layers';
import { buildFlatMap, colorParts, flatBase, type FlatMap } from './mapPaths';
import { makeProjection, PROJECTIONS, PROJECTION_TITLES, type ProjectionName } from './projection';
import { clampView, IDENTITY_VIEW, viewAround, zoomAt, type MapTransform } from './transform';
import { SaveMapDialog } from './SaveMapDialog';
import type { MapSheetInfo } from './mapExport';
import './flatMap.css';
import { clickMarker } from '../markers/markerClick';
import { clipText, displayName } from '../../shared/safeText';

// a marker's caption on the map; its whole name is the tooltip
const MARKER_LABEL_CHARS = 32;

export interface FlatMapViewProps extends MapViewProps {
  projection: ProjectionName;
  onProjectionChange: (p: ProjectionName) => void;
  /** the title block of a saved map (name and birth data) */
  sheet?: Pick<MapSheetInfo, 'name' | 'birth'>;
}

let baseLoad: Promise<BaseMapLayers | null> | null = null;
/** The shipped base map, read once; without it the map shows the outline and graticule only. */
export function loadBaseMap(): Promise<BaseMapLayers | null> {
  baseLoad ??= fetch(BASE_MAP_URL)
    .then((r) => (r.ok ? (r.json() as Promise<WorldTopology>) : null))
    .then((t) => (t ? baseMapLayers(t) : null))
    .catch(() => {
      baseLoad = null;
      return null;
    });
  return baseLoad;
}

const ZOOM_STEP = 1.5;
const DRAG_SLOP_PX = 4;
const LABEL_GAP_PX = 48;
const MAP_INSET = 12;

/** A camera altitude for a zoom factor (the scout's grouping and the owner read altitudes). */
const altitudeOf = (k: number) => INITIAL_ALTITUDE / k;

export const FlatMapView = forwardRef<GlobeHandle, FlatMapViewProps>(function FlatMapView(props, ref) {
  const host = useRef<HTMLDivElement>(null);
  const svgRef = useRef<SVGSVGElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [t, setT] = useState<MapTransform>(IDENTITY_VIEW);
  const tRef = useRef(t);
  tRef.current = t;
  const [base, setBase] = useState<BaseMapLayers | null>(null);
  const [saveOpen, setSaveOpen] = useState(false);
  const small = isSmallScreen();
  const { visibility } = props;

  useEffect(() => {
    let live = true;
    void loadBaseMap().then((b) => live && setBase(b));
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    const el = host.current;
    if (!el) return;
    const measure = () => setSize((s) => (s.width === el.clientWidth && s.height === el.clientHeight ? s : { width: el.clientWidth, height: el.clientHeight }));
    measure();
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, []);

  // the world inset a little from the view's edges
  const projection = useMemo(
    () => makeProjection(props.projection, { left: MAP_INSET, top: MAP_INSET, width: Math.max(1, size.width - 2 * MAP_INSET), height: Math.max(1, size.height - 2 * MAP_INSET) }),
    [props.projection, size],
  );
  // the map's lines keep their widths on a phone (the globe widens them for the finger; here the
  // invisible hit strokes do)
  const layers = useMemo(() => mapLayers(props, false), [props.visible, props.showAstroLines, props.visibility, props.result, props.ayanamsa, props.uncertaintyBands, props.view, props.selectedParan, props.zoneDrawing, props.zone, props.transit, props.highlight]); // eslint-disable-line react-hooks/exhaustive-deps
  const scoutAltitude = altitudeOf(t.k) > 1.2 ? INITIAL_ALTITUDE : altitudeOf(t.k);
  const markers = useMemo(() => mapMarkers(props, layers.visible, scoutAltitude), [props.personMarkers, props.pendingBirth, props.partnerLocation, props.analysisPoint, props.selectedCity, props.focus, props.view, props.favorites, props.selectedParan, props.scoutPoints, props.highlightedScoutCity, layers.visible, scoutAltitude]); // eslint-disable-line react-hooks/exhaustive-deps
  const flatBaseMap = useMemo(() => flatBase(projection, base), [projection, base]);
  const map = useMemo(() => buildFlatMap({ paths: layers.paths, rings: layers.rings, bands: layers.bands, markers }, projection, flatBaseMap), [layers, markers, projection, flatBaseMap]);

  // A new projection starts from the whole world; a new size keeps the place in the middle and the zoom.
  useEffect(() => setT(IDENTITY_VIEW), [props.projection]);
  const framed = useRef({ projection, size });
  useEffect(() => {
    const was = framed.current;
    framed.current = { projection, size };
    if (was.projection.name !== projection.name || (was.size.width === size.width && was.size.height === size.height)) return;
    const c = tRef.current;
    const mid = was.size.width > 0 ? was.projection.invert((was.size.width / 2 - c.x) / c.k, (was.size.height / 2 - c.y) / c.k) : null;
    const xy = mid ? projection.project(mid[0], mid[1]) : null;
    setT(xy && c.k > 1 ? viewAround(xy, c.k, size) : IDENTITY_VIEW);
  }, [projection, size]);

  const toScreen = useCallback((x: number, y: number) => ({ x: x * tRef.current.k + tRef.current.x, y: y * tRef.current.k + tRef.current.y }), []);
  const invertScreen = useCallback(
    (sx: number, sy: number) => {
      const c = tRef.current;
      const ll = projection.invert((sx - c.x) / c.k, (sy - c.y) / c.k);
      return ll ? { lat: ll[1], lng: ll[0] } : null;
    },
    [projection],
  );
  const setView = useCallback((next: MapTransform) => setT(clampView(next, size)), [size]);

  // Line labels: placed again for every view (a pan or zoom moves them along their lines).
  const labels = useMemo(() => {
    if (!visibility.showLineLabels) return [];
    const toView = (lat: number, lng: number) => {
      const xy = projection.project(lng, lat);
      return xy ? { x: xy[0] * t.k + t.x, y: xy[1] * t.k + t.y } : null;
    };
    return placeMapLabels(layers.visible.planetary, toView, size, map.markers.filter((m) => m.radius > 0).map((m) => ({ x: m.x * t.k + t.x, y: m.y * t.k + t.y })), LABEL_GAP_PX);
  }, [visibility.showLineLabels, layers.visible.planetary, projection, t, size, map.markers]);

  useImperativeHandle(
    ref,
    (): GlobeHandle => ({
      flyTo: (lat, lng, altitude = INITIAL_ALTITUDE) => {
        const xy = projection.project(lng, lat);
        if (xy) setView(viewAround(xy, INITIAL_ALTITUDE / Math.max(altitude, 0.05), size));
      },
      zoomToCity: (lat, lng, name, altitude = 0.5) => {
        props.onMessage?.(`Zooming to ${name}`);
        const xy = projection.project(lng, lat);
        if (xy) setView(viewAround(xy, INITIAL_ALTITUDE / altitude, size));
      },
      zoomIn: () => setView(zoomAt(tRef.current, ZOOM_STEP, size.width / 2, size.height / 2)),
      zoomOut: () => setView(zoomAt(tRef.current, 1 / ZOOM_STEP, size.width / 2, size.height / 2)),
      resetView: () => setView(IDENTITY_VIEW),
      getScreenCoords: (lat, lng) => {
        const xy = projection.project(lng, lat);
        return xy ? toScreen(xy[0], xy[1]) : null;
      },
      getGlobeCoords: (x, y) => invertScreen(x, y),
      getPointOfView: () => {
        const c = invertScreen(size.width / 2, size.height / 2) ?? { lat: 0, lng: 0 };
        return { lat: c.lat, lng: c.lng, altitude: altitudeOf(tRef.current.k) };
      },
    }),
    [projection, size, setView, toScreen, invertScreen, props.onMessage],
  );

  // A focused place: the view zooms there once per key.
  const focusKey = props.focus?.key;
  useEffect(() => {
    const f = props.focus;
    if (!f || size.width === 0) return;
    const xy = projection.project(f.lng, f.lat);
    if (xy) setView(viewAround(xy, INITIAL_ALTITUDE / Math.max(f.altitude ?? 1.5, 0.05), size));
  }, [focusKey, size.width > 0]); // eslint-disable-line react-hooks/exhaustive-deps

  // The frame after new paths or a new base map went in: when they first show (the benchmark reads it).
  useEffect(() => {
    const el = host.current;
    const frame = requestAnimationFrame(() => {
      if (!el) return;
      el.dataset.pathsDrawnAt = performance.now().toFixed(1);
      el.dataset.pathsDrawn = String(map.paths.length);
    });
    return () => cancelAnimationFrame(frame);
  }, [map]);

  // Browser tests read the drawn paths and place points as they do on the globe.
  const mapRef = useRef(map);
  mapRef.current = map;
  const labelsRef = useRef(labels);
  labelsRef.current = labels;
  useEffect(() => {
    if (!diagnosticsEnabled()) return;
    const probe = {
      paths: () => mapRef.current.paths.map(({ source: p }) => ({ id: p.id, type: p.type, planet: p.planet, lineType: p.lineType, aspectType: p.aspectType, direction: p.direction, latitude: p.latitude, color: p.color, stroke: p.stroke, mansion: p.mansion, quarter: p.quarter, coords: p.coords })),
      screen: (lat: number, lng: number) => {
        const xy = mapRef.current.projection.project(lng, lat);
        return xy ? toScreen(xy[0], xy[1]) : null;
      },
      globe: (x: number, y: number) => invertScreen(x, y),
      pointOfView: () => ({ lat: 0, lng: 0, altitude: altitudeOf(tRef.current.k) }),
      labels: () => labelsRef.current.map((l) => ({ key: l.key, lat: NaN, lng: NaN })),
      /** a drawn piece's screen points (the map's own pixels through pan and zoom) */
      pieces: (id: string) => mapRef.current.paths.find((p) => p.id === id)?.pieces.map((piece) => piece.map(([x, y]) => toScreen(x, y))) ?? [],
    };
    // the globe stays mounted behind the map: its probe comes back when the map goes
    const w = window as unknown as { lineatlasGlobeProbe?: unknown };
    const before = w.lineatlasGlobeProbe;
    w.lineatlasGlobeProbe = probe;
    return () => {
      if (w.lineatlasGlobeProbe !== probe) return;
      if (before) w.lineatlasGlobeProbe = before;
      else delete w.lineatlasGlobeProbe;
    };
  }, [toScreen, invertScreen]);

  // Pointer input: a drag pans, two touches pinch, a press that stays put is a click.
  const pointers = useRef(new Map<number, { x: number; y: number }>());
  const press = useRef<{ x: number; y: number; moved: boolean; pinch: number | null } | null>(null);
  const [hovered, setHovered] = useState<{ tip: Tooltip; x: number; y: number; id: string } | null>(null);
  const { theme } = useTheme();
  const local = (e: { clientX: number; clientY: number }) => {
    const box = svgRef.current!.getBoundingClientRect();
    return { x: e.clientX - box.left, y: e.clientY - box.top };
  };
  const pathAt = (target: EventTarget | null): GlobePath | null => {
    const el = target instanceof Element ? target.closest('[data-hit]') : null;
    const i = el ? Number(el.getAttribute('data-hit')) : NaN;
    return Number.isInteger(i) ? (mapRef.current.paths[i]?.source ?? null) : null;
  };
  const markerAt = (target: EventTarget | null): GlobeMarker | null => {
    const el = target instanceof Element ? target.closest('[data-marker]') : null;
    const i = el ? Number(el.getAttribute('data-marker')) : NaN;
    return Number.isInteger(i) ? (mapRef.current.markers[i]?.marker ?? null) : null;
  };
  const hover = (path: GlobePath | null, at: { x: number; y: number }) => {
    const tip = path ? tooltipFor(path) : null;
    setHovered((h) => {
      if (!tip || !path) return h ? null : h;
      return { tip, ...at, id: path.id };
    });
    if ((path?.id ?? null) !== (hovered?.id ?? null)) props.onLineHover?.(path);
  };

  const onMarkerClick = (m: GlobeMarker) =>
    clickMarker(m, props, (c) => {
      const xy = projection.project(c.lng, c.lat);
      if (xy) setView(viewAround(xy, INITIAL_ALTITUDE / CLUSTER_FLY_ALTITUDE, size));
    });

  // the wheel zooms about the pointer (a listener of our own: React's is passive)
  useEffect(() => {
    const svg = svgRef.current;
    if (!svg) return;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      const box = svg.getBoundingClientRect();
      const factor = Math.exp(-e.deltaY * (e.deltaMode === 1 ? 0.05 : 0.002));
      setT((c) => clampView(zoomAt(c, factor, e.clientX - box.left, e.clientY - box.top), size));
    };
    svg.addEventListener('wheel', onWheel, { passive: false });
    return () => svg.removeEventListener('wheel', onWheel);
  }, [size]);

  const pinchSpan = () => {
    const [a, b] = [...pointers.current.values()];
    return a && b ? { d: Math.hypot(a.x - b.x, a.y - b.y), cx: (a.x + b.x) / 2, cy: (a.y + b.y) / 2 } : null;
  };

  const drawnPaths = map.paths;
  const k = t.k;

  return (
    <div
      ref={host}
      className="map-view flat-map"
      data-view="map"
      data-projection={props.projection}
      data-path-count={drawnPaths.length}
      data-partner-count={layers.visible.partner.length}
      data-transit-count={props.transit ? drawnPaths.filter((p) => p.source.isTransit).length : 0}
      data-ring-count={map.rings.length}
      data-band-count={layers.timeBandCount}
      data-marker-count={map.markers.length + labels.length}
      data-zoom={k.toFixed(3)}
      data-base-map={base ? 'loaded' : 'none'}
      onMouseLeave={() => setHovered(null)}
    >
      <svg
        ref={svgRef}
        className="flat-map-svg"
        width={size.width}
        height={size.height}
        role="img"
        aria-label={`World map, ${PROJECTION_TITLES[props.projection]} projection`}
        onPointerDown={(e) => {
          if (e.button !== 0) return;
          const at = local(e);
          pointers.current.set(e.pointerId, at);
          if (pointers.current.size === 1) press.current = { ...at, moved: false, pinch: null };
          else if (press.current) {
            press.current.moved = true;
            press.current.pinch = pinchSpan()?.d ?? null;
          }
          (e.target as Element).setPointerCapture?.(e.pointerId);
        }}
        onPointerMove={(e) => {
          const at = local(e);
          const prev = pointers.current.get(e.pointerId);
          const p = press.current;
          if (prev && p) {
            pointers.current.set(e.pointerId, at);
            if (pointers.current.size >= 2 && p.pinch) {
              const s = pinchSpan();
              if (s && s.d > 0) {
                setT((c) => clampView(zoomAt(c, s.d / p.pinch!, s.cx, s.cy), size));
                p.pinch = s.d;
              }
              return;
            }
            if (!p.moved && Math.hypot(at.x - p.x, at.y - p.y) < DRAG_SLOP_PX) return;
            p.moved = true;
            setT((c) => clampView({ ...c, x: c.x + at.x - prev.x, y: c.y + at.y - prev.y }, size));
            setHovered(null);
            return;
          }
          if (e.pointerType === 'mouse') hover(pathAt(e.target), at);
        }}
        onPointerUp={(e) => {
          const p = press.current;
          const had = pointers.current.delete(e.pointerId);
          if (pointers.current.size > 0) return;
          press.current = null;
          if (!had || !p || p.moved) return;
          const target = document.elementFromPoint(e.clientX, e.clientY);
          const marker = markerAt(target);
          if (marker) {
            onMarkerClick(marker);
            return;
          }
          const at = local(e);
          const c = invertScreen(at.x, at.y);
          const path = pathAt(target);
          if (path) {
            props.onLineClick?.(path, c ?? undefined);
            return;
          }
          if (c) props.onSingleClick?.(c.lat, c.lng, e.clientX, e.clientY);
        }}
        onPointerCancel={(e) => {
          pointers.current.delete(e.pointerId);
          if (pointers.current.size === 0) press.current = null;
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          const at = local(e);
          const c = invertScreen(at.x, at.y);
          if (c) props.onContextMenu?.(c.lat, c.lng, e.clientX, e.clientY);
        }}
      >
        <g transform={`translate(${t.x} ${t.y}) scale(${k})`}>
          <path className="flat-outline" d={map.base.outline} fill={SURFACE_COLORS.ocean} />
          {map.base.land && <path className="flat-land" d={map.base.land} fill={SURFACE_COLORS.land} fillRule="evenodd" />}
          <path className="flat-graticule" d={map.base.graticule} fill="none" stroke={SURFACE_COLORS.graticule} vectorEffect="non-scaling-stroke" />
          {map.base.borders && <path className="flat-borders" d={map.base.borders} fill="none" stroke={SURFACE_COLORS.border} strokeWidth={0.6} vectorEffect="non-scaling-stroke" />}
          {map.base.coast && <path className="flat-coast" d={map.base.coast} fill="none" stroke={SURFACE_COLORS.coast} strokeWidth={0.8} vectorEffect="non-scaling-stroke" />}
          <g className="flat-bands" pointerEvents="none">
            {map.bands.map((b) => (
              <path key={b.id} d={b.d} fill={b.color} fillOpacity={b.opacity} />
            ))}
          </g>
          <g className="flat-lines" fill="none" strokeLinecap="round" strokeLinejoin="round" pointerEvents="none">
            {drawnPaths.map((p) => (
              <path
                key={p.id}
                data-path-id={p.id}
                d={p.d}
                stroke={p.color}
                strokeOpacity={p.opacity}
                strokeWidth={p.width}
                strokeDasharray={p.dash ? `${p.dash[0]} ${p.dash[1]}` : undefined}
                vectorEffect="non-scaling-stroke"
              />
            ))}
          </g>
          <g className="flat-rings" fill="none" pointerEvents="none">
            {map.rings.map((r) => (
              <path key={r.id} d={r.d} stroke={r.color} strokeOpacity={r.opacity} strokeWidth={r.width} vectorEffect="non-scaling-stroke" />
            ))}
          </g>
          {/* wide invisible strokes: what the pointer finds a line by */}
          <g className="flat-hits" fill="none" stroke="transparent" strokeWidth={small ? 18 : 10} pointerEvents="stroke">
            {drawnPaths.map((p, i) => (p.d && tooltipFor(p.source) !== null || p.source.type === 'origin' ? <path key={p.id} data-hit={i} d={p.d} vectorEffect="non-scaling-stroke" /> : null))}
          </g>
        </g>
        <g className="flat-markers">
          {map.markers.map((m, i) => {
            const x = m.x * k + t.x;
            const y = m.y * k + t.y;
            if (x < -20 || y < -20 || x > size.width + 20 || y > size.height + 20) return null;
            return (
              <g key={m.key} data-marker={i} data-marker-type={m.marker.type} transform={`translate(${x} ${y})`} className="flat-marker">
                {m.radius > 0 && <circle r={m.radius} fill={m.color} stroke="#ffffff" strokeWidth={1.5} />}
                {m.second && <path d={`M${-m.radius * 0.7} ${m.radius * 0.7}L${m.radius * 0.7} ${-m.radius * 0.7}A${m.radius} ${m.radius} 0 0 1 ${-m.radius * 0.7} ${m.radius * 0.7}Z`} fill={m.second} />}
                {m.label && (
                  <text x={m.radius > 0 ? m.radius + 3 : 0} y={4} textAnchor={m.radius > 0 ? 'start' : 'middle'} className="flat-marker-label" fill={m.radius > 0 ? undefined : m.color}>
                    {clipText(displayName(m.label, ''), MARKER_LABEL_CHARS)}
                  </text>
                )}
                <title>{m.label ?? m.marker.type}</title>
              </g>
            );
          })}
          {labels.map((l) => (
            <g key={l.key} className="flat-line-label" data-label={l.key} transform={`translate(${l.x} ${l.y})`} pointerEvents="none">
              <rect x={-(16 + 4.5 * l.lineType.length)} y={-9} width={32 + 9 * l.lineType.length} height={18} rx={9} stroke={l.color} />
              <text y={4} textAnchor="middle">
                <tspan fill={l.color} fontFamily={GLYPH_FONT}>{planetGlyph(l.planet)}</tspan> {l.lineType}
              </text>
            </g>
          ))}
        </g>
      </svg>
      {hovered && (
        <div className="line-tooltip" role="tooltip" style={{ left: hovered.x + 14, top: hovered.y - 14 }}>
          <span className="pill">
            <span className="glyph" style={{ color: readableOn(hovered.tip.color, TEXT_SURFACE[theme]), fontFamily: GLYPH_FONT }}>{hovered.tip.glyph}</span> {hovered.tip.text}
          </span>
          {hovered.tip.pairedNode && <span className="pill paired">= {hovered.tip.pairedNode}</span>}
        </div>
      )}
      <div className="flat-map-tools" role="group" aria-label="Map">
        <label className="flat-projection">
          <span className="visually-hidden">Projection</span>
          <select aria-label="Projection" value={props.projection} onChange={(e) => props.onProjectionChange(e.target.value as ProjectionName)}>
            {PROJECTIONS.map((p) => (
              <option key={p} value={p}>
                {PROJECTION_TITLES[p]}
              </option>
            ))}
          </select>
        </label>
        <button type="button" className="flat-save" onClick={() => setSaveOpen(true)} aria-haspopup="dialog" aria-expanded={saveOpen}>
          <Icon icon={Download} /> Save map
        </button>
      </div>
      {saveOpen && (
        <SaveMapDialog
          projection={props.projection}
          paths={layers.paths}
          rings={layers.rings}
          bands={layers.bands}
          markers={markers}
          base={base}
          legend={layers.legend}
          sheet={props.sheet ?? { name: '', birth: '' }}
          onClose={() => setSaveOpen(false)}
          {...(props.onMessage ? { onMessage: props.onMessage } : {})}
        />
      )}
      <div className="map-camera-controls">
        <button type="button" aria-label="Zoom in" onClick={() => setView(zoomAt(tRef.current, ZOOM_STEP, size.width / 2, size.height / 2))}><Icon icon={Plus} /></button>
        <button type="button" aria-label="Zoom out" onClick={() => setView(zoomAt(tRef.current, 1 / ZOOM_STEP, size.width / 2, size.height / 2))}><Icon icon={Minus} /></button>
        <button type="button" aria-label="Reset view" onClick={() => setView(IDENTITY_VIEW)}><Icon icon={RotateCcw} /></button>
      </div>
      <Legend legend={layers.legend} collapsed={visibility.legendCollapsed} onCollapsedChange={(legendCollapsed) => props.onVisibilityChange({ ...visibility, legendCollapsed })} />
      {props.layerPanelOpen !== false && (
        <LayerPanel
          visibility={visibility}
          onChange={props.onVisibilityChange}
          showAstroLines={props.showAstroLines}
          onShowAstroLines={props.onShowAstroLines}
          {...(props.onLayerPanelClose ? { onClose: props.onLayerPanelClose } : {})}
        />
      )}
    </div>
  );
});

export type { FlatMap };
