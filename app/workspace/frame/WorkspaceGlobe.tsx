// The globe in the workspace's map slot: the current line result, the person's places, the
// favourites and the pending birth point. Pointer input goes through the gesture driver: a
// double click starts the quick entry without birth data and analyses the place with it, a
// right click or a still touch hold opens the context menu, and while a zone is drawn every
// click adds a corner. The globe code loads on its own, after the workspace frame.
import { lazy, memo, Suspense, useEffect, useMemo, useRef, useState, type Ref } from 'react';
import type { AstroLinesResult, ParanLine, TransitLines, UncertaintyBands } from '../../engine/records';
import type { MapFocus, MapViewProps } from '../../map/MapView';
import type { ScoutPoint } from '../../map/markers/scout';
import type { GlobeHandle } from '../../map/globe/GlobeView';
import type { GlobePath, Highlight } from '../../map/layers/paths';
import type { VisibleLines } from '../../lines/visibleLines';
import type { LineVisibility, ViewMode } from '../../lines/visibility';
import { usePersonMarkers } from '../../map/markers/usePersonMarkers';
import type { FavoriteCity, Person } from '../store/types';
import { prewarmAfterNextFrames } from '../../scout/prewarm';
import { useGestures } from '../../map/interaction/gestureDriver';
import type { Gesture } from '../../map/interaction/gestures';
import { SurfaceSwitch, type Surface } from '../../map/flat/SurfaceSwitch';
import type { ProjectionName } from '../../map/flat/projection';

const MapView = lazy(() => import('../../map/MapView').then((m) => ({ default: m.MapView })));
const loadFlatMap = () => import('../../map/flat/FlatMapView');
const FlatMapView = lazy(() => loadFlatMap().then((m) => ({ default: m.FlatMapView })));

/** The globe behind the flat map rests: it takes no new props (each would wake its renderer for
 *  a dozen frames) until it shows again. */
const RestingMapView = memo(
  function RestingMapView({ resting: _resting, handle, ...props }: MapViewProps & { resting: boolean; handle: Ref<GlobeHandle> }) {
    return <MapView ref={handle} {...props} />;
  },
  (_prev, next) => next.resting,
);

/** A globe point and where on the screen it was picked (for the context menu). */
export interface GlobePick {
  lat: number;
  lng: number;
  x: number;
  y: number;
}

export interface WorkspaceGlobeProps {
  result: AstroLinesResult | null;
  /** the workspace's visible-line model (the partner's lines included in duo mode) */
  visible: VisibleLines;
  person: Person | null;
  /** the person's picture (drawn or own), shown by its marker */
  avatar: string | null;
  favorites: FavoriteCity[];
  pendingPoint: { lat: number; lng: number } | null;
  hasData: boolean;
  /** a double click without birth data: the quick entry */
  onDoubleTap: (lat: number, lng: number) => void;
  /** a double click with birth data: the place analysis */
  onAnalyze?: (lat: number, lng: number) => void;
  /** the person's marker clicked */
  onPersonClick?: () => void;
  /** a single click on land or sea, when a panel picks its place that way (the relocation panel) */
  onPick?: ((lat: number, lng: number) => void) | undefined;
  view?: ViewMode;
  visibility: LineVisibility;
  onVisibilityChange: (v: LineVisibility) => void;
  /** the master switch of the chart's lines */
  showAstroLines: boolean;
  onShowAstroLines: (on: boolean) => void;
  /** the layer panel, opened from the toolbar */
  layerPanelOpen?: boolean;
  onLayerPanelClose?: () => void;
  focus?: MapFocus | null;
  onContextMenu?: (lat: number, lng: number, x: number, y: number) => void;
  onFavoriteClick?: (lat: number, lng: number, name: string) => void;
  /** a clicked line, with the globe point under the pointer when known */
  onLineClick?: (path: GlobePath, at?: { lat: number; lng: number }) => void;
  highlight?: Highlight | null;
  analysisPoint?: { lat: number; lng: number } | null;
  /** zone drawing: clicks add corners */
  drawingZone?: boolean;
  onZonePoint?: (lat: number, lng: number) => void;
  zoneDrawing?: [number, number][] | null;
  zone?: [number, number][] | null;
  /** scout results on the globe, the chosen scout city, and a clicked scout marker */
  scoutPoints?: ScoutPoint[];
  highlightedScoutCity?: { lat: number; lng: number; name: string } | null;
  onScoutMarkerClick?: (lat: number, lng: number, name: string) => void;
  /** the transit overlay's lines (already filtered), drawn over the chart's */
  transit?: TransitLines | null;
  /** the birth-time uncertainty bands of the chart's angular lines */
  uncertaintyBands?: UncertaintyBands | null;
  /** the selected paran, drawn as its latitude circle */
  selectedParan?: ParanLine | null;
  /** where "Reset view" returns to */
  home?: { lat: number; lng: number } | null;
  /** the chart settings' ayanamsa (the lunar-mansion overlay) */
  ayanamsa?: string;
  /** duo mode: the partner's birth place */
  partnerLocation?: { lat: number; lng: number; name?: string } | null;
  /** the globe or the flat map (its projection and the title block of a saved map); the switch shows with onSurfaceChange */
  surface?: Surface;
  onSurfaceChange?: (s: Surface) => void;
  projection?: ProjectionName;
  onProjectionChange?: (p: ProjectionName) => void;
  sheet?: { name: string; birth: string };
}

