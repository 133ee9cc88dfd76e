// The 3D globe: draws the paths, rings, bands and markers it is given (globe.gl on three.js)
// over the offline base-map surface, and offers the camera operations to its owner.
import Globe, { type GlobeInstance } from 'globe.gl';
import { forwardRef, useEffect, useImperativeHandle, useRef, useState } from 'react';
import { CanvasTexture, DoubleSide, MeshBasicMaterial, SRGBColorSpace, type MeshPhongMaterial, type Object3D } from 'three';
import type { GlobePath } from '../layers/paths';
import { dashFractions, PATH_ALTITUDE, rendererColor } from '../layers/paths';
import type { ZenithRing } from '../layers/overlays';
import type { NakshatraBand } from '../layers/nakshatras';
import { MarkerCache } from '../markers/cache';
import { markerElement, type GlobeMarker } from '../markers/markers';
import { takesClicks } from '../markers/markerClick';
import { renderSurface } from './baseMap';
import { camera, cameraReporter, glideDamping, INITIAL_ALTITUDE, isSmallScreen, MARKER_ALTITUDE, zoomMessage, type CameraMove, type PointOfView } from './camera';
import { RingPool } from './ringPool';
import { releaseGlobalTweens } from './tweens';
import { markPhase, timedPhase } from '../../engine/phases';

export interface GlobeHandle {
  flyTo(lat: number, lng: number, altitude?: number, durationMs?: number): void;
  zoomToCity(lat: number, lng: number, name: string, altitude?: number): void;
  zoomIn(): void;
  zoomOut(): void;
  resetView(): void;
  getScreenCoords(lat: number, lng: number): { x: number; y: number } | null;
  /** the globe point under a point of the view (pixels from its top left), or null off the globe */
  getGlobeCoords?(x: number, y: number): { lat: number; lng: number } | null;
  getPointOfView(): PointOfView | null;
}

export interface GlobeViewProps {
  paths: GlobePath[];
  rings: ZenithRing[];
  markers: GlobeMarker[];
  bands?: NakshatraBand[];
  /** 500 ms normally; 0 where layers switch at once */
  transitionMs: number;
  onLineClick?: (path: GlobePath, at?: { lat: number; lng: number }) => void;
  onLineHover?: (path: GlobePath | null) => void;
  /** Drawn by the processor (no GPU): no multisampling, which would cost it several times the work. */
  softwareRendering?: boolean;
  onSingleClick?: (lat: number, lng: number, x: number, y: number) => void;
  onContextMenu?: (lat: number, lng: number, x: number, y: number) => void;
  onMarkerClick?: (marker: GlobeMarker) => void;
  onZoom?: (pov: PointOfView) => void;
  /** the camera's point of view, a few times a second while it moves and once when it comes to rest */
  onCameraChange?: (pov: PointOfView, atRest: boolean) => void;
  onMessage?: (text: string) => void;
  /** called after the surface and first data are on screen */
  onReady?: () => void;
  /** a fault inside the renderer (shown by the owner as "Globe loading failed") */
  onFault?: (error: Error) => void;
}

const ATMOSPHERE_COLOR = '#9fd3ff';
// The globe draws frames only while something moves (the user turning or zooming it, the camera
// still gliding, a camera flight, new data going in) and for a while after: at least this long
// and this many frames (the renderer's deferred update and the frame showing it); then it rests,
// so an idle studio leaves the interface thread free. With a software renderer one frame of the
// globe takes ~100 ms or more, and an engine answer waits behind a frame being drawn: a frame
// floor of 12 kept such a renderer drawing for seconds after each change.
export const GLOBE_REST_AFTER_MS = 1500;
export const GLOBE_REST_AFTER_FRAMES = 3;

/**
 * The markers as the globe's marker layer should get them: the same object as last time for a key
 * it already has, its fields replaced by the new marker's. The layer matches its objects to the
 * data by identity, and a new object for a marker it already shows replaces that marker's object,
 * which takes its element off the page until the next frame draws it again; a globe at rest
 * draws none.
 */
export function stableMarkers(kept: ReadonlyMap<string, GlobeMarker>, markers: readonly GlobeMarker[]): GlobeMarker[] {
  return markers.map((m) => {
    const d = kept.get(m.key) as Record<string, unknown> | undefined;
    if (!d) return { ...m };
    // the layer's own bookkeeping on the object (double-underscored) stays
    for (const k of Object.keys(d)) if (!k.startsWith('__') && !(k in m)) delete d[k];
    return Object.assign(d, m) as GlobeMarker;
  });
}

