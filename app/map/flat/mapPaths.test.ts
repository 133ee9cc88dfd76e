import { describe, expect, it } from 'vitest';
import { buildGlobePaths, type GlobePath } from '../layers/paths';
import { sampleChart } from '../fixtures/sampleChart';
import { computeVisibleLines } from '../../lines/visibleLines';
import { defaultVisibility, STANDARD_VIEW } from '../../lines/visibility';
import { line } from '../../lines/testLines';
import { buildFlatMap, colorParts, flatMarker, flatPath } from './mapPaths';
import { makeProjection, PROJECTIONS } from './projection';
import { clampView, IDENTITY_VIEW, viewAround, zoomAt } from './transform';

const VIEW = { width: 1280, height: 800 };

/** Every subpath of a "d" as points. */
const subpaths = (d: string) =>
  d
    .split('M')
    .filter(Boolean)
    .map((s) => s.split('L').map((p) => p.trim().split(/\s+/).map(Number) as [number, number]));

describe('the map path builder', () => {
  const chart = sampleChart();
  const visible = computeVisibleLines({ result: chart, visibility: { ...defaultVisibility(), showAspects: true, showParans: true }, view: STANDARD_VIEW });
  const globe = buildGlobePaths({ visible, paranLatitudes: true, zone: [[10, 10], [10, 30], [30, 30]] });

  it.each(PROJECTIONS)('%s: one drawn path per globe path, in order, with the globe colours and widths, none jumping across the map', (name) => {
    const p = makeProjection(name, VIEW);
    const map = buildFlatMap({ paths: globe }, p);
    expect(map.paths.map((f) => f.id)).toEqual(globe.map((g) => g.id));
    for (const [i, f] of map.paths.entries()) {
      const g = globe[i]!;
      expect(f.source).toBe(g);
      expect(f.width).toBe(g.stroke);
      expect(f.color).toBe(colorParts(g.color).hex);
      for (const sub of subpaths(f.d)) {
        for (let j = 1; j < sub.length; j++) expect(Math.abs(sub[j]![0] - sub[j - 1]![0])).toBeLessThan(VIEW.width / 2);
      }
    }
    // the world's lines do land on the map (Mercator loses only what lies past ±80°)
    expect(map.paths.filter((f) => f.d !== '').length).toBeGreaterThan(globe.length * 0.9);
  });

  it('a line crossing ±180° is drawn as two pieces ending on the two edges', () => {
    const p = makeProjection('equirectangular', VIEW);
    const [path] = buildGlobePaths({ visible: { ...visible, planetary: [line('Sun', 'MC', [[-40, 170], [40, -170]])], localSpace: [], partner: [], aspects: [], parans: [] } });
    const f = flatPath(path!, p);
    expect(f.pieces).toHaveLength(2);
    const [left, right] = [p.project(-180, 0)![0], p.project(180, 0)![0]];
    expect(f.pieces[0]!.at(-1)![0]).toBeCloseTo(right, 6);
    expect(f.pieces[1]![0]![0]).toBeCloseTo(left, 6);
    expect(f.pieces[0]!.at(-1)![1]).toBeCloseTo(p.project(0, 0)![1], 6); // crossing at the equator
  });

  it('dashes are the globe dash in degrees turned into pixels at the equator', () => {
    const p = makeProjection('equirectangular', VIEW);
    const g: GlobePath = { id: 'x', coords: [[0, 0], [0, 10]], color: '#ff000080', stroke: 1.5, dash: [4, 2], type: 'planetary', lineType: 'IC' };
    const f = flatPath(g, p);
    const oneDegree = p.project(1, 0)![0] - p.project(0, 0)![0];
    expect(f.dash![0]).toBeCloseTo(4 * oneDegree, 6);
    expect(f.dash![1]).toBeCloseTo(2 * oneDegree, 6);
    expect(f.opacity).toBeCloseTo(128 / 255, 2);
  });

  it('a zenith ring is a closed circle about its point; a band fills the small side of its ring', () => {
    const p = makeProjection('equirectangular', VIEW);
    const ring = { id: 'zenith-Sun', lat: 10, lng: 20, planet: 'Sun', color: '#ffd700', opacity: 0.85, altitude: 0, innerRadius: 0, outerRadius: 0, segments: 64 };
    const band = (ring: [number, number][]) => ({ ring, color: '#ffffff', opacity: 0.12 });
    const cw: [number, number][] = [[0, -10], [0, 10], [10, 10], [10, -10], [0, -10]];
    const map = buildFlatMap({ paths: [], rings: [ring], bands: [band(cw), band([...cw].reverse())] }, p);
    const [cx, cy] = p.project(20, 10)!;
    const pts = map.rings[0]!.pieces.flat();
    const dist = pts.map(([x, y]) => Math.hypot(x - cx, y - cy));
    expect(Math.min(...dist)).toBeGreaterThan(3);
    expect(Math.max(...dist)).toBeLessThan(15);
    // either winding gives the same small rectangle, not the rest of the world
    const [a, b] = map.bands.map((x) => x.d);
    const xs = (d: string) => (d.match(/-?\d+(\.\d+)?(e-?\d+)?/g) ?? []).map(Number).filter((_, i) => i % 2 === 0);
    for (const d of [a!, b!]) {
      expect(xs(d).length).toBeGreaterThan(3);
      expect(Math.min(...xs(d))).toBeGreaterThan(p.project(-1, 0)![0]);
      expect(Math.max(...xs(d))).toBeLessThan(p.project(11, 0)![0]);
    }
  });

  it('markers: a paran crossing carries both bodies; markers off the map are left out', () => {
    const p = makeProjection('mercator', VIEW);
    const crossing = flatMarker({ key: 'k', type: 'paran', lat: 20, lng: 30, planet1: 'Sun', planet2: 'Moon' }, p)!;
    expect([crossing.x, crossing.y]).toEqual(p.project(30, 20));
    expect(crossing.second).toBeDefined();
    expect(crossing.color).not.toBe(crossing.second);
    expect(flatMarker({ key: 'n', type: 'city', lat: 85, lng: 0, label: 'Far north' }, p)).toBeNull();
    expect(flatMarker({ key: 'l', type: 'line-label', lat: 0, lng: 0, planet: 'Sun', lineType: 'MC', color: '#ffd700' }, p)!.label).toBe('☉ MC');
  });
});

