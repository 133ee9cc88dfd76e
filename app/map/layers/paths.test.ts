import { describe, expect, it } from 'vitest';
import { applyHighlight, buildGlobePaths, dashFractions, rendererColor, latitudeCircle, smallCircle, zonePath, transitPaths, type GlobePath } from './paths';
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
