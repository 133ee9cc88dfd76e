import { describe, expect, it } from 'vitest';
import { applyHighlight, buildGlobePaths, dashFractions, rendererColor, latitudeCircle, smallCircle, zonePath, transitPaths, paranCircleLabel, paranLatitudePaths, selectedParanOf, type GlobePath } from './paths';
import { distanceKm } from '../../shared/sphere';
import { aspect, line, paran } from '../../lines/testLines';
import type { VisibleLines } from '../../lines/visibleLines';

const none: VisibleLines = { planetary: [], aspects: [], parans: [], zenith: [], localSpace: [], partner: [] };

describe('path geometry', () => {
  it('latitude circle and small circle have 73 points', () => {
    const c = latitudeCircle(40);
    expect(c).toHaveLength(73);
    expect([c[0], c[72]]).toEqual([[40, -180], [40, 180]]);
    const s = smallCircle(60, 179);
    expect(s).toHaveLength(73);
    for (const p of s) {
      expect(distanceKm([60, 179], p)).toBeCloseTo(240, 6);
      expect(p[1]).toBeGreaterThanOrEqual(-180);
      expect(p[1]).toBeLessThan(180);
    }
  });

  it('zones of more than two points close on their first point', () => {
    expect(zonePath([[0, 0], [1, 1]], false)!.coords).toEqual([[0, 0], [1, 1]]);
    expect(zonePath([[0, 0], [1, 1], [0, 2]], true)!.coords).toEqual([[0, 0], [1, 1], [0, 2], [0, 0]]);
    expect(zonePath([[0, 0]], true)).toBeNull();
  });
});

describe('path styles', () => {
  const style = (p: GlobePath) => [p.stroke, p.dash, p.color];
  it.each([
    ['MC', line('Sun', 'MC'), [2, null, '#E8871E']],
    ['IC', line('Sun', 'IC'), [1.5, [4, 2], '#E8871E']],
    ['ASC', line('Mars', 'ASC'), [2, null, '#C0392B']],
    ['DSC', line('Mars', 'DSC'), [1.5, [2, 2], '#C0392B']],
  ])('%s line', (_n, l, expected) => {
    expect(style(buildGlobePaths({ visible: { ...none, planetary: [l] } })[0]!)).toEqual(expected);
    const small = buildGlobePaths({ visible: { ...none, planetary: [l] }, smallScreen: true })[0]!;
    expect(small.stroke).toBe((expected[0] as number) * 3);
  });

  it('aspect, local space, selected paran, origin circle and zones', () => {
    const paths = buildGlobePaths({
      visible: {
        ...none,
        aspects: [aspect('Venus', 'MC', 'trine')],
        localSpace: [{ planet: 'Moon', azimuth: 10, altitude: 5, points: [[0, 0], [1, 0]], direction: 'N', color: '#F0EDE6' }],
      },
      selectedParan: paran('Sun', 'MC', 'Moon', 'ASC', 40, 10),
      localSpaceOrigin: { lat: 10, lng: 20 },
      zoneDrawing: [[0, 0], [1, 1], [2, 0]],
      zone: [[5, 5], [6, 6], [7, 5]],
    });
    expect(paths.map((p) => [p.type, ...style(p)])).toEqual([
      ['localSpace', 2, [8, 4], '#B0A89A'],
      ['aspect', 1, [3, 3], '#F4A0B580'],
      ['paran', 2.5, [6, 3], '#E8871E'],
      ['paran', 2, [3, 6], '#F0EDE6'],
      ['origin', 2, [8, 4], '#8b5cf6'],
      ['zone', 2.5, [4, 4], '#22d3ee'],
      ['zone', 2.5, null, '#06b6d4'],
    ]);
    expect(paths[0]).toMatchObject({ lineType: 'MC', isLocalSpace: true });
  });

  it('transit overlay at reduced opacity', () => {
    const t = transitPaths({ planetaryLines: [line('Sun', 'MC'), line('Sun', 'DSC')], aspectLines: [aspect('Sun', 'ASC', 'square')], paranLines: [paran('Mars', 'MC', 'Sun', 'IC', 30)] });
    expect(t.map((p) => [p.isTransit, ...style(p)])).toEqual([
      [true, 2, null, '#E8871E80'],
      [true, 1.5, [2, 2], '#E8871E80'],
      [true, 1, [3, 3], '#E8871E59'],
      [true, 1, [4, 4], '#C0392B80'],
    ]);
  });

  it('highlighting: kin triple their width, others fade to alpha 0.15 at half width', () => {
    const paths = buildGlobePaths({ visible: { ...none, planetary: [line('Sun', 'MC'), line('Sun', 'IC'), line('Moon', 'MC')], aspects: [aspect('Sun', 'MC', 'trine')] } });
    const onMc = applyHighlight(paths, { planet: 'Sun', lineType: 'MC' });
    expect(onMc.map(style)).toEqual([[6, null, '#E8871E'], [0.75, [4, 2], '#E8871E26'], [1, null, '#F0EDE626'], [0.5, [3, 3], '#E8871E26']]);
    const onTrine = applyHighlight(paths, { planet: 'Sun', aspectType: 'trine' });
    expect(onTrine.map((p) => p.stroke)).toEqual([1, 0.75, 1, 3]);
  });

  it('renderer colours carry the alpha of #rrggbbaa', () => {
    expect([rendererColor('#E8871E'), rendererColor('#F4A0B580'), rendererColor('#ffffff26'), rendererColor('red')]).toEqual(['rgba(232,135,30,1)', 'rgba(244,160,181,0.502)', 'rgba(255,255,255,0.149)', 'red']);
  });

  it('dashes become fractions of the path length in degrees of arc', () => {
    const [ic] = buildGlobePaths({ visible: { ...none, planetary: [line('Sun', 'IC', [[-40, 0], [40, 0]])] } });
    const d = dashFractions(ic!);
    expect(d.length).toBeCloseTo(4 / 80, 9);
    expect(d.gap).toBeCloseTo(2 / 80, 9);
  });
});

