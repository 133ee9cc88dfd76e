// Where each angle line's label goes on the globe: a point of its own line, on the side facing
// the camera and well inside its limb, inside the free part of the view (off the panels), as near
// the view's centre as it can be without covering another label. Lines are taken by priority (the
// personal bodies first, the outer bodies last); a label with no free spot is left out, never
// stacked on another.
import type { LatLng, PlanetaryLine } from '../../engine/records';
import { LINE_TYPES, PLANETS } from '../../shared/bodies';
import { lineSegments } from '../../lines/segments';
import { CAMERA_FOV_DEG, MARKER_ALTITUDE } from '../globe/camera';

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The camera's point of view and the view's size in pixels. */
export interface LabelView {
  lat: number;
  lng: number;
  /** camera height above the surface in globe radii */
  altitude: number;
  width: number;
  height: number;
  /** vertical field of view; the globe's camera by default */
  fovDeg?: number;
}

export interface LineLabel {
  /** "line-label-" key part: planet and line type */
  key: string;
  planet: string;
  lineType: string;
  color: string;
  lat: number;
  lng: number;
}

export interface PlacedLabel extends LineLabel {
  /** the label's centre and its estimated box, in view pixels */
  x: number;
  y: number;
  box: Rect;
}

/** Something else drawn at a globe point (a marker) that a label should not cover. */
export interface AnchoredBox {
  lat: number;
  lng: number;
  width: number;
  height: number;
}

export interface PlacementOptions {
  /** areas of the view covered by panels and controls */
  avoid?: readonly Rect[];
  /** other markers on the globe */
  avoidMarkers?: readonly AnchoredBox[];
  /** the last placement's points by key: kept while still free and nearly as central as the best */
  previous?: ReadonlyMap<string, LatLng>;
  /** how many pixels farther from the centre a previous point may be and still be kept */
  stickPx?: number;
  /** free pixels kept around each label and along the view's edges */
  gap?: number;
  edge?: number;
  /** the label's box; an estimate of the drawn pill by default */
  size?: (label: { planet: string; lineType: string }) => { width: number; height: number };
}

const RAD = Math.PI / 180;
/** candidate spacing along a line, in degrees of arc */
export const CANDIDATE_STEP_DEG = 1;
/** share of the angle from the view's centre to the limb within which labels may sit */
export const LIMB_SHARE = 0.85;
const LINE_TYPE_PRIORITY = ['MC', 'ASC', 'DSC', 'IC'];
/** a spot where another line runs through the label counts as this much farther from the centre, per line */
export const CROSSING_PENALTY_PX = 50;
const CELL_PX = 24;

/** The drawn pill (11 px text, 7 px padding, 1 px border; the symbol font's tall line): the glyph, a
 *  space and the angle name, rounded up. The view measures the drawn labels once they show. */
export const labelSize = (l: { lineType: string }) => ({ width: 32 + 9 * l.lineType.length, height: 28 });

export const labelKey = (planet: string, lineType: string) => `${planet}-${lineType}`;

const unit = (lat: number, lng: number): [number, number, number] => {
  const φ = lat * RAD;
  const λ = lng * RAD;
  return [Math.cos(φ) * Math.cos(λ), Math.cos(φ) * Math.sin(λ), Math.sin(φ)];
};
const dot = (a: readonly number[], b: readonly number[]) => a[0]! * b[0]! + a[1]! * b[1]! + a[2]! * b[2]!;

export interface Projector {
  /** view pixels of a globe point, or null when it is behind the globe or too near its limb */
  (lat: number, lng: number): { x: number; y: number } | null;
}

/**
 * The globe's perspective camera: it sits `altitude` globe radii above the point of view, looks at
 * the globe's centre with north up, and sees `fovDeg` vertically. Points are taken at the markers'
 * height; those farther from the view's centre than `limbShare` of the angle to the limb are out.
 */
