import { describe, expect, it } from 'vitest';
import type { LatLng, PlanetaryLine } from '../../engine/records';
import { EARTH_RADIUS_KM } from '../../shared/sphere';
import type { City } from '../../places/cities';
import {
  analyzeCompatibility,
  closestApproach,
  compareLocations,
  groupIntersections,
  interpretationOf,
  nodesAligned,
  overlapBonus,
  personScore,
  scoreGroup,
  thinNodes,
  type CompatibleLocation,
  type Intersection,
} from './analysis';

const KM_PER_DEG = (EARTH_RADIUS_KM * Math.PI) / 180;
const range = (from: number, to: number, step: number) => Array.from({ length: Math.round((to - from) / step) + 1 }, (_, i) => from + i * step);
const parallel = (lat: number, from = -20, to = 20, step = 1): LatLng[] => range(from, to, step).map((lng) => [lat, lng]);
const meridian = (lng: number, from = -20, to = 20, step = 1): LatLng[] => range(from, to, step).map((lat) => [lat, lng]);
const line = (planet: string, lineType: string, points: LatLng[]): PlanetaryLine => ({ planet, lineType, points, color: '#ffffff' });

describe('closest approach of two lines', () => {
  const cases: { name: string; a: LatLng[]; b: LatLng[]; km: number | null; at?: LatLng }[] = [
    // the crossing falls on a vertex of the first line: a midpoint-only search reads 111 km here
    { name: 'crossing at a vertex', a: parallel(0, -10, 10, 2), b: meridian(0), km: 0, at: [0, 0] },
    { name: 'crossing inside both segments', a: parallel(0.5), b: meridian(0.25), km: 0, at: [0.5, 0.25] },
    { name: 'parallels 150 km apart', a: parallel(0), b: parallel(150 / KM_PER_DEG), km: 150 },
    { name: 'parallels 300 km apart meet', a: parallel(0), b: parallel(300 / KM_PER_DEG), km: 300 },
    { name: 'parallels 301 km apart do not', a: parallel(0), b: parallel(301 / KM_PER_DEG), km: null },
    // the first line steps over the seam from 179.5° to −179.5°: the short way, crossed by the second
    { name: 'crossing on the ±180° seam', a: [...range(170.5, 179.5, 1), ...range(-179.5, -170.5, 1)].map((lng) => [0, lng] as LatLng), b: meridian(180), km: 0, at: [0, 180] },
    { name: 'near each other across the seam', a: meridian(179.5, -1, 1), b: meridian(-179.5, -1, 1), km: KM_PER_DEG * Math.cos(Math.PI / 180) },
    { name: 'one point is no line', a: [[0, 0]], b: meridian(0), km: null },
  ];
  it.each(cases)('$name', ({ a, b, km, at }) => {
    const r = closestApproach(a, b);
    if (km === null) {
      expect(r).toBeNull();
      return;
    }
    expect(r).not.toBeNull();
    expect(r!.distance).toBeCloseTo(km, 3);
    if (at) {
      expect(r!.lat).toBeCloseTo(at[0], 4);
      expect(Math.abs(((r!.lng - at[1] + 540) % 360) - 180)).toBeCloseTo(0, 6);
    }
    // symmetric in its two lines
    expect(closestApproach(b, a)!.distance).toBeCloseTo(km, 3);
  });

  it('a crossing intersection is exact; the meeting point of a near miss lies between the lines', () => {
    const [x] = analyzeCompatibility([line('Venus', 'DSC', parallel(0, -10, 10, 2))], [line('Moon', 'IC', meridian(0))], 'honeymoon').topLocations;
    expect(x!.closestKm).toBe(0);
    expect(x!.person1Lines[0]!.distance).toBe(0);
    const near = closestApproach(parallel(0), parallel(1))!;
    expect(near.lat).toBeCloseTo(0.5, 6);
  });
});

const X = (lat: number, lng: number, distance = 100, p1: [string, string] = ['Sun', 'MC'], p2: [string, string] = ['Moon', 'IC']): Intersection => ({
  lat,
  lng,
  person1Line: { planet: p1[0], lineType: p1[1] },
  person2Line: { planet: p2[0], lineType: p2[1] },
  distance,
  isExact: distance < 50,
});

