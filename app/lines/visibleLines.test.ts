import { describe, expect, it } from 'vitest';
import { chartLinesOnly, computeVisibleLines, paranPairKey, visibleAspectLines, withoutChartLines, withPartnerLines, visiblePartnerLines } from './visibleLines';
import { defaultVisibility, mergeVisibility, loadVisibility, saveVisibility, relocateTo, returnToStandard, setLocalSpaceOrigin, STANDARD_VIEW, type LineVisibility } from './visibility';
import { aspect, line, paran, result } from './testLines';
import type { LocalSpaceLine } from '../engine/records';

const vis = (patch: (v: LineVisibility) => void): LineVisibility => {
  const v = defaultVisibility();
  patch(v);
  return v;
};
const names = (ls: { planet: string; angle: string; aspectType: string }[]) => ls.map((l) => `${l.planet} ${l.aspectType} ${l.angle}`).sort();

describe('aspect lines with the derived table', () => {
  const all = [
    aspect('Venus', 'MC', 'sextile'),
    aspect('Venus', 'MC', 'sextile', '+'),
    aspect('Venus', 'MC', 'trine'),
    aspect('Venus', 'ASC', 'square'),
    aspect('Mars', 'MC', 'square'),
    aspect('Mars', 'IC', 'quincunx'),
  ];
  it.each([
    ['all angles on: only the engine lines', (v: LineVisibility) => v, ['Mars quincunx IC', 'Mars square MC', 'Venus sextile MC', 'Venus sextile MC', 'Venus square ASC', 'Venus trine MC']],
    [
      'MC off, IC on: a sextile to MC shows as a trine to IC (and trine as sextile, square as square)',
      (v: LineVisibility) => { v.lineTypes.MC = false; return v; },
      ['Mars quincunx IC', 'Mars square IC', 'Venus sextile IC', 'Venus square ASC', 'Venus trine IC', 'Venus trine IC'],
    ],
    [
      'MC and IC off: nothing to either',
      (v: LineVisibility) => { v.lineTypes.MC = false; v.lineTypes.IC = false; return v; },
      ['Venus square ASC'],
    ],
    [
      'ASC off: the square to ASC becomes a square to DSC',
      (v: LineVisibility) => { v.lineTypes.ASC = false; return v; },
      ['Mars quincunx IC', 'Mars square MC', 'Venus sextile MC', 'Venus sextile MC', 'Venus square DSC', 'Venus trine MC'],
    ],
    [
      'MC off, trine switched off: no derived trine from the sextile',
      (v: LineVisibility) => { v.lineTypes.MC = false; v.aspectTypes.trine = false; return v; },
      ['Mars quincunx IC', 'Mars square IC', 'Venus sextile IC', 'Venus square ASC'],
    ],
    [
      'every angle on, trine off: the trine is gone, not back as a sextile to the IC',
      (v: LineVisibility) => { v.aspectTypes.trine = false; return v; },
      ['Mars quincunx IC', 'Mars square MC', 'Venus sextile MC', 'Venus sextile MC', 'Venus square ASC'],
    ],
    [
      'every angle on, sextile off: the sextiles are gone, not back as trines to the IC',
      (v: LineVisibility) => { v.aspectTypes.sextile = false; return v; },
      ['Mars quincunx IC', 'Mars square MC', 'Venus square ASC', 'Venus trine MC'],
    ],
    [
      'every angle on, square off: no square is left on either angle',
      (v: LineVisibility) => { v.aspectTypes.square = false; return v; },
      ['Mars quincunx IC', 'Venus sextile MC', 'Venus sextile MC', 'Venus trine MC'],
    ],
    [
      'MC off, harmonious group off: only the squares and quincunx',
      (v: LineVisibility) => { v.lineTypes.MC = false; v.showHarmoniousAspects = false; return v; },
      ['Mars quincunx IC', 'Mars square IC', 'Venus square ASC'],
    ],
    [
      'MC off and Venus off: nothing of Venus is derived',
      (v: LineVisibility) => { v.lineTypes.MC = false; v.planets.Venus = false; return v; },
      ['Mars quincunx IC', 'Mars square IC'],
    ],
  ])('%s', (_name, patch, expected) => {
    const v = patch(defaultVisibility());
    expect(names(visibleAspectLines(all, v))).toEqual([...expected].sort());
  });

  it('a derived line keeps the source geometry, colour and side', () => {
    const v = vis((x) => { x.lineTypes.MC = false; });
    const derived = visibleAspectLines([aspect('Venus', 'MC', 'sextile', '+')], v);
    expect(derived).toEqual([{ ...aspect('Venus', 'MC', 'sextile', '+'), angle: 'IC', aspectType: 'trine' }]);
  });
});