export function projector(view: LabelView, limbShare = LIMB_SHARE, pointAltitude = MARKER_ALTITUDE): Projector {
  const distance = 1 + Math.max(0, view.altitude);
  const r = 1 + pointAltitude;
  const centre = unit(view.lat, view.lng);
  const λ0 = view.lng * RAD;
  const φ0 = view.lat * RAD;
  const east = [-Math.sin(λ0), Math.cos(λ0), 0];
  const north = [-Math.sin(φ0) * Math.cos(λ0), -Math.sin(φ0) * Math.sin(λ0), Math.cos(φ0)];
  const limbCos = Math.cos(limbShare * Math.acos(Math.min(1, 1 / distance)));
  const focal = view.height / 2 / Math.tan(((view.fovDeg ?? CAMERA_FOV_DEG) * RAD) / 2);
  return (lat, lng) => {
    const u = unit(lat, lng);
    const cos = dot(u, centre);
    if (!(cos >= limbCos)) return null;
    const depth = distance - r * cos;
    if (depth <= 0) return null;
    return { x: view.width / 2 + (focal * r * dot(u, east)) / depth, y: view.height / 2 - (focal * r * dot(u, north)) / depth };
  };
}

const candidateCache = new WeakMap<readonly unknown[], LatLng[]>();

/** Points along the drawn line (its pieces, great-circle arcs between its points) about a degree apart. */
export function labelCandidates(line: Pick<PlanetaryLine, 'lineType' | 'points'>): LatLng[] {
  const cached = candidateCache.get(line.points);
  if (cached) return cached;
  const out: LatLng[] = [];
  const step = CANDIDATE_STEP_DEG * RAD;
  const nearCos = Math.cos(step / 2);
  for (const piece of lineSegments(line.lineType, line.points)) {
    let last: number[] | null = null;
    const push = (v: number[]) => {
      if (last && dot(last, v) > nearCos) return;
      last = v;
      out.push([Math.asin(Math.max(-1, Math.min(1, v[2]!))) / RAD, Math.atan2(v[1]!, v[0]!) / RAD]);
    };
    const vs = piece.map(([lat, lng]) => unit(lat, lng));
    for (let i = 0; i + 1 < vs.length; i++) {
      const a = vs[i]!;
      const b = vs[i + 1]!;
      const cross = Math.hypot(a[1]! * b[2]! - a[2]! * b[1]!, a[2]! * b[0]! - a[0]! * b[2]!, a[0]! * b[1]! - a[1]! * b[0]!);
      const ω = Math.atan2(cross, dot(a, b));
      const n = Math.max(1, Math.ceil(ω / step - 1e-9));
      if (last === null || dot(last, a) <= nearCos) {
        last = a;
        out.push(piece[i]!);
      }
      // the great circle between the two points (slerp)
      for (let k = 1; k < n; k++) {
        const wa = Math.sin(((n - k) / n) * ω) / Math.sin(ω);
        const wb = Math.sin((k / n) * ω) / Math.sin(ω);
        push([wa * a[0]! + wb * b[0]!, wa * a[1]! + wb * b[1]!, wa * a[2]! + wb * b[2]!]);
      }
    }
    const end = vs.length - 1;
    if (last === null || dot(last, vs[end]!) <= nearCos) out.push(piece[end]!);
  }
  candidateCache.set(line.points, out);
  return out;
}

const overlaps = (a: Rect, b: Rect) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const boxAt = (x: number, y: number, w: number, h: number): Rect => ({ left: x - w / 2, top: y - h / 2, right: x + w / 2, bottom: y + h / 2 });
const grow = (r: Rect, by: number): Rect => ({ left: r.left - by, top: r.top - by, right: r.right + by, bottom: r.bottom + by });

function priority(l: { planet: string; lineType: string }): number {
  const p = (PLANETS as readonly string[]).indexOf(l.planet);
  return (p < 0 ? PLANETS.length : p) * LINE_TYPE_PRIORITY.length + LINE_TYPE_PRIORITY.indexOf(l.lineType);
}