describe('grouping, nodes, scores', () => {
  it('groups by the distance to the group’s first intersection, not its chain', () => {
    const step = 150 / KM_PER_DEG;
    const groups = groupIntersections([X(0, 0), X(0, step), X(0, 2 * step), X(40, 40)]);
    expect(groups.map((g) => g.map((x) => x.lng))).toEqual([[0, step], [2 * step], [40]]);
  });

  it.each([
    { a: 10, b: 14, aligned: true },
    { a: 10, b: 15.5, aligned: false },
    { a: 178, b: -179, aligned: true }, // folded across the seam
  ])('North Nodes crossing the equator at $a° and $b°: aligned $aligned', ({ a, b, aligned }) => {
    const node = (lng: number) => [line('Sun', 'MC', meridian(0)), line('NorthNode', 'ASC', [[-2, lng - 1], [-1, lng - 0.5], [1, lng + 0.5]])];
    expect(nodesAligned(node(a), node(b))).toBe(aligned);
    expect(nodesAligned(node(a), [line('Sun', 'MC', meridian(0))])).toBe(false);
  });

  it('scores with the mode weights: the example place of Venus DSC and Moon IC at 120 km', () => {
    const place = scoreGroup([X(10, 20, 120, ['Venus', 'DSC'], ['Moon', 'IC'])], 'honeymoon', false);
    expect(place).toMatchObject({ person1Score: 100, person2Score: 100, overlapBonus: 2, combinedScore: 82, themes: ['Romance', 'Comfort'] });
    expect(place.interpretation).toBe('Your Venus lines meet their Moon lines here. Strong emotional and romantic resonance for romantic connection.');
  });

  it.each([
    { mode: 'business', lines: [{ planet: 'Saturn', lineType: 'MC', distance: 40 }], score: 100 }, // 195 capped
    { mode: 'honeymoon', lines: [{ planet: 'Saturn', lineType: 'MC', distance: 40 }], score: 40 }, // 100 × 0.5 × 0.8
    { mode: 'travel', lines: [{ planet: 'Saturn', lineType: 'IC', distance: 250 }], score: 60 * 0.6 * 0.8 },
    // the mean of the distinct lines: (90 × 1 × 1.2 + 40 × 0.4 × 1.3) / 2
    { mode: 'relocation', lines: [{ planet: 'Mercury', lineType: 'MC', distance: 99 }, { planet: 'SouthNode', lineType: 'IC', distance: 300 }], score: (108 + 20.8) / 2 },
    { mode: 'honeymoon', lines: [{ planet: 'Eris', lineType: 'XX', distance: 0 }], score: 100 }, // unlisted weighs 1
  ] as const)('$mode: $score', ({ mode, lines, score }) => {
    expect(personScore(lines, mode)).toBeCloseTo(score, 9);
  });

  it('overlap bonus: 49 km is exact (7), 50 km is not (2), capped at 20, node intersections left out when nodes align', () => {
    expect(overlapBonus([X(0, 0, 49)], false)).toBe(7);
    expect(overlapBonus([X(0, 0, 50)], false)).toBe(2);
    expect(overlapBonus([X(0, 0, 1), X(0, 0, 2), X(0, 0, 3)], false)).toBe(20);
    const nodes = [X(0, 0, 10, ['NorthNode', 'MC'], ['Sun', 'IC']), X(0, 0, 10, ['Sun', 'MC'], ['NorthNode', 'IC'])];
    expect(overlapBonus(nodes, true)).toBe(0);
    expect(overlapBonus(nodes, false)).toBe(14);
  });

  it.each([
    { p1: ['Venus'], p2: ['Moon'], mode: 'travel', text: 'Your Venus lines meet their Moon lines here. Strong emotional and romantic resonance for shared adventures.' },
    { p1: ['Jupiter', 'Mars', 'Pluto'], p2: ['Sun'], mode: 'business', text: 'Your Jupiter & Mars lines meet their Sun lines here. Excellent for growth and shared success.' },
    { p1: ['NorthNode'], p2: ['Chiron'], mode: 'honeymoon', text: 'Your North Node lines meet their Chiron lines here. A place of fated healing — soul-purpose aligned with deep transformation.' },
    { p1: ['NorthNode'], p2: ['Mars'], mode: 'relocation', text: "Your North Node lines meet their Mars lines here. Soul-purpose convergence — a place to grow into who you're meant to become together." },
    { p1: ['Chiron'], p2: ['Mars'], mode: 'business', text: 'Your Chiron lines meet their Mars lines here. Transformative professional energy — past wounds become strengths here.' },
    { p1: ['Saturn'], p2: ['Mars'], mode: 'travel', text: 'Your Saturn lines meet their Mars lines here. Themes: Stability.' },
    { p1: ['Mars'], p2: ['Pluto'], mode: 'travel', text: 'Your Mars lines meet their Pluto lines here.' },
    { p1: [], p2: [], mode: 'travel', text: 'A place where your energies align.' },
  ] as const)('interpretation $text', ({ p1, p2, mode, text }) => {
    const lines = (ps: readonly string[]) => ps.map((planet) => ({ planet, lineType: 'MC', distance: 10 }));
    const place = scoreGroup(p1.length ? p1.flatMap((a) => p2.map((b) => X(0, 0, 10, [a, 'MC'], [b, 'MC']))) : [X(0, 0)], mode, false);
    const themes = place.themes;
    expect(interpretationOf(lines(p1), lines(p2), p1.length ? themes : [], mode)).toBe(text);
  });

  const place = (lng: number, score: number, planets: string[], closestKm = 10, lat = 0): CompatibleLocation => ({
    lat,
    lng,
    person1Score: 0,
    person2Score: 0,
    combinedScore: score,
    overlapBonus: 0,
    person1Lines: planets.map((planet) => ({ planet, lineType: 'MC', distance: 10 })),
    person2Lines: [],
    interpretation: '',
    themes: [],
    closestKm,
  });

  it('node thinning keeps one node-heavy place per 15° band; other places all stay', () => {
    const nodes = ['NorthNode', 'SouthNode'];
    const kept = thinNodes([place(10, 90, nodes), place(14, 80, nodes), place(16, 70, nodes), place(11, 60, ['Sun', 'NorthNode'])]);
    expect(kept.map((l) => l.lng)).toEqual([10, 16, 11]);
  });

  it('orders ties by the closer approach, then latitude, then longitude', () => {
    const list = [place(5, 90, [], 30), place(3, 90, [], 10, 2), place(1, 90, [], 10, 2), place(0, 95, [], 200), place(9, 90, [], 10, -4)];
    expect(list.sort(compareLocations).map((l) => l.lng)).toEqual([0, 9, 1, 3, 5]);
  });
});

