import { describe, expect, it } from 'vitest';
import { computeVisibleLines } from '../../lines/visibleLines';
import { defaultVisibility, STANDARD_VIEW, type ViewMode } from '../../lines/visibility';
import { sampleChart } from '../fixtures/sampleChart';
import { mapLayers } from '../flat/layers';
import { nakshatraOverlay } from './nakshatras';
import { viewBasePaths } from './viewPaths';

describe('the path list both views draw', () => {
  const result = sampleChart();
  const visibility = { ...defaultVisibility(), showAspects: true, showParans: true, showNakshatras: true, showParanLatitudes: true };
  const visible = computeVisibleLines({ result, visibility, view: STANDARD_VIEW });
  const mansions = nakshatraOverlay(result.julianDate, result.gmst).lines;
  const LOCAL: ViewMode = { mode: 'localSpace', relocationTarget: null, localSpaceOrigin: { lat: 48.85, lng: 2.35, name: 'Paris' } };

  it('puts the mansion boundaries after the chart’s paths, their opacity as alpha, three times as wide on a small screen', () => {
    const wide = viewBasePaths({ visible, smallScreen: false, nakshatraLines: mansions });
    const small = viewBasePaths({ visible, smallScreen: true, nakshatraLines: mansions });
    const first = wide.findIndex((p) => p.type === 'nakshatra');
    expect(first).toBeGreaterThan(0);
    expect(wide.slice(first).every((p) => p.type === 'nakshatra')).toBe(true);
    expect(wide.length - first).toBe(mansions.length);
    const m = wide[first]!;
    const l = mansions[0]!;
    expect(m.color).toBe(`${l.color.slice(0, 7)}${Math.round(l.opacity * 255).toString(16).padStart(2, '0')}`);
    expect(m.color).toMatch(/^#[0-9a-f]{8}$/i);
    expect(small[first]!.stroke).toBeCloseTo(3 * m.stroke, 9);
    expect(viewBasePaths({ visible, smallScreen: false }).some((p) => p.type === 'nakshatra')).toBe(false);
  });

  it('draws the local space origin only in the local space view, and the paran latitudes only when asked', () => {
    expect(viewBasePaths({ visible, smallScreen: false, view: LOCAL }).filter((p) => p.type === 'origin')).toHaveLength(1);
    expect(viewBasePaths({ visible, smallScreen: false, view: STANDARD_VIEW }).some((p) => p.type === 'origin')).toBe(false);
    const latitudes = (on: boolean) => viewBasePaths({ visible, smallScreen: false, paranLatitudes: on }).filter((p) => p.id.startsWith('paran-latitude-')).length;
    expect(latitudes(true)).toBeGreaterThan(0);
    expect(latitudes(false)).toBe(0);
  });

  it.each([
    ['standard', STANDARD_VIEW, false],
    ['local space, small screen', LOCAL, true],
  ] as const)('the flat map draws the globe’s list (%s)', (_, view, small) => {
    const props = { result, visible, visibility, view, showAstroLines: true, onShowAstroLines: () => {}, onVisibilityChange: () => {} };
    const globe = viewBasePaths({ visible, smallScreen: small, view, paranLatitudes: true, nakshatraLines: mansions });
    expect(mapLayers(props, small).basePaths).toEqual(globe);
  });
});