describe('visible line sets', () => {
  const r = result({
    planetaryLines: [line('Sun', 'MC'), line('Sun', 'ASC'), line('Moon', 'MC'), line('Moon', 'DSC')],
    aspectLines: [aspect('Sun', 'MC', 'trine')],
    paranLines: [paran('Sun', 'ASC', 'Moon', 'MC', 40), paran('Sun', 'IC', 'Moon', 'MC', 20), paran('Sun', 'MC', 'Mars', 'ASC', 10)],
    zenithPoints: [
      { planet: 'Sun', latitude: 20, longitude: 0, declination: 20, maxAltitude: 90 },
      { planet: 'Moon', latitude: -5, longitude: 30, declination: -5, maxAltitude: 90 },
    ],
  });
  const localSpace: LocalSpaceLine[] = [
    { planet: 'Sun', azimuth: 90, altitude: 10, points: [[0, 0], [0, 1]], direction: 'E', color: '#E8871E' },
    { planet: 'Moon', azimuth: 180, altitude: 10, points: [[0, 0], [-1, 0]], direction: 'S', color: '#F0EDE6' },
  ];
  const summary = (v: LineVisibility, extra: Partial<Parameters<typeof computeVisibleLines>[0]> = {}) => {
    const s = computeVisibleLines({ result: r, visibility: v, view: STANDARD_VIEW, localSpace, ...extra });
    return {
      planetary: s.planetary.map((l) => `${l.planet} ${l.lineType}`),
      aspects: s.aspects.length,
      parans: s.parans.map((p) => paranPairKey(p.angle1, p.angle2)),
      zenith: s.zenith.map((z) => z.planet),
      localSpace: s.localSpace.map((l) => l.planet),
    };
  };

  it.each([
    ['defaults', vis(() => {}), {}, { planetary: ['Sun MC', 'Sun ASC', 'Moon MC', 'Moon DSC'], aspects: 0, parans: [], zenith: ['Sun', 'Moon'], localSpace: [] }],
    [
      'Moon off, ASC off, aspects and parans on (parans follow planets and pairs, not angles)',
      vis((v) => { v.planets.Moon = false; v.lineTypes.ASC = false; v.showAspects = true; v.showParans = true; }),
      {},
      { planetary: ['Sun MC'], aspects: 1, parans: ['MC-ASC'], zenith: ['Sun'], localSpace: [] },
    ],
    [
      'parans by angle pair (MC-ASC off)',
      vis((v) => { v.showParans = true; v.paranAnglePairs['MC-ASC'] = false; }),
      {},
      { planetary: ['Sun MC', 'Sun ASC', 'Moon MC', 'Moon DSC'], aspects: 0, parans: ['MC-IC'], zenith: ['Sun', 'Moon'], localSpace: [] },
    ],
    [
      'zenith points need the MC switch',
      vis((v) => { v.lineTypes.MC = false; }),
      {},
      { planetary: ['Sun ASC', 'Moon DSC'], aspects: 0, parans: [], zenith: [], localSpace: [] },
    ],
    [
      'local space beside the chart, by planet switch',
      vis((v) => { v.showLocalSpace = true; v.planets.Moon = false; }),
      {},
      { planetary: ['Sun MC', 'Sun ASC'], aspects: 0, parans: [], zenith: ['Sun'], localSpace: ['Sun'] },
    ],
    [
      'local space mode draws only the local space lines',
      vis((v) => { v.showAspects = true; v.showParans = true; }),
      { view: setLocalSpaceOrigin(STANDARD_VIEW, { lat: 1, lng: 2, name: 'X' }) },
      { planetary: [], aspects: 0, parans: [], zenith: [], localSpace: ['Sun', 'Moon'] },
    ],
    [
      'master switch off hides the chart',
      vis((v) => { v.showAspects = true; v.showParans = true; v.showLocalSpace = true; }),
      { showAstroLines: false },
      { planetary: [], aspects: 0, parans: [], zenith: [], localSpace: ['Sun', 'Moon'] },
    ],
  ])('%s', (_name, v, extra, expected) => {
    expect(summary(v, extra)).toEqual(expected);
  });

  it('partner lines are grey with alpha B3 from the planet colour', () => {
    const s = computeVisibleLines({
      result: null,
      visibility: defaultVisibility(),
      view: STANDARD_VIEW,
      partnerLines: [line('Sun', 'MC'), line('Saturn', 'IC'), line('Moon', 'ASC')],
    });
    // Sun #E8871E: 0.299·232 + 0.587·135 + 0.114·30 = 151.96 → 152 = 0x98; Saturn #2C1B6E → 41.5 → 42 = 0x2a
    expect(s.partner.map((l) => l.color)).toEqual(['#989898B3', '#2a2a2aB3', '#edededB3']);
  });

  // The workspace computes the model once; each reader takes its part of it. Each part must be
  // what a computation of its own would give.
  it.each([
    ['standard view', STANDARD_VIEW],
    ['local space view', setLocalSpaceOrigin(STANDARD_VIEW, { lat: 1, lng: 2, name: 'X' })],
    ['relocated view', relocateTo(STANDARD_VIEW, { lat: 1, lng: 2, name: 'X' })],
  ])('the parts of one model equal their own computations (%s)', (_n, view) => {
    const v = vis((x) => { x.showAspects = true; x.showParans = true; x.showLocalSpace = true; x.planets.Moon = false; });
    const partnerLines = [line('Sun', 'MC'), line('Moon', 'IC'), line('Mars', 'ASC')];
    const model = computeVisibleLines({ result: r, visibility: v, view, showAstroLines: true, localSpace });
    // the analyses: the chart's own lines, without local space or partner
    expect(chartLinesOnly(model)).toEqual(computeVisibleLines({ result: r, visibility: v, view, showAstroLines: true, localSpace: null, partnerLines: null }));
    // the master switch off
    expect(withoutChartLines(model)).toEqual(computeVisibleLines({ result: r, visibility: v, view, showAstroLines: false, localSpace }));
    // the globe in duo mode: the partner's lines as the globe's own computation gives them
    expect(withPartnerLines(model, visiblePartnerLines(partnerLines, v), view)).toEqual(computeVisibleLines({ result: r, visibility: v, view, showAstroLines: true, localSpace, partnerLines }));
  });

  it('orders paran angle pairs MC < IC < ASC < DSC', () => {
    expect([paranPairKey('ASC', 'MC'), paranPairKey('DSC', 'IC'), paranPairKey('IC', 'MC'), paranPairKey('DSC', 'ASC')]).toEqual(['MC-ASC', 'IC-DSC', 'MC-IC', 'ASC-DSC']);
  });
});

