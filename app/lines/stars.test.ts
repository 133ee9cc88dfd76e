import { describe, expect, it } from 'vitest';
import type { PlanetaryLine, StarLines, StarPosition } from '../engine/records';
import { STAR_LINE_COLOR } from '../shared/bodies';
import { buildGlobePaths, ANGLE_STYLES } from '../map/layers/paths';
import { starLabelMarkers } from '../map/layers/starLabels';
import { DEFAULT_STAR_LAYER, starLabels, starParansNear, toggleStar } from './stars';
import { computeVisibleLines, withoutChartLines } from './visibleLines';
import { defaultVisibility, loadVisibility, mergeVisibility, saveVisibility, setLocalSpaceOrigin, STANDARD_VIEW, type LineVisibility } from './visibility';
import { line, paran, result } from './testLines';

const star = (name: string, magnitude: number): StarPosition => ({
  name,
  designation: `${name} des`,
  constellation: `${name} con`,
  magnitude,
  rightAscension: 0,
  declination: 0,
  eclipticLongitude: 0,
});
const starLine = (name: string, lineType: string, points: [number, number][] = [[-60, 10], [0, 10], [60, 10]]): PlanetaryLine => ({
  planet: name,
  lineType,
  points,
  color: '#123456',
});

// Regulus (1.35) and Alcyone (2.87), each on two angles; parans of each with a body.
const STARS: StarLines = {
  julianDate: 2440587.5,
  gmst: 0,
  stars: [star('Regulus', 1.35), star('Alcyone', 2.87)],
  starLines: [starLine('Regulus', 'MC'), starLine('Regulus', 'ASC'), starLine('Alcyone', 'MC'), starLine('Alcyone', 'DSC')],
  starParans: [paran('Regulus', 'MC', 'Sun', 'ASC', 40.2), paran('Mars', 'IC', 'Regulus', 'DSC', 12), paran('Alcyone', 'ASC', 'Venus', 'MC', 41)],
};

const vis = (patch: Partial<LineVisibility> = {}): LineVisibility => ({ ...defaultVisibility(), showStars: true, stars: ['Regulus', 'Alcyone'], ...patch });
const model = (v: LineVisibility, starLines: StarLines | null = STARS) => computeVisibleLines({ result: result({ planetaryLines: [line('Sun', 'MC')] }), visibility: v, view: STANDARD_VIEW, starLines });
const drawn = (ls: readonly PlanetaryLine[] | undefined) => (ls ?? []).map((l) => `${l.planet} ${l.lineType}`).sort();

describe('star lines in the visible-line model', () => {
  it.each<[string, Partial<LineVisibility>, string[]]>([
    ['layer on, both chosen: every star line', {}, ['Alcyone DSC', 'Alcyone MC', 'Regulus ASC', 'Regulus MC']],
    ['layer off: none', { showStars: false }, []],
    ['only Regulus chosen', { stars: ['Regulus'] }, ['Regulus ASC', 'Regulus MC']],
    ['magnitude limit 2.5 drops the fainter Alcyone', { starMaxMagnitude: 2.5 }, ['Regulus ASC', 'Regulus MC']],
    ['the limit at the star\'s own magnitude keeps it', { starMaxMagnitude: 2.87 }, ['Alcyone DSC', 'Alcyone MC', 'Regulus ASC', 'Regulus MC']],
    ['an angle switched off hides its star lines too', { lineTypes: { ...defaultVisibility().lineTypes, MC: false } }, ['Alcyone DSC', 'Regulus ASC']],
  ])('%s', (_name, patch, expected) => {
    expect(drawn(model(vis(patch)).stars)).toEqual(expected);
  });

  it('star lines take the star colour, leave the planetary lines alone and go with the master switch', () => {
    const m = model(vis());
    expect(new Set(m.stars!.map((l) => l.color))).toEqual(new Set([STAR_LINE_COLOR]));
    expect(drawn(m.planetary)).toEqual(['Sun MC']);
    expect(computeVisibleLines({ result: result({}), visibility: vis(), view: STANDARD_VIEW, showAstroLines: false, starLines: STARS }).stars ?? []).toEqual([]);
    const off = withoutChartLines(m);
    expect([off.stars, off.starParans]).toEqual([[], []]);
  });

  it('the local space view draws no star lines; without a star result the model has none', () => {
    const local = computeVisibleLines({ result: result({}), visibility: vis(), view: setLocalSpaceOrigin(STANDARD_VIEW, { lat: 1, lng: 2, name: 'x' }), starLines: STARS });
    expect(local.stars ?? []).toEqual([]);
    expect(model(vis(), null).stars ?? []).toEqual([]);
  });

  it('star parans are kept only between a drawn star and a body that is on', () => {
    const pairs = (v: LineVisibility) => (model(v).starParans ?? []).map((p) => `${p.planet1}-${p.planet2}`).sort();
    expect(pairs(vis())).toEqual(['Alcyone-Venus', 'Mars-Regulus', 'Regulus-Sun']);
    expect(pairs(vis({ planets: { ...defaultVisibility().planets, Mars: false } }))).toEqual(['Alcyone-Venus', 'Regulus-Sun']);
    expect(pairs(vis({ starMaxMagnitude: 2 }))).toEqual(['Mars-Regulus', 'Regulus-Sun']);
  });

  it('star lines are drawn thinner than any planetary line, as star paths named after the star', () => {
    const paths = buildGlobePaths({ visible: model(vis()) });
    const stars = paths.filter((p) => p.type === 'star');
    const planets = paths.filter((p) => p.type === 'planetary');
    expect(stars.map((p) => p.planet)).toContain('Regulus');
    expect(Math.max(...stars.map((p) => p.stroke))).toBeLessThan(Math.min(...planets.map((p) => p.stroke), ...Object.values(ANGLE_STYLES).map((s) => s.width)));
    // each angle keeps its own dash, so a star's IC and DSC read as on the planets' lines
    expect(stars.find((p) => p.lineType === 'DSC')!.dash).toEqual(ANGLE_STYLES.DSC!.dash);
  });
});