describe('colours as SVG and PDF take them', () => {
  it.each([
    ['#FFD700', '#ffd700', 1],
    ['#ffd70080', '#ffd700', 0.502],
    ['#abc', '#aabbcc', 1],
    ['rgba(200, 220, 230, 0.35)', '#c8dce6', 0.35],
    ['rgb(1,2,3)', '#010203', 1],
    ['url(javascript:x)', '#888888', 1],
  ])('%s', (input, hex, opacity) => {
    expect(colorParts(input)).toEqual({ hex, opacity });
  });
});

describe('screen → coordinates → screen through pan and zoom', () => {
  const views = [IDENTITY_VIEW, zoomAt(IDENTITY_VIEW, 3.7, 300, 500), viewAround([900, 200], 11, VIEW)].map((t) => clampView(t, VIEW));
  it.each(PROJECTIONS)('%s at 1280×800: within 0.5 px everywhere on the map', (name) => {
    const p = makeProjection(name, VIEW);
    let checked = 0;
    for (const t of views) {
      for (let sx = 5; sx < VIEW.width; sx += 37) {
        for (let sy = 5; sy < VIEW.height; sy += 29) {
          const ll = p.invert((sx - t.x) / t.k, (sy - t.y) / t.k);
          if (!ll) continue;
          const back = p.project(ll[0], ll[1])!;
          expect(Math.abs(back[0] * t.k + t.x - sx)).toBeLessThan(0.5);
          expect(Math.abs(back[1] * t.k + t.y - sy)).toBeLessThan(0.5);
          checked++;
        }
      }
    }
    expect(checked).toBeGreaterThan(500);
  });

  it('the view never leaves an empty margin and keeps its zoom within limits', () => {
    expect(clampView({ k: 0.2, x: 50, y: 50 }, VIEW)).toEqual(IDENTITY_VIEW);
    const t = clampView({ k: 2, x: 400, y: -5000 }, VIEW);
    expect(t).toEqual({ k: 2, x: 0, y: -800 });
    expect(clampView({ k: 1e6, x: 0, y: 0 }, VIEW).k).toBe(24);
    // zooming about a point keeps that point still
    const z = zoomAt({ k: 2, x: -100, y: -50 }, 1.5, 640, 400);
    expect((640 - z.x) / z.k).toBeCloseTo((640 + 100) / 2, 9);
    expect((400 - z.y) / z.k).toBeCloseTo((400 + 50) / 2, 9);
  });
});
