import { describe, expect, it } from 'vitest';
import type { LatLng, PlanetaryLine } from '../../engine/records';
import type { VisibleLines } from '../../lines/visibleLines';
import { writeMapSvg } from '../../map/flat/mapSvg';
import { makeProjection } from '../../map/flat/projection';
import { EXPORT_FRAME } from '../../map/flat/mapExport';
import { buildGlobePaths } from '../../map/layers/paths';
import { sampleChart } from '../../map/fixtures/sampleChart';
import { planetGlyph } from '../../shared/bodies';
import { computeVisibleLines } from '../../lines/visibleLines';
import { defaultVisibility, STANDARD_VIEW } from '../../lines/visibility';
import { bounds, FOOTER_RULE_Y, layoutReport, MARGIN, PAGE_WIDTH, PT, REGIONAL_MAP_TITLE, WORLD_MAP_TITLE, type Measure, type ReportContent, type TextElement } from './reportLayout';
import { REGION_ASPECT, REGION_RADIUS_KM, regionalReportMap, reportMapInputs, reportMaps, REPORT_DEFAULT_PROJECTION } from './reportMaps';

const meridian = (lng: number): LatLng[] => Array.from({ length: 81 }, (_, i): LatLng => [-80 + 2 * i, lng]);
const line = (planet: string, lineType: string, points: LatLng[]): PlanetaryLine => ({ planet, lineType, points, color: '#ffd700' });
const only = (planetary: PlanetaryLine[]): VisibleLines => ({ planetary, aspects: [], parans: [], zenith: [], localSpace: [], partner: [] });
const parse = (svg: string) => new DOMParser().parseFromString(svg, 'image/svg+xml');

describe('a best place’s regional map', () => {
  const SUVA = { name: 'Suva', country: 'Fiji', lat: -18.14, lng: 178.44 };
  // Venus 4° east of Suva, across the antimeridian; Mars a quarter of the world away
  const inputs = reportMapInputs(only([line('Venus', 'MC', meridian(-177.5)), line('Mars', 'IC', meridian(88))]));

  it.each(['robinson', 'mercator', 'equirectangular'] as const)('in %s: centres the place, reaches the radius north and south, keeps a line across the antimeridian whole', (projection) => {
    const { map, view, legend } = regionalReportMap(inputs, projection, SUVA, null);
    expect(view).toBeDefined();
    const v = view!;
    expect(v.height / v.width).toBeCloseTo(REGION_ASPECT, 6);
    const place = map.markers.find((m) => m.marker.type === 'city')!;
    expect(place.label).toBe('Suva');
    expect(place.x).toBeCloseTo(v.x + v.width / 2, 6);
    expect(place.y).toBeGreaterThan(v.y);
    expect(place.y).toBeLessThan(v.y + v.height);
    // the view spans 2 × the radius along the place's meridian (on the map's own scale)
    const reach = REGION_RADIUS_KM / 111.195;
    const top = map.projection.project(0, SUVA.lat + reach)![1];
    const bottom = map.projection.project(0, SUVA.lat - reach)![1];
    expect(v.y).toBeCloseTo(top, 6);
    expect(v.height).toBeCloseTo(bottom - top, 6);
    // the Venus line lies east of the place inside the view, as one unbroken piece there
    const venus = map.paths.find((p) => p.source.planet === 'Venus')!;
    const inView = venus.pieces.filter((piece) => piece.some(([x, y]) => x >= v.x && x <= v.x + v.width && y >= v.y && y <= v.y + v.height));
    expect(inView).toHaveLength(1);
    const xs = inView[0]!.map(([x]) => x);
    expect(Math.min(...xs)).toBeGreaterThan(place.x);
    expect(Math.max(...xs) - Math.min(...xs)).toBeLessThan(v.width / 4);
    // the legend names the line near the place, not the far one, and the line is labelled in the view
    expect(legend.bodies.map((b) => b.name)).toEqual(['Venus']);
    const labels = map.markers.filter((m) => m.marker.type === 'line-label');
    expect(labels.map((l) => l.label)).toEqual([`${planetGlyph('Venus')} MC`]);
    expect(labels[0]!.x).toBeGreaterThan(place.x);
    expect(labels[0]!.x).toBeLessThan(v.x + v.width);
  });

  it('writes an SVG of only its view, the place named', () => {
    const { map, view } = regionalReportMap(inputs, 'robinson', SUVA, null);
    const doc = parse(writeMapSvg(map, { view: view!, width: 1000 }));
    const root = doc.documentElement;
    expect(root.getAttribute('viewBox')!.split(' ').map(Number)).toEqual([view!.x, view!.y, view!.width, view!.height].map((n) => Math.round(n * 100) / 100));
    expect(Number(root.getAttribute('height'))).toBeCloseTo(1000 * REGION_ASPECT, 1);
    expect([...doc.querySelectorAll('text')].map((t) => t.textContent)).toContain('Suva');
  });
});

