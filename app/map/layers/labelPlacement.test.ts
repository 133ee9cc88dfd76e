import { PerspectiveCamera, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { labelCandidates, placeLineLabels, projector, type LabelView, type PlacedLabel, type Rect } from './labelPlacement';
import { sampleChart } from '../fixtures/sampleChart';
import { line } from '../../lines/testLines';
import { lineSegments } from '../../lines/segments';
import type { LatLng, PlanetaryLine } from '../../engine/records';
import { MARKER_ALTITUDE } from '../globe/camera';

const RAD = Math.PI / 180;
const chart = sampleChart().planetaryLines;
const vec = (lat: number, lng: number) => [Math.cos(lat * RAD) * Math.cos(lng * RAD), Math.cos(lat * RAD) * Math.sin(lng * RAD), Math.sin(lat * RAD)];
const dot = (a: number[], b: number[]) => a[0]! * b[0]! + a[1]! * b[1]! + a[2]! * b[2]!;
const cross = (a: number[], b: number[]) => [a[1]! * b[2]! - a[2]! * b[1]!, a[2]! * b[0]! - a[0]! * b[2]!, a[0]! * b[1]! - a[1]! * b[0]!];

/** Angular distance (degrees) from a point to the nearest great-circle arc of the drawn line. */
function distanceToLine(l: PlanetaryLine, lat: number, lng: number): number {
  const p = vec(lat, lng);
  let best = Infinity;
  for (const piece of lineSegments(l.lineType, l.points)) {
    for (let i = 0; i + 1 < piece.length; i++) {
      const a = vec(...piece[i]!);
      const b = vec(...piece[i + 1]!);
      const ends = Math.min(Math.acos(Math.min(1, dot(a, p))), Math.acos(Math.min(1, dot(b, p))));
      const n = cross(a, b);
      const len = Math.hypot(...n);
      let d = ends;
      if (len > 1e-12) {
        const nn = n.map((x) => x / len);
        const off = Math.asin(Math.max(-1, Math.min(1, dot(nn, p))));
        // the foot of the perpendicular lies between a and b
        const foot = p.map((x, k) => x - off * nn[k]!);
        if (dot(cross(a, foot), n) >= 0 && dot(cross(foot, b), n) >= 0) d = Math.min(d, Math.abs(off));
      }
      best = Math.min(best, d);
    }
  }
  return best / RAD;
}

const overlap = (a: Rect, b: Rect) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const lineOf = (l: PlacedLabel) => chart.find((c) => c.planet === l.planet && c.lineType === l.lineType)!;

describe('line label placement over a chart', () => {
  const panel: Rect = { left: 16, top: 16, right: 316, bottom: 560 };
  const controls: Rect = { left: 1370, top: 760, right: 1406, bottom: 884 };
  const views: { name: string; view: LabelView; avoid: Rect[] }[] = [
    { name: 'whole globe, desktop, panels', view: { lat: 0, lng: 0, altitude: 2.5, width: 1440, height: 900 }, avoid: [panel, controls] },
    { name: 'closer, northern view', view: { lat: 45, lng: -100, altitude: 1.5, width: 1440, height: 900 }, avoid: [panel] },
    { name: 'southern view across the antimeridian', view: { lat: -30, lng: 175, altitude: 2, width: 1024, height: 768 }, avoid: [] },
    { name: 'phone', view: { lat: -12, lng: -77, altitude: 3, width: 390, height: 700 }, avoid: [{ left: 0, top: 500, right: 390, bottom: 700 }] },
    { name: 'low over a city', view: { lat: 40.7, lng: -74, altitude: 0.4, width: 1440, height: 900 }, avoid: [] },
  ];

  it.each(views)('$name: clear boxes, on their lines, facing the camera, inside the free view', ({ view, avoid }) => {
    const labels = placeLineLabels(chart, view, { avoid });
    expect(labels.length).toBeGreaterThan(3);
    expect(new Set(labels.map((l) => l.key)).size).toBe(labels.length);
    for (let i = 0; i < labels.length; i++) for (let j = i + 1; j < labels.length; j++) expect(overlap(labels[i]!.box, labels[j]!.box), `${labels[i]!.key} / ${labels[j]!.key}`).toBe(false);
    const centre = vec(view.lat, view.lng);
    for (const l of labels) {
      expect(distanceToLine(lineOf(l), l.lat, l.lng), l.key).toBeLessThan(1e-4);
      // in front of the limb (cos of the angle from the view's centre above 1 / camera distance)
      expect(dot(vec(l.lat, l.lng), centre)).toBeGreaterThan(1 / (1 + view.altitude));
      expect(l.box.left).toBeGreaterThanOrEqual(0);
      expect(l.box.top).toBeGreaterThanOrEqual(0);
      expect(l.box.right).toBeLessThanOrEqual(view.width);
      expect(l.box.bottom).toBeLessThanOrEqual(view.height);
      for (const r of avoid) expect(overlap(l.box, r), l.key).toBe(false);
    }
  });

  it('meridian labels follow the view, not the equator; turning the globe moves them', () => {
    const north = placeLineLabels(chart, { lat: 45, lng: -100, altitude: 1.5, width: 1440, height: 900 });
    const meridians = north.filter((l) => l.lineType === 'MC' || l.lineType === 'IC');
    expect(meridians.length).toBeGreaterThan(2);
    for (const l of meridians) expect(l.lat, l.key).toBeGreaterThan(15);

    const turned = placeLineLabels(chart, { lat: 20, lng: -60, altitude: 1.5, width: 1440, height: 900 });
    const before = new Map(north.map((l) => [l.key, l]));
    const both = turned.filter((l) => before.has(l.key));
    expect(both.length).toBeGreaterThan(2);
    expect(both.filter((l) => l.lat !== before.get(l.key)!.lat || l.lng !== before.get(l.key)!.lng).length).toBeGreaterThan(both.length / 2);
  });

  it('a panel over part of the view moves labels off it instead of dropping them all', () => {
    const view = { lat: 0, lng: -90, altitude: 2.5, width: 1440, height: 900 };
    const free = placeLineLabels(chart, view);
    const leftHalf: Rect = { left: 0, top: 0, right: 720, bottom: 900 };
    const covered = placeLineLabels(chart, view, { avoid: [leftHalf] });
    expect(free.some((l) => l.box.left < 720)).toBe(true);
    expect(covered.length).toBeGreaterThan(3);
    for (const l of covered) expect(l.box.left).toBeGreaterThanOrEqual(720);
  });
});

describe('line label choices', () => {
  const meridian = (lng: number): LatLng[] => Array.from({ length: 179 }, (_, i) => [i - 89, lng]);

  it('a label with no free spot is left out, and the personal body wins it', () => {
    // one row of room: both meridians pass the centre, only one label fits
    const view = { lat: 0, lng: 0, altitude: 2.5, width: 300, height: 46 };
    const lines = [line('Pluto', 'MC', meridian(0)), line('Sun', 'MC', meridian(0.5))];
    expect(placeLineLabels(lines, view).map((l) => l.key)).toEqual(['Sun-MC']);
  });

  it('a label moves along its line off a crossing, so it names one line', () => {
    const view = { lat: 0, lng: 0, altitude: 2.5, width: 800, height: 800 };
    const equator: LatLng[] = Array.from({ length: 121 }, (_, i) => [0, i - 60]);
    const [mc, asc] = placeLineLabels([line('Sun', 'MC', meridian(0)), line('Moon', 'ASC', equator)], view);
    // each sits beside the crossing at the centre, clear of the other line (its box spans neither)
    expect(Math.abs(mc!.y - 400)).toBeGreaterThan((mc!.box.bottom - mc!.box.top) / 2);
    expect(Math.abs(asc!.x - 400)).toBeGreaterThan((asc!.box.right - asc!.box.left) / 2);
    // and no farther than that
    expect(Math.abs(mc!.lat)).toBeLessThan(6);
  });

  it('nothing for an empty or unusable view, short lines or other line kinds', () => {
    const view = { lat: 0, lng: 0, altitude: 2, width: 800, height: 600 };
    const lines = [line('Sun', 'MC', meridian(0)), line('Moon', 'ASC', [[5, 5]]), line('Mars', 'XX', meridian(10))];
    expect(placeLineLabels(lines, view).map((l) => l.key)).toEqual(['Sun-MC']);
    expect(placeLineLabels(lines, { ...view, width: 0 })).toEqual([]);
    expect(placeLineLabels(lines, { ...view, lat: Number.NaN })).toEqual([]);
    // the far side only
    expect(placeLineLabels([line('Sun', 'MC', meridian(180))], view)).toEqual([]);
  });

  it('keeps the last spot while it is free and nearly as central; lets it go when it is far off', () => {
    const lines = [line('Sun', 'MC', meridian(0))];
    const view = { lat: 0, lng: 0, altitude: 2.5, width: 800, height: 800 };
    const best = placeLineLabels(lines, view)[0]!;
    expect(best.lat).toBeCloseTo(0, 0);
    const near = placeLineLabels(lines, view, { previous: new Map([['Sun-MC', [4, 0]]]) })[0]!;
    expect([near.lat, near.lng]).toEqual([4, 0]);
    const far = placeLineLabels(lines, view, { previous: new Map([['Sun-MC', [40, 0]]]) })[0]!;
    expect(far.lat).toBeCloseTo(best.lat, 9);
  });

  it('a horizon line is not labelled across its jump over the pole', () => {
    const dsc = line('Venus', 'DSC', [[60, 0], [70, 1], [-80, 2], [-70, 3]]);
    for (const [lat, lng] of labelCandidates(dsc)) expect(lat > 55 || lat < -65, `${lat},${lng}`).toBe(true);
  });
});

describe('label projection', () => {
  it("matches the globe's perspective camera (three.js, north up, looking at the centre)", () => {
    // the renderer's globe: radius 100, (lat, lng) at x = r cos φ sin λ, y = r sin φ, z = r cos φ cos λ
    const R = 100;
    const at = (lat: number, lng: number, alt: number) =>
      new Vector3(R * (1 + alt) * Math.cos(lat * RAD) * Math.sin(lng * RAD), R * (1 + alt) * Math.sin(lat * RAD), R * (1 + alt) * Math.cos(lat * RAD) * Math.cos(lng * RAD));
    for (const view of [
      { lat: 0, lng: 0, altitude: 2.5, width: 1440, height: 900 },
      { lat: 52, lng: -120, altitude: 0.8, width: 1024, height: 768 },
      { lat: -33, lng: 151, altitude: 3, width: 390, height: 844 },
    ]) {
      const cam = new PerspectiveCamera(50, view.width / view.height, 0.1, 1e5);
      cam.position.copy(at(view.lat, view.lng, view.altitude));
      cam.lookAt(0, 0, 0);
      cam.updateMatrixWorld();
      const project = projector(view, 1);
      for (const [dLat, dLng] of [[0, 0], [10, 15], [-20, -5], [25, -30]] as const) {
        const lat = view.lat + dLat;
        const lng = view.lng + dLng;
        const p = at(lat, lng, MARKER_ALTITUDE).project(cam);
        const ours = project(lat, lng)!;
        expect(ours.x).toBeCloseTo(((p.x + 1) / 2) * view.width, 6);
        expect(ours.y).toBeCloseTo(((1 - p.y) / 2) * view.height, 6);
      }
    }
  });
});
