import { describe, expect, it } from 'vitest';
import { line } from '../../lines/testLines';
import { defaultVisibility, STANDARD_VIEW } from '../../lines/visibility';
import { sampleChart } from '../fixtures/sampleChart';
import { computeVisibleLines } from '../../lines/visibleLines';
import { mapLayers, mapMarkers, placeMapLabels } from './layers';
import { makeProjection } from './projection';

const VIEW = { width: 1280, height: 800 };
const meridian = (lng: number): [number, number][] => Array.from({ length: 35 }, (_, i) => [-85 + 5 * i, lng]);

describe('the layers the map draws', () => {
  const result = sampleChart();
  const visibility = { ...defaultVisibility(), showAspects: true, showParans: true, showNakshatras: true };
  const visible = computeVisibleLines({ result, visibility, view: STANDARD_VIEW });
  const props = { result, visible, visibility, showAstroLines: true, onShowAstroLines: () => {}, onVisibilityChange: () => {} };

  it('the chart’s lines, the lunar mansions and the legend; the master switch leaves the chart’s lines out', () => {
    const on = mapLayers(props, false);
    expect(new Set(on.paths.filter((p) => p.type === 'planetary').map((p) => `${p.planet}-${p.lineType}`)).size).toBe(visible.planetary.length);
    expect(on.paths.some((p) => p.type === 'nakshatra')).toBe(true);
    expect(on.bands.length).toBeGreaterThan(0);
    expect(on.legend.bodies.length).toBeGreaterThan(5);
    const off = mapLayers({ ...props, showAstroLines: false }, false);
    expect(off.paths.filter((p) => p.type === 'planetary' || p.type === 'aspect')).toHaveLength(0);
    expect(off.rings).toHaveLength(0);
  });

  it('a highlight widens its line and fades the rest, as on the globe', () => {
    const lit = mapLayers({ ...props, highlight: { planet: 'Sun', lineType: 'MC' } }, false);
    const sun = lit.paths.find((p) => p.planet === 'Sun' && p.lineType === 'MC' && p.type === 'planetary')!;
    const base = lit.basePaths.find((p) => p.id === sun.id)!;
    expect(sun.stroke).toBe(base.stroke * 3);
    const other = lit.paths.find((p) => p.planet === 'Moon' && p.type === 'planetary')!;
    expect(other.color).toMatch(/26$/); // alpha 0.15
  });

  it('markers: the places, the paran crossings and the selected city from a focus', () => {
    const m = mapMarkers({ ...props, favorites: [{ lat: 1, lng: 2, name: 'Fav' }], focus: { lat: 5, lng: 6, label: 'Focus', key: 1 } }, visible, 2.5);
    expect(m.filter((x) => x.type === 'favorite')).toHaveLength(1);
    expect(m.find((x) => x.type === 'city')).toMatchObject({ lat: 5, lng: 6, label: 'Focus' });
    expect(m.some((x) => x.type === 'paran')).toBe(visible.parans.some((p) => p.longitude !== undefined));
  });
});

describe('line labels on the map', () => {
  const p = makeProjection('equirectangular', VIEW);
  const toScreen = (lat: number, lng: number) => {
    const xy = p.project(lng, lat);
    return xy ? { x: xy[0], y: xy[1] } : null;
  };

  it('sit on their line near the middle height, apart from each other and from markers', () => {
    const lines = [line('Sun', 'MC', meridian(10)), line('Moon', 'MC', meridian(11)), line('Mars', 'IC', meridian(60))];
    const marker = toScreen(0, 60)!;
    const labels = placeMapLabels(lines, toScreen, VIEW, [marker], 48);
    expect(labels.map((l) => l.key)).toEqual(['Sun-MC', 'Moon-MC', 'Mars-IC']);
    const [sun, moon, mars] = labels;
    expect(sun!.x).toBeCloseTo(toScreen(0, 10)!.x, 6);
    expect(Math.abs(sun!.y - VIEW.height / 2)).toBeLessThan(30);
    expect(Math.hypot(sun!.x - moon!.x, sun!.y - moon!.y)).toBeGreaterThanOrEqual(48);
    expect(Math.hypot(mars!.x - marker.x, mars!.y - marker.y)).toBeGreaterThanOrEqual(24);
  });

  it('a line out of view gets none', () => {
    const zoomed = (lat: number, lng: number) => {
      const s = toScreen(lat, lng);
      return s ? { x: (s.x - 640) * 8 + 640, y: (s.y - 400) * 8 + 400 } : null;
    };
    expect(placeMapLabels([line('Sun', 'MC', meridian(120))], zoomed, VIEW)).toEqual([]);
  });
});