export function WorkspaceGlobe({
  result,
  person,
  avatar,
  favorites,
  pendingPoint,
  hasData,
  onDoubleTap,
  onAnalyze,
  onPick,
  onPersonClick,
  onContextMenu,
  onLineClick,
  drawingZone = false,
  onZonePoint,
  surface = 'globe',
  onSurfaceChange,
  projection = 'equirectangular',
  onProjectionChange,
  sheet,
  ...view
}: WorkspaceGlobeProps) {
  // The scout's engine, city list and workers start when the page is idle once the globe has
  // drawn the chart's lines (or there is no chart): the first line calculation goes first.
  const linesFirst = hasData && !result;
  useEffect(() => (linesFirst ? undefined : prewarmAfterNextFrames()), [linesFirst]);
  const shown = useMemo(() => (person ? { ...person, avatarUrl: avatar } : null), [person, avatar]);
  const personMarkers = usePersonMarkers(shown);
  const places = useMemo(() => favorites.map((f) => ({ lat: f.latitude, lng: f.longitude, name: f.city_name })), [favorites]);
  const globe = useRef<GlobeHandle | null>(null);
  const flatMap = useRef<GlobeHandle | null>(null);
  // The globe, once shown, stays mounted (hidden) while the flat map shows: taking its 3D
  // context down and up again costs seconds with a software renderer.
  const [globeMounted, setGlobeMounted] = useState(surface === 'globe');
  if (surface === 'globe' && !globeMounted) setGlobeMounted(true);
  // the map's code loads while the page is idle, so the switch shows it at once
  useEffect(() => {
    if (!onSurfaceChange) return;
    const idle = window.requestIdleCallback ?? ((fn: () => void) => window.setTimeout(fn, 2000));
    const cancel = window.cancelIdleCallback ?? window.clearTimeout;
    const handle = idle(() => void loadFlatMap());
    return () => cancel(handle);
  }, [!onSurfaceChange]); // eslint-disable-line react-hooks/exhaustive-deps
  const host = useRef<HTMLDivElement>(null);

  const gestures = useGestures<GlobePick>((g: Gesture<GlobePick>) => {
    const { lat, lng, x, y } = g.at;
    switch (g.kind) {
      case 'double':
        if (hasData) onAnalyze?.(lat, lng);
        else onDoubleTap(lat, lng);
        break;
      case 'zonePoint':
        onZonePoint?.(lat, lng);
        break;
      case 'contextMenu':
        onContextMenu?.(lat, lng, x, y);
        break;
      case 'single':
        onPick?.(lat, lng);
        break;
    }
  }, drawingZone);

  // A touch's globe point, from its place in the view.
  const touchPick = (t: { clientX: number; clientY: number }): GlobePick | null => {
    const box = host.current?.getBoundingClientRect();
    if (!box) return null;
    const c = (surface === 'map' ? flatMap : globe).current?.getGlobeCoords?.(t.clientX - box.left, t.clientY - box.top);
    return c ? { lat: c.lat, lng: c.lng, x: t.clientX, y: t.clientY } : null;
  };

  // what both views take: the globe and the flat map answer the same gestures
  const mapProps = {
    result,
    personMarkers,
    ...(onPersonClick ? { onPersonClick: () => onPersonClick() } : {}),
    favorites: places,
    pendingBirth: pendingPoint,
    onSingleClick: (lat: number, lng: number, x: number, y: number) => gestures.input({ type: 'click', at: { lat, lng, x, y } }),
    onContextMenu: (lat: number, lng: number, x: number, y: number) => gestures.input({ type: 'contextMenu', at: { lat, lng, x, y } }),
    onLineClick: (path: GlobePath, at?: { lat: number; lng: number }) => {
      // While drawing, a click on a line still adds a corner where it landed; the local
      // space origin's circle is no line: its click is the globe's.
      if (drawingZone || path.type === 'origin') {
        if (at) gestures.input({ type: 'click', at: { ...at, x: 0, y: 0 } });
        return;
      }
      onLineClick?.(path, at);
    },
    ...view,
  };

  return (
    <div
      ref={host}
      className="workspace-globe"
      style={{ position: 'absolute', inset: 0 }}
      data-drawing-zone={drawingZone ? 'true' : 'false'}
      onTouchStart={(e) => {
        for (const t of Array.from(e.changedTouches)) {
          const at = touchPick(t);
          if (at) gestures.input({ type: 'touchStart', id: t.identifier, screen: { x: t.clientX, y: t.clientY }, at });
        }
      }}
      onTouchMove={(e) => {
        for (const t of Array.from(e.changedTouches)) gestures.input({ type: 'touchMove', id: t.identifier, screen: { x: t.clientX, y: t.clientY } });
      }}
      onTouchEnd={(e) => {
        for (const t of Array.from(e.changedTouches)) gestures.input({ type: 'touchEnd', id: t.identifier });
      }}
      onTouchCancel={(e) => {
        for (const t of Array.from(e.changedTouches)) gestures.input({ type: 'touchEnd', id: t.identifier });
      }}
    >
      {onSurfaceChange && <SurfaceSwitch value={surface} onChange={onSurfaceChange} />}
      <Suspense fallback={null}>
        {globeMounted && (
          // hidden, not removed from the layout: a globe that keeps its size stays at rest
          <div className="workspace-globe-surface" aria-hidden={surface !== 'globe'} style={{ position: 'absolute', inset: 0, visibility: surface === 'globe' ? 'visible' : 'hidden' }}>
            <RestingMapView handle={globe} resting={surface !== 'globe'} {...mapProps} />
          </div>
        )}
        {surface === 'map' && <FlatMapView ref={flatMap} {...mapProps} projection={projection} onProjectionChange={(p) => onProjectionChange?.(p)} {...(sheet ? { sheet } : {})} />}
      </Suspense>
    </div>
  );
}
