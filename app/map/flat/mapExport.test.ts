import { describe, expect, it } from 'vitest';
import { mapFileName, pngWidthOf, shownLayers } from './mapExport';

describe('the PNG width asked for', () => {
  it.each([
    ['8000', { width: 8000 }],
    [' 400 ', { width: 400 }],
    ['399', 'between'],
    ['8001', 'between'],
    ['2.5e3', 'whole number'],
    ['', 'whole number'],
    ['-1000', 'whole number'],
  ])('%j', (text, want) => {
    const got = pngWidthOf(text);
    if (typeof want === 'string') expect('error' in got && got.error).toContain(want);
    else expect(got).toEqual(want);
  });
});

describe('a saved map’s file name', () => {
  it.each([
    ['Ada Lovelace', 'svg', 'Ada-Lovelace-map.svg'],
    ['../../etc/passwd', 'png', 'etc-passwd-map.png'],
    ['Zoë <b>', 'pdf', 'Zoe-b-map.pdf'],
    ['', 'svg', 'lineatlas-map.svg'],
    ['日本', 'svg', 'lineatlas-map.svg'],
  ])('%j → %s', (name, format, file) => {
    expect(mapFileName(name, format as 'svg' | 'png' | 'pdf')).toBe(file);
  });
});

it('the title block lists the angle lines drawn, then the other layers', () => {
  const sample = { kind: 'line' as const, width: 1, dash: null, opacity: 1 };
  expect(shownLayers({ bodies: [], lines: [{ key: 'MC', label: 'MC', sample }, { key: 'ASC', label: 'ASC', sample }], layers: [{ key: 'aspect', label: 'Aspect lines', sample }] })).toBe('MC, ASC lines · Aspect lines');
  expect(shownLayers({ bodies: [], lines: [], layers: [] })).toBe('No lines');
});