/**
 * Whether a press let go over a marker that acts on clicks. The globe takes its clicks from the
 * pointer's release anywhere over it, on the next frame and for whatever line was under the
 * pointer then: a click on a paran's dot on its line would open the line's card after the dot's.
 */
const onClickableMarker = (ev: Event | undefined) => ev?.target instanceof Element && !!ev.target.closest('[data-takes-clicks]');

export const GlobeView = forwardRef<GlobeHandle, GlobeViewProps>(function GlobeView(props, ref) {
  const hostRef = useRef<HTMLDivElement>(null);
  const globeRef = useRef<GlobeInstance | null>(null);
  const propsRef = useRef(props);
  propsRef.current = props;
  const [ready, setReady] = useState(false);
  // Wakes the globe's frames for `ms` (plus the rest delay); set up with the renderer.
  const wakeRef = useRef<(ms?: number) => void>(() => {});
  // the markers handed to the globe, by key (see stableMarkers)
  const markerData = useRef(new Map<string, GlobeMarker>());

  useImperativeHandle(ref, (): GlobeHandle => {
    const move = (m: CameraMove) => {
      wakeRef.current(m.durationMs);
      globeRef.current?.pointOfView(m.pov, m.durationMs);
    };
    const pov = () => (globeRef.current ? (globeRef.current.pointOfView() as PointOfView) : null);
    return {
      flyTo: (lat, lng, altitude, durationMs) => move(camera.flyTo(lat, lng, altitude, durationMs, isSmallScreen())),
      zoomToCity: (lat, lng, name, altitude) => {
        propsRef.current.onMessage?.(zoomMessage(name));
        move(camera.zoomToCity(lat, lng, altitude));
      },
      zoomIn: () => {
        const p = pov();
        if (p) move(camera.zoomIn(p));
      },
      zoomOut: () => {
        const p = pov();
        if (p) move(camera.zoomOut(p));
      },
      resetView: () => move(camera.resetView(isSmallScreen())),
      getScreenCoords: (lat, lng) => globeRef.current?.getScreenCoords(lat, lng) ?? null,
      getGlobeCoords: (x, y) => globeRef.current?.toGlobeCoords(x, y) ?? null,
      getPointOfView: pov,
    };
  }, []);

  // Create the renderer once; a fault here goes to the owner.
  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    const markerCache = new MarkerCache<HTMLElement>(200);
    const bandMaterials = new Map<string, MeshBasicMaterial>();
    const ringPool = new RingPool();
    let globe: GlobeInstance;
    let disposed = false;
    let texture: CanvasTexture | null = null;
    const cameraReports = cameraReporter((pov, atRest) => propsRef.current.onCameraChange?.(pov, atRest));
    try {
      const antialias = !propsRef.current.softwareRendering;
      globe = new Globe(host, { rendererConfig: { antialias, alpha: true, preserveDrawingBuffer: true }, animateIn: false });
    } catch (e) {
      propsRef.current.onFault?.(e instanceof Error ? e : new Error(String(e)));
      return;
    }
    globeRef.current = globe;
    const material = globe.globeMaterial() as MeshPhongMaterial;
    material.color.set('#0b1e3a');
    globe
      .width(host.clientWidth || 800)
      .height(host.clientHeight || 600)
      .backgroundColor('rgba(0,0,0,0)')
      .showAtmosphere(true)
      .atmosphereColor(ATMOSPHERE_COLOR)
      .atmosphereAltitude(0.25)
      .showGraticules(false)
      .pointOfView({ lat: 0, lng: 0, altitude: INITIAL_ALTITUDE }, 0)
      // paths
      .pathPoints('coords')
      .pathPointLat((p: unknown) => (p as [number, number])[0])
      .pathPointLng((p: unknown) => (p as [number, number])[1])
      .pathPointAlt(PATH_ALTITUDE)
      .pathColor((p: object) => rendererColor((p as GlobePath).color))
      // Widths of 1 px and less are plain lines (one cheap draw each); wider ones are ribbons.
      .pathStroke((p: object) => ((p as GlobePath).stroke <= 1 ? null : (p as GlobePath).stroke))
      .pathDashLength((p: object) => dashFractions(p as GlobePath).length)
      .pathDashGap((p: object) => dashFractions(p as GlobePath).gap)
      .pathDashAnimateTime(0)
      .pathResolution(2)
      .onPathClick((p: object, ev: MouseEvent, c?: { lat: number; lng: number }) => {
        if (onClickableMarker(ev)) return;
        propsRef.current.onLineClick?.(p as GlobePath, c && Number.isFinite(c.lat) && Number.isFinite(c.lng) ? { lat: c.lat, lng: c.lng } : undefined);
      })
      .onPathHover((p: object | null) => propsRef.current.onLineHover?.(p as GlobePath | null))
      // zenith rings lying flat, facing outward
      .customThreeObject((d: object) => ringPool.ring(d as ZenithRing))
      .customThreeObjectUpdate((obj: Object3D, d: object) => {
        const r = d as ZenithRing;
        const c = globe.getCoords(r.lat, r.lng, r.altitude);
        obj.position.set(c.x, c.y, c.z);
        obj.lookAt(c.x * 2, c.y * 2, c.z * 2);
      })
      // lunar-mansion bands
      .polygonGeoJsonGeometry((b: object) => ({ type: 'Polygon', coordinates: [(b as NakshatraBand).ring] }) as never)
      // Translucent bands overlap at one altitude: they do not write depth, so one band never
      // hides patches of another (the blotches of depth fighting).
      .polygonCapMaterial((b: object) => {
        const band = b as NakshatraBand;
        const key = `${band.color.slice(0, 7)}|${band.opacity}`;
        let m = bandMaterials.get(key);
        if (!m) bandMaterials.set(key, (m = new MeshBasicMaterial({ color: band.color.slice(0, 7), transparent: true, opacity: band.opacity, depthWrite: false, side: DoubleSide })));
        return m;
      })
      .polygonSideColor(() => 'rgba(0,0,0,0)')
      .polygonStrokeColor(() => false as unknown as string)
      .polygonAltitude(0.001)
      // wide bands: a finer mesh keeps their surface above the globe's instead of sagging into it
      .polygonCapCurvatureResolution(1.5)
      // bands are only drawn: clicks and hovers over them reach the globe and the lines beneath
      .pointerEventsFilter((obj: Object3D) => (obj as Object3D & { __globeObjType?: string }).__globeObjType !== 'polygon')
      // markers
      .htmlElement((d: object) => {
        const m = d as GlobeMarker;
        return markerCache.get(m.key, () => {
          const el = markerElement(m);
          if (takesClicks(m)) el.dataset.takesClicks = 'true';
          el.style.pointerEvents = 'auto';
          el.style.cursor = 'pointer';
          el.addEventListener('click', (ev) => {
            ev.stopPropagation();
            propsRef.current.onMarkerClick?.(m);
          });
          return el;
        });
      })
      .htmlAltitude(MARKER_ALTITUDE)
      // a marker that moves (a line label placed again) goes straight to its new place: a glide
      // would need frames after the globe has come to rest
      .htmlTransitionDuration(0)
      .onGlobeClick((c: { lat: number; lng: number }, ev: MouseEvent) => {
        if (!onClickableMarker(ev)) propsRef.current.onSingleClick?.(c.lat, c.lng, ev.clientX, ev.clientY);
      })
      .onGlobeRightClick((c: { lat: number; lng: number }, ev: MouseEvent) => propsRef.current.onContextMenu?.(c.lat, c.lng, ev.clientX, ev.clientY))
      .onZoom((pov: PointOfView) => {
        propsRef.current.onZoom?.(pov);
        cameraReports.change(pov);
      });
    const controls = globe.controls();
    controls.autoRotate = false;

    let awakeUntil = 0;
    let frames = 0;
    let ticking = false;
    let resting = false;
    let lastFrame = 0;
    const tick = (now: number) => {
      if (disposed) return;
      releaseGlobalTweens();
      frames += 1;
      // the glide after a drag takes as long at any frame rate (the controls damp per frame)
      controls.dampingFactor = glideDamping(lastFrame ? now - lastFrame : 1000 / 60);
      lastFrame = now;
      // The frame that finds the wake over still draws (pausing now could cancel the renderer's
      // own frame of this moment, leaving a camera flight one step short); the next one rests.
      if (!resting && performance.now() >= awakeUntil && frames >= GLOBE_REST_AFTER_FRAMES) resting = true;
      else if (resting) {
        resting = false;
        ticking = false;
        lastFrame = 0;
        globe.pauseAnimation();
        // read by tests and benches: between two slow software frames a gliding camera looks still
        host.dataset.moving = 'false';
        return;
      }
      requestAnimationFrame(tick);
    };
    const wake = (ms = 0) => {
      if (disposed) return;
      awakeUntil = Math.max(awakeUntil, performance.now() + Math.max(0, ms) + GLOBE_REST_AFTER_MS);
      frames = 0;
      resting = false;
      globe.resumeAnimation();
      if (!ticking) {
        ticking = true;
        host.dataset.moving = 'true';
        requestAnimationFrame(tick);
      }
    };
    wakeRef.current = wake;
    const onInput = () => wake();
    const inputs = ['pointerdown', 'pointermove', 'pointerup', 'wheel', 'touchstart', 'touchmove', 'keydown'] as const;
    for (const type of inputs) host.addEventListener(type, onInput, { passive: true });
    // the camera still moving (damping after a drag or a zoom, a flight) keeps the frames going
    controls.addEventListener('change', onInput);
    wake();
    // the starting point of view, for those placing things by the camera
    cameraReports.change(globe.pointOfView() as PointOfView);

    const resize = new ResizeObserver(() => {
      if (host.clientWidth && host.clientHeight) globe.width(host.clientWidth).height(host.clientHeight);
      wake();
    });
    resize.observe(host);

    const onLost = (ev: Event) => {
      ev.preventDefault();
      propsRef.current.onFault?.(new Error('The graphics context was lost'));
    };
    globe.renderer().domElement.addEventListener('webglcontextlost', onLost);

    void renderSurface().then(({ canvas }) => {
      if (disposed) return;
      texture = new CanvasTexture(canvas);
      texture.colorSpace = SRGBColorSpace;
      texture.anisotropy = Math.min(4, globe.renderer().capabilities.getMaxAnisotropy());
      material.map = texture;
      material.color.set('#ffffff');
      material.needsUpdate = true;
      wake();
      setReady(true);
    });

    return () => {
      disposed = true;
      cameraReports.dispose();
      wakeRef.current = () => {};
      controls.removeEventListener('change', onInput);
      for (const type of inputs) host.removeEventListener(type, onInput);
      resize.disconnect();
      globe.renderer().domElement.removeEventListener('webglcontextlost', onLost);
      markerCache.clear();
      ringPool.dispose();
      for (const m of bandMaterials.values()) m.dispose();
      texture?.dispose();
      globe.pauseAnimation?.();
      globe._destructor();
      globe.renderer().dispose();
      globe.renderer().forceContextLoss();
      host.replaceChildren();
      globeRef.current = null;
    };
  }, []);

  useEffect(() => {
    const globe = globeRef.current;
    if (!globe) return;
    wakeRef.current(props.transitionMs);
    timedPhase('globe:paths', () => globe.pathTransitionDuration(props.transitionMs).pathsData(props.paths));
    // The frame after the new paths went in: when they first show (read by tests and the benchmark).
    const host = hostRef.current;
    const frame = requestAnimationFrame(() => {
      if (!host) return;
      markPhase('globe:drawn');
      host.dataset.pathsDrawnAt = performance.now().toFixed(1);
      host.dataset.pathsDrawn = String(props.paths.length);
    });
    return () => cancelAnimationFrame(frame);
  }, [props.paths, props.transitionMs]);
  useEffect(() => {
    wakeRef.current();
    globeRef.current?.customLayerData(props.rings);
  }, [props.rings]);
  useEffect(() => {
    wakeRef.current();
    globeRef.current?.polygonsData(props.bands ?? []);
  }, [props.bands]);
  useEffect(() => {
    wakeRef.current();
    const data = stableMarkers(markerData.current, props.markers);
    markerData.current = new Map(data.map((d) => [d.key, d]));
    globeRef.current?.htmlElementsData(data);
  }, [props.markers]);
  useEffect(() => {
    if (ready) propsRef.current.onReady?.();
  }, [ready]);

  return <div ref={hostRef} className="globe-host" data-globe-ready={ready ? 'true' : 'false'} data-antialias={props.softwareRendering ? 'false' : 'true'} />;
});

