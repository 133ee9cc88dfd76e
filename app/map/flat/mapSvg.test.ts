import { describe, expect, it } from 'vitest';
import { buildLegend } from '../layers/legend';
import { buildGlobePaths } from '../layers/paths';
import { sampleChart } from '../fixtures/sampleChart';
import { computeVisibleLines } from '../../lines/visibleLines';
import { defaultVisibility, STANDARD_VIEW } from '../../lines/visibility';
import { buildFlatMap } from './mapPaths';
import { escapeXml, writeMapSvg } from './mapSvg';
import { makeProjection } from './projection';

const parse = (svg: string) => {
  const parsed = new DOMParser().parseFromString(svg, 'image/svg+xml');
  const error = parsed.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(error.textContent ?? 'not XML');
  return parsed;
};

describe('the map as an SVG document', () => {
  const visible = computeVisibleLines({ result: sampleChart(), visibility: { ...defaultVisibility(), showAspects: true }, view: STANDARD_VIEW });
  const paths = buildGlobePaths({ visible, transit: null });
  paths[0] = { ...paths[0]!, color: '#ffd70080' };
  const map = buildFlatMap({ paths, markers: [{ key: 'c', type: 'city', lat: 48.85, lng: 2.35, label: 'Paris <"Île"> & Co' }] }, makeProjection('robinson', { width: 1600, height: 900 }));
  const legend = buildLegend({ paths });

  it('parses, holds every drawn line with its colour and dash, and writes texts as escaped text', () => {
    const svg = writeMapSvg(map, { title: 'Ada <Lovelace>', subtitle: ['10 Dec 1815, London', 'Projection: Robinson'], legend });
    const doc = parse(svg);
    const lines = [...doc.querySelectorAll('g.lines > path')];
    expect(lines.map((l) => l.getAttribute('data-id'))).toEqual(map.paths.filter((p) => p.d).map((p) => p.id));
    const first = lines[0]!;
    expect(first.getAttribute('stroke')).toBe('#ffd700');
    expect(Number(first.getAttribute('stroke-opacity'))).toBeCloseTo(0.502, 3);
    const dashed = lines.find((l) => l.getAttribute('data-id')!.includes('-IC-'))!;
    expect(dashed.getAttribute('stroke-dasharray')).toMatch(/^[\d.]+ [\d.]+$/);
    const texts = [...doc.querySelectorAll('text')].map((t) => t.textContent);
    expect(texts).toContain('Ada <Lovelace>');
    expect(texts).toContain('10 Dec 1815, London · Projection: Robinson');
    expect(texts).toContain('Paris <"Île"> & Co');
    expect(texts.some((t) => t?.includes('Sun'))).toBe(true); // the legend names the bodies
    // no colour form that plain SVG readers miss
    expect(svg).not.toMatch(/#[0-9a-f]{8}"/i);
    expect(svg).not.toMatch(/rgba\(/);
  });

  it('scales to the asked width, keeping the map frame in its view box', () => {
    const doc = parse(writeMapSvg(map, { width: 8000 }));
    const root = doc.documentElement;
    expect(root.getAttribute('width')).toBe('8000');
    expect(Number(root.getAttribute('height'))).toBeCloseTo(4500, 6);
    expect(root.getAttribute('viewBox')).toBe('0 0 1600 900');
  });

  it.each([
    ['<img src=x onerror=alert(1)>', '<img src=x onerror=alert(1)>'],
    ['"); alert(1); //', '"); alert(1); //'],
    ['Zo\u0001ë\u202E', 'Zo ë'],
    ['A'.repeat(5000), `${'A'.repeat(89)}…`],
  ])('a hostile name %# stays one text: heading %j', (name, heading) => {
    const hostile = buildFlatMap({ paths: [], markers: [{ key: 'f', type: 'favorite', lat: 10, lng: 10, label: name }] }, makeProjection('robinson', { width: 1600, height: 900 }));
    const doc = parse(writeMapSvg(hostile, { title: name }));
    expect(doc.querySelectorAll('script, img, foreignObject, [onerror]')).toHaveLength(0);
    expect(doc.querySelector('title')!.textContent).toBe(name.length > 100 ? name : heading);
    expect([...doc.querySelectorAll('text')].map((t) => t.textContent)).toContain(heading);
    // a marker's label: at most 48 characters on the map
    expect(doc.querySelector('g.markers text')!.textContent!.length).toBeLessThanOrEqual(48);
  });

  it('escapes what could end an attribute or open an element', () => {
    expect(escapeXml(`a"b'c<d>&e`)).toBe('a&quot;b&apos;c&lt;d&gt;&amp;e');
  });
});
