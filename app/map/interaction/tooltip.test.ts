import { describe, expect, it } from 'vitest';
import type { GlobePath } from '../layers/paths';
import { pairedNodeLine, tooltipFor } from './tooltip';

const path = (p: Partial<GlobePath>): GlobePath => ({ id: 'x', coords: [], color: '#F4C430', stroke: 2, dash: null, type: 'planetary', ...p });

describe('hover tooltip', () => {
  it.each<[string, Partial<GlobePath>, string, string]>([
    ['a planetary line', { planet: 'Jupiter', lineType: 'MC' }, '♃', 'MC'],
    ['a line without angle', { planet: 'Jupiter' }, '♃', 'Line'],
    ['an aspect line', { type: 'aspect', planet: 'Mars', lineType: 'ASC', aspectType: 'square' }, '♂', 'square ASC'],
    ['a paran', { type: 'paran', planet1: 'Sun', planet2: 'Moon', angle1: 'MC', angle2: 'ASC' }, '☉☽', 'MC / ASC Paran'],
    ['a local space line', { type: 'localSpace', planet: 'Venus', direction: 'NE' }, '♀', 'Venus NE'],
    ['a transit line', { planet: 'Saturn', lineType: 'IC', isTransit: true }, '♄', 'T IC'],
  ])('%s', (_n, p, glyph, text) => {
    expect(tooltipFor(path(p))).toMatchObject({ glyph, text });
  });

  it('names the other node\'s coinciding line beside a node line', () => {
    expect([pairedNodeLine('NorthNode', 'MC'), pairedNodeLine('NorthNode', 'ASC'), pairedNodeLine('SouthNode', 'DSC'), pairedNodeLine('SouthNode', 'IC')]).toEqual([
      'South Node IC',
      'South Node DSC',
      'North Node ASC',
      'North Node MC',
    ]);
    expect(tooltipFor(path({ planet: 'NorthNode', lineType: 'IC' }))?.pairedNode).toBe('South Node MC');
    expect(tooltipFor(path({ planet: 'Sun', lineType: 'IC' }))?.pairedNode).toBeUndefined();
  });

  it('says nothing for zones, and names a lunar mansion with its quarter', () => {
    expect(tooltipFor(path({ type: 'zone' }))).toBeNull();
    expect(tooltipFor(path({ type: 'zone' }), { name: 'Ashwini', quarter: 2 })).toMatchObject({ glyph: '✦', text: 'Ashwini P2' });
    // a mansion boundary drawn on the globe carries its mansion and quarter itself
    expect(tooltipFor(path({ type: 'nakshatra', mansion: 'Rohini', quarter: 3 }))).toMatchObject({ glyph: '✦', text: 'Rohini P3' });
  });
});
