import { describe, expect, it } from 'vitest';
import type { PlanetaryLine } from '../../engine/records';
import { lineCard } from '../../interpretation/lineCard';
import { tooltipFor } from '../../map/interaction/tooltip';
import { buildGlobePaths } from '../../map/layers/paths';
import type { VisibleLines } from '../../lines/visibleLines';
import { scrubberTechniqueOf, techniqueNote, techniqueQuery } from './techniques';

const line = (planet: string, lineType: string, technique?: string): PlanetaryLine => ({
  planet,
  lineType,
  color: '#E8871E',
  points: [
    [-60, 10],
    [0, 10],
    [60, 10],
  ],
  ...(lineType === 'MC' || lineType === 'IC' ? { longitude: 10 } : {}),
  ...(technique ? { technique } : {}),
});

const NONE: VisibleLines = { planetary: [], aspects: [], parans: [], zenith: [], localSpace: [], partner: [] };

describe('techniques of the time scrubber', () => {
  it('a moment becomes its request: the instant for a moving technique, the year (and month) for a return', () => {
    const m = new Date(2031, 4, 17, 9, 30);
    const jd = m.getTime() / 86_400_000 + 2_440_587.5;
    expect(techniqueQuery('progressed', m, 1)).toEqual({ technique: 'progressed', jd, year: 2031, month: 1, step: 1 });
    expect(techniqueQuery('solar-return', m, 4)).toEqual({ technique: 'solar-return', jd: 0, year: 2031, month: 1, step: 4 });
    expect(techniqueQuery('lunar-return', m, 1)).toEqual({ technique: 'lunar-return', jd: 0, year: 2031, month: 5, step: 1 });
    expect(scrubberTechniqueOf('directed')).toBe('directed');
    expect(scrubberTechniqueOf('transits-on-natal')).toBe('transits-on-natal');
    expect(techniqueNote('solar-return', jd)).toMatch(/^return at May 17, 2031/);
    expect(techniqueNote('directed', jd)).toBeNull();
  });

  it('drawn like transit lines, the card and tooltip name the technique; the sky\'s and the birth\'s own lines keep theirs', () => {
    const transit = { julianDate: 0, planetaryLines: [line('Moon', 'MC', 'progressed'), line('Jupiter', 'MC', 'transits-on-natal'), line('Sun', 'MC')], aspectLines: [], paranLines: [] };
    const paths = buildGlobePaths({ visible: { ...NONE, planetary: [line('Moon', 'MC', 'natal')] }, transit });
    const byId = Object.fromEntries(paths.map((p) => [p.id, p]));
    const natal = paths.find((p) => !p.isTransit)!;
    expect(natal.technique).toBeUndefined();
    expect(tooltipFor(natal)!.text).toBe('MC');
    const progressed = byId['transit-progressed-line-Moon-MC-0']!;
    expect(progressed).toMatchObject({ isTransit: true, technique: 'progressed' });
    expect(tooltipFor(progressed)!.text).toBe('P MC');
    expect(tooltipFor(byId['transit-transits-on-natal-line-Jupiter-MC-0']!)!.text).toBe('TN MC');
    expect(tooltipFor(byId['transit-line-Sun-MC-0']!)!.text).toBe('T MC');
    const { id: _id, color: _c, stroke: _s, dash: _d, ...selected } = progressed;
    expect(lineCard(selected).header).toMatchObject({ isTransit: true, badge: 'Progressed' });
    const { id: _i2, color: _c2, stroke: _s2, dash: _d2, ...sky } = byId['transit-line-Sun-MC-0']!;
    expect(lineCard(sky).header).toMatchObject({ isTransit: true, badge: 'Transit' });
  });
});