describe('the report’s maps', () => {
  const visible = computeVisibleLines({ result: sampleChart(), visibility: { ...defaultVisibility(), showAspects: true }, view: STANDARD_VIEW });
  const places = [
    { name: 'Łódź', country: 'Poland', lat: 51.75, lng: 19.47 },
    { name: 'Reykjavík', country: 'Iceland', lat: 64.14, lng: -21.9 },
  ];

  it('draws every visible line on the world map in the chosen projection (Robinson when none was chosen), one regional map per place', () => {
    const chosen = reportMaps({ visible, projection: 'mollweide' }, places, null);
    expect(chosen.projection).toBe('mollweide');
    expect(chosen.world.map.projection.name).toBe('mollweide');
    expect(chosen.world.map.width).toBe(EXPORT_FRAME.width);
    expect(chosen.world.view).toBeUndefined();
    // the globe's own paths of these lines, each drawn
    const globe = buildGlobePaths({ visible });
    expect(chosen.world.map.paths.map((p) => p.id)).toEqual(globe.map((p) => p.id));
    expect(chosen.world.map.paths.filter((p) => !p.d)).toEqual([]);
    expect(new Set(globe.map((p) => p.type))).toEqual(new Set(['planetary', 'aspect']));
    expect(chosen.world.legend.bodies.length).toBeGreaterThan(0);
    expect(chosen.regional.map((r) => r.place.name)).toEqual(['Łódź', 'Reykjavík']);
    expect(reportMaps({ visible, projection: null }, [], null).projection).toBe(REPORT_DEFAULT_PROJECTION);
  });

  const measure: Measure = (text, size, style) => [...text].length * size * PT * (style === 'bold' ? 0.66 : 0.6);
  const content = (o: Partial<ReportContent>): ReportContent => ({
    birthDate: '1990-07-15',
    birthTime: '14:30',
    birthLocation: 'Kraków, Poland',
    generated: new Date(Date.UTC(2026, 6, 15)),
    lines: [
      { planet: 'Venus', lineType: 'MC', cities: [] },
      { planet: 'Moon', lineType: 'IC', cities: [] },
    ],
    ...o,
  });

  it('lays out the world map after the cover and a regional page per best place after the line pages, counted in the page numbers', () => {
    const maps = reportMaps({ visible, projection: 'robinson' }, places, null);
    const pages = layoutReport(content({ maps }), measure);
    expect(pages.map((p) => p.kind)).toEqual(['cover', 'worldMap', 'line', 'line', 'regionalMap', 'regionalMap']);
    const texts = (i: number) => pages[i]!.elements.filter((e): e is TextElement => e.kind === 'text').map((t) => t.text);
    expect(texts(1)).toEqual(expect.arrayContaining([WORLD_MAP_TITLE, 'Robinson projection', '2 of 6']));
    expect(texts(4)).toEqual(expect.arrayContaining([REGIONAL_MAP_TITLE, 'Łódź, Poland', '5 of 6']));
    expect(texts(5)).toEqual(expect.arrayContaining(['Reykjavík, Iceland', '6 of 6']));
    expect(texts(2)).toContain('3 of 6');
    for (const [i, page] of pages.entries()) {
      const m = page.elements.filter((e) => e.kind === 'map');
      expect(m, page.kind).toHaveLength(page.kind.endsWith('Map') ? 1 : 0);
      for (const e of m) {
        const b = bounds(e);
        expect(b.left).toBeGreaterThanOrEqual(MARGIN);
        expect(b.right).toBeLessThanOrEqual(PAGE_WIDTH - MARGIN);
        expect(b.bottom, `page ${i + 1}`).toBeLessThanOrEqual(FOOTER_RULE_Y);
      }
    }
    // the regional pages draw their own place's map
    const regional = pages.filter((p) => p.kind === 'regionalMap').map((p) => p.elements.find((e) => e.kind === 'map'));
    expect(regional.map((e) => e?.kind === 'map' && e.map)).toEqual(maps.regional.map((r) => r.map));
  });

  it('keeps the report without maps as it was', () => {
    expect(layoutReport(content({}), measure).map((p) => p.kind)).toEqual(['cover', 'line', 'line']);
  });
});

it('fits the regional view inside the world map for a place near the pole', () => {
  const { map, view } = regionalReportMap(reportMapInputs(only([])), 'mercator', { name: 'Longyearbyen', country: 'Norway', lat: 78.2, lng: 15.6 }, null);
  expect(view!.y).toBeGreaterThanOrEqual(-1e-6);
  expect(view!.y + view!.height).toBeLessThanOrEqual(map.height + 1e-6);
  expect(map.markers.find((m) => m.marker.type === 'city')).toBeDefined();
  expect(makeProjection('mercator', EXPORT_FRAME).maxLatitude).toBe(80);
});
