import { describe, expect, it } from 'vitest';
import type { LocalSpaceLine, TransitLines } from '../../engine/records';
import { aspect, line, paran } from '../../lines/testLines';
import type { VisibleLines } from '../../lines/visibleLines';
import { localSpaceColor, partnerGrey, PLANET_COLORS } from '../../shared/bodies';
import { buildLegend, isEmptyLegend } from './legend';
import { ANGLE_STYLES, ASPECT_STYLE, buildGlobePaths, LOCAL_SPACE_DASH, PARAN_FIRST_STYLE, TRANSIT_OPACITY, type ChartPathInputs } from './paths';
import { BAND_OPACITY } from './uncertaintyBands';

const NONE: VisibleLines = { planetary: [], aspects: [], parans: [], zenith: [], localSpace: [], partner: [] };
const localSpaceLine = (planet: string): LocalSpaceLine => ({ planet, azimuth: 90, altitude: 0, direction: 'E', color: '#000000', points: [[0, 0], [1, 1]] });
const transit: TransitLines = { planetaryLines: [line('Saturn', 'MC')], aspectLines: [], paranLines: [], julianDate: 2460000.5 };

/** The legend of what the path builder draws for these inputs. */
const legendOf = (visible: Partial<VisibleLines>, more: Omit<ChartPathInputs, 'visible'> = {}, bandCount = 0) => {
  const v = { ...NONE, ...visible };
  return buildLegend({ paths: buildGlobePaths({ ...more, visible: v }), paranMarkers: v.parans.filter((p) => p.longitude !== undefined), bandCount });
};

describe('legend entries follow what is drawn', () => {
  it.each([
    {
      what: 'nothing drawn: an empty legend',
      legend: legendOf({}),
      bodies: [], lines: [], layers: [],
    },
    {
      what: 'two bodies on all four angles (listed in body order, whatever the line order)',
      legend: legendOf({ planetary: ['DSC', 'ASC', 'IC', 'MC'].flatMap((t) => [line('Venus', t), line('Sun', t)]) }),
      bodies: ['Sun', 'Venus'], lines: ['MC', 'IC', 'ASC', 'DSC'], layers: [],
    },
    {
      what: 'only the angles drawn: MC switched off leaves IC, ASC, DSC',
      legend: legendOf({ planetary: [line('Moon', 'IC'), line('Moon', 'ASC'), line('Moon', 'DSC')] }),
      bodies: ['Moon'], lines: ['IC', 'ASC', 'DSC'], layers: [],
    },
    {
      what: 'a body drawn only by an aspect line, with the aspect style',
      legend: legendOf({ planetary: [line('Sun', 'MC')], aspects: [aspect('Mars', 'MC', 'square')] }),
      bodies: ['Sun', 'Mars'], lines: ['MC'], layers: ['aspect'],
    },
    {
      what: 'parans: both bodies of a crossing, and the paran style',
      legend: legendOf({ planetary: [line('Sun', 'MC')], parans: [paran('Jupiter', 'MC', 'NorthNode', 'ASC', 40, 12)] }),
      bodies: ['Sun', 'Jupiter', 'NorthNode'], lines: ['MC'], layers: ['paran'],
    },
    {
      what: 'a selected paran without a crossing marker still names its bodies',
      legend: legendOf({}, { selectedParan: paran('Mercury', 'IC', 'Pluto', 'DSC', -20) }),
      bodies: ['Mercury', 'Pluto'], lines: [], layers: ['paran'],
    },
    {
      what: 'local space only (its own view): bodies and the local space style, no angle lines',
      legend: legendOf({ localSpace: [localSpaceLine('Moon'), localSpaceLine('Venus')] }),
      bodies: ['Moon', 'Venus'], lines: [], layers: ['localSpace'],
    },
    {
      what: 'transits and the partner add their styles, not their bodies',
      legend: legendOf({ planetary: [line('Sun', 'ASC')], partner: [{ ...line('Neptune', 'MC'), color: partnerGrey(PLANET_COLORS.Neptune) }] }, { transit }),
      bodies: ['Sun'], lines: ['ASC'], layers: ['partner', 'transit'],
    },
    {
      what: 'time bands while some are drawn',
      legend: legendOf({ planetary: [line('Sun', 'MC')] }, {}, 2),
      bodies: ['Sun'], lines: ['MC'], layers: ['band'],
    },
  ])('$what', ({ legend, bodies, lines, layers }) => {
    expect(legend.bodies.map((b) => b.planet)).toEqual(bodies);
    expect(legend.lines.map((l) => l.key)).toEqual(lines);
    expect(legend.layers.map((l) => l.key)).toEqual(layers);
    expect(isEmptyLegend(legend)).toBe(bodies.length + lines.length + layers.length === 0);
  });
});

describe('legend colours and styles', () => {
  it('each body in the colour its paths are drawn in, with its glyph and display name', () => {
    // the Moon's local space line is drawn in its replacement colour; its planetary line wins
    const l = legendOf({ planetary: [line('Sun', 'MC'), line('NorthNode', 'IC')], localSpace: [localSpaceLine('Moon'), localSpaceLine('Sun')] });
    expect(l.bodies).toEqual([
      { planet: 'Sun', name: 'Sun', glyph: '☉', color: PLANET_COLORS.Sun },
      { planet: 'Moon', name: 'Moon', glyph: '☽', color: localSpaceColor('Moon') },
      { planet: 'NorthNode', name: 'North Node', glyph: '☊', color: PLANET_COLORS.NorthNode },
    ]);
    expect(localSpaceColor('Moon')).not.toBe(PLANET_COLORS.Moon);
  });

  it('takes every style from the path builder’s tables', () => {
    const l = legendOf(
      { planetary: ['MC', 'IC', 'ASC', 'DSC'].map((t) => line('Sun', t)), aspects: [aspect('Sun', 'MC', 'trine')], localSpace: [localSpaceLine('Sun')], parans: [paran('Sun', 'MC', 'Moon', 'ASC', 10, 10)] },
      { transit },
      1,
    );
    for (const s of l.lines) expect(s.sample).toEqual({ kind: 'line', width: ANGLE_STYLES[s.key]!.width, dash: ANGLE_STYLES[s.key]!.dash, opacity: 1 });
    const layer = Object.fromEntries(l.layers.map((s) => [s.key, s.sample]));
    expect(layer.aspect).toEqual({ kind: 'line', width: ASPECT_STYLE.width, dash: ASPECT_STYLE.dash, opacity: 1 });
    expect(layer.paran).toEqual({ kind: 'paran', width: PARAN_FIRST_STYLE.width, dash: PARAN_FIRST_STYLE.dash });
    expect(layer.localSpace).toMatchObject({ dash: LOCAL_SPACE_DASH });
    expect(layer.transit).toMatchObject({ opacity: TRANSIT_OPACITY.line });
    expect(layer.band).toEqual({ kind: 'band', opacity: BAND_OPACITY });
  });
});