describe('the whole analysis', () => {
  // the user's Venus along the equator, the Sun along 30° N; the partner's Moon and Jupiter meridians
  const user = [line('Venus', 'DSC', parallel(0, -60, 60)), line('Sun', 'MC', parallel(30, -60, 60)), line('Pluto', 'IC', [[0, 0]])];
  const partner = [line('Moon', 'IC', meridian(10, -60, 60)), line('Jupiter', 'MC', meridian(-40, -60, 60)), line('Mars', 'ASC', meridian(150))];

  it('finds the four crossings, ranks them for the mode and picks the best of each theme', () => {
    const a = analyzeCompatibility(user, partner, 'honeymoon', 'Ann', 'Bo');
    expect(a.totalIntersections).toBe(4);
    expect(a.topLocations.map((l) => [l.lat, l.lng])).toEqual([
      [0, 10], // Venus DSC × Moon IC: 100 + 100 (capped), +7
      [0, -40], // Venus DSC × Jupiter MC: 100 + 96, +7
      [30, 10], // Sun MC × Moon IC: 80 + 100
      [30, -40], // Sun MC × Jupiter MC: 80 + 96
    ]);
    expect(a.topLocations.map((l) => l.combinedScore)).toEqual([87, 85, 79, 77]);
    expect(a.bestForRomance).toBe(a.topLocations[0]);
    expect(a.bestForGrowth).toBe(a.topLocations[1]);
    expect(a.bestForSuccess).toBe(a.topLocations[2]);
    expect([a.person1Name, a.person2Name, a.mode]).toEqual(['Ann', 'Bo', 'honeymoon']);
    // another mode scores the same places otherwise: business puts the Sun and Jupiter first
    const b = analyzeCompatibility(user, partner, 'business');
    expect(b.topLocations[0]).toMatchObject({ lat: 30, lng: -40 });
  });

  it('keeps the first 20 places', () => {
    const many = range(-170, 170, 10).map((lng) => line('Moon', 'IC', meridian(lng)));
    const a = analyzeCompatibility([line('Venus', 'DSC', parallel(0, -180, 180))], many, 'travel');
    expect(a.totalIntersections).toBe(35);
    expect(a.topLocations).toHaveLength(20);
  });

});

