import { describe, expect, it } from 'vitest';
import { MarkerCache } from './cache';
import { markerHtml, markerKeys } from './markers';
import { escapeHtml, safeColor, safeImageUrl } from './safety';
import { clusterCellSize, formatClusterCount, groupScoutMarkers, type ScoutPoint } from './scout';
import { cameraStartPosition, createPersonMarkerBuilder, type Person } from './people';

describe('marker colour and address filter', () => {
  it.each([
    ['#abc', '#abc'], ['#abcd', '#abcd'], ['#aabbcc', '#aabbcc'], ['#aabbcc80', '#aabbcc80'], ['rebeccapurple', 'rebeccapurple'],
    ['rgb(1, 2, 3)', 'rgb(1, 2, 3)'], ['rgba(1,2,3,0.5)', 'rgba(1,2,3,0.5)'], ['hsl(120deg 50% 50%)', 'hsl(120deg 50% 50%)'], ['hsla(120, 50%, 50%, .3)', 'hsla(120, 50%, 50%, .3)'],
    ['url(javascript:alert(1))', '#808080'], ['red;background:url(//evil)', '#808080'], ['expression(alert(1))', '#808080'],
    ['rgb(1,2,3);x:y', '#808080'], ['#abcde', '#808080'], ['javascript', '#808080'], ['var(--x)', '#808080'], ['"><script>', '#808080'], [42, '#808080'], [null, '#808080'],
  ])('colour %j → %s', (input, expected) => {
    expect(safeColor(input)).toBe(expected);
  });

  it.each([
    ['https://example.org/a.png', 'https://example.org/a.png'], ['http://example.org/a.png', 'http://example.org/a.png'], ['//cdn.example.org/a.png', '//cdn.example.org/a.png'],
    ['data:image/png;base64,iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
    ['data:image/svg+xml;base64,PHN2Zy8+', 'data:image/svg+xml;base64,PHN2Zy8+'], ['DATA:IMAGE/JPEG;base64,/9j/4A==', 'DATA:IMAGE/JPEG;base64,/9j/4A=='],
    // percent-encoded SVG as avatar libraries write it, with the characters encodeURIComponent leaves alone
    ["data:image/svg+xml;utf8,%3Csvg%20viewBox%3D%220%200%201%201%22%3E%3Cg%20transform%3D%22translate(1%2C2)%22%20id%3D'a!*~'%2F%3E%3C%2Fsvg%3E", "data:image/svg+xml;utf8,%3Csvg%20viewBox%3D%220%200%201%201%22%3E%3Cg%20transform%3D%22translate(1%2C2)%22%20id%3D'a!*~'%2F%3E%3C%2Fsvg%3E"],
    ['data:image/svg+xml,<svg onload=alert(1)>', null], ['data:image/svg+xml;utf8,%3Csvg" onerror="x', null], ['data:application/xml,%3Csvg%2F%3E', null], ['data:,image/png', null],
    ['javascript:alert(1)', null], [' JAVASCRIPT:alert(1)', null], ['data:text/html,<script>alert(1)</script>', null], ['vbscript:x', null], ['file:///etc/passwd', null],
    ['https://x.org/a.png" onerror="alert(1)', null], ['url(https://x.org/a.png)', null], ['/relative.png', null], [undefined, null],
  ])('image %j → %s', (input, expected) => {
    expect(safeImageUrl(input)).toBe(expected);
  });

  it('escapes markup in every text and never lets a hostile colour or address through', () => {
    const hostile = '<img src=x onerror=alert(1)>"\'&';
    const html = [
      markerHtml({ key: 'k', type: 'person', lat: 0, lng: 0, label: hostile, avatarUrl: 'javascript:alert(1)' }),
      markerHtml({ key: 'k', type: 'city', lat: 0, lng: 0, label: hostile }),
      markerHtml({ key: 'k', type: 'line-label', lat: 0, lng: 0, planet: 'Sun', lineType: '<b>MC</b>', color: 'url(javascript:alert(1))' }),
      markerHtml({ key: 'k', type: 'scout-cluster-mixed', lat: 0, lng: 0, label: hostile }),
      markerHtml({ key: 'k', type: 'paran-label', lat: 0, lng: 0, planet1: 'Nibiru', label: hostile, color: 'expression(alert(1))' }),
    ].join('\n');
    expect(html).not.toContain('<img src=x');
    expect(html).not.toContain('<b>');
    expect(html).not.toContain('javascript:');
    expect(html).toContain(escapeHtml(hostile));
    expect(html).toContain('border:1px solid #808080');
    const el = document.createElement('div');
    el.innerHTML = html;
    expect(el.querySelectorAll('img').length).toBe(0);
    expect(el.querySelectorAll('b, script').length).toBe(0);
  });

  it('shows a plain avatar address and the two planet colours of a paran', () => {
    const el = document.createElement('div');
    el.innerHTML = markerHtml({ key: 'k', type: 'partner', lat: 0, lng: 0, label: 'Ann', avatarUrl: 'https://example.org/a.png' });
    expect(el.querySelector('img')!.getAttribute('src')).toBe('https://example.org/a.png');
    const paran = markerHtml({ key: 'k', type: 'paran', lat: 0, lng: 0, planet1: 'Sun', planet2: 'Nibiru' });
    expect(paran).toContain('#E8871E 50%, #888888 50%');
  });

  it('keys', () => {
    expect(markerKeys.place('analysis-v2', 40.123456, -3.5)).toBe('analysis-v2-40.1235--3.5000');
    expect(markerKeys.paran(40.041, 12, 'Sun', 'Moon')).toBe('paran-40.04-12.00-Sun-Moon');
    expect(markerKeys.person('p1', 1, 'she_her', null)).toBe('person-p1-1-she_her-no-avatar');
    expect(markerKeys.lineLabel('Sun', 'MC')).toBe('line-label-Sun-MC');
  });
});

describe('marker cache', () => {
  it('holds 200; when full drops the least recently used 20 % (rounded up)', () => {
    const evicted: string[] = [];
    const cache = new MarkerCache<string>(200, (_v, k) => evicted.push(k));
    let builds = 0;
    const get = (k: string) => cache.get(k, () => (builds++, `v${k}`));
    for (let i = 0; i < 200; i++) get(String(i));
    get('0'); // 0 becomes the most recent
    expect(builds).toBe(200);
    get('new');
    expect(cache.size).toBe(161);
    expect(evicted).toEqual(Array.from({ length: 40 }, (_, i) => String(i + 1)));
    expect(cache.has('0')).toBe(true);
    expect(cache.has('41')).toBe(true);
    expect(get('0')).toBe('v0');
    expect(builds).toBe(201);
  });

  it('rounds the eviction count up for odd capacities', () => {
    const cache = new MarkerCache<number>(7);
    for (let i = 0; i < 8; i++) cache.get(String(i), () => i);
    expect(cache.keys()).toEqual(['2', '3', '4', '5', '6', '7']);
  });
});

describe('scout markers', () => {
  const pts = (n: number, lat: number, lng: number, nature: ScoutPoint['nature'] = 'beneficial'): ScoutPoint[] =>
    Array.from({ length: n }, (_, i) => ({ lat: lat + (i % 5) * 0.1, lng: lng + 0.1 * Math.floor(i / 5) * 0.1, name: `c${i}`, nature }));

  it('up to 50 stay single', () => {
    expect(groupScoutMarkers(pts(50, 10, 10), 2.5).every((m) => m.type === 'scout-beneficial')).toBe(true);
  });

  it('above 50 clusters cells of 3 or more, typed by content and sized by count', () => {
    const markers = groupScoutMarkers([...pts(120, 10, 10), ...pts(25, 50, 50, 'challenging'), ...pts(2, -40, -40), ...pts(3, 11, 11, 'challenging')], 2.5);
    const byType = markers.map((m) => [m.type, m.members ?? 1, m.size ?? 0, m.label]);
    expect(byType).toContainEqual(['scout-cluster-mixed', 123, 36, '123']);
    expect(byType).toContainEqual(['scout-cluster-challenging', 25, 32, '25']);
    expect(markers.filter((m) => m.type === 'scout-beneficial')).toHaveLength(2);
  });

  it.each([[2.5, 18], [2, 12], [1.3, 12], [1.2, 8], [0.61, 8], [0.6, 5], [0.31, 5], [0.3, 3], [0.13, 3], [0.12, 1.5], [0.05, 1.5]])('altitude %f → cell %f°', (alt, size) => {
    expect(clusterCellSize(alt)).toBe(size);
  });

  it.each([[999, '999'], [1000, '1.0k'], [9949, '9.9k'], [10000, '10k'], [12500, '13k']])('count %i → %s', (n, s) => {
    expect(formatClusterCount(n)).toBe(s);
  });
});

describe('person markers and the camera start', () => {
  const person: Person = {
    id: 'p1', name: 'Ann', gender: 'she_her', status: 'alive', birthDate: '1990-01-01', birthTime: '12:00',
    locations: [{ type: 'birth', place: 'Null Island', lat: 0, lng: 0 }, { type: 'birth', place: 'Paris', lat: 48.85, lng: 2.35, year: 1990 }],
  };

  it('uses the first location with non-zero coordinates and rebuilds only when the identity changes', () => {
    const b = createPersonMarkerBuilder();
    const first = b.handle({ person });
    expect(first.locations).toMatchObject([{ lat: 48.85, lng: 2.35, label: 'Ann', placeName: 'Paris', avatarUrl: null }]);
    b.handle({ person: { ...person } });
    expect(b.builds).toBe(1);
    b.handle({ person: { ...person, name: 'Anne' } });
    expect(b.builds).toBe(2);
    expect(b.handle({ person: { ...person, locations: [{ type: 'birth', place: '', lat: 0, lng: 0 }] } }).locations).toEqual([]);
    expect(b.handle({ person: null }).locations).toEqual([]);
  });

  it.each([
    [{ gender: 'all', status: 'all' }, null, 1],
    [{ gender: 'he_him' }, null, 0],
    [{ status: 'deceased' }, null, 0],
    [{}, 1989, 0],
    [{}, 1990, 1],
  ])('filters %j, year %s → %i markers', (filters, year, n) => {
    expect(createPersonMarkerBuilder().handle({ person, filters, selectedYear: year }).locations).toHaveLength(n);
  });

  it('camera starts at the most frequent position, ties to the last', () => {
    const m = (lat: number, lng: number) => ({ lat, lng });
    expect(cameraStartPosition([m(1, 1), m(2, 2), m(1.001, 1.001), m(2, 2), m(3, 3)])).toEqual(m(2, 2));
    expect(cameraStartPosition([m(1, 1), m(2, 2)])).toEqual(m(2, 2));
    expect(cameraStartPosition([])).toBeNull();
  });
});