describe('stored visibility', () => {
  it('non-null stored fields override the defaults; missing, null and ill-typed ones keep them', () => {
    const v = mergeVisibility({ showAspects: true, showZenithPoints: null, showParans: 'yes', planets: { Sun: false, Pluto: null }, lineTypes: null, extra: 1 });
    expect(v.showAspects).toBe(true);
    expect(v.showZenithPoints).toBe(true);
    expect(v.showParans).toBe(false);
    expect(v.planets.Sun).toBe(false);
    expect(v.planets.Pluto).toBe(true);
    expect(v.planets.SouthNode).toBe(true);
    expect(v.lineTypes).toEqual({ MC: true, IC: true, ASC: true, DSC: true });
    expect(v).not.toHaveProperty('extra');
  });

  it('round-trips through "astro-store" as { state: { visibility }, version: 0 }', () => {
    const store = new Map<string, string>();
    const storage = { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, val: string) => void store.set(k, val) };
    const v = vis((x) => { x.planets.Mars = false; x.showNakshatras = true; });
    saveVisibility(v, storage);
    expect(JSON.parse(store.get('astro-store')!)).toEqual({ state: { visibility: v }, version: 0 });
    expect(loadVisibility(storage)).toEqual(v);
    store.set('astro-store', '{not json');
    expect(loadVisibility(storage)).toEqual(defaultVisibility());
  });

  it('a value stored before the paran latitudes switch loads with it off, every stored switch kept, and saves only the listed fields', () => {
    const store = new Map<string, string>();
    const storage = { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, val: string) => void store.set(k, val) };
    const { showParanLatitudes: _new, ...older } = vis((x) => { x.showParans = true; x.lineTypes.IC = false; x.planets.Pluto = false; });
    store.set('astro-store', JSON.stringify({ state: { visibility: older }, version: 0 }));
    const loaded = loadVisibility(storage);
    expect(loaded).toEqual({ ...older, showParanLatitudes: false });
    saveVisibility({ ...loaded, showParanLatitudes: true }, storage);
    const saved = JSON.parse(store.get('astro-store')!) as { state: { visibility: Record<string, unknown> }; version: number };
    expect(saved.version).toBe(0);
    expect(Object.keys(saved.state)).toEqual(['visibility']);
    expect(Object.keys(saved.state.visibility).sort()).toEqual(Object.keys(defaultVisibility()).sort());
    expect(loadVisibility(storage).showParanLatitudes).toBe(true);
  });

  it('view mode actions', () => {
    const place = { lat: 48.85, lng: 2.35, name: 'Paris' };
    expect(relocateTo(STANDARD_VIEW, place)).toEqual({ mode: 'relocated', relocationTarget: place, localSpaceOrigin: null });
    const back = returnToStandard(vis((x) => { x.showLocalSpace = true; }));
    expect(back.view).toEqual(STANDARD_VIEW);
    expect(back.visibility.showLocalSpace).toBe(false);
  });
});