describe('paran latitude circles', () => {
  const crossing = paran('Sun', 'MC', 'Moon', 'ASC', 40.7, -74);
  const onCircle = (p: GlobePath, lat: number) => p.coords.length === 73 && p.coords.every(([a]) => a === lat) && p.coords[0]![1] === -180 && p.coords[72]![1] === 180;

  it('a selected paran is drawn around the globe at its latitude, twice, carrying the paran', () => {
    const paths = buildGlobePaths({ visible: none, selectedParan: crossing });
    expect(paths.map((p) => p.id)).toEqual(['paran-selected-1', 'paran-selected-2']);
    for (const p of paths) {
      expect(onCircle(p, 40.7)).toBe(true);
      expect(p).toMatchObject({ type: 'paran', planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', latitude: 40.7, longitude: -74 });
    }
  });

  it('the layer switch draws every visible paran faintly, one circle per paran, under the selected one', () => {
    const parans = [crossing, paran('Mars', 'IC', 'Venus', 'DSC', -12.25, 30), paran('Mars', 'IC', 'Venus', 'DSC', -12.25, 30), paran('Jupiter', 'MC', 'Saturn', 'IC', 0)];
    const paths = buildGlobePaths({ visible: { ...none, parans }, paranLatitudes: true, selectedParan: crossing });
    const faint = paths.filter((p) => p.id.startsWith('paran-latitude-'));
    expect(faint.map((p) => p.latitude)).toEqual([40.7, -12.25, 0]);
    expect(faint.every((p) => onCircle(p, p.latitude!))).toBe(true);
    // thin, the first planet's colour at 30 %, below the selected circle's 2.5 and 2
    expect(faint.map((p) => [p.stroke, p.dash, p.color])).toEqual([
      [1, null, '#E8871E4d'],
      [1, null, '#C0392B4d'],
      [1, null, '#F4C4304d'],
    ]);
    expect(paths.at(-1)!.id).toBe('paran-selected-2');
    // without the switch only the selected paran's circle is drawn
    expect(buildGlobePaths({ visible: { ...none, parans } }).map((p) => p.id)).toEqual([]);
    expect(paranLatitudePaths([paran('Sun', 'MC', 'Moon', 'IC', Number.NaN)])).toEqual([]);
  });

  it.each([
    ['a paran marker (one-point path)', { type: 'paran', planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', coords: [[40.7, -74]] as [number, number][] }, { latitude: 40.7, longitude: -74 }],
    ['a latitude circle (no crossing)', { type: 'paran', planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', latitude: 40.7, coords: latitudeCircle(40.7) }, { latitude: 40.7 }],
    ['a card opened with its crossing', { type: 'paran', planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', latitude: 40.7, longitude: -74 }, { latitude: 40.7, longitude: -74 }],
  ])('selection of %s draws that paran', (_n, sel, at) => {
    expect(selectedParanOf(sel)).toEqual({ planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', isLatitudeCircle: true, ...at });
  });

  it.each([
    ['nothing', null],
    ['a planetary line', { type: 'planetary', planet: 'Sun', lineType: 'MC' }],
    ['a transit paran (already a circle)', { type: 'paran', isTransit: true, planet1: 'Sun', planet2: 'Moon', latitude: 10 }],
    ['a paran without a latitude', { type: 'paran', planet1: 'Sun', planet2: 'Moon', coords: latitudeCircle(10) }],
    ['a latitude off the globe', { type: 'paran', planet1: 'Sun', planet2: 'Moon', latitude: 123 }],
  ])('selection of %s draws no paran', (_n, sel) => {
    expect(selectedParanOf(sel)).toBeNull();
  });

  it('labels the circle beside its crossing, or where the view looks without one', () => {
    expect(paranCircleLabel(crossing, 100)).toEqual({ lat: 40.7, lng: -74, glyphs: '☉☽', text: 'MC / ASC Paran 40.7°N', color: '#E8871E' });
    expect(paranCircleLabel(paran('Mars', 'IC', 'Venus', 'DSC', -12.25), 100)).toMatchObject({ lat: -12.25, lng: 100, text: 'IC / DSC Paran 12.3°S' });
  });
});
