// The line labels of the map view, placed for the current camera: re-placed when the camera
// reports (a few times a second while it turns, once at rest), when the view changes size and
// when panels above the globe come, go or change size. The panels are found in the page: every
// painted box stacked over the map view that is not the globe itself.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { LatLng, PlanetaryLine } from '../engine/records';
import { INITIAL_ALTITUDE, type PointOfView } from './globe/camera';
import { labelKey, labelSize, placeLineLabels, type AnchoredBox, type PlacedLabel, type Rect } from './layers/labelPlacement';
import type { GlobeMarker } from './markers/markers';

const NONE: PlacedLabel[] = [];
// the globe's own canvas and markers, and the pointer's tooltip, are not panels
const NOT_OBSTACLES = '.globe-host, .globe-state, .line-tooltip, [role="tooltip"]';
const DRAWN_TAGS = new Set(['BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'IMG', 'SVG', 'CANVAS', 'VIDEO']);
const MAX_ELEMENTS = 3000;

const transparent = (c: string) => c === '' || c === 'transparent' || /^rgba\(.*,\s*0\)$/.test(c);
const none = (v: string) => v === '' || v === 'none';

/** Whether an element draws a box of its own (a background, border or shadow, or a control). */
function painted(el: Element, cs: CSSStyleDeclaration): boolean {
  if (DRAWN_TAGS.has(el.tagName.toUpperCase())) return true;
  if (!transparent(cs.backgroundColor) || !none(cs.backgroundImage) || !none(cs.boxShadow)) return true;
  return ['Top', 'Right', 'Bottom', 'Left'].some((s) => parseFloat(cs.getPropertyValue(`border-${s.toLowerCase()}-width`)) > 0 && cs.getPropertyValue(`border-${s.toLowerCase()}-style`) !== 'none');
}

const ownText = (el: Element) => [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && (n.textContent ?? '').trim() !== '');

/**
 * The boxes drawn over the map view (relative to its top left): its own panels and controls, and
 * everything the page stacks over it (title card, search, side sheet, dialogs). Unpainted wrappers
 * are looked into; a painted box covering nearly the whole view (a dialog's backdrop) is too, so
 * only its content counts.
 */
export function obstacleRects(view: HTMLElement): Rect[] {
  const frame = view.getBoundingClientRect();
  const area = frame.width * frame.height;
  const out: Rect[] = [];
  let budget = MAX_ELEMENTS;
  const add = (r: DOMRect) => {
    const left = Math.max(r.left, frame.left);
    const top = Math.max(r.top, frame.top);
    const right = Math.min(r.right, frame.right);
    const bottom = Math.min(r.bottom, frame.bottom);
    if (right > left && bottom > top) out.push({ left: left - frame.left, top: top - frame.top, right: right - frame.left, bottom: bottom - frame.top });
  };
  const visit = (el: Element) => {
    if (--budget < 0) return;
    const cs = getComputedStyle(el);
    if (cs.display === 'none' || cs.visibility === 'hidden' || cs.opacity === '0') return;
    const r = el.getBoundingClientRect();
    const covers = r.width * r.height >= 0.9 * area && r.left <= frame.left + 1 && r.top <= frame.top + 1;
    if (painted(el, cs) && !covers) {
      add(r);
      return;
    }
    if (ownText(el)) add(r);
    for (const c of el.children) visit(c);
  };
  for (const c of view.children) if (!c.matches(NOT_OBSTACLES)) visit(c);
  for (let a = view.parentElement; a && a !== document.documentElement; a = a.parentElement) {
    for (const c of a.children) if (!c.contains(view) && c.tagName !== 'SCRIPT' && c.tagName !== 'STYLE') visit(c);
  }
  return out;
}

/** The screen footprint of a marker a label should not cover (its dot, ring or avatar and caption). */
export function markerFootprint(m: GlobeMarker): AnchoredBox {
  const caption = m.label ? Math.max(24, 7 * m.label.length) : 0;
  const box = (w: number, h: number) => ({ lat: m.lat, lng: m.lng, width: Math.max(w, caption), height: h + (caption ? 16 : 0) });
  switch (m.type) {
    case 'person':
    case 'partner':
      return box(40, 40);
    case 'scout-cluster-beneficial':
    case 'scout-cluster-challenging':
    case 'scout-cluster-mixed':
      return box((m.size ?? 28) + 4, (m.size ?? 28) + 4);
    case 'analysis':
    case 'pending-birth':
    case 'scout-highlight':
      return box(26, 26);
    default:
      return box(18, 18);
  }
}

const sameSpots = (a: readonly PlacedLabel[], b: readonly PlacedLabel[]) =>
  a.length === b.length && a.every((l, i) => l.key === b[i]!.key && l.lat === b[i]!.lat && l.lng === b[i]!.lng && l.color === b[i]!.color);

export function useLineLabels(
  lines: readonly PlanetaryLine[],
  enabled: boolean,
  view: RefObject<HTMLElement | null>,
  markers: readonly GlobeMarker[],
): { labels: PlacedLabel[]; onCameraChange: (pov: PointOfView, atRest: boolean) => void } {
  const [pov, setPov] = useState<PointOfView>({ lat: 0, lng: 0, altitude: INITIAL_ALTITUDE });
  const [layout, setLayout] = useState(0);
  const [labels, setLabels] = useState<PlacedLabel[]>(NONE);
  const previous = useRef(new Map<string, LatLng>());
  const sizes = useRef(new Map<string, { width: number; height: number }>());
  const onCameraChange = useCallback((p: PointOfView) => setPov(p), []);
  const avoidMarkers = useMemo(() => markers.filter((m) => m.type !== 'line-label').map(markerFootprint), [markers]);

  // Sizes and panels: the view and what is drawn over it, watched while labels are on.
  useEffect(() => {
    const el = view.current;
    if (!enabled || !el || typeof ResizeObserver === 'undefined' || typeof MutationObserver === 'undefined') return;
    let frame = 0;
    const bump = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        setLayout((n) => n + 1);
      });
    };
    const sizes = new ResizeObserver(bump);
    const watchSizes = () => {
      sizes.disconnect();
      sizes.observe(el);
      for (const c of el.children) sizes.observe(c);
      for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) for (const c of a.children) sizes.observe(c);
    };
    watchSizes();
    const tree = new MutationObserver(() => {
      watchSizes();
      bump();
    });
    tree.observe(el, { childList: true });
    for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) tree.observe(a, { childList: true });
    return () => {
      cancelAnimationFrame(frame);
      sizes.disconnect();
      tree.disconnect();
    };
  }, [enabled, view]);

  useLayoutEffect(() => {
    const el = view.current;
    if (!enabled || !el) {
      previous.current = new Map();
      setLabels(NONE);
      return;
    }
    const { width, height } = el.getBoundingClientRect();
    // the drawn labels' own sizes (fonts and themes differ), the estimate until one has shown
    for (const m of el.querySelectorAll<HTMLElement>('.globe-marker-line-label')) {
      const r = m.firstElementChild?.getBoundingClientRect();
      if (r && r.width > 0 && m.dataset.markerKey) sizes.current.set(m.dataset.markerKey.replace(/^line-label-/, ''), { width: Math.ceil(r.width), height: Math.ceil(r.height) });
    }
    const size = (l: { planet: string; lineType: string }) => sizes.current.get(labelKey(l.planet, l.lineType)) ?? labelSize(l);
    const next = placeLineLabels(lines, { ...pov, width, height }, { avoid: obstacleRects(el), avoidMarkers, previous: previous.current, size });
    previous.current = new Map(next.map((l) => [l.key, [l.lat, l.lng] as LatLng]));
    setLabels((cur) => (sameSpots(cur, next) ? cur : next));
  }, [enabled, lines, pov, layout, avoidMarkers, view]);

  return { labels, onCameraChange };
}