describe('spots near a city, named after it', () => {
  const city = (name: string, lat: number, lng: number, countryCode: string): City => ({ geonameId: 1, name, lat, lng, population: 1, countryCode, timezone: 'UTC', admin1: null });
  const CITIES = [city('Lisbon', 38.72, -9.14, 'PT'), city('Porto', 41.15, -8.61, 'PT'), city('Reykjavik', 64.14, -21.9, 'IS')];
  /** A line of each person crossing at lat, lng (a short parallel and a short meridian). */
  const crossing = (lat: number, lng: number, p1: [string, string] = ['Venus', 'DSC'], p2: [string, string] = ['Moon', 'IC']) => ({
    user: line(p1[0], p1[1], parallel(lat, lng - 3, lng + 3, 0.5)),
    partner: line(p2[0], p2[1], meridian(lng, Math.max(-89.5, lat - 3), Math.min(89.5, lat + 3), 0.5)),
  });
  const westOf = (lat: number, lng: number, km: number) => lng - km / (KM_PER_DEG * Math.cos((lat * Math.PI) / 180));

  it.each([
    { where: 'by Lisbon', at: [38.8, -9.3], name: 'Lisbon, Portugal' },
    { where: 'nearer Porto than Lisbon', at: [40.6, -8.7], name: 'Porto, Portugal' },
    { where: '280 km out at sea', at: [38.72, westOf(38.72, -9.14, 280)], name: 'Lisbon, Portugal' },
    { where: '400 km out at sea', at: [38.72, westOf(38.72, -9.14, 400)], name: null },
    { where: 'near the south pole', at: [-86, 20], name: null },
    { where: 'near the north pole', at: [87, -21.9], name: null },
  ] as const)('a crossing $where: $name', ({ at, name }) => {
    const { user, partner } = crossing(at[0], at[1]);
    const a = analyzeCompatibility([user], [partner], 'honeymoon', 'You', 'Partner', CITIES);
    expect(a.totalIntersections).toBe(1);
    const spots = a.topLocations.map((l) => `${l.cityName}, ${l.country}`);
    expect(spots).toEqual(name ? [name] : []);
    expect(a.bestForRomance).toBe(a.topLocations[0] ?? null);
  });

  it('a better place nobody can reach takes no seat: not among the best, nor a node band’s one place', () => {
    // the polar crossing scores higher (Venus DSC × Moon IC) than the one by Lisbon
    const polar = crossing(-86, -9, ['Venus', 'DSC'], ['Moon', 'IC']);
    const lisbon = crossing(38.72, -9.14, ['Saturn', 'IC'], ['Pluto', 'MC']);
    const a = analyzeCompatibility([polar.user, lisbon.user], [polar.partner, lisbon.partner], 'honeymoon', 'You', 'Partner', CITIES);
    const b = analyzeCompatibility([polar.user, lisbon.user], [polar.partner, lisbon.partner], 'honeymoon');
    expect(b.topLocations[0]!.lat).toBeLessThan(-85);
    expect(a.topLocations.map((l) => l.cityName)).toEqual(['Lisbon']);
    expect(a.topLocations[0]).toMatchObject({ country: 'Portugal', countryCode: 'PT' });
    expect(a.bestForRomance).toBeNull();

    // both node-heavy and in one 15° band: the unreachable one does not crowd out Lisbon
    const nodesAtSea = crossing(30, -12, ['NorthNode', 'ASC'], ['NorthNode', 'MC']);
    const nodesByLisbon = crossing(38.9, -9.2, ['SouthNode', 'ASC'], ['NorthNode', 'IC']);
    const both = [[nodesAtSea.user, nodesByLisbon.user], [nodesAtSea.partner, nodesByLisbon.partner]] as const;
    expect(analyzeCompatibility(...both, 'relocation').topLocations.map((l) => l.lat)).toEqual([30]);
    const c = analyzeCompatibility(...both, 'relocation', 'You', 'Partner', CITIES);
    expect(c.topLocations.map((l) => l.cityName)).toEqual(['Lisbon']);
    expect(c.topLocations[0]!.interpretation).toMatch(/^Your South Node lines meet their North Node lines here\./);
  });
});