/** Labels for the angle lines that can show one in this view (see the file's head). */
export function placeLineLabels(lines: readonly PlanetaryLine[], view: LabelView, o: PlacementOptions = {}): PlacedLabel[] {
  if (!(view.width > 0 && view.height > 0) || ![view.lat, view.lng, view.altitude].every(Number.isFinite)) return [];
  const gap = o.gap ?? 3;
  const edge = o.edge ?? 6;
  const stick = o.stickPx ?? 40;
  const size = o.size ?? labelSize;
  const project = projector(view);
  const bounds = { left: edge, top: edge, right: view.width - edge, bottom: view.height - edge };
  const avoid = (o.avoid ?? []).map((r) => grow(r, gap));
  const projectAll = projector(view, 1);
  for (const m of o.avoidMarkers ?? []) {
    const at = projectAll(m.lat, m.lng);
    if (at) avoid.push(grow(boxAt(at.x, at.y, m.width, m.height), gap));
  }
  const cx = view.width / 2;
  const cy = view.height / 2;

  const seen = new Set<string>();
  const ordered = lines
    .filter((l) => (LINE_TYPES as readonly string[]).includes(l.lineType))
    .filter((l) => {
      const k = labelKey(l.planet, l.lineType);
      if (seen.has(k)) return false;
      seen.add(k);
      return true;
    })
    .sort((a, b) => priority(a) - priority(b));

  // Every line's candidates on the screen first, in cells: a label goes where its own line runs
  // clear of the others if it can, since a label on a bundle of lines does not say which it names.
  const onScreen = ordered.map((l) => {
    const pts: { lat: number; lng: number; x: number; y: number }[] = [];
    for (const [lat, lng] of labelCandidates(l)) {
      const s = project(lat, lng);
      if (s) pts.push({ lat, lng, x: s.x, y: s.y });
    }
    return pts;
  });
  const cells = new Map<number, { x: number; y: number; line: number }[]>();
  const cellOf = (x: number, y: number) => Math.floor(x / CELL_PX) * 65536 + Math.floor(y / CELL_PX);
  onScreen.forEach((pts, line) => {
    for (const p of pts) {
      const k = cellOf(p.x, p.y);
      let c = cells.get(k);
      if (!c) cells.set(k, (c = []));
      c.push({ x: p.x, y: p.y, line });
    }
  });
  /** how many other lines pass through a box */
  const crossing = (box: Rect, line: number) => {
    const others = new Set<number>();
    for (let i = Math.floor(box.left / CELL_PX); i <= Math.floor(box.right / CELL_PX); i++) {
      for (let j = Math.floor(box.top / CELL_PX); j <= Math.floor(box.bottom / CELL_PX); j++) {
        for (const p of cells.get(i * 65536 + j) ?? []) {
          if (p.line !== line && p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom) others.add(p.line);
        }
      }
    }
    return others.size;
  };

  const placed: PlacedLabel[] = [];
  const taken: Rect[] = [];
  ordered.forEach((l, line) => {
    const { width, height } = size(l);
    const key = labelKey(l.planet, l.lineType);
    const prev = o.previous?.get(key);
    const free: { lat: number; lng: number; x: number; y: number; box: Rect; d: number }[] = [];
    for (const s of onScreen[line]!) {
      const box = boxAt(s.x, s.y, width, height);
      if (box.left < bounds.left || box.top < bounds.top || box.right > bounds.right || box.bottom > bounds.bottom) continue;
      if (avoid.some((r) => overlaps(box, r))) continue;
      free.push({ lat: s.lat, lng: s.lng, x: s.x, y: s.y, box, d: Math.hypot(s.x - cx, s.y - cy) + CROSSING_PENALTY_PX * crossing(box, line) });
    }
    free.sort((a, b) => a.d - b.d);
    const clear = (c: { box: Rect }) => {
      const g = grow(c.box, gap);
      return !taken.some((t) => overlaps(g, t));
    };
    let pick = free.find(clear);
    if (pick && prev) {
      const kept = free.find((c) => c.lat === prev[0] && c.lng === prev[1]);
      if (kept && kept !== pick && kept.d <= pick.d + stick && clear(kept)) pick = kept;
    }
    if (!pick) return;
    taken.push(pick.box);
    placed.push({ key, planet: l.planet, lineType: l.lineType, color: l.color, lat: pick.lat, lng: pick.lng, x: pick.x, y: pick.y, box: pick.box });
  });
  return placed;
}