describe('star labels', () => {
  it('label each star line with its name and angle at a point of that line', () => {
    const ls = starLabels([starLine('Spica', 'MC', [[-80, 5], [20, 5], [30, 5], [80, 5]]), starLine('Spica', 'DSC', [[-50, 40], [-40, 41], [0, 60]])]);
    expect(ls.map((l) => [l.text, l.lat, l.lng])).toEqual([
      ['Spica MC', 20, 5],
      ['Spica DSC', -40, 41],
    ]);
  });

  it('skip a line without a usable point and make unique marker keys', () => {
    expect(starLabels([starLine('Spica', 'MC', []), starLine('Spica', 'IC', [[Number.NaN, 1]])])).toEqual([]);
    const keys = starLabelMarkers(model(vis()).stars).map((m) => m.key);
    expect(new Set(keys).size).toBe(keys.length);
    expect(keys).toContain('star-label-Regulus-MC');
  });
});

describe('star parans near a latitude', () => {
  const ps = [paran('Regulus', 'MC', 'Sun', 'ASC', 40.2), paran('Spica', 'IC', 'Moon', 'DSC', 41.0), paran('Algol', 'ASC', 'Mars', 'MC', 38.9), paran('Sirius', 'MC', 'Venus', 'IC', Number.NaN)];
  it('keep those within 1° (inclusive), nearest first, with the offset', () => {
    expect(starParansNear(ps, 40).map((p) => [p.planet1, Number(p.offsetDeg.toFixed(6))])).toEqual([
      ['Regulus', 0.2],
      ['Spica', 1],
    ]);
    expect(starParansNear(ps, -40)).toEqual([]);
    expect(starParansNear(ps, Number.NaN)).toEqual([]);
  });
});

describe('the star layer stored with the layer switches', () => {
  const memory = () => {
    const m = new Map<string, string>();
    return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), m };
  };

  it('defaults: off, the royal stars and Spica chosen, no magnitude limit below the catalogue', () => {
    const d = defaultVisibility();
    expect([d.showStars, d.stars, d.starMaxMagnitude]).toEqual([false, DEFAULT_STAR_LAYER.stars, 5]);
    expect(mergeVisibility({ showParans: true }).stars).toEqual(DEFAULT_STAR_LAYER.stars);
  });

  it('round-trips as { state: { visibility }, version: 0 }', () => {
    const s = memory();
    saveVisibility(toggleStar(vis({ starMaxMagnitude: 2 }), 'Sirius'), s);
    const stored = JSON.parse(s.m.get('astro-store')!);
    expect(stored.version).toBe(0);
    expect(Object.keys(stored.state)).toEqual(['visibility']);
    const back = loadVisibility(s);
    expect([back.showStars, back.stars, back.starMaxMagnitude]).toEqual([true, ['Regulus', 'Alcyone', 'Sirius'], 2]);
  });

  it.each<[string, unknown, Partial<LineVisibility>]>([
    ['stars not a list', { stars: 'Regulus', showStars: 'yes' }, { stars: DEFAULT_STAR_LAYER.stars, showStars: false }],
    ['names deduplicated, non-texts, blanks and overlong names dropped', { stars: ['Spica', 'Spica', 3, '', 'x'.repeat(65), 'Algol'] }, { stars: ['Spica', 'Algol'] }],
    ['limit not a number', { starMaxMagnitude: '3' }, { starMaxMagnitude: 5 }],
    ['limit clamped to the slider', { starMaxMagnitude: 40 }, { starMaxMagnitude: 5 }],
    ['limit below the brightest', { starMaxMagnitude: -9 }, { starMaxMagnitude: -1.5 }],
    ['an empty choice is kept', { stars: [] }, { stars: [] }],
  ])('bad or odd stored values: %s', (_name, stored, expected) => {
    const v = mergeVisibility(stored);
    for (const [k, want] of Object.entries(expected)) expect(v[k as keyof LineVisibility], k).toEqual(want);
  });

  it('toggleStar adds and removes one name', () => {
    const v = vis({ stars: ['Regulus'] });
    expect(toggleStar(v, 'Spica').stars).toEqual(['Regulus', 'Spica']);
    expect(toggleStar(v, 'Regulus').stars).toEqual([]);
    expect(v.stars).toEqual(['Regulus']);
  });
});
